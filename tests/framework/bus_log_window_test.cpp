/*
 * Drives the bus log window against a simulated chip on a virtual clock and checks what its
 * widgets show, found by object name. Most tests build a ChipWindow with a write tab, open the
 * log, press write, and call take_entries() to bring the recorded traffic into the table before
 * reading it. The log has to be open before the write, because a closed one records nothing. The
 * last test does without the main window and sends its frames straight through a BusTap.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chip_window.hpp"
#include "vyr_controller/framework/bus_log_window.hpp"
#include "vyri2c/bus_trace/bus_entry_text.hpp"

// A port that takes every frame and never answers.
class SilentLink final : public vyri2c::SerialLink {
public:
    // Nothing is stored here: the BusTap wrapped around this link is what records the frame.
    void write(std::span<const std::uint8_t>, std::chrono::milliseconds) override {}
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds) override { return std::nullopt; }
    void discard_input() override {}
};

// The window's bus log: what a write sends and receives, decoded, in a bounded table.
class BusLogWindowTest : public QObject {
    Q_OBJECT

    static QTableView& table(QWidget& log) { return *log.findChild<QTableView*>("BUS_LOG_TABLE"); }
    // Reads through the view's own model, so the text is what the table displays and the row
    // counts only rows the filter lets through. Column 0 is the time in milliseconds, 1 the
    // direction, 2 the raw bytes in hex and 3 the decoded meaning.
    static std::string cell(QWidget& log, int row, int column) {
        const auto& model = *table(log).model();
        return model.data(model.index(row, column)).toString().toStdString();
    }
    static std::vector<std::string> meanings(QWidget& log) {
        std::vector<std::string> out;
        for (int row = 0; row < table(log).model()->rowCount(); ++row) out.push_back(cell(log, row, 3));
        return out;
    }
    static std::string count_line(QWidget& log) {
        return log.findChild<QLabel*>("BUS_LOG_COUNT")->text().toStdString();
    }
    // A file that cannot be opened gives an empty string, so a save that wrote nothing fails the
    // comparison in the test instead of throwing here.
    static std::string file_text(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Set again by init(), which Qt Test runs before each test function; the paths given to the
    // file dialogs are built on it.
    std::filesystem::path folder;

    // VYR_GRAB_DIR saves the window as a picture to look at.
    static void grab(QWidget& window, const char* name) {
        if (const char* dir = std::getenv("VYR_GRAB_DIR")) {
            // Lets pending layout and paint events run first, so the picture shows the state the
            // test has just set.
            QCoreApplication::processEvents();
            window.grab().save(QString("%1/%2.png").arg(dir, name));
        }
    }

    // Relies on init() having entered the test folder, as make_chip_window() requires. The caller
    // must keep the result alive for as long as it uses the log.
    std::unique_ptr<gui_test::ChipWindow> window_with_write_tab() {
        auto chip = gui_test::make_chip_window();
        chip->gui().write_tab_init(chip->top_frames, chip->frames, "");
        return chip;
    }

private slots:
    void init() { folder = gui_test::enter_test_folder(); }

    void fills_during_a_write_with_the_alignment_check_the_named_burst_and_the_read_back() {
        auto chip = window_with_write_tab();
        auto* log = chip->gui().show_bus_log();
        chip->gui().write_button_callback();
        log->take_entries();

        // Seven entries make up one write: opening, alignment query, its answer, the burst, the
        // read request, the data read back, and closing.
        const auto rows = meanings(*log);
        QCOMPARE(rows.size(), std::size_t{7});
        QCOMPARE(rows[0], std::string("connection to SIM opened"));
        QCOMPARE(rows[1], std::string("R bridge 0x00 0x01 P (alignment check)"));
        QCOMPARE(rows[2], std::string("R bridge 0x00 0x01 → F0 02 (alignment check)"));
        QVERIFY(rows[3].starts_with("S 0xA2 W 49 bytes from 0x00: VERSION=0x00 SRC1REGU0="));
        QVERIFY(rows[3].find(" VOVCH=0x3A ") != std::string::npos);
        QCOMPARE(rows[4], std::string("S 0xA2 W 0x00 (VERSION) S 0xA3 R 49 bytes P"));
        // The read-back is what the chip holds, not an echo of the burst: VERSION was sent as 0x00
        // and comes back as 0x11.
        QVERIFY(rows[5].starts_with("S 0xA3 R 49 bytes from 0x00 → VERSION=0x11 "));
        QCOMPARE(rows[6], std::string("connection closed"));
        QCOMPARE(cell(*log, 1, 1), std::string("→ sent"));
        // The raw form of row 1: 52 and 50 are the ASCII letters R and P, around the two register
        // addresses 00 and 01.
        QCOMPARE(cell(*log, 1, 2), std::string("52 00 01 50"));
        QCOMPARE(cell(*log, 2, 1), std::string("← received"));
        QCOMPARE(count_line(*log), std::string("7 entries."));

        // A burst reads whole below the table.
        table(*log).selectRow(3);
        const auto detail = log->findChild<QPlainTextEdit*>("BUS_LOG_DETAIL")->toPlainText().toStdString();
        // After 53 (S) and the address A2, the length 0x32 is 50: one byte for the start address
        // 00 and 49 for the registers. The next 00 is therefore already the value of VERSION.
        QVERIFY(detail.find(" ms  → sent\n53 A2 32 00 00 01 ") != std::string::npos);
        QVERIFY(detail.find(" 00 50\nS 0xA2 W 49 bytes from 0x00: VERSION=0x00 ") != std::string::npos);
        // Registers without a name appear by address. The last is 0x30, or 48, which is the 49th
        // register counting from 0x00, so the detail is not cut short.
        QVERIFY(detail.ends_with(" SRC2=0x00 0x2C=0x00 0x2D=0x00 0x2E=0x00 0x2F=0x00 0x30=0x00 P"));
    }

    void follows_nothing_while_closed_and_keeps_what_it_showed() {
        auto chip = window_with_write_tab();
        auto* log = chip->gui().show_bus_log();
        chip->gui().write_button_callback();
        log->take_entries();
        log->close();
        // This second write runs while the log is closed. Had it been followed, the table would
        // hold 14 rows at the end instead of 7. The pointer from the first show_bus_log() is used
        // again after reopening, so closing must not delete the window.
        chip->gui().write_button_callback();
        chip->gui().show_bus_log();
        log->take_entries();
        QCOMPARE(meanings(*log).size(), std::size_t{7});
    }

    void the_filter_shows_the_entries_that_name_the_register_and_saving_writes_those() {
        auto chip = window_with_write_tab();
        auto* log = chip->gui().show_bus_log();
        chip->gui().write_button_callback();
        log->take_entries();

        // Typed in lower case, although the log prints register names in capitals. Only the burst
        // and the data read back name the register, so entries 3 and 5 of the full table become
        // rows 0 and 1.
        log->findChild<QLineEdit*>("BUS_LOG_FILTER")->setText("vovdis");
        QCOMPARE(table(*log).model()->rowCount(), 2);
        QVERIFY(cell(*log, 0, 3).starts_with("S 0xA2 W 49 bytes"));
        QVERIFY(cell(*log, 1, 3).starts_with("S 0xA3 R 49 bytes"));
        QCOMPARE(count_line(*log), std::string("2 of 7 entries name the register."));
        table(*log).selectRow(0);
        grab(*log, "bus_log_filtered");

        // Counted before saving, so that the last check proves the two saves themselves raised no
        // message box.
        const auto boxes = chip->dialogs().messages.size();
        // The answers are used in order: save(false) writes the plain text to the first path,
        // save(true) the JSON lines to the second.
        chip->dialogs().file_answers = {folder / "burst.txt", folder / "burst.jsonl"};
        log->save(false);
        log->save(true);
        std::istringstream text(file_text(folder / "burst.txt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        // One line for each row shown, not for all seven entries: saving follows the filter.
        QCOMPARE(lines.size(), std::size_t{2});
        QVERIFY(lines[0].find(" ms  →  53 A2 32 00 ") != std::string::npos);
        QVERIFY(file_text(folder / "burst.jsonl").starts_with(R"({"time_ms":)"));
        QCOMPARE(chip->dialogs().messages.size(), boxes);
    }

    void a_file_that_cannot_be_written_is_told() {
        auto chip = window_with_write_tab();
        auto* log = chip->gui().show_bus_log();
        // The parent folder does not exist, so opening the file fails. The log is still empty
        // here, which does not keep save() from trying.
        chip->dialogs().file_answers = {folder / "no such folder" / "log.txt"};
        log->save(false);
        QCOMPARE(chip->dialogs().messages.size(), std::size_t{1});
        QCOMPARE(chip->dialogs().messages[0].title, std::string("Error"));
        QVERIFY(chip->dialogs().messages[0].text.starts_with("The bus log could not be saved: cannot write "));
    }

    void paused_it_holds_still_and_shows_what_came_on_resuming_and_clear_empties_it() {
        auto chip = window_with_write_tab();
        auto* log = chip->gui().show_bus_log();
        auto* pause = log->findChild<QPushButton*>("BUS_LOG_PAUSE");
        pause->click();
        chip->gui().write_button_callback();
        // While paused, taking entries adds no rows, but they are held and not lost: the second
        // click brings in all seven without another take_entries().
        log->take_entries();
        QCOMPARE(table(*log).model()->rowCount(), 0);
        QCOMPARE(pause->text(), QString("Resume"));
        pause->click();
        QCOMPARE(table(*log).model()->rowCount(), 7);
        log->findChild<QPushButton*>("BUS_LOG_CLEAR")->click();
        QCOMPARE(table(*log).model()->rowCount(), 0);
        QCOMPARE(count_line(*log), std::string("0 entries."));
    }

    // 200 000 frames, taken in two batches: the table keeps the newest 100 000 and says how many
    // older ones it dropped.
    void stays_bounded_with_200000_entries() {
        auto clock = std::make_shared<vyri2c::VirtualClock>();
        auto tap = std::make_shared<vyri2c::BusTap>(vyr_framework::BusLogWindow::CAPACITY, clock);
        auto dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
        vyr_framework::BusLogWindow log(tap, dialogs, nullptr);
        // Needed before any traffic, since a log that is not open follows nothing.
        log.show();
        auto link = tap->tap(std::make_unique<SilentLink>(), "SIM");
        const std::vector<std::uint8_t> gpio_read{0x49, 0x50};
        for (int i = 1; i <= 200000; ++i) {
            // Advancing before the write stamps frame i with i milliseconds, so the time column
            // tells which frames survived.
            clock->advance(std::chrono::milliseconds(1));
            link->write(gpio_read, std::chrono::milliseconds(10));
            // The second batch must push out rows already in the table: frames 100 001 to 150 000
            // stay from the first batch and 150 001 to 200 000 come from the second.
            if (i == 150000) log.take_entries();
        }
        log.take_entries();

        QCOMPARE(table(log).model()->rowCount(), 100000);
        // The connection's opening and the first 100 000 frames are gone.
        QCOMPARE(cell(log, 0, 0), std::string("100001.000"));
        QCOMPARE(cell(log, 99999, 0), std::string("200000.000"));
        // The opening plus 200 000 frames makes 200 001 entries; less the 100 000 kept, 100 001
        // were dropped.
        QCOMPARE(count_line(log),
                 std::string("100 000 entries; 100 001 older entries dropped: the log keeps the last 100 000."));
    }
};

QTEST_MAIN(BusLogWindowTest)
#include "bus_log_window_test.moc"
