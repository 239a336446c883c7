/*
 * Runs the built program as a separate process and judges it from outside, by exit status, output
 * and whether it is still running. One test takes the display away and goes through command lines
 * that must end by themselves; the other gives it the offscreen platform and a settings folder of
 * its own and expects it not to end. Both leave the program no way to reach a real screen.
 */
#include <QProcess>
#include <QTest>

#include "../framework/gui_test_support.hpp"

// vyr58641-gui itself, started as a user starts it (offscreen).
class ProgramTest : public QObject {
    Q_OBJECT

    static QProcessEnvironment environment(const std::filesystem::path& folder) {
        // The rest of the system environment is kept, since the program may need it to find its
        // libraries. The settings folder is moved into the test folder, so the user's own settings
        // are neither read nor changed.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
        return env;
    }

private slots:
    // Help, version and mistakes are answered without a display; without one, the window says so.
    void its_command_line_works_without_a_display() {
        struct Case {
            QStringList arguments;
            int status;
            QByteArray first_line;
        };
        // Status 0 is an answered request, 2 a mistake in the arguments and 1 a missing display.
        // "--steady" alone gives 2 even without a display, so arguments are checked before a
        // window is tried.
        const Case cases[] = {
            {{"--help"},
             0,
             "Usage: vyr58641-gui [--simulate [--steady]] [--port NAME] [-d] [--version] [--help] [Qt options]"},
            {{"--version"}, 0, "vyr58641-gui 1.0.0"},
            {{"--bogus"}, 2, "vyr58641-gui: unknown argument '--bogus'"},
            {{"--debug"}, 2, "vyr58641-gui: unknown argument '--debug'"},
            {{"--simulate"}, 1, "vyr58641-gui needs a display to show its window"},
            {{"--steady"}, 2, "vyr58641-gui: --steady goes with --simulate: it holds the simulated kit steady"},
            {{"--simulate", "--steady"}, 1, "vyr58641-gui needs a display to show its window"},
        };
        auto env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM has to go too: a value such as "offscreen" inherited from the test run
        // would let the window open.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        for (const auto& c : cases) {
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(VYR_GUI_PROGRAM, c.arguments);
            QVERIFY(program.waitForFinished(10000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), c.status);
            // Both streams are joined, so a case need not say which one carries its message.
            const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
            QVERIFY2(output.startsWith(c.first_line), output.constData());
        }
    }

    // The window main builds comes up on the simulated kit, with the power-on settings of a first
    // start, and keeps running.
    void it_starts_with_the_simulated_kit_and_stays_up() {
        const auto folder = gui_test::enter_test_folder();
        QProcess program;
        program.setProcessEnvironment(environment(folder));
        program.start(VYR_GUI_PROGRAM, {"--simulate"});
        QVERIFY(program.waitForStarted(10000));
        // Here the timeout is the success: waitForFinished() returns false when the program is
        // still running after three seconds.
        QVERIFY2(!program.waitForFinished(3000), program.readAllStandardError().constData());
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(program.readAllStandardOutput().contains("No \"config.yaml\" file found"));
        // The program would not end by itself. Waiting after the kill lets the process end before
        // its QProcess object is destroyed.
        program.kill();
        program.waitForFinished(10000);
    }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
