/*
 * Checks the configuration writer from its smallest piece up to the file on disk. Title lines and
 * single values are encoded first, then a whole text is compared character by character, read back
 * through the YAML reader, and finally written to real folders. The layout and writing tests share
 * one small set of frames, so a change to it must be carried into the expected text and the
 * expected mapping. Failure cases matter as much as good ones: a refused value must not damage a
 * file that already exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vyri2c/config/config_file.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::filesystem::path fresh_folder(const char* name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Each parameter holds its key, its value, a comment for the line above and a comment for the end
// of the line. The first frame has an empty title, which gives a blank line but no title line.
// Between them the values cover a check box, translated words, plain numbers and a number the
// reader takes as text.
const std::vector<ConfigFrameValues> SMALL = {
    {"",
     {{"SRC1_MODE", std::string("MPPT"), "# How source 1 is regulated", "# \"Constant Voltage\" or \"MPPT\""},
      {"IRQ_SRC1MPPTSTART_ENABLE", false, "# not written for a check box", ""}}},
    {"Power monitor",
     {{"APM_MODE", std::string("Power"), "", "# mode"},
      {"VOVDIS", std::string("2.513"), "", ""},
      {"BUCK_VLOAD", std::string("OFF"), "", "# V"},
      {"APM_SRC1_ENABLE", std::string("Enable"), "", "# on"},
      {"APMACC_COUNT", std::string("1"), "", "# windows"},
      {"THOUSAND", std::string("1e3"), "", ""}}},
};

}  // namespace

// A line is 120 characters: two hash signs around 118. The 31-character title plus its two spaces
// leaves 85 fill characters, split 42 and 43, so the odd one goes to the right. At 116 characters
// no fill is left; 120 is still accepted and gives a longer line of 124, while 121 is refused.
TEST(TitlePadder, FramesTheTitleInALineOfTheMaximumLength) {
    const std::string title = "VYR58641 register configuration";
    const std::string t116 = repeat('t', 116), t120 = repeat('t', 120);
    const std::pair<std::pair<std::string, char>, std::string> cases[] = {
        {{"", '-'}, "#" + repeat('-', 118) + "#"},
        {{title, '-'}, "#" + repeat('-', 42) + " " + title + " " + repeat('-', 43) + "#"},
        {{"X", '#'}, "#" + repeat('#', 57) + " X " + repeat('#', 58) + "#"},
        {{t116, '#'}, "# " + t116 + " #"},
        {{t120, '#'}, "# " + t120 + " #"},
        // characters, not bytes: 11 characters in 12 bytes
        {{"Temp\xC3\xA9rature", '#'}, "#" + repeat('#', 52) + " Temp\xC3\xA9rature " + repeat('#', 53) + "#"},
    };
    for (const auto& [args, line] : cases) EXPECT_EQ(yaml_title_padder(args.first, args.second), line);
    try {
        yaml_title_padder(repeat('t', 121), '#');
        ADD_FAILURE() << "a 121-character title was padded";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "String too long");
    }
}

// Words found in the table are translated, and other text must read as a number. Numbers keep
// their spelling, so 1e3 and 1_000 are not normalised; only the surrounding white space of "
// 2.5\n" is dropped.
TEST(ConfigValues, EncodeTruthValuesWordsAndNumbers) {
    const auto& table = vyr58641_combobox_to_yaml();
    const std::pair<std::variant<bool, std::string>, const char*> cases[] = {
        {true, "True"}, {false, "False"}, {std::string("Enable"), "True"},
        {std::string("Disable"), "False"}, {std::string("Power"), "\"power\""},
        {std::string("Counter"), "\"counter\""}, {std::string("OFF"), "\"OFF\""},
        {std::string("MPPT"), "\"MPPT\""}, {std::string("ZMPP"), "\"ZMPP\""},
        {std::string("Constant Voltage"), "\"Constant Voltage\""}, {std::string("2.513"), "2.513"},
        {std::string("-25"), "-25"}, {std::string("1e3"), "1e3"}, {std::string("1_000"), "1_000"},
        {std::string(".5"), ".5"}, {std::string("inf"), "inf"}, {std::string(" 2.5\n"), "2.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(encode_config_value(value, table), text) << text;

    // Lower-case power fails because the table lookup is case-sensitive and the word is no number.
    // An underscore is accepted only between digits, which rules out 1_, 1__0 and _1.
    for (const char* bad : {"abc", "", "power", "1_", "1__0", "_1", "0x10", "2,5", "1e", "."}) {
        try {
            encode_config_value(std::string(bad), table);
            ADD_FAILURE() << "encoded '" << bad << "'";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.what(), "Could not convert " + std::string(bad) + " (str) to either int or float");
        }
    }
}

// Key and value are padded to 24 characters and followed by one space, so end comments line up:
// VOVDIS: 2.513 has 13 characters and gets 12 spaces. A longer entry, such as the 31-character
// check box line, gets just the one space. The padding stays even where no comment follows.
TEST(ConfigLayout, WritesTheTitlesCommentsAndPaddedKeyLines) {
    const std::string expected =
        "\n"
        "#" + repeat('-', 118) + "#\n"
        "#" + repeat('-', 42) + " VYR58641 register configuration " + repeat('-', 43) + "#\n"
        "#" + repeat('-', 118) + "#\n"
        "\n"
        "# How source 1 is regulated\n"
        "SRC1_MODE: \"MPPT\"        # \"Constant Voltage\" or \"MPPT\"\n"
        "IRQ_SRC1MPPTSTART_ENABLE: False \n"
        "\n"
        "#" + repeat('#', 51) + " Power monitor " + repeat('#', 52) + "#\n"
        "APM_MODE: \"power\"        # mode\n"
        "VOVDIS: 2.513            \n"
        "BUCK_VLOAD: \"OFF\"        # V\n"
        "APM_SRC1_ENABLE: True    # on\n"
        "APMACC_COUNT: 1          # windows\n"
        "THOUSAND: 1e3            \n";
    EXPECT_EQ(config_file_text("VYR58641", SMALL, vyr58641_combobox_to_yaml()), expected);
}

// The repr shows types as well as order: quoted entries come back as text and True as a truth
// value. The unquoted 1e3 also comes back as text, unlike 2.513.
TEST(ConfigLayout, ReadsBackAsTheTypedMappingInFileOrder) {
    auto dir = fresh_folder("config_layout");
    write_config_file(dir / "config.yaml", "VYR58641", SMALL, vyr58641_combobox_to_yaml());
    EXPECT_EQ(read_yaml_file(dir / "config.yaml").repr(),
              "{'SRC1_MODE': 'MPPT', 'IRQ_SRC1MPPTSTART_ENABLE': False, 'APM_MODE': 'power', "
              "'VOVDIS': 2.513, 'BUCK_VLOAD': 'OFF', 'APM_SRC1_ENABLE': True, 'APMACC_COUNT': 1, "
              "'THOUSAND': '1e3'}");
}

TEST(ConfigLayout, RefusesTextsThatWouldCorruptTheFile) {
    auto with = [](ConfigParam param, std::string title = "") {
        return std::vector<ConfigFrameValues>{{std::move(title), {std::move(param)}}};
    };
    // One broken rule per case: an end comment without its hash sign, a line break in a comment, a
    // line break in a title, a key YAML reads as a truth value, a key containing a colon and
    // space, and an empty key.
    const std::vector<ConfigFrameValues> cases[] = {
        with({"VOVDIS", std::string("2.5"), "", "no hash"}),
        with({"VOVDIS", std::string("2.5"), "# two\nlines", ""}),
        with({"VOVDIS", std::string("2.5"), "", ""}, "a\ntitle"),
        with({"yes", std::string("2.5"), "", ""}),
        with({"KEY: 1", std::string("2.5"), "", ""}),
        with({"", std::string("2.5"), "", ""}),
    };
    for (const auto& frames : cases)
        EXPECT_THROW(config_file_text("VYR58641", frames, vyr58641_combobox_to_yaml()), FormatError);
}

TEST(ConfigWriting, AFailureLeavesTheOldFileWhole) {
    auto dir = fresh_folder("config_failure");
    auto path = dir / "config.yaml";
    // The unnamed stream is destroyed at the end of this statement, so the old text is flushed and
    // closed before the writer touches the path.
    std::ofstream(path) << "VOVDIS: 2.5\n";
    auto bad = SMALL;
    // The bad value sits at the very end, after many good lines, so a writer that wrote straight
    // into the target would already have overwritten the old text.
    bad[1].params.push_back({"VCHRDY", std::string("abc"), "", ""});
    EXPECT_THROW(write_config_file(path, "VYR58641", bad, vyr58641_combobox_to_yaml()), FormatError);
    EXPECT_EQ(slurp(path), "VOVDIS: 2.5\n");

    // A directory at the target path and a missing parent folder both make the write itself fail,
    // although the frames are valid.
    std::filesystem::create_directory(dir / "taken.yaml");
    EXPECT_THROW(write_config_file(dir / "taken.yaml", "VYR58641", SMALL, vyr58641_combobox_to_yaml()),
                 FileError);
    EXPECT_THROW(write_config_file(dir / "missing" / "config.yaml", "VYR58641", SMALL,
                                   vyr58641_combobox_to_yaml()),
                 FileError);
    // The directory taken.yaml is not a regular file, so the count of one stands for config.yaml
    // alone.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";

    write_config_file(path, "VYR58641", SMALL, vyr58641_combobox_to_yaml());
    EXPECT_EQ(slurp(path), config_file_text("VYR58641", SMALL, vyr58641_combobox_to_yaml()));
}
