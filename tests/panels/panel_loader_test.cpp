/*
 * Loads the shipped panel description, and damaged variants of it, through the real loader. The
 * damage is done on the parsed document: it is changed in memory, written as YAML to a folder of
 * the running test and loaded from there, so that reading and checking are both exercised. Errors
 * in the content must come as FormatError with the file path in front and the broken place named,
 * while a file that is not there must come as FileError. The choice between a packaged file and
 * the one in the source tree is tested too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "vyr_panels/panel_description.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_emitter.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;
using vyr_panels::load_panel_description;
using vyr_panels::source_tree_panel_file;

namespace {

// A folder of this test's own, as test programs run in parallel.
std::filesystem::path test_folder() {
    // The folder carries the name of the running test, so this may be called only from within a
    // test: outside one there is no current test info.
    auto dir = std::filesystem::path(::testing::TempDir()) /
               (std::string("panels_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An existing folder is no error, so files of an earlier run may still lie in it.
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path write_document(const Value& document, const std::string& name) {
    std::vector<YamlEntry> entries;
    for (const auto& entry : document.as_map()) entries.push_back({entry.key.str(), entry.value});
    auto path = test_folder() / name;
    // The stream is a temporary: it is closed at the end of this statement, so the whole file is
    // on disk before the loader opens it.
    std::ofstream(path) << emit_yaml_mapping(entries);
    return path;
}

// Returns a reference into the map, so that assigning to it changes the document in place. A
// missing key throws instead of being added: a case that names a key the description no longer has
// then fails loudly.
Value& entry(Value& map, const std::string& key) {
    for (auto& e : map.as_map())
        if (e.key.str() == key) return e.value;
    throw KeyError(key);
}

// A key that is not there is passed over silently; the document then stays whole, loads, and the
// case fails with "loaded".
void erase(Value& map, const std::string& key) {
    auto& entries = map.as_map();
    std::erase_if(entries, [&key](const MapEntry& e) { return e.key.str() == key; });
}

// Index 0 here is "frame 1 (src1_frame)" in the loader's messages, which count from one.
Value& first_frame(Value& document) { return entry(document, "write_read_frame_configs").as_list()[0]; }
// Looks in the first frame only, so the cases below can damage just the parameters that stand
// there.
Value& param(Value& document, const std::string& id) {
    return entry(entry(first_frame(document), "params"), id);
}

}  // namespace

TEST(PanelLoader, ReadsTheShippedDescription) {
    auto panels = load_panel_description(source_tree_panel_file());
    // The class is used through this pointer on the next line, so a null one must end the test
    // here.
    ASSERT_NE(panels.VYR_CLASS, nullptr);
    EXPECT_EQ(panels.VYR_CLASS->NAME_STR(), "VYR58641B");
    auto controller = panels.VYR_CTRL(nullptr);
    // The controller's configuration must have as many registers as the chip's register map.
    EXPECT_EQ(controller->cfg.size(), VYR58641B::get().REG().get_register_count());

    std::vector<std::string> tabs;
    for (const auto& page : panels.write_read_top_frames.as_map())
        tabs.push_back(page.value.find("tab_title")->as_text());
    // Compares the order as well: the pages must come in the order in which the file lists them.
    EXPECT_EQ(tabs, (std::vector<std::string>{"Sources & Boosts", "Storage & Buck", "Temperature",
                                              "Power Monitor & 5V Charger", "Interrupts"}));
}

TEST(PanelLoader, PrefersThePackagedFileAndFallsBackToTheSourceTree) {
    auto packaged = test_folder() / vyr_panels::PANEL_FILE_NAME;
    // The copy of an earlier run may still be there, and without this option copy_file would throw
    // on it.
    std::filesystem::copy_file(source_tree_panel_file(), packaged,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(vyr_panels::find_panel_file(test_folder()), packaged);
    // The subfolder is not created here, so no packaged file can be found in it.
    EXPECT_EQ(vyr_panels::find_panel_file(test_folder() / "empty"), source_tree_panel_file());
}

// Each case breaks the shipped description in one place; the error names the file and the key.
TEST(PanelLoader, RejectsABrokenDescriptionNamingFileAndPlace) {
    // damage changes the document in place; expected is a part of the error message, not all of
    // it.
    struct Case {
        const char* what;
        std::function<void(Value&)> damage;
        std::string expected;
    };
    // The cases first remove required keys from the top level down to a single parameter, then put
    // in values of the wrong shape or unknown names. The arity case gives two addresses to a
    // decoder that takes one register.
    const std::vector<Case> cases = {
        {"top-level key", [](Value& d) { erase(d, "various_info"); },
         "top level: missing required key \"various_info\""},
        {"page key", [](Value& d) { erase(entry(entry(d, "write_read_top_frames"), "temperature"), "tab_title"); },
         "page temperature: missing required key \"tab_title\""},
        {"frame key", [](Value& d) { erase(first_frame(d), "label_width"); },
         "write_read_frame_configs frame 1 (src1_frame): missing required key \"label_width\""},
        {"parameter name", [](Value& d) { erase(param(d, "SRC1_LVL"), "name"); },
         "parameter SRC1_LVL: missing required key \"name\""},
        {"parameter access", [](Value& d) { erase(param(d, "SRC1_MODE"), "read-write"); },
         "parameter SRC1_MODE: missing required key \"read-write\""},
        {"comment of a writable parameter",
         [](Value& d) { erase(param(d, "SRC1_LOW"), "yaml_inline_comment"); },
         "parameter SRC1_LOW: missing required key \"yaml_inline_comment\""},
        {"decoder", [](Value& d) { erase(param(d, "SRC1_MODE"), "register_decoder"); },
         "parameter SRC1_MODE: missing required key \"register_decoder\""},
        {"choices", [](Value& d) { entry(param(d, "SRC1_MODE"), "values") = Value("MPPT"); },
         "parameter SRC1_MODE, key \"values\": must be a list"},
        {"control kind", [](Value& d) { entry(param(d, "SRC1_MODE"), "type") = Value("XX"); },
         "type \"XX\" is none of DD, CK, EN, TX"},
        {"page", [](Value& d) { entry(first_frame(d), "parent_frame") = Value("nowhere"); },
         "unknown page \"nowhere\""},
        {"decoder name", [](Value& d) { entry(param(d, "SRC1_MODE"), "register_decoder") = Value("SRC_to_nothing"); },
         "unknown decoder \"SRC_to_nothing\""},
        {"decoder arity", [](Value& d) { entry(param(d, "SRC1_MODE"), "register_address") = Value(List{1, 2}); },
         "decoder \"SRCxREGU0_to_vreg_mode\" cannot take 2 arguments"},
        {"chip class", [](Value& d) { entry(d, "VYR_CLASS") = Value("VYR00000"); },
         "VYR_CLASS: unknown chip class \"VYR00000\""},
    };
    const Value shipped = read_yaml_file(source_tree_panel_file());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // A fresh document for each case: the damages must not add up, or a case could report the
        // error of the one before.
        Value document = shipped;
        // Stands outside the try block, so that a KeyError from the helpers is not mistaken for an
        // answer of the loader.
        cases[i].damage(document);
        auto path = write_document(document, "case" + std::to_string(i) + ".yaml");
        try {
            load_panel_description(path);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const FormatError& e) {
            std::string message = e.what();
            // rfind from position 0 finds the text only at the very start: the message must begin
            // with the path.
            EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(cases[i].expected), std::string::npos) << message;
        }
    }
}

// The folder exists and just the file is missing. The error type must differ from that of a broken
// description.
TEST(PanelLoader, AMissingFileIsAFileError) {
    EXPECT_THROW(load_panel_description(test_folder() / "absent.yaml"), FileError);
}
