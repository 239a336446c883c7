// The characterisation window on a steady simulated kit in virtual time: a run ranked, charted and
// exported; stopped, closed or losing the kit half-way; sweeps refused before the chip is touched.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QLineSeries>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "application_window.hpp"
#include "event_clock.hpp"
#include "vyr_controller/application/characterisation_window.hpp"
#include "vyr_controller/plots/characterisation_chart.hpp"
#include "vyr_monitoring/characterisation_report.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace {

using Message = vyr_framework::RecordingDialogs::Message;
using namespace std::chrono_literals;

// Built from the source folder set at compile time, because each test changes the current folder.
const std::filesystem::path EXAMPLE = std::filesystem::path(VYR_SOURCE_DIR) / "examples/characterise_src1.yaml";
// The example's ratios in ascending order, as texts because the table's cells are compared as
// texts.
const std::vector<std::string> RATIOS = {"35", "50", "65", "70", "75", "80", "85"};
// Each combination of the example takes about 2.5 s of the kit's time with 3 windows: 1 s settle,
// four windows and the writes.
constexpr auto THIRD_COMBINATION = 6s;

// The writable registers before CTRL, which a restore leaves at 1 so that the chip runs them.
std::vector<int> chip_registers(vyrsim::Kit& kit) {
    // peek reads the simulated chip directly instead of over the bus, so taking this snapshot adds
    // nothing to the frame count that some tests check.
    const auto& reg = vyri2c::VYR58641B::get().REG();
    std::vector<int> held;
    for (const auto& r : reg.get_register_list())
        if (r.writable() && r.address < reg["CTRL"].address) held.push_back(kit.chip().peek(r.address));
    return held;
}

// Binary mode keeps line ends and picture bytes as written, so exports can be compared byte for
// byte.
std::string file_text(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// The example with lines replaced, in the test's folder.
std::filesystem::path sweep_file(const std::string& name, const std::vector<std::pair<std::string, std::string>>& lines) {
    // A line is replaced only when the key and its colon stand at its very start: VOVCH with
    // "[2.7, 3.788]" gives "VOVCH: [2.7, 3.788]". A key the example lacks changes nothing. The
    // file goes to the current folder, which init() has set to the test's own.
    std::ifstream in(EXAMPLE);
    const auto path = std::filesystem::current_path() / name;
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) {
        for (const auto& [key, value] : lines)
            if (line.rfind(key + ":", 0) == 0) line = key + ": " + value;
        out << line << "\n";
    }
    return path;
}

}  // namespace

// Runs take place on the test's own thread unless a test says otherwise, so an act in the middle
// of one is booked on the event clock beforehand. Each test compares the kit with the registers
// snapshotted in init().
class CharacterisationWindowTest : public QObject {
    Q_OBJECT

    std::shared_ptr<fixtures::EventClock> clock;
    std::shared_ptr<vyrsim::Kit> kit;
    app_test::AppWindow made;
    std::vector<int> before;
    // Frames seen on the link since init() finished building the window.
    std::size_t frames = 0;

    vyr_application::VYR58641_GUI& gui() { return *made.gui; }
    vyr_application::CharacterisationWindow& window() { return *gui().characterisation_window; }
    // Finds a widget of the characterisation window by its object name. A missing one aborts the
    // program with that name, which is clearer than a crash on a null pointer.
    template <class T>
    T* part(const char* name) {
        auto* found = window().findChild<T*>(name);
        if (found == nullptr) qFatal("no %s in the characterisation window", name);
        return found;
    }
    QAbstractItemModel& table() { return *part<QTableView>("CHAR_TABLE")->model(); }
    QChart& chart() { return *part<QChartView>("CHAR_CHART")->chart(); }
    QString results() { return part<QLabel>("CHAR_RESULTS")->text(); }
    const std::vector<Message>& messages() { return made.dialogs->messages; }

    // The characterisation window opened from the monitoring tab, its run on this thread.
    void open(const std::filesystem::path& sweep, int windows = 3) {
        // The click has to come first, since window() dereferences the characterisation window
        // that it opens.
        gui().characterise_button->click();
        // Makes the run happen inside the click on Start, so that start() returns with the run
        // over.
        window().on_worker_thread = false;
        part<QSpinBox>("CHAR_WINDOWS")->setValue(windows);
        part<QLineEdit>("CHAR_SWEEP_FILE")->setText(QString::fromStdString(sweep.string()));
        // QLineEdit emits editingFinished for a user's edit but not for setText, so the signal is
        // sent by hand to have the window take the file in.
        emit part<QLineEdit>("CHAR_SWEEP_FILE")->editingFinished();
    }

