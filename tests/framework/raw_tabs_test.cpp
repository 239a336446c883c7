/*
 * Drives the raw register tabs of the main window against a simulated chip and checks the message
 * boxes, the chip's bytes and the frames sent over the bridge. make_raw_window builds the window,
 * then both tabs, then installs a frame recorder. A test sets field texts through raw_write,
 * presses a button by its object name, and compares the outcome with recorded dialogs, with bytes
 * peeked from the chip or with the recorded frames. Each test builds its own window, so fault
 * settings and typed values do not carry over.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "chip_window.hpp"
#include "vyr_controller/framework/value_field.hpp"
#include "vyr_panels/raw_value.hpp"
#include "vyri2c/bridges/connection_failure.hpp"

namespace {

using Message = vyr_framework::RecordingDialogs::Message;

// The simulated chip's register at a named address, for the test's own bookkeeping.
int address(const std::string& name) { return vyri2c::VYR58641B::get().REG()[name].address; }

struct RawWindow {
    std::unique_ptr<gui_test::ChipWindow> chip;
    // Every frame that reached the simulated bridge.
    std::shared_ptr<std::vector<std::vector<std::uint8_t>>> frames =
        std::make_shared<std::vector<std::vector<std::uint8_t>>>();

    vyr_framework::VyrI2cGui& gui() { return chip->gui(); }
    std::vector<Message>& messages() { return chip->dialogs().messages; }
    // Looks into the simulated chip directly, not over the bridge, so a peek adds no frame to the
    // recorded list.
    std::uint8_t chip_byte(const std::string& name) { return chip->kit->chip().peek(address(name)); }

    vyr_framework::StringVar& raw_write(const std::string& name) {
        // Both tabs give a register's field the same id, its name plus _RAWREG, so the control
        // list decides which tab is meant.
        return gui().controls_list_raw_write.get_control_from_yaml_id(name + "_RAWREG")->text_variable();
    }
    vyr_framework::StringVar& raw_read(const std::string& name) {
        return gui().controls_list_raw_read.get_control_from_yaml_id(name + "_RAWREG")->text_variable();
    }
    void click(const char* button_id) {
        auto* button = gui().findChild<QPushButton*>(button_id);
        // On failure QVERIFY returns from this helper alone; the calling test is marked as failed
        // but runs on.
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// Faults that must hold from the start go in through the options; those that begin later are set
// on the kit by the test. The recorder is installed last, so the list starts empty once both tabs
// are built, which the tests that expect no frames rely on.
RawWindow make_raw_window(vyrsim::KitOptions options = {}) {
    RawWindow raw{gui_test::make_chip_window(std::move(options))};
    raw.gui().write_raw_registers_tab_init();
    raw.gui().read_raw_registers_tab_init();
    // The observer keeps its own share of the list. It stays valid when raw is moved out to the
    // caller, where a reference to the local object would not.
    auto frames = raw.frames;
    raw.chip->kit->set_frame_observer([frames](std::span<const std::uint8_t> frame, auto) {
        // The span is only a view of the sender's bytes, so they are copied to outlast the call.
        frames->emplace_back(frame.begin(), frame.end());
    });
    return raw;
}

// Gives the form the read tab shows: two upper-case digits, padded with a zero. 5 becomes "0x05"
// and 91 becomes "0x5B".
std::string hex(int byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// For set_faults in the middle of a test, after the window has been built with a kit that answers.
vyrsim::Faults muted() {
    vyrsim::Faults faults;
    faults.mute = true;
    return faults;
}

Message not_connected(const std::string& cause) {
    return {"error", "Error", gui_test::chip_constants().ERROR_I2C_NOT_CONNECTED + "\n" + cause};
}

// The chip's frames: I2C transfers, not the bridge's own register requests.
std::vector<std::vector<std::uint8_t>> chip_frames(const std::vector<std::vector<std::uint8_t>>& frames) {
    std::vector<std::vector<std::uint8_t>> chip;
    for (const auto& frame : frames) {
        // The test for emptiness comes first, since an empty frame has no first byte to look at.
        if (!frame.empty() && frame[0] == 'S') chip.push_back(frame);
    }
    return chip;
}

}  // namespace

class RawTabsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and before each data row of a data-driven one.
    void init() { gui_test::enter_test_folder(); }

    void both_tabs_list_every_register_by_address() {
        auto raw = make_raw_window();
        auto& gui = raw.gui();
        QCOMPARE(gui.notebook->count(), 2);
        QCOMPARE(gui.notebook->tabText(0), QString("Raw Registers Write"));
        QCOMPARE(gui.notebook->tabText(1), QString("Raw Registers Read"));

        const auto& registers = vyri2c::VYR58641B::get().REG().get_register_list();
        for (const auto* frames : {&gui.config_frames_raw_write, &gui.config_frames_raw_read}) {
            // The 49 registers are split 25 and 24 over the first two frames; the third holds no
            // parameters.
            QCOMPARE(frames->size(), std::size_t{3});
            QCOMPARE((*frames)[0]->cfg.params.size(), std::size_t{25});
            QCOMPARE((*frames)[1]->cfg.params.size(), std::size_t{24});
            QCOMPARE((*frames)[2]->cfg.params.size(), std::size_t{0});
        }
        for (const auto* list : {&gui.controls_list_raw_write, &gui.controls_list_raw_read}) {
            QCOMPARE(list->size(), registers.size());
            std::size_t k = 0;
            // The controls must come in the order of the register list, for k counts through both.
            // Columns are filled downwards, 25 to each: k = 24 is row 24 of column 0, k = 25 is
            // row 0 of column 1, and the last, k = 48, is row 23 of column 1.
            for (const auto* control : *list) {
                const auto& reg = registers[k];
                QCOMPARE(control->yaml_id, reg.name + "_RAWREG");
                QCOMPARE(control->register_address.as_int(), std::int64_t{reg.address});
                QCOMPARE(control->row, std::optional<int>(static_cast<int>(k % 25)));
                QCOMPARE(control->col, std::optional<int>(static_cast<int>(k / 25)));
                ++k;
            }
        }
        const auto* vovch = gui.controls_list_raw_write.get_control_from_yaml_id("VOVCH_RAWREG");
        QCOMPARE(vovch->name, std::string("0x07\tVOVCH"));
        QCOMPARE(vovch->info, std::string("VOVCH register (address 0x07)"));
        const auto* pn4 = gui.controls_list_raw_read.get_control_from_yaml_id("PN4_RAWREG");
        QCOMPARE(pn4->name, std::string("0xE4\tPN4"));
        QCOMPARE(pn4->info, std::string("PN4 register (address 0xE4)"));

        QCOMPARE(gui.findChild<QPushButton*>("WRITERAWTAB_WRITE")->text(), QString("Write registers to the VYR58641"));
        QCOMPARE(gui.findChild<QPushButton*>("WRITERAWTAB_SET")->text(), QString("Set from \"Write Registers\" tab"));
        QCOMPARE(gui.findChild<QPushButton*>("READRAWTAB_READ")->text(), QString("Read registers from the VYR58641"));

        gui.right_clic_callback("PN4_RAWREG");
        QVERIFY(raw.messages().back() == (Message{"info", "Info", "PN4 register (address 0xE4)"}));
    }

    void read_only_registers_are_locked_on_the_write_tab_and_set_apart_on_the_read_tab() {
        auto raw = make_raw_window();
        for (const auto& reg : vyri2c::VYR58641B::get().REG().get_register_list()) {
            const auto id = reg.name + "_RAWREG";
            const auto* write = raw.gui().controls_list_raw_write.get_control_from_yaml_id(id);
            const auto* read = raw.gui().controls_list_raw_read.get_control_from_yaml_id(id);
            QCOMPARE(write->control->isEnabled(), reg.writable());
            // Set apart by their background, not greyed: their bytes are as legible as the others'.
            QVERIFY(read->control->isEnabled());
            QCOMPARE(read->control->palette().color(QPalette::Window),
                     reg.writable() ? vyr_framework::VALUE_BACKGROUND : vyr_framework::READ_ONLY_REGISTER_BACKGROUND);
            QCOMPARE(write->text_variable().get(), reg.writable() ? std::string() : std::string("Read Only"));
            // The widget is compared with its variable, so a text set in one but not carried to
            // the other would show. The casts here and below rely on write fields being line edits
            // and read fields being labels.
            QCOMPARE(static_cast<QLineEdit*>(write->control)->text().toStdString(), write->text_variable().get());
            QCOMPARE(read->text_variable().get(), std::string());
            QCOMPARE(static_cast<QLabel*>(read->control)->alignment(), Qt::Alignment(Qt::AlignCenter));
        }
    }

    void typed_values_reach_the_chip() {
        auto raw = make_raw_window();
        // Three notations for a byte: binary "0b101" is 5, hexadecimal "0x1F" is 31, and the
        // decimal 200 is accepted with blanks around it.
        raw.raw_write("VOVCH").set("0b101");
        raw.raw_write("VOVDIS").set("0x1F");
        raw.raw_write("APM").set(" 200 ");
        raw.click("WRITERAWTAB_WRITE");

        QVERIFY(raw.messages() ==
                (std::vector<Message>{{"info", "Success", "3 registers have been successfully written."}}));
        QCOMPARE(raw.chip_byte("VOVCH"), std::uint8_t{5});
        QCOMPARE(raw.chip_byte("VOVDIS"), std::uint8_t{0x1F});
        QCOMPARE(raw.chip_byte("APM"), std::uint8_t{200});
        // One write and one read-back of that register each.
        const auto chip = chip_frames(*raw.frames);
        QCOMPARE(chip.size(), std::size_t{6});
        // The registers go out in the order of the field list, not of typing: VOVDIS was set
        // second but is written first. The 2 counts the bytes that follow, the register address
        // and its value.
        QCOMPARE(chip[0], (std::vector<std::uint8_t>{'S', 162, 2, static_cast<std::uint8_t>(address("VOVDIS")), 0x1F, 'P'}));
        // The read-back sends one byte, the register address, and then asks for one byte. 162 and
        // 163 differ in the lowest bit, which in I2C tells a write from a read.
        QCOMPARE(chip[1], (std::vector<std::uint8_t>{'S', 162, 1, static_cast<std::uint8_t>(address("VOVDIS")), 'S', 163, 1, 'P'}));
        // The fields keep what the user typed.
        QCOMPARE(raw.raw_write("APM").get(), std::string(" 200 "));
    }

    // The refusals are built by the panel library's own functions, so the rows fix which refusal
    // is given and leave its wording to that library. 256 and -1 are numbers outside 0 to 255,
    // while the other texts are not accepted as numbers. Two blanks are refused too, unlike an
    // empty field, which is skipped.
    void refused_values_stop_the_writes_where_they_stand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const auto wrong = [](const char* text) {
            // The message depends on the register address; APM is the field that the test puts the
            // text in.
            return QString::fromStdString(vyr_panels::wrong_raw_value(text, address("APM")));
        };
        const auto out_of_range = QString::fromStdString(vyr_panels::raw_value_out_of_range());
        QTest::newRow("above a byte") << "256" << out_of_range;
        QTest::newRow("negative") << "-1" << out_of_range;
        QTest::newRow("upper-case prefix") << "0X1F" << wrong("0X1F");
        QTest::newRow("prefix alone") << "0x" << wrong("0x");
        QTest::newRow("blanks alone") << "  " << wrong("  ");
    }

    void refused_values_stop_the_writes_where_they_stand() {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        auto raw = make_raw_window();
        const auto apm_before = raw.chip_byte("APM");
        const auto irqen0_before = raw.chip_byte("IRQEN0");
        raw.raw_write("VOVCH").set("0x21");
        raw.raw_write("VOVDIS").set("0x22");
        raw.raw_write("APM").set(text.toStdString());
        // A valid value after the refused one: it must stay unwritten, which shows that the run
        // stops at APM and does not merely skip it.
        raw.raw_write("IRQEN0").set("0x03");
        raw.click("WRITERAWTAB_WRITE");

        // The error is the single box; the two registers already written are not announced.
        QVERIFY(raw.messages() == (std::vector<Message>{{"error", "Error", refusal.toStdString()}}));
        // What came before the refused field is written; nothing after it.
        QCOMPARE(raw.chip_byte("VOVCH"), std::uint8_t{0x21});
        QCOMPARE(raw.chip_byte("VOVDIS"), std::uint8_t{0x22});
        QCOMPARE(raw.chip_byte("APM"), apm_before);
        QCOMPARE(raw.chip_byte("IRQEN0"), irqen0_before);
        QCOMPARE(raw.raw_write("APM").get(), text.toStdString());
    }

    void empty_fields_write_nothing() {
        auto raw = make_raw_window();
        raw.click("WRITERAWTAB_WRITE");
        QVERIFY(raw.messages() == (std::vector<Message>{{"info", "", "Nothing to write !"}}));
        // Looks at the full list, not just the I2C transfers: not even a request to the bridge
        // itself may go out.
        QVERIFY(raw.frames->empty());
    }

    void a_register_that_ignores_the_write_is_named() {
        vyrsim::KitOptions options;
        options.faults.stuck_register = static_cast<std::uint8_t>(address("VOVCH"));
        auto raw = make_raw_window(options);
        const auto kept = raw.chip_byte("VOVCH");
        raw.raw_write("VOVDIS").set("0x21");
        // Flipping all eight bits gives a value that differs from the kept one whatever that is,
        // so the read-back cannot match by chance. A kept 0x00, for example, is written as 255, in
        // decimal.
        raw.raw_write("VOVCH").set(std::to_string(kept ^ 0xFF));
        raw.raw_write("APM").set("0x02");
        raw.click("WRITERAWTAB_WRITE");

        const auto expected = "Register " + hex(address("VOVCH")) + " (VOVCH): wrote " + hex(kept ^ 0xFF) +
                              ", read back " + hex(kept) + ".";
        QVERIFY((raw.messages() == std::vector<Message>{{"error", "Error", expected}}));
        QCOMPARE(raw.chip_byte("VOVDIS"), std::uint8_t{0x21});
        // APM comes after VOVCH in the list and stays at 0: the run ended at the failed read-back.
        QCOMPARE(raw.chip_byte("APM"), std::uint8_t{0});
    }

    void ctrl_is_a_command_not_a_setting() {
        vyrsim::KitOptions options;
        // CTRL is made to ignore the write, so reading it back could not give 0x01. The same fault
        // on VOVCH is an error; here success is expected, because a mismatch on CTRL is not
        // reported.
        options.faults.stuck_register = static_cast<std::uint8_t>(address("CTRL"));
        auto raw = make_raw_window(options);
        raw.raw_write("CTRL").set("0x01");
        raw.click("WRITERAWTAB_WRITE");
        QVERIFY(raw.messages() ==
                (std::vector<Message>{{"info", "Success", "1 registers have been successfully written."}}));
        QCOMPARE(raw.chip_byte("CTRL"), std::uint8_t{0});
    }

    void reading_shows_every_register_with_the_part_number_at_its_own_address() {
        auto raw = make_raw_window();
        raw.raw_write("VOVCH").set("0x5B");
        raw.click("WRITERAWTAB_WRITE");
        // Clears what the write left behind, so that the checks below see the boxes and frames of
        // the read alone.
        raw.messages().clear();
        raw.frames->clear();
        std::vector<std::pair<std::string, int>> expected;
        for (const auto& reg : vyri2c::VYR58641B::get().REG().get_register_list()) {
            // Peeked before the button is pressed, so the expected bytes do not depend on the read
            // under test.
            expected.emplace_back(reg.name, raw.chip->kit->chip().peek(reg.address));
        }
        raw.click("READRAWTAB_READ");

        QVERIFY(raw.messages().empty());
        for (const auto& [name, byte] : expected) {
            QCOMPARE(raw.raw_read(name).get(), hex(byte));
        }
        QCOMPARE(raw.raw_read("VOVCH").get(), std::string("0x5B"));
        const std::vector<std::string> part_number{"0x31", "0x34", "0x36", "0x38", "0x35"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(raw.raw_read("PN" + std::to_string(i)).get(), part_number[static_cast<std::size_t>(i)]);
        }
        // Read-only registers show their bytes as the others do.
        const auto* status = raw.gui().controls_list_raw_read.get_control_from_yaml_id("STATUS0_RAWREG");
        QCOMPARE(static_cast<QLabel*>(status->control)->text().toStdString(), raw.raw_read("STATUS0").get());
        // Two bursts are expected. The first asks for 49 bytes from address 0 and so ends at
        // address 48, far below the part number; the second asks for 5 bytes from 0xE0, which ends
        // at PN4's address 0xE4.
        QCOMPARE(chip_frames(*raw.frames),
                 (std::vector<std::vector<std::uint8_t>>{{'S', 162, 1, 0, 'S', 163, 49, 'P'},
                                                         {'S', 162, 1, 0xE0, 'S', 163, 5, 'P'}}));
    }

    void a_silent_kit_is_reported_and_the_fields_keep_their_text() {
        auto raw = make_raw_window();
        raw.click("READRAWTAB_READ");
        // This read succeeds, so the field holds a real byte that the failing read could wrongly
        // clear.
        const auto first_read = raw.raw_read("VOVCH").get();
        raw.chip->kit->set_faults(muted());
        raw.raw_write("VOVCH").set("0x21");
        raw.raw_write("VOVDIS").set("0x22");
        raw.click("WRITERAWTAB_WRITE");
        raw.click("READRAWTAB_READ");

        const auto silent = not_connected(vyri2c::bridge_silent());
        QVERIFY(raw.messages() == (std::vector<Message>{silent, silent}));
        QCOMPARE(raw.raw_read("VOVCH").get(), first_read);
    }

    void a_failed_part_number_read_changes_no_field() {
        auto raw = make_raw_window();
        // A plain pointer for the observer, valid as long as raw owns the chip window.
        auto* kit = raw.chip->kit.get();
        // The kit falls silent once the first burst has been answered.
        raw.chip->kit->set_frame_observer([kit](std::span<const std::uint8_t> frame, auto) {
            // Matches the 8-byte frame S 162 1 0 S 163 49 P by its length, its first byte and its
            // start address 0 at index 3. The part number request has 0xE0 there. The length is
            // tested first, so the indexes are in range.
            if (frame.size() == 8 && frame[0] == 'S' && frame[3] == 0) kit->set_faults(muted());
        });
        raw.click("READRAWTAB_READ");
        QVERIFY(raw.messages() == std::vector<Message>{not_connected(vyri2c::bridge_silent())});
        // VOVCH stays empty although its burst was answered: the fields are filled after both
        // reads have succeeded, not burst by burst.
        QCOMPARE(raw.raw_read("VOVCH").get(), std::string());
        QCOMPARE(raw.raw_read("PN0").get(), std::string());
    }

    void the_settings_fill_the_writable_fields() {
        auto raw = make_raw_window();
        auto& gui = raw.gui();
        // The settings come from the write tab, so it has to be built and reset before they can be
        // copied.
        gui.write_tab_init(raw.chip->top_frames, raw.chip->frames, "");
        gui.reset_configuration();
        // A value typed beforehand, to show that the button replaces what stands in a field.
        raw.raw_write("VOVCH").set("0x00");
        raw.click("WRITERAWTAB_SET");

        QVERIFY(raw.messages().empty());
        for (const auto& reg : vyri2c::VYR58641B::get().REG().get_register_list()) {
            // The reset settings are the chip's reset values; CTRL loads them.
            const auto expected = !reg.writable()     ? std::string("Read Only")
                                  : reg.name == "CTRL" ? std::string("0x01")
                                                       : hex(reg.default_value);
            QCOMPARE(raw.raw_write(reg.name).get(), expected);
        }
        QVERIFY(std::filesystem::exists(gui.get_config_folder() / "config.yaml"));
        // Building the write tab, resetting it and filling the fields must all do without the
        // bridge.
        QVERIFY(raw.frames->empty());
    }

    void the_tabs_render_unclipped() {
        auto raw = make_raw_window();
        raw.raw_write("VOVCH").set("0x5B");
        raw.click("READRAWTAB_READ");
        auto& gui = raw.gui();
        gui.show();
        for (int tab = 0; tab < 2; ++tab) {
            gui.notebook->setCurrentIndex(tab);
            // The notebook is resized for the tab just selected and the events are processed
            // before measuring; sizes taken earlier could belong to the other tab.
            gui.update_notebook_dimensions();
            QCoreApplication::processEvents();
            auto* page = gui.notebook->widget(tab);
            QVERIFY(page->width() >= page->sizeHint().width());
            QVERIFY(page->height() >= page->sizeHint().height());
            for (const auto& frame : tab == 0 ? gui.config_frames_raw_write : gui.config_frames_raw_read) {
                for (const auto* label : frame->lbl) QVERIFY(label->width() >= label->sizeHint().width());
            }
            if (tab == 0) {
                const auto* note = gui.findChild<QLabel*>("raw_write_note");
                QVERIFY(note->text().endsWith("to be loaded by the VYR."));
                // The note's height depends on how its text wraps, so it is checked against the
                // height needed at its actual width.
                QVERIFY(note->height() >= note->heightForWidth(note->width()));
            }
            const auto path = QString("raw_tab_%1.png").arg(tab);
            QVERIFY(gui.grab().save(path));
        }
    }
};

QTEST_MAIN(RawTabsTest)
#include "raw_tabs_test.moc"
