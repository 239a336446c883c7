// The bus log beside a monitoring run of the VYR58641 window, on a simulated kit in virtual time.
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "application_window.hpp"
#include "vyr_controller/framework/bus_log_window.hpp"

namespace {

using namespace std::chrono_literals;

// Collects what the log has received before reading the table, then returns column 3 of each row,
// the text that explains a frame.
std::vector<std::string> meanings(vyr_framework::BusLogWindow& log) {
    log.take_entries();
    const auto& model = *log.findChild<QTableView*>("BUS_LOG_TABLE")->model();
    std::vector<std::string> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.push_back(model.data(model.index(row, 3)).toString().toStdString());
    return out;
}

// Only the start is compared, because the register values that follow it depend on what the
// simulated kit measures.
bool any_starts_with(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
}

}  // namespace

// Each test gets its own kit, window and clock. Model time moves when a test calls run_for, so
// what the log holds at a check follows from the durations given.
class BusLogRunTest : public QObject {
    Q_OBJECT

    std::shared_ptr<vyri2c::VirtualClock> clock;
    app_test::AppWindow made;

    vyr_application::VYR58641_GUI& gui() { return *made.gui; }

    void run_for(std::chrono::milliseconds duration) { app_test::run_for(*clock, duration); }
    void click_start_stop() { app_test::click_start_stop(gui()); }

private slots:
    void init() {
        gui_test::enter_test_folder();
        // The same clock goes to the kit and to the window's monitoring, so that one advance moves
        // both.
        clock = std::make_shared<vyri2c::VirtualClock>();
        made = app_test::make_app_window(std::make_shared<vyrsim::Kit>(clock));
        gui().monitoring_clock = clock;
        // Without a pause between polls, the run's progress depends only on model time and the
        // turns of the event loop.
        gui().monitoring_pause = 0ms;
    }
    // Destroys the window, and with it its link to the kit, before the next test builds another.
    void cleanup() { made = {}; }

    void a_run_started_with_the_log_open_shows_its_set_up_its_polls_and_its_passes() {
        // The log is opened before the run starts, so the bridge's set-up frames are in it as well
        // as the polls.
        auto* log = gui().show_bus_log();
        click_start_stop();
        run_for(1s);
        const auto lines = meanings(*log);
        QVERIFY(any_starts_with(lines, "W bridge 0x02=0x54 P (GPIO configuration)"));
        QVERIFY(any_starts_with(lines, "I P (GPIO read)"));
        QVERIFY(any_starts_with(lines, "GPIO read → 0x"));
        // 0xA2 and 0xA3 are the write and read forms of the 7-bit address 0x51. The 16 bytes read
        // from 0x1C cover registers 0x1C to 0x2B.
        QVERIFY(any_starts_with(lines, "S 0xA2 W 0x1C (APM0SRC1) S 0xA3 R 16 bytes P"));
        QVERIFY(any_starts_with(lines, "S 0xA3 R 16 bytes from 0x1C → APM0SRC1=0x"));
        click_start_stop();
        // The stop takes effect as the window handles its events, so the closing line is looked
        // for only after some more model time.
        run_for(50ms);
        QCOMPARE(meanings(*log).back(), std::string("connection closed"));
    }

    // The run locks the port row; the log beside it stays at hand and follows the run's
    // connection from its next frame.
    void opened_during_a_run_it_follows_the_run_from_its_next_frame() {
        click_start_stop();
        // Half a second lets set-up and the first polls go by unlogged, so the log really opens in
        // the middle of the run.
        run_for(500ms);
        QVERIFY(!gui().top_frame->isEnabled());
        QVERIFY(gui().bus_log_btn->isEnabled());
        gui().bus_log_btn->click();
        auto* log = gui().findChild<vyr_framework::BusLogWindow*>("BUS_LOG_WINDOW");
        QVERIFY(log != nullptr && log->isVisible());
        run_for(1s);
        const auto lines = meanings(*log);
        QVERIFY(!lines.empty());
        // The notice is the first line, which shows that no frame from before the opening was
        // added.
        QCOMPARE(lines.front(), std::string("connection to SIM followed from here"));
        QVERIFY(any_starts_with(lines, "GPIO read → 0x"));
        QVERIFY(any_starts_with(lines, "S 0xA3 R 16 bytes from 0x1C → APM0SRC1=0x"));
        click_start_stop();
        run_for(50ms);
    }
};

QTEST_MAIN(BusLogRunTest)
#include "bus_log_run_test.moc"