    // Start; the run's rows and end then reach the window through its events.
    void start() {
        // The run is over when the click returns, but its rows and its end are still queued as
        // events. They are delivered here, before a test looks at the window.
        part<QPushButton>("CHAR_START")->click();
        QCoreApplication::processEvents();
    }

    // What the table shows in a column, by rank.
    std::vector<std::string> column(const char* name) {
        // An unknown name leaves the index at -1, which gives an empty text for each row and so
        // fails the comparison instead of crashing.
        int at = -1;
        for (int c = 0; c < table().columnCount(); ++c)
            if (table().headerData(c, Qt::Horizontal).toString() == name) at = c;
        std::vector<std::string> texts;
        for (int r = 0; r < table().rowCount(); ++r) texts.push_back(table().index(r, at).data().toString().toStdString());
        return texts;
    }

    // The main window usable again, nothing left locked.
    void verify_idle() {
        // A failing QVERIFY returns from this helper only: the failure is recorded, but the
        // calling test goes on.
        QVERIFY(!window().running());
        for (int tab = 0; tab < gui().notebook->count(); ++tab) QVERIFY(gui().notebook->isTabEnabled(tab));
        QVERIFY(gui().about_btn->isEnabled());
        QVERIFY(gui().start_stop_apm_button->isEnabled());
        QVERIFY(part<QPushButton>("CHAR_START")->isEnabled());
    }

    // At that time of the run, on the run's thread: whether the window was locked, then the act.
    bool locked_at_the_act = false;
    // The time counts from this call, so it is made just before start(). The act fires from the
    // clock while the run is waiting, in the middle of a combination.
    void at(std::chrono::nanoseconds t, std::function<void()> act) {
        clock->at(clock->now() + t, [this, act = std::move(act)] {
            // Recorded before the act, since the act itself may end the run or close the window.
            // The test checks the result once the run is over.
            locked_at_the_act = window().running() && !gui().notebook->isTabEnabled(0) &&
                                !gui().about_btn->isEnabled() && !gui().start_stop_apm_button->isEnabled() &&
                                !part<QPushButton>("CHAR_START")->isEnabled();
            act();
        });
    }

    QXYSeries* series(const QString& name) {
        // The cast holds because both line and scatter series derive from QXYSeries. Without a
        // series of that name the result is null, which callers check first.
        for (auto* s : chart().series())
            if (s->name() == name) return static_cast<QXYSeries*>(s);
        return nullptr;
    }

    // set_faults replaces the whole set of faults, so passing an empty one later plugs the kit
    // back in.
    void unplug() {
        vyrsim::Faults unplugged;
        unplugged.unplugged = true;
        kit->set_faults(unplugged);
    }

    // VYR_GRAB_DIR saves the window as a picture to look at.
    void grab(const char* name) {
        // Does nothing unless the variable is set, so an ordinary test run writes no pictures.
        if (const char* dir = std::getenv("VYR_GRAB_DIR")) {
            window().show();
            QCoreApplication::processEvents();
            window().grab().save(QString("%1/%2.png").arg(dir, name));
        }
    }

private slots:
    void init() {
        gui_test::enter_test_folder();
        clock = std::make_shared<fixtures::EventClock>();
        vyrsim::KitOptions options;
        // With the light held steady, the ranking depends on the swept setting and not on when a
        // combination was measured.
        options.model.steady = true;
        kit = std::make_shared<vyrsim::Kit>(clock, options);
        made = app_test::make_app_window(kit);
        // The window's runs wait on the kit's own clock, which is how acts booked on it fire
        // during a run.
        gui().monitoring_clock = clock;
        before = chip_registers(*kit);
        frames = 0;
        // Installed after the window is built, so that traffic from opening it is not counted.
        kit->set_frame_observer([this](auto, auto) { ++frames; });
    }
    void cleanup() { made = {}; }

