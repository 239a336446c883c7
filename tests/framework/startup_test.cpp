/*
 * Checks what happens before the main window opens: how the command line is read, whether a
 * display can be reached, and where resource files are found. The first two tests run tables of
 * inputs through free functions that take everything they need as arguments, so no process has to
 * be started and the real environment is left alone. The last one works on real files and
 * therefore first enters the test folder. The tests share no state and can run in any order.
 */
#include <QTest>

#include <map>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/command_line.hpp"
#include "vyr_controller/framework/resource_path.hpp"
#include "vyri2c/core/errors.hpp"

using Arguments = std::vector<std::string>;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void command_line_switches() {
        // The initializer on steady lets a row leave it out and expect false; a row that expects
        // true has to spell out all five fields.
        struct Case {
            Arguments arguments;
            bool debug;
            bool simulate;
            std::optional<std::string> port;
            bool steady = false;
        };
        // In the row "-d --port -d" the second "-d" is the value of --port, so it must come back
        // as the port name and not be read as a switch again.
        const std::vector<Case> cases = {
            {{}, false, false, std::nullopt},
            {{"-d"}, true, false, std::nullopt},
            {{"-D"}, true, false, std::nullopt},
            {{"--d"}, true, false, std::nullopt},
            {{"--D"}, true, false, std::nullopt},
            {{"-debug"}, true, false, std::nullopt},
            {{"-Debug", "--simulate"}, true, true, std::nullopt},
            // The debug switches count wherever they stand, as --simulate does.
            {{"--simulate", "-d"}, true, true, std::nullopt},
            {{"--port", "COM5", "--simulate"}, false, true, "COM5"},
            {{"--steady", "--simulate"}, false, true, std::nullopt, true},
            {{"-d", "--port", "-d"}, true, false, "-d"},
            // Qt's own options are Qt's, with their values.
            {{"-platform", "offscreen", "--simulate"}, false, true, std::nullopt},
            {{"-style=Fusion", "-reverse", "--port", "SIM"}, false, false, "SIM"},
        };
        for (const auto& c : cases) {
            const auto parsed = vyr_framework::parse_command_line(c.arguments);
            // Only the first argument labels a failure, so rows that begin alike, such as the two
            // starting with "-d", show the same label.
            const QByteArray what = QByteArray::fromStdString(
                c.arguments.empty() ? std::string("(none)") : c.arguments.front());
            QVERIFY2(parsed.debug == c.debug, what);
            QVERIFY2(parsed.simulate == c.simulate, what);
            QVERIFY2(parsed.port == c.port, what);
            QVERIFY2(parsed.steady == c.steady, what);
        }
        QVERIFY(vyr_framework::parse_command_line({"--help"}).help);
        QVERIFY(vyr_framework::parse_command_line({"--simulate", "--version"}).version);
        // Spelling is exact: "-debug" and "-Debug" pass above, while "--debug" and "-DEBUG" are
        // refused. An empty port name gets the same message as a missing one.
        const std::vector<std::pair<Arguments, std::string>> refused = {
            {{"--port"}, "--port needs a port name, e.g. --port ttyUSB0"},
            {{"--simulate", "--port", ""}, "--port needs a port name, e.g. --port ttyUSB0"},
            {{"--debug"}, "unknown argument '--debug'"},
            {{"-DEBUG"}, "unknown argument '-DEBUG'"},
            {{"--simulate", "--bogus"}, "unknown argument '--bogus'"},
            {{"x"}, "unknown argument 'x'"},
            {{"--steady", "--port", "SIM"}, "--steady goes with --simulate: it holds the simulated kit steady"},
        };
        for (const auto& [arguments, message] : refused) {
            try {
                vyr_framework::parse_command_line(arguments);
                // Reached only when nothing was thrown. QFAIL records the failure and leaves the
                // test function, so the remaining rows are not tried.
                QFAIL(qPrintable(QString::fromStdString(message) + " was accepted"));
            } catch (const vyri2c::UsageError& e) {
                QCOMPARE(std::string(e.what()), message);
            }
        }
    }

    void a_missing_display_is_one_line() {
        struct Case {
            Arguments arguments;
            std::map<std::string, std::string> environment;
            bool missing;
        };
        // A DISPLAY that is set but empty counts as no display. A platform chosen by argument or
        // by variable is enough without one.
        const std::vector<Case> cases = {
            {{}, {}, true},
            {{}, {{"DISPLAY", ""}}, true},
            {{}, {{"DISPLAY", ":0"}}, false},
            {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
            {{}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
            {{"-platform", "offscreen"}, {}, false},
        };
        for (const auto& c : cases) {
            // Takes the place of getenv and gives nullptr for an unset name. The pointer it
            // returns points into the row's own map, so it stays valid while the row is being
            // checked.
            const auto lookup = [&c](const char* name) -> const char* {
                const auto found = c.environment.find(name);
                return found == c.environment.end() ? nullptr : found->second.c_str();
            };
            const auto missing = vyr_framework::missing_display(c.arguments, lookup);
            QCOMPARE(missing.has_value(), c.missing);
            if (missing) QVERIFY(missing->find("vyrctl") != std::string::npos);
        }
    }

    void resources_are_found_from_any_working_directory() {
        const auto folder = gui_test::enter_test_folder();
        for (const char* image : {"images/brenvo.ico", "images/brenvo_short.png",
                                  "images/logo_col_resize.png"}) {
            const auto path = vyr_framework::resource_path(image);
            // The path must be absolute because a relative one would change its meaning with the
            // working directory.
            QVERIFY2(path.is_absolute() && std::filesystem::is_regular_file(path), image);
        }
        // A file that does not exist raises no error here: the caller gets the path it would have
        // in the test folder.
        QCOMPARE(vyr_framework::resource_path("images/missing.png"), folder / "images/missing.png");
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
