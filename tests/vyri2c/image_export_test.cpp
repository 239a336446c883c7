/*
 * Checks the texts that a register image is exported to, and that values or options that do not
 * fit are refused. A three-register image pins down each format exactly, while the controller's
 * full image is checked by counts, positions and JSON fields. For the transfer command, a small
 * parser turns the text back into messages, and these are compared with the register map. This
 * shows that each writable register is written once, in order, and no other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

using namespace vyri2c;

namespace {

// Added out of address order, so the exports must sort. Register 0 is read-only, and 5 and 6 are
// neighbours that can share one message.
RegisterSetConfig small_image() {
    RegisterSetConfig image;
    image.add("B", Register{5, "VOVDIS", "rw", 6}, 0x1F);
    image.add("A", Register{0, "VERSION", "r", 0}, 0);
    // A truth value is exported as the byte 1.
    image.add("C", Register{6, "VCHRDY", "rw", 5}, true);
    return image;
}

}  // namespace

TEST(ImageExport, WritesEachFormat) {
    // The value list and the JSON include the read-only register; the C array and the transfer
    // command leave it out. The 3 in w3 counts the register number and the two values after it.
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
        {ImageFormat::I2cTransfer, "i2ctransfer -y 3 w3@0x51 0x05 0x1f 0x01\n"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(export_image(small_image(), format, 3), text);
}

TEST(ImageExport, TheChipImageListsAll49ValuesWithCtrlSet) {
    VYR58641B_Controller controller;
    controller.cfg["CTRL"].value = 1;
    std::string list = export_image(controller.cfg, ImageFormat::ValueList);
    // Each entry takes six characters with its comma and space, so 30 characters are the first
    // five values.
    EXPECT_EQ(list.substr(0, 30), "0x00, 0x00, 0x00, 0x00, 0x00, ");
    // 49 entries of six characters, less the two of the separator missing after the last, plus the
    // line end: 293.
    EXPECT_EQ(list.size(), 49 * 6 - 2 + 1);
    // CTRL is entry 23 counted from 0, so its text starts at character 138.
    EXPECT_EQ(list.substr(23 * 6, 6), "0x01, ");

    auto json = nlohmann::json::parse(export_image(controller.cfg, ImageFormat::Json));
    ASSERT_EQ(json.size(), 49u);
    EXPECT_EQ(json[48]["name"], "PN4");
    // Position and address part ways towards the end of the map: entry 48 sits at address 228.
    EXPECT_EQ(json[48]["address"], 228);

    std::string c = export_image(controller.cfg, ImageFormat::CArray);
    // Two lines open the array, one follows for each of the 23 writable registers, and one closes
    // it.
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 2 + 23 + 1);
}

TEST(ImageExport, RejectsUnknownFormatsNegativeBusesAndNonBytes) {
    EXPECT_EQ(image_format_from_name("i2ctransfer"), ImageFormat::I2cTransfer);
    EXPECT_THROW(image_format_from_name("yaml"), UsageError);
    EXPECT_THROW(export_image(small_image(), ImageFormat::I2cTransfer, -1), ValueError);
    RegisterSetConfig image = small_image();
    // 256 is the first value that no longer fits in a byte, and each format must refuse it rather
    // than cut it down.
    image["B"].value = 256;
    for (auto format : {ImageFormat::ValueList, ImageFormat::CArray, ImageFormat::Json, ImageFormat::I2cTransfer})
        EXPECT_THROW(export_image(image, format), ValueError);
}

namespace {

// One write: data holds the values alone, and start is the register that the first of them goes
// to.
struct WriteMessage {
    int i2c_address;
    int start;
    std::vector<int> data;
};

// The write messages of an "i2ctransfer -y BUS wN@ADDR REG DATA..." command, checked for form.
std::vector<WriteMessage> write_messages(const std::string& command) {
    std::istringstream words(command);
    std::string word;
    words >> word;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(word, "i2ctransfer");
    words >> word;
    EXPECT_EQ(word, "-y");
    // Steps over the bus number, which the caller checks as part of the command's prefix.
    words >> word;
    std::vector<WriteMessage> messages;
    while (words >> word) {
        EXPECT_EQ(word[0], 'w') << word;
        auto at = word.find('@');
        // The digits between the w and the @: in "w24@0x51" the @ is at 3, so two characters are
        // read, giving 24.
        int length = std::stoi(word.substr(1, at - 1));
        WriteMessage message{std::stoi(word.substr(at + 1), nullptr, 16), 0, {}};
        words >> word;
        message.start = std::stoi(word, nullptr, 16);
        // Counting starts at 1 because the length includes the register number already read. If
        // the words run out early, the size check below reports it.
        for (int i = 1; i < length && words >> word; ++i) message.data.push_back(std::stoi(word, nullptr, 16));
        EXPECT_EQ(message.data.size() + 1, static_cast<std::size_t>(length)) << command;
        messages.push_back(message);
    }
    return messages;
}

}  // namespace

TEST(ImageExport, TheI2cTransferCommandWritesEveryWritableRegisterOfTheMapOnceAndNothingElse) {
    VYR58641B_Controller controller;
    controller.cfg["VOVDIS"].value = 0x1F;
    controller.cfg["CTRL"].value = 1;
    std::string command = export_image(controller.cfg, ImageFormat::I2cTransfer, 1, 0x51);
    // 24 bytes are the start register 1 and the values of the 23 writable registers, so all of
    // them fit in one message.
    EXPECT_EQ(command.rfind("i2ctransfer -y 1 w24@0x51 0x01 ", 0), 0u) << command;
    EXPECT_EQ(command.back(), '\n');

    const RegisterSet& map = VYR58641B::get().REG();
    std::vector<int> written;
    for (const auto& message : write_messages(command)) {
        EXPECT_EQ(message.i2c_address, 0x51);
        for (std::size_t i = 0; i < message.data.size(); ++i) {
            // A message names just its first register, and each further byte goes to the next
            // address.
            int address = message.start + static_cast<int>(i);
            auto reg = map.get_by_address(address);
            // Stops the test before an empty result is dereferenced below.
            ASSERT_TRUE(reg.has_value()) << "no register at " << address;
            EXPECT_TRUE(reg->writable()) << reg->name;
            // The list is indexed by position, which works here because position and address agree
            // for the writable registers, unlike for PN4.
            EXPECT_EQ(message.data[i], controller.cfg.register_values_to_list()[static_cast<std::size_t>(address)]);
            written.push_back(address);
        }
    }
    std::vector<int> writable;
    for (const auto& reg : map.get_register_list())
        if (reg.writable()) writable.push_back(reg.address);
    // Comparing the whole lists catches a register that is missing, written twice or out of order.
    EXPECT_EQ(written, writable);
}

TEST(ImageExport, WritableRegistersApartGoInOneMessageEach) {
    RegisterSetConfig image = small_image();
    // Nothing is at address 7 and 8 is read-only, so the run 5 to 6 cannot be extended to 9. The
    // second message is w2, a register number and one value, and 0x99 must not appear.
    image.add("D", Register{9, "BST2CFG", "rw", 0}, 0x42);
    image.add("E", Register{8, "BST1CFG", "r", 0}, 0x99);
    EXPECT_EQ(export_image(image, ImageFormat::I2cTransfer, 0),
              "i2ctransfer -y 0 w3@0x51 0x05 0x1f 0x01 w2@0x51 0x09 0x42\n");
}