    void a_run_ranks_the_ratios_charts_them_and_leaves_the_chip_as_it_was() {
        open(EXAMPLE);
        const QString plan = part<QLabel>("CHAR_PLAN")->text();
        // The sweep has one key with seven values, hence seven combinations.
        QVERIFY2(plan.startsWith("7 combinations, about "), qPrintable(plan));
        QVERIFY2(plan.contains("Note: SRC1_MPPT_PERIOD 116 ms runs as 233 ms"), qPrintable(plan));

        start();
        QVERIFY(messages().empty());
        verify_idle();
        // The sweep wrote seven different ratios, so equality here shows that the registers were
        // put back at its end.
        QCOMPARE(chip_registers(*kit), before);

        // Ranked best first: 80 on top, bold on green, and named under the table.
        QCOMPARE(table().rowCount(), 7);
        QCOMPARE(column("rank"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(column("SRC1_MPPT_RATIO").front(), std::string("80"));
        // Column 2 holds the swept ratio. Only the best row has a background, so the second row is
        // checked for having none.
        QVERIFY(table().index(0, 2).data(Qt::BackgroundRole).isValid());
        QVERIFY(!table().index(1, 2).data(Qt::BackgroundRole).isValid());
        QVERIFY2(results().startsWith("Best (harvested ") && results().endsWith("SRC1_MPPT_RATIO 80"),
                 qPrintable(results()));

        // One line of seven points in the ratios' order; the best ringed at 80, at the highest point.
        auto* line = series("harvested");
        QVERIFY(line != nullptr);
        QCOMPARE(line->count(), 7);
        // The points follow the ratios in ascending order, not the ranking, or the line would run
        // back and forth.
        for (int i = 0; i < 7; ++i) QCOMPARE(line->at(i).x(), std::stod(RATIOS[static_cast<std::size_t>(i)]));
        auto* best = series(vyr_plots::CharacterisationChart::BEST_SERIES);
        QVERIFY(best != nullptr);
        QCOMPARE(best->count(), 1);
        QCOMPARE(best->at(0).x(), 80.0);
        for (const auto& point : line->points()) QVERIFY(point.y() <= best->at(0).y());

        grab("characterisation_window");
    }

    void sorting_by_a_column_orders_by_its_numbers_and_a_new_metric_ranks_again() {
        open(EXAMPLE);
        start();
        auto* view = part<QTableView>("CHAR_TABLE");
        // Sorting by the ratio gives the sweep's own order, which differs from the ranking that
        // has 80 first.
        view->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(column("SRC1_MPPT_RATIO"), RATIOS);
        view->sortByColumn(0, Qt::AscendingOrder);
        // Ranked by source 2 instead: the metric's column and the best line follow, the rows stay.
        window().findChild<QComboBox*>("CHAR_METRIC")->setCurrentIndex(static_cast<int>(vyr_monitoring::Metric::SRC2));
        // Column 3 is the ranking metric's column, so its heading changes with the choice while
        // the seven measured rows stay.
        QCOMPARE(table().headerData(3, Qt::Horizontal).toString(), QString("src2"));
        QCOMPARE(table().rowCount(), 7);
        QVERIFY2(results().startsWith("Best (src2 "), qPrintable(results()));
    }

    void an_invalid_row_is_greyed_ranked_last_and_says_why() {
        // Charging stops at an overcharge threshold below the storage's 3 V.
        open(sweep_file("overcharge.yaml", {{"SRC1_MPPT_RATIO", "80"}, {"VOVCH", "[2.7, 3.788]"}}));
        start();
        QCOMPARE(table().rowCount(), 2);
        // The thresholds were given as 2.7 then 3.788, so the reversed order comes from the
        // ranking and not from the file.
        QCOMPARE(column("VOVCH"), (std::vector<std::string>{"3.788", "2.7"}));
        const QModelIndex invalid = table().index(1, 2);
        QVERIFY(invalid.data(Qt::ForegroundRole).isValid());
        QVERIFY(!table().index(0, 2).data(Qt::ForegroundRole).isValid());
        const QString tip = invalid.data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith("Invalid, ranked after the valid rows: overcharge in "), qPrintable(tip));
        QVERIFY(QString::fromStdString(column("note")[1]).startsWith("invalid: overcharge in "));
        auto* rings = series(vyr_plots::CharacterisationChart::INVALID_SERIES);
        QVERIFY(rings != nullptr);
        // Only the invalid combination is marked on the chart, so its series has one point.
        QCOMPARE(rings->count(), 1);
    }

    void the_exports_write_the_table_as_vyrctl_does_and_the_chart_as_pictures() {
        open(EXAMPLE);
        start();
        const auto folder = std::filesystem::current_path();
        // The dialogs give these answers in turn: the first two to the table exports, the last
        // three to the chart exports.
        made.dialogs->file_answers = {folder / "ratios.csv", folder / "ratios.json", folder / "ratios.png",
                                      folder / "ratios.svg", folder / "ratios.txt"};
        part<QPushButton>("CHAR_EXPORT_CSV")->click();
        part<QPushButton>("CHAR_EXPORT_JSON")->click();
        for (int i = 0; i < 3; ++i) part<QPushButton>("CHAR_EXPORT_CHART")->click();

        const std::vector<std::string> keys{"SRC1_MPPT_RATIO"};
        QCOMPARE(window().rows().size(), std::size_t{7});
        // The expected text comes from the shared report function, which ties the window's export
        // to that format.
        QCOMPARE(file_text(folder / "ratios.csv"), vyr_monitoring::characterisation_csv(keys, window().rows()));
        const auto json = nlohmann::json::parse(file_text(folder / "ratios.json"));
        QCOMPARE(json["best"]["SRC1_MPPT_RATIO"].get<int>(), 80);
        QCOMPARE(json["rows"].size(), std::size_t{7});
        // The first bytes of the PNG signature. The hex escape ends at 89 because P is no
        // hexadecimal digit.
        QVERIFY(file_text(folder / "ratios.png").starts_with("\x89PNG"));
        QVERIFY(file_text(folder / "ratios.svg").find("<svg") != std::string::npos);
        // Of the five exports only the chart as .txt is refused: one message, and no file left
        // behind.
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages().front().text.starts_with("The chart could not be written: "),
                 messages().front().text.c_str());
        QVERIFY(!std::filesystem::exists(folder / "ratios.txt"));
    }

