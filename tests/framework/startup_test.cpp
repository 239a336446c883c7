#include <QTest>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/command_line.hpp"
#include "vyr_controller/framework/resource_path.hpp"
#include "vyri2c/core/errors.hpp"

using Arguments = std::vector<std::string>;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void command_line_switches() {
        struct Case {
            Arguments arguments;
            bool debug;
            bool simulate;
            std::optional<std::string> port;
        };
        const std::vector<Case> cases = {
            {{}, false, false, std::nullopt},
            {{"-d"}, true, false, std::nullopt},
            {{"-D"}, true, false, std::nullopt},
            {{"--d"}, true, false, std::nullopt},
            {{"--D"}, true, false, std::nullopt},
            {{"-debug"}, true, false, std::nullopt},
            {{"-Debug", "--simulate"}, true, true, std::nullopt},
            {{"--debug"}, false, false, std::nullopt},
            {{"-DEBUG"}, false, false, std::nullopt},
            {{"--simulate", "-d"}, false, true, std::nullopt},
            {{"x", "-d"}, false, false, std::nullopt},
            {{"--port", "COM5", "--simulate"}, false, true, "COM5"},
            {{"-d", "--port", "-d"}, true, false, "-d"},
        };
        for (const auto& c : cases) {
            const auto parsed = vyr_framework::parse_command_line(c.arguments);
            const QByteArray what = QByteArray::fromStdString(
                c.arguments.empty() ? std::string("(none)") : c.arguments.front());
            QVERIFY2(parsed.debug == c.debug, what);
            QVERIFY2(parsed.simulate == c.simulate, what);
            QVERIFY2(parsed.port == c.port, what);
        }
        QVERIFY_THROWS_EXCEPTION(vyri2c::UsageError, vyr_framework::parse_command_line({"--port"}));
        QVERIFY_THROWS_EXCEPTION(vyri2c::UsageError,
                                 vyr_framework::parse_command_line({"--simulate", "--port", ""}));
    }

    void resources_are_found_from_any_working_directory() {
        const auto folder = gui_test::enter_test_folder();
        for (const char* image : {"images/brenvo.ico", "images/brenvo_short.png",
                                  "images/logo_col_resize.png"}) {
            const auto path = vyr_framework::resource_path(image);
            QVERIFY2(path.is_absolute() && std::filesystem::is_regular_file(path), image);
        }
        QCOMPARE(vyr_framework::resource_path("images/missing.png"), folder / "images/missing.png");
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
