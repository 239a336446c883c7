#include <QProcess>
#include <QTest>

#include "../framework/gui_test_support.hpp"

// vyr58641-gui itself, started as a user starts it (offscreen).
class ProgramTest : public QObject {
    Q_OBJECT

    static QProcessEnvironment environment(const std::filesystem::path& folder) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
        return env;
    }

private slots:
    void it_names_its_version() {
        QProcess program;
        program.start(VYR_GUI_PROGRAM, {"--version"});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), QByteArray("vyr58641-gui 1.0.0\n"));
    }

    // The window main builds comes up on the simulated kit, with the power-on settings of a first
    // start, and keeps running.
    void it_starts_with_the_simulated_kit_and_stays_up() {
        const auto folder = gui_test::enter_test_folder();
        QProcess program;
        program.setProcessEnvironment(environment(folder));
        program.start(VYR_GUI_PROGRAM, {"--simulate"});
        QVERIFY(program.waitForStarted(10000));
        QVERIFY2(!program.waitForFinished(3000), program.readAllStandardError().constData());
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(program.readAllStandardOutput().contains("No \"config.yaml\" file found"));
        program.kill();
        program.waitForFinished(10000);
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