    void stop_or_a_close_during_a_run_restores_the_chip_and_keeps_what_was_measured() {
        struct Case {
            const char* what;
            std::function<void(CharacterisationWindowTest&)> act;
            bool window_stays;
            bool main_window_closes;
        };
        const Case cases[] = {
            {"Stop", [](CharacterisationWindowTest& t) { t.part<QPushButton>("CHAR_STOP")->click(); }, true, false},
            {"closing the window", [](CharacterisationWindowTest& t) { t.window().close(); }, false, false},
            {"closing the main window", [](CharacterisationWindowTest& t) { t.gui().close(); }, false, true},
        };
        for (const auto& c : cases) {
            // Called by hand because each case needs a fresh kit and window, while Qt Test calls
            // init() once per test function. The cleanup() at the end of the loop pairs with it.
            init();
            // The main window is shown so that the later check can tell whether the act closed it.
            gui().show();
            open(EXAMPLE);
            // At about 2.5 s per combination, the third runs from about 5 s to 7.5 s. An act at 6
            // s falls inside it, which leaves two rows measured and five of seven not.
            at(THIRD_COMBINATION, [this, &c] { c.act(*this); });
            start();
            QVERIFY2(locked_at_the_act, c.what);
            QVERIFY2(messages().empty(), c.what);
            // The act came while a sweep step was on the chip, so this shows that an interrupted
            // run restores too.
            QVERIFY2(chip_registers(*kit) == before, c.what);
            QVERIFY2(window().rows().size() == 2, c.what);
            QCOMPARE(table().rowCount(), 2);
            QVERIFY2(results().contains("\nNot measured (5 of 7): step 3 (SRC1_MPPT_RATIO 65); step 4"),
                     qPrintable(results()));
            QVERIFY2(gui().isVisible() != c.main_window_closes, c.what);
            // Closing the main window ends the session, so only the other two cases check that it
            // can be used again.
            if (!c.main_window_closes) {
                verify_idle();
                QVERIFY2(window().isVisible() == c.window_stays, c.what);
            }
            cleanup();
        }
    }

    void a_kit_lost_mid_run_gives_one_box_and_offers_its_registers_for_restore() {
        open(EXAMPLE);
        // Unplugged during the third combination: two rows are complete by then, and the registers
        // cannot be written back.
        at(THIRD_COMBINATION, [this] { unplug(); });
        start();
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY(messages().front().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED + "\n"));
        verify_idle();
        QCOMPARE(window().rows().size(), std::size_t{2});
        QVERIFY(!gui().restore_registers_button->isHidden());
        QVERIFY(gui().lost_kit_label->text().startsWith("The kit was lost during a characterisation"));

