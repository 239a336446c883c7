#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

using namespace vyri2c;

namespace {

RegisterSetConfig small_image() {
    RegisterSetConfig image;
    image.add("B", Register{5, "VOVDIS", "rw", 6}, 0x1F);
    image.add("A", Register{0, "VERSION", "r", 0}, 0);
    image.add("C", Register{6, "VCHRDY", "rw", 5}, true);
    return image;
}

}  // namespace

TEST(ImageExport, WritesEachFormat) {
    const std::pair<ImageFormat, const char*> cases[] = {
        {ImageFormat::ValueList, "0x00, 0x1F, 0x01\n"},
        {ImageFormat::CArray,
         "/* Register image: {address, value} of the writable registers, in address order. */\n"
         "static const unsigned char vyr_register_image[][2] = {\n"
         "    {0x05, 0x1F}, /* VOVDIS */\n"
         "    {0x06, 0x01}, /* VCHRDY */\n"
         "};\n"},
        {ImageFormat::Json,
         "[\n"
         "  {\n    \"name\": \"VERSION\",\n    \"address\": 0,\n    \"value\": 0\n  },\n"
         "  {\n    \"name\": \"VOVDIS\",\n    \"address\": 5,\n    \"value\": 31\n  },\n"
         "  {\n    \"name\": \"VCHRDY\",\n    \"address\": 6,\n    \"value\": 1\n  }\n"
         "]\n"},
        {ImageFormat::I2cTransfer, "i2ctransfer -y 3 w4@0x51 0x00 0x00 0x1f 0x01\n"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(export_image(small_image(), format, 3), text);
}

TEST(ImageExport, TheChipImageListsAll49ValuesWithCtrlSet) {
    VYR58641B_Controller controller;
    controller.cfg["CTRL"].value = 1;
    std::string list = export_image(controller.cfg, ImageFormat::ValueList);
    EXPECT_EQ(list.substr(0, 30), "0x00, 0x00, 0x00, 0x00, 0x00, ");
    EXPECT_EQ(list.size(), 49 * 6 - 2 + 1);
    EXPECT_EQ(list.substr(23 * 6, 6), "0x01, ");

    auto json = nlohmann::json::parse(export_image(controller.cfg, ImageFormat::Json));
    ASSERT_EQ(json.size(), 49u);
    EXPECT_EQ(json[48]["name"], "PN4");
    EXPECT_EQ(json[48]["address"], 228);

    std::string command = export_image(controller.cfg, ImageFormat::I2cTransfer);
    EXPECT_EQ(command.substr(0, 34), "i2ctransfer -y 1 w50@0x51 0x00 0x0");
    EXPECT_EQ(std::count(command.begin(), command.end(), ' '), 4 + 49);

    std::string c = export_image(controller.cfg, ImageFormat::CArray);
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 2 + 23 + 1);
}

TEST(ImageExport, RejectsUnknownFormatsNegativeBusesAndNonBytes) {
    EXPECT_EQ(image_format_from_name("i2ctransfer"), ImageFormat::I2cTransfer);
    EXPECT_THROW(image_format_from_name("yaml"), UsageError);
    EXPECT_THROW(export_image(small_image(), ImageFormat::I2cTransfer, -1), ValueError);
    RegisterSetConfig image = small_image();
    image["B"].value = 256;
    for (auto format : {ImageFormat::ValueList, ImageFormat::CArray, ImageFormat::Json, ImageFormat::I2cTransfer})
        EXPECT_THROW(export_image(image, format), ValueError);
}
