/*
 * Checks that the eight monitoring entries survive a save and a restore as the exact text the user
 * typed, although the file is YAML, where a plain 1.50 or yes would come back as another value.
 * Most tests write a file, through save_monitoring_settings or as raw bytes, then read it with
 * restore_monitoring_settings. Restoring reports problems in its result, as a missing file or an
 * error text beside the entries read so far, while saving throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_files.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyr_monitoring/monitoring_settings.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;
using monitoring_test::file_bytes;
using monitoring_test::test_folder;
using monitoring_test::write_bytes;

namespace {

// The eight entries, the given text in ALPHA_SRC2 and plain numbers elsewhere.
EntryTexts entries_with(const std::string& text) {
    EntryTexts texts;
    for (const char* id : MONITORING_WIDGETS_TO_RESTORE) texts.emplace_back(id, "1.0");
    // Index 1 is ALPHA_SRC2, so this relies on the order of MONITORING_WIDGETS_TO_RESTORE; the
    // UTF-8 test expects that name in its message.
    texts[1].second = text;
    return texts;
}

const std::string DEFAULT_FILE =
    "ALPHA_SRC1: 1.0\nALPHA_SRC2: 1.0\nALPHA_LOAD: 1.0\nRTH0_MEAS: 10000\nBETA_MEAS: 3380\n"
    "RDIV_MEAS: 22000\nT0_MEAS: 298.15\nI5V_CC: 100\n";

}  // namespace

TEST(MonitoringSettings, PlainTextsAreWrittenAsTyped) {
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    save_monitoring_settings(file, {{"ALPHA_SRC1", "1.0"},   {"ALPHA_SRC2", "1e-09"},  {"ALPHA_LOAD", "0.5"},
                                    {"RTH0_MEAS", "10000"},  {"BETA_MEAS", "3380"},    {"RDIV_MEAS", "22000"},
                                    {"T0_MEAS", "298.15"},   {"I5V_CC", "100"}});
    // Texts that YAML reads back unchanged get no quotes, and the lines keep the order of the
    // entries.
    EXPECT_EQ(file_bytes(file), "ALPHA_SRC1: 1.0\nALPHA_SRC2: 1e-09\nALPHA_LOAD: 0.5\nRTH0_MEAS: 10000\n"
                                "BETA_MEAS: 3380\nRDIV_MEAS: 22000\nT0_MEAS: 298.15\nI5V_CC: 100\n");
}

TEST(MonitoringSettings, EveryTextComesBackAsTypedAndKeepsTheOthers) {
    // Each text would be changed, misread or refused if it were written plainly, or sits close to
    // one that would: 1.50 would return as 1.5 and 0x1F as 31. The text with a zero byte is built
    // with its length, 8, because the constructor would otherwise stop at that byte.
    const std::string texts[] = {
        "1.0", "1e-09", "10000", "abc", "None", "2024-01-01",
        // Numbers whose text would change on the way back.
        "1.50", "1.0e-09", "1e3.0", "010", "0x1F", "+5", ".5", "1_000", "1:30", "1e+20",
        // Other kinds of value.
        "true", "yes", "Off", "~", "null", "", "[1, 2]", "{a: 1}", "- x",
        // YAML syntax.
        "a: b", "#comment", "x #y", "\"quoted\"", "'single'", "*alias", "&anchor", "!tag", "@at", "`tick",
        "%", "|", ">", "? x", "-", "x:", "---", "...",
        // Spaces and line breaks.
        " 1.0", "1.0 ", "tab\there", "two\nlines", "cr\rhere", "1\nI5V_CC: 7", "back\\slash\\",
        // Characters outside ASCII, printable or not.
        "22 k\xCE\xA9", "\xE2\x80\xA8", "\xC2\x85", "\x7F", std::string("nul\0byte", 8), "\xEF\xBB\xBF" "bom",
        std::string(300, 'x') + " " + std::string(300, 'y'),
    };
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    for (const auto& text : texts) {
        const auto saved = entries_with(text);
        save_monitoring_settings(file, saved);
        const auto restored = restore_monitoring_settings(file);
        EXPECT_FALSE(restored.error) << "text [" << text << "]: " << restored.error.value_or("");
        EXPECT_EQ(restored.texts, saved) << "text [" << text << "]";
        const std::string bytes = file_bytes(file);
        // Line breaks inside a text must be written as escapes. Otherwise "1\nI5V_CC: 7" would put
        // a second I5V_CC entry into the file.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 8) << "one line per entry, text [" << text << "]";
    }
}

TEST(MonitoringSettings, TextThatIsNotUtf8IsRefusedAndTheFileKept) {
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    write_bytes(file, DEFAULT_FILE);
    try {
        save_monitoring_settings(file, entries_with("\xFF 1"));
        ADD_FAILURE() << "saved";
    } catch (const vyri2c::FormatError& e) {
        EXPECT_EQ(std::string(e.what()), "ALPHA_SRC2: the text is not UTF-8");
    }
    // The texts have to be checked before the file is opened for writing, or a refused save would
    // destroy the earlier settings.
    EXPECT_EQ(file_bytes(file), DEFAULT_FILE);
}

TEST(MonitoringSettings, NumbersAreRestoredAsTheirShortestText) {
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    // A hand-edited file may hold typed values. They come back as the text of the value, not of
    // the file: 0x10 as 16, 2.50 as 2.5 and true as True. The quoted '22000' is text already and
    // loses just its quotes.
    write_bytes(file, "ALPHA_SRC1: 1.0\nALPHA_SRC2: 1.0e-05\nALPHA_LOAD: 2.50\nRTH0_MEAS: 10000\nBETA_MEAS: 0x10\n"
                      "RDIV_MEAS: '22000'\nT0_MEAS: 298.15\nI5V_CC: true\n");
    const auto restored = restore_monitoring_settings(file);
    EXPECT_FALSE(restored.file_missing);
    EXPECT_FALSE(restored.error);
    EXPECT_EQ(restored.texts, (EntryTexts{{"ALPHA_SRC1", "1.0"},
                                          {"ALPHA_SRC2", "1e-05"},
                                          {"ALPHA_LOAD", "2.5"},
                                          {"RTH0_MEAS", "10000"},
                                          {"BETA_MEAS", "16"},
                                          {"RDIV_MEAS", "22000"},
                                          {"T0_MEAS", "298.15"},
                                          {"I5V_CC", "True"}}));
}

TEST(MonitoringSettings, AMissingKeyStopsTheRestoreThere) {
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    // Cuts off the last line, so seven entries are read before the gap. They are kept and returned
    // together with the error.
    write_bytes(file, DEFAULT_FILE.substr(0, DEFAULT_FILE.find("I5V_CC")));
    const auto restored = restore_monitoring_settings(file);
    EXPECT_FALSE(restored.file_missing);
    ASSERT_EQ(restored.texts.size(), 7u);
    EXPECT_EQ(restored.texts[6], (std::pair<std::string, std::string>{"T0_MEAS", "298.15"}));
    EXPECT_EQ(restored.error, "missing key I5V_CC");
}

TEST(MonitoringSettings, AMissingFileIsNoError) {
    const auto restored = restore_monitoring_settings(test_folder() / MONITORING_SETTINGS_FILE);
    // Separate from an error, so that a caller can tell a first start from a damaged file.
    EXPECT_TRUE(restored.file_missing);
    EXPECT_TRUE(restored.texts.empty());
    EXPECT_FALSE(restored.error);
}

TEST(MonitoringSettings, AFileWithoutAMappingRestoresNothing) {
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    // A list, an empty file and a bare text all parse but are no mapping. The unclosed bracket
    // fails in the parser, so there just the file name at the start of the message is checked.
    const struct {
        std::string content;
        std::string error_start;
    } cases[] = {
        {"- ALPHA_SRC1\n- 1.0\n", "" + file.string() + " holds no mapping"},
        {"", "" + file.string() + " holds no mapping"},
        {"just text\n", "" + file.string() + " holds no mapping"},
        {"ALPHA_SRC1: [1.0\n", "" + file.string()},
    };
    for (const auto& c : cases) {
        write_bytes(file, c.content);
        const auto restored = restore_monitoring_settings(file);
        EXPECT_FALSE(restored.file_missing);
        EXPECT_TRUE(restored.texts.empty()) << c.content;
        // Searching backwards from position 0 can match at the start alone, so a result of 0 means
        // that the message begins with the expected text.
        EXPECT_EQ(restored.error.value_or("").rfind(c.error_start, 0), 0u) << restored.error.value_or("");
    }
}

TEST(MonitoringSettings, AFolderInThePlaceOfTheFileIsAnError) {
    const auto file = test_folder() / MONITORING_SETTINGS_FILE;
    // Something exists under the name, so this must not pass for a missing file. Saving to the
    // same path fails too, but with an exception.
    std::filesystem::create_directory(file);
    const auto restored = restore_monitoring_settings(file);
    EXPECT_FALSE(restored.file_missing);
    EXPECT_TRUE(restored.texts.empty());
    EXPECT_TRUE(restored.error.value_or("").starts_with("cannot read " + vyri2c::path_text(file)))
        << restored.error.value_or("");
    EXPECT_THROW(save_monitoring_settings(file, entries_with("1.0")), vyri2c::FileError);
}
