#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "source_tree.hpp"
#include "vyrctl/cli.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

namespace {

std::string vyrctl_out(const std::vector<std::string>& args) {
    static int argc = 0;
    static QCoreApplication app(argc, nullptr);
    std::ostringstream out, err;
    std::istringstream in;
    EXPECT_EQ(vyrctl::run(args, out, err, in), 0) << err.str();
    return out.str();
}

std::vector<int> hex_list(const std::string& text) {
    std::vector<int> values;
    std::istringstream words(text);
    for (std::string word; words >> word;) values.push_back(std::stoi(word, nullptr, 16));
    return values;
}

}  // namespace

// What i2c-tools would do with the exported command, done on the simulated kit through the
// tool's bridge driver: the chip ends up holding the image's writable registers, and the
// registers that the command does not name keep what they held.
TEST(I2cTransferExport, TheCommandPutsTheConfigurationIntoTheSimulatedChip) {
    const std::string example = fixtures::source_file("examples/config_reset.yaml").string();
    std::string command = vyrctl_out({"image", example, "--format", "i2ctransfer"});
    std::vector<int> image = hex_list(vyrctl_out({"image", example}));
    ASSERT_EQ(image.size(), 49u);

    auto kit = std::make_shared<vyrsim::Kit>(std::make_shared<vyri2c::VirtualClock>());
    const auto& chip = vyri2c::VYR58641B::get();
    vyri2c::SC18IM704PWJ bridge(chip.I2C_ADDR(), std::make_unique<vyrsim::SimLink>(kit));
    // A configuration other than the example's first, so that every written byte shows.
    bridge.write_n_registers(1, std::vector<int>(22, 0x55));
    const std::vector<int> part_number = bridge.read_n_registers(224, 5);

    std::istringstream words(command);
    std::string word;
    words >> word >> word >> word;
    EXPECT_EQ(word, "1");
    ASSERT_TRUE(words >> word);
    EXPECT_EQ(word, "w24@0x51");
    std::vector<int> message;
    while (words >> word) message.push_back(std::stoi(word, nullptr, 16));
    ASSERT_EQ(message.size(), 24u);
    bridge.write_n_registers(message[0], std::vector<int>(message.begin() + 1, message.end()));

    std::vector<int> chip_now = bridge.read_n_registers(1, 22);
    EXPECT_EQ(chip_now, std::vector<int>(image.begin() + 1, image.begin() + 23));
    EXPECT_EQ(bridge.read_n_registers(224, 5), part_number);
}
