/*
 * Checks what the user, the log and the calling shell see when an exception escapes from a button
 * handler. Such a failure ends the process, so the test program starts itself a second time with a
 * special switch; that child builds a small window, clicks a throwing button and reports its boxes
 * on stdout. The parent then compares exit code, output and log file. The remaining tests call the
 * formatting functions directly, with a fixed time or a ready-made exception, and need no child.
 */
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>
#include <ctime>
#include <fstream>
#include <iostream>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/unhandled_failure.hpp"
#include "vyr_controller/framework/vyr_application.hpp"
#include "vyri2c/core/errors.hpp"

namespace {

// Shared by both sides: run_child passes it and main looks for it, as the first argument only.
constexpr const char* CHILD_SWITCH = "--run-throwing-button";

// The child: a window whose button handler throws, clicked once the event loop runs. Each box is
// reported on stdout together with whether the log existed when the box was shown.
int run_throwing_button(int argc, char** argv) {
    vyr_framework::VyrApplication app(argc, argv);
    auto dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
    dialogs->on_message = [](const vyr_framework::RecordingDialogs::Message& message) {
        // The relative log path is looked up in the child's working directory, which run_child
        // sets to the test folder. std::endl flushes, so the line is in the pipe before the
        // process ends.
        std::cout << "BOX|" << message.kind << '|' << message.title << '|' << message.text
                  << "|log " << (std::filesystem::exists("error_log.txt") ? "present" : "absent")
                  << std::endl;
    };
    vyr_framework::GuiEnvironment environment;
    environment.dialogs = dialogs;
    vyr_framework::VyrI2cGui gui(vyr_framework::Constants{}, environment);
    auto* page = new QWidget;
    gui.notebook->addTab(page, "Write Registers");
    // Gives the window a setting of its own, so the parent's check that no config.yaml was saved
    // is made against a window with something on its write page.
    gui.config_frames_write.push_back(std::make_unique<vyr_framework::ConfigFrame>(
        page,
        gui_test::yaml("title: ''\nyaml_frame_title: ''\nparent_frame: p\nframe_name: f\nrow: 0\n"
                       "col: 0\nlabel_width: 10\nwidget_width: 8\nrelief: flat\nborderwidth: 1\n"
                       "params:\n  ON: {name: Enabled, type: CK}\n"),
        10, 10));
    auto* button = new QPushButton("Boom", page);
    QObject::connect(button, &QPushButton::clicked,
                     [] { throw vyri2c::ValueError("boom from a button"); });
    // A zero timer fires only when events are processed, so the click is queued here and happens
    // later. Passing the button as context drops the click if the button is destroyed first.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    return gui.post_init();
}

// The result of one child run; exit_code is -1000 if the child crashed, a value outside the 0 to
// 255 of a POSIX exit status.
struct ChildRun {
    int exit_code;
    QString out;
    QString err;
};

ChildRun run_child(const std::filesystem::path& folder) {
    QProcess child;
    child.setWorkingDirectory(QString::fromStdString(folder.string()));
    auto environment = QProcessEnvironment::systemEnvironment();
    // Moves the saved configuration under the test folder, which keeps the user's own settings out
    // of the run and gives the parent a known place to look.
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {CHILD_SWITCH});
    child.waitForFinished(30000);
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1000,
            QString::fromUtf8(child.readAllStandardOutput()),
            QString::fromUtf8(child.readAllStandardError())};
}

// Turns local wall-clock time into a time point, so the expected timestamps hold in whatever time
// zone the test runs.
std::chrono::system_clock::time_point local_time(int year, int month, int day, int hour, int minute,
                                                 int second) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out daylight saving itself; 0 would shift summer times by
    // an hour in zones that have it.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace

class UnhandledFailureTest : public QObject {
    Q_OBJECT

private slots:
    void a_throwing_button_shows_the_box_logs_and_exits_with_minus_one() {
        const auto folder = gui_test::enter_test_folder();
        // The ending "log absent" fixes the order: the box is shown before the log file is
        // created.
        const QString box =
            "BOX|error|Unhandled Exception|Unhandled exception !\n"
            "See \"error_log.txt\" file for more details.\nExiting program...|log absent\n";
        const auto first = run_child(folder);
        // The child ends with -1, of which POSIX keeps the low eight bits: 255.
        QCOMPARE(first.exit_code, 255);
        QCOMPARE(first.out, box);
        QVERIFY2(first.err.contains("failure it cannot recover from: boom from a button (details in error_log.txt)"),
                 qPrintable(first.err));
        // The class name belongs in the log only; the entry pattern below requires it there.
        QVERIFY2(!first.err.contains("ValueError"), qPrintable(first.err));
        QVERIFY(!std::filesystem::exists(folder / "config" / "VYRxxxxx" / "config.yaml"));

        // A second run in the same folder shows that the log is appended to and not overwritten.
        const auto second = run_child(folder);
        QCOMPARE(second.exit_code, 255);
        QFile log(QString::fromStdString((folder / "error_log.txt").string()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // The fraction is optional because log_timestamp leaves it out when the microseconds
        // happen to be zero.
        const QRegularExpression entry(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(\\.\\d{6})? - Unhandled exception\n"
            "ValueError: boom from a button\n\n\n\n$");
        // The lookbehind splits after the four newlines without consuming them, so each part keeps
        // its own ending for the pattern to check. The empty part after the last entry is skipped.
        const auto entries = text.split(QRegularExpression("(?<=\n\n\n\n)"), Qt::SkipEmptyParts);
        QCOMPARE(entries.size(), 2);
        for (const auto& one : entries) QVERIFY2(entry.match(one).hasMatch(), qPrintable(one));
    }

    void timestamps_leave_out_a_zero_fraction() {
        const auto time = local_time(2024, 3, 5, 7, 8, 9);
        QCOMPARE(QString::fromStdString(vyr_framework::log_timestamp(time)),
                 QString("2024-03-05 07:08:09"));
        // The fraction has six digits padded with zeros: 42 microseconds read as .000042.
        QCOMPARE(QString::fromStdString(
                     vyr_framework::log_timestamp(time + std::chrono::microseconds(42))),
                 QString("2024-03-05 07:08:09.000042"));
        QCOMPARE(QString::fromStdString(vyr_framework::error_log_entry(time, "KeyError: X")),
                 QString("2024-03-05 07:08:09 - Unhandled exception\nKeyError: X\n\n\n\n"));
    }

    void failures_are_described_by_kind_and_message() {
        // Being generic, the lambda keeps the static type of its argument, so the exception
        // pointer holds exactly the type named in each line, even a plain int.
        auto described = [](auto thrown) {
            return QString::fromStdString(
                vyr_framework::describe_failure(std::make_exception_ptr(thrown)));
        };
        QCOMPARE(described(vyri2c::KeyError("SRC1_MODE")), QString("KeyError: SRC1_MODE"));
        QCOMPARE(described(std::out_of_range("index 7")), QString("std::out_of_range: index 7"));
        QCOMPARE(described(42), QString("unknown exception (not derived from std::exception)"));
    }

    void the_user_reads_failures_without_class_names() {
        auto reason = [](auto thrown) {
            return QString::fromStdString(vyr_framework::failure_reason(std::make_exception_ptr(thrown)));
        };
        QCOMPARE(reason(vyri2c::KeyError("SRC1_MODE")), QString("missing key SRC1_MODE"));
        // An AssertionError without a message has no text of its own to show, so a fixed sentence
        // takes its place.
        QCOMPARE(reason(vyri2c::AssertionError()), QString("a value is outside what the chip's conversions accept"));
        QCOMPARE(reason(std::out_of_range("index 7")), QString("index 7"));
        QCOMPARE(reason(42), QString("an internal failure"));
    }
};

int main(int argc, char** argv) {
    // Must come before the QApplication below: the child creates its own application object, and
    // Qt allows only one at a time. It also keeps the switch away from QTest's argument parser.
    if (argc > 1 && std::string(argv[1]) == CHILD_SWITCH) return run_throwing_button(argc, argv);
    QApplication app(argc, argv);
    UnhandledFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "unhandled_failure_test.moc"
