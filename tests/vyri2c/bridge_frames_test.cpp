/*
 * Checks how raw bytes exchanged with the USB to I2C bridge are turned into readable text. A
 * BridgeRequest is built from the bytes sent; it gives their text and the number of reply bytes to
 * expect, and later explains the reply and reports bus failures. The reply bytes carry no address
 * of their own, so their meaning rests on the request they answer. Command bytes are ASCII
 * letters: 0x53 is S, 0x50 is P, 0x52 is R, 0x57 is W and 0x49 is I.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyri2c/bus_trace/bridge_frames.hpp"

using namespace vyri2c;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The write of the 49-value reset image, as the configuration write sends it.
Bytes reset_image_frame() {
    // The length byte 0x32 is 50: one byte for the start register 0x00 and 49 for the values.
    Bytes frame{0x53, 0xA2, 0x32, 0x00};
    const Bytes image{0x00, 0x01, 0x00, 0x01, 0x00, 0x06, 0x05, 0x3A, 0x07, 0x07, 0x30, 0x05, 0x01, 0xD1, 0x18,
                      0xD1, 0x18, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    frame.insert(frame.end(), image.begin(), image.end());
    // The list above has 24 values, up to CTRL at 0x17; 25 zeros complete the 49. The closing P
    // must come after them.
    frame.resize(frame.size() + 25, 0x00);
    frame.push_back(0x50);
    return frame;
}

}  // namespace

TEST(BridgeFrames, RequestsReadInTheBridgesTermsWithTheRegistersNamed) {
    struct Case {
        const char* name;
        Bytes frame;
        std::string text;
        std::size_t reply_length;
    };
    // The length byte of a write includes the register, so 0x04 from 0x05 means three values, and
    // 0x01 sets the pointer alone. 0xA2 is the chip's address 0x51 shifted left by one, and 0xA3
    // adds the read bit. Names are used for this chip only: the same register 0x05 at slave 0x90
    // stays a number. Reply lengths add up over several commands in one write, so the GPIO read
    // and the status read give 1 + 1 = 2.
    const Case cases[] = {
        {"write burst", {0x53, 0xA2, 0x04, 0x05, 0x06, 0x05, 0x3A, 0x50},
         "S 0xA2 W 3 bytes from 0x05: VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A P", 0},
        {"single write", {0x53, 0xA2, 0x02, 0x17, 0x01, 0x50}, "S 0xA2 W 1 byte from 0x17: CTRL=0x01 P", 0},
        {"pointer only", {0x53, 0xA2, 0x01, 0x09, 0x50}, "S 0xA2 W 0x09 (BST2CFG) P", 0},
        {"read burst", {0x53, 0xA2, 0x01, 0x1C, 0x53, 0xA3, 0x10, 0x50},
         "S 0xA2 W 0x1C (APM0SRC1) S 0xA3 R 16 bytes P", 16},
        {"alignment check", {0x52, 0x00, 0x01, 0x50}, "R bridge 0x00 0x01 P (alignment check)", 2},
        {"alignment check, other order", {0x52, 0x01, 0x00, 0x50}, "R bridge 0x01 0x00 P (alignment check)", 2},
        {"I2C status", {0x52, 0x0A, 0x50}, "R bridge 0x0A P (I2C status)", 1},
        {"GPIO configuration", {0x57, 0x02, 0x54, 0x50}, "W bridge 0x02=0x54 P (GPIO configuration)", 0},
        {"GPIO read", {0x49, 0x50}, "I P (GPIO read)", 1},
        {"another slave", {0x53, 0x90, 0x02, 0x05, 0x06, 0x50}, "S 0x90 W 1 byte from 0x05: 0x05=0x06 P", 0},
        {"unmapped register", {0x53, 0xA2, 0x02, 0x2C, 0x00, 0x50}, "S 0xA2 W 1 byte from 0x2C: 0x2C=0x00 P", 0},
        {"two commands in one write", {0x49, 0x50, 0x52, 0x0A, 0x50},
         "I P (GPIO read); R bridge 0x0A P (I2C status)", 2},
        {"no P yet", {0x53, 0xA2, 0x04, 0x05, 0x06},
         "S 0xA2 W 3 bytes from 0x05: VOVDIS=0x06 (cut short: 1 of 3) (unfinished: no P)", 0},
        {"bytes between frames", {0x0D, 0x0A}, "not a command: the bridge ignores it", 0},
    };
    for (const auto& c : cases) {
        const BridgeRequest request(c.frame);
        EXPECT_EQ(request.text(), c.text) << c.name;
        EXPECT_EQ(request.reply_length(), c.reply_length) << c.name;
    }
}

TEST(BridgeFrames, TheResetImageNamesEveryRegisterItWrites) {
    const auto text = BridgeRequest(reset_image_frame()).text();
    EXPECT_TRUE(text.starts_with("S 0xA2 W 49 bytes from 0x00: VERSION=0x00 SRC1REGU0=0x01 SRC1REGU1=0x00 ")) << text;
    EXPECT_NE(text.find(" VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A BST1CFG=0x07 "), std::string::npos) << text;
    EXPECT_NE(text.find(" CTRL=0x01 IRQFLG0=0x00 "), std::string::npos) << text;
    // Addresses 0x2C to 0x30 have no name and are printed as numbers. 0x30 is 48, the last of 49
    // registers counted from 0x00.
    EXPECT_TRUE(text.ends_with(" SRC2=0x00 0x2C=0x00 0x2D=0x00 0x2E=0x00 0x2F=0x00 0x30=0x00 P")) << text;
}

TEST(BridgeFrames, RepliesReadWithWhatWasAsked) {
    struct Case {
        const char* name;
        Bytes frame;
        Bytes reply;
        std::string text;
    };
    // Register names count up from the pointer set in the request; with no pointer the bytes are
    // printed bare. The alignment check expects F0 for bridge register 0x00 and 02 for 0x01 in the
    // order asked, so 02 F0 is right for the swapped request and out of step for the other. For
    // the GPIO read, 0x04 has bit 0 clear and 0xFF has it set, which is what marks the interrupt
    // request.
    const Case cases[] = {
        {"read burst", {0x53, 0xA2, 0x01, 0x05, 0x53, 0xA3, 0x03, 0x50}, {0x06, 0x05, 0x3A},
         "S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A"},
        {"part number", {0x53, 0xA2, 0x01, 0xE3, 0x53, 0xA3, 0x02, 0x50}, {0x38, 0x35},
         "S 0xA3 R 2 bytes from 0xE3 → PN3=0x38 PN4=0x35"},
        {"read cut short", {0x53, 0xA2, 0x01, 0x05, 0x53, 0xA3, 0x03, 0x50}, {0x06},
         "S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 (cut short: 1 of 3)"},
        {"read without a register", {0x53, 0xA3, 0x02, 0x50}, {0x11, 0x01}, "S 0xA3 R 2 bytes → 11 01"},
        {"alignment check", {0x52, 0x00, 0x01, 0x50}, {0xF0, 0x02}, "R bridge 0x00 0x01 → F0 02 (alignment check)"},
        {"alignment check out of step", {0x52, 0x00, 0x01, 0x50}, {0x02, 0xF0},
         "R bridge 0x00 0x01 → 02 F0 (alignment check: F0 02 expected)"},
        {"alignment check, other order", {0x52, 0x01, 0x00, 0x50}, {0x02, 0xF0},
         "R bridge 0x01 0x00 → 02 F0 (alignment check)"},
        {"GPIO read", {0x49, 0x50}, {0x04}, "GPIO read → 0x04"},
        {"GPIO read, interrupt", {0x49, 0x50}, {0xFF}, "GPIO read → 0xFF (GPIO0 high: interrupt request)"},
        {"I2C status OK", {0x52, 0x0A, 0x50}, {0xF0}, "R bridge 0x0A → F0 (I2C status: OK)"},
        {"NACK on address", {0x52, 0x0A, 0x50}, {0xF1}, "R bridge 0x0A → F1 (I2C status: NACK on address)"},
    };
    for (const auto& c : cases) EXPECT_EQ(BridgeRequest(c.frame).reply_text(c.reply), c.text) << c.name;
}

TEST(BridgeFrames, AStatusThatTellsOfAFailureIsAnEventOfItsOwn) {
    struct Case {
        std::uint8_t status;
        std::optional<std::string> event;
    };
    // F0 is the status for OK and yields no event, so a healthy transfer adds nothing to the
    // trace.
    const Case cases[] = {
        {0xF0, std::nullopt},
        {0xF1, "NACK on address: no slave acknowledged the address of the last transfer"},
        {0xF2, "NACK on data: the slave did not acknowledge a data byte of the last transfer"},
        {0xF8, "I2C bus time-out in the last transfer"},
    };
    // One request serves all the cases, as reply_event depends on the register asked for, here the
    // I2C status at 0x0A, and on the reply passed in.
    const BridgeRequest status_read(Bytes{0x52, 0x0A, 0x50});
    for (const auto& c : cases) EXPECT_EQ(status_read.reply_event(Bytes{c.status}), c.event) << int(c.status);
    // The same byte from another register tells nothing of the bus.
    EXPECT_EQ(BridgeRequest(Bytes{0x52, 0x04, 0x50}).reply_event(Bytes{0xF1}), std::nullopt);
}