        // Another run waits for the restore; the restore puts back the registers of before.
        start();
        QCOMPARE(messages().size(), std::size_t{2});
        QVERIFY(messages().back().text.find("Restore registers") != std::string::npos);
        // The fault is cleared before the restore, which needs the kit to answer again.
        kit->set_faults({});
        gui().restore_registers_button->click();
        QCOMPARE(chip_registers(*kit), before);
        QVERIFY(gui().restore_registers_button->isHidden());
    }

    void a_read_back_difference_ends_the_run_with_one_box_naming_the_step() {
        vyrsim::Faults stuck;
        // Writes to this register are ignored, so the read-back after a step's write shows the old
        // value and the run stops.
        stuck.stuck_register = static_cast<std::uint8_t>(vyri2c::VYR58641B::get().REG()["SRC1REGU0"].address);
        kit->set_faults(stuck);
        open(EXAMPLE);
        start();
        QCOMPARE(messages().size(), std::size_t{1});
        const std::string& text = messages().front().text;
        QVERIFY2(text.starts_with("The registers read back differ from those written for step "), text.c_str());
        QVERIFY2(text.find("SRC1_MPPT_RATIO") != std::string::npos, text.c_str());
        QVERIFY2(text.ends_with("the chip's registers of before were written back."), text.c_str());
        verify_idle();
        // Holds in spite of the fault: the stuck register never left its old value, and the others
        // were written back.
        QCOMPARE(chip_registers(*kit), before);
    }

    void a_sweep_the_window_refuses_is_one_box_and_nothing_reaches_the_kit() {
        struct Case {
            const char* what;
            // The example's lines replaced; none: no file at all.
            std::optional<std::vector<std::pair<std::string, std::string>>> lines;
            std::string says;
        };
        const Case cases[] = {
            {"missing", std::nullopt, "sweep.yaml: No such file"},
            {"overridden key", {{{"APM_MODE", "[\"power\", \"counter\"]"}}},
             "APM_MODE cannot be swept in a characterisation"},
            {"unknown ratio", {{{"SRC1_MPPT_RATIO", "[35, 36]"}}}, "36 is not accepted"},
            {"interlock rule", {{{"VCHRDY", "[2.55, 4.2]"}}}, "The window's interlock rules refuse it:\n"},
        };
        for (const auto& c : cases) {
            init();
            const auto file =
                c.lines ? sweep_file("sweep.yaml", *c.lines) : std::filesystem::current_path() / "sweep.yaml";
            // The plan is worked out as the file is entered, so the refusal also appears in the
            // plan label, checked below.
            open(file);
            start();
            QVERIFY2(messages().size() == 1, c.what);
            QVERIFY2(messages().front().title == "Error", c.what);
            QVERIFY2(messages().front().text.find(c.says) != std::string::npos, messages().front().text.c_str());
            QVERIFY2(messages().front().text.ends_with("Nothing was sent to the chip."), c.what);
            // The count starts at 0 in init(), so this covers both opening the sweep and pressing
            // Start.
            QVERIFY2(frames == 0, c.what);
            QVERIFY2(part<QLabel>("CHAR_PLAN")->text().contains(QString::fromStdString(c.says)), c.what);
            verify_idle();
            cleanup();
        }
    }

    void a_monitoring_run_locks_the_start_of_a_characterisation() {
        open(EXAMPLE);
        // Lets the monitoring run poll without waiting between turns of the event loop.
        gui().monitoring_pause = 0ms;
        gui().start_stop_apm_button->click();
        QVERIFY(gui().kit_in_use());
        QVERIFY(!part<QPushButton>("CHAR_START")->isEnabled());
        gui().start_stop_apm_button->click();
        // The stop takes effect through later events. The loop allows up to 100 steps of 10 ms, 1
        // s of model time, so a run that does not end fails the check below instead of hanging.
        for (int i = 0; i < 100 && gui().kit_in_use(); ++i) {
            clock->sleep_for(10ms);
            QCoreApplication::processEvents();
        }
        QVERIFY(part<QPushButton>("CHAR_START")->isEnabled());
    }

    void on_its_worker_thread_the_run_leaves_the_window_free_and_ends_as_on_this_one() {
        open(EXAMPLE);
        window().on_worker_thread = true;
        // Clicked directly instead of through start(), whose processEvents could already deliver
        // events from the worker.
        part<QPushButton>("CHAR_START")->click();
        // Until its end has come through the event loop the run holds the window locked.
        QVERIFY(window().running());
        QVERIFY(!gui().notebook->isTabEnabled(0));
        QVERIFY(!gui().start_stop_apm_button->isEnabled());
        // Turns the event loop while waiting, which delivers the worker's rows and its end. The
        // limit is 60 s of real time, not model time.
        QTRY_VERIFY_WITH_TIMEOUT(!window().running(), 60000);
        QVERIFY(messages().empty());
        verify_idle();
        QCOMPARE(table().rowCount(), 7);
        QCOMPARE(column("SRC1_MPPT_RATIO").front(), std::string("80"));
        // The outcome is the same as for the run on the test's own thread: seven rows, 80 first
        // and the registers restored.
        QCOMPARE(chip_registers(*kit), before);
    }
};

QTEST_MAIN(CharacterisationWindowTest)
#include "characterisation_window_test.moc"
