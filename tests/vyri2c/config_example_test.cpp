/*
 * Ties examples/config_reset.yaml to the code from two sides. Its text must equal what the writer
 * makes of the reset frames, and its parsed settings must give the chip's power-on register image.
 * A last test writes the same frames to a temporary file and compares the two images, which leaves
 * the example itself untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config_reset_frames.hpp"
#include "source_tree.hpp"
#include "vyri2c/config/config_file.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

using namespace vyri2c;

namespace {

const std::filesystem::path EXAMPLE =
    fixtures::source_file("examples/config_reset.yaml");

std::vector<int> image_of(const std::filesystem::path& file) {
    VYR58641B_Controller controller;
    controller.apply_yaml_config(VYR58641B_Controller::read_yaml(file));
    return controller.cfg.register_values_to_list();
}

}  // namespace

// VYR_WRITE_EXAMPLES=1 rewrites the example from the frames before comparing.
TEST(ResetExample, IsWhatTheWriterMakesOfTheResetSettings) {
    // The variable's presence is what counts, so even an empty value or 0 rewrites the file; the
    // comparison below then runs against the fresh text.
    if (std::getenv("VYR_WRITE_EXAMPLES"))
        write_config_file(EXAMPLE, examples::DISPLAY_NAME, examples::reset_config_frames(),
                          vyr58641_combobox_to_yaml());
    std::ifstream in(EXAMPLE, std::ios::binary);
    ASSERT_TRUE(in) << EXAMPLE;
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), config_file_text(examples::DISPLAY_NAME, examples::reset_config_frames(),
                                           vyr58641_combobox_to_yaml()));
    EXPECT_EQ(VYR58641B_Controller::read_yaml(EXAMPLE).as_map().size(), 59u);
}

TEST(ResetExample, AppliesToThePowerOnRegisterValues) {
    std::vector<int> expected;
    for (const auto& reg : VYR58641B::get().REG().get_register_list())
        expected.push_back(reg.name == "CTRL" ? 1 : reg.writable() ? reg.default_value : 0);
    EXPECT_EQ(image_of(EXAMPLE), expected);
}

TEST(ResetExample, AFileWrittenFromItsSettingsGivesTheSameImage) {
    auto path = std::filesystem::path(::testing::TempDir()) / "config_roundtrip.yaml";
    write_config_file(path, examples::DISPLAY_NAME, examples::reset_config_frames(),
                      vyr58641_combobox_to_yaml());
    EXPECT_EQ(image_of(path), image_of(EXAMPLE));
}
