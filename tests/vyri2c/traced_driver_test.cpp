/*
 * Runs I2C transactions through drivers wrapped by traced_driver and compares the bus entries they
 * leave. The Digilent AD2 and Raspberry Pi drivers work on fake library and device calls, so no
 * hardware is needed. A write leaves one SENT entry; a read leaves a SENT entry followed by
 * RECEIVED for the reply or EVENT for the failure. The recorder and the driver under it share one
 * virtual clock, and the recorder's callback collects the entries in Recorded.
 */
#include <gtest/gtest.h>

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "vyri2c/bridges/digilent_ad2.hpp"
#include "vyri2c/bridges/raspberry_pi4.hpp"
#include "vyri2c/bus_trace/traced_driver.hpp"
#include "seen_entry.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;
using Bytes = std::vector<std::uint8_t>;

namespace {

using D = BusDirection;

// The recorder's callback holds this pointer, so an instance must stay where it was built: a copy
// or move would go on filling the entries of the old one. clock has to be declared before
// recorder, whose initialiser uses it.
struct Recorded {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::vector<BusEntry> entries;
    std::shared_ptr<BusRecorder> recorder =
        std::make_shared<BusRecorder>([this](BusEntry e) { entries.push_back(std::move(e)); }, clock);

    // The entries after the one that tells of the opening.
    std::vector<Seen> seen() const {
        std::vector<Seen> out;
        for (std::size_t i = 1; i < entries.size(); ++i)
            out.push_back({entries[i].direction, entries[i].bytes, entries[i].meaning});
        return out;
    }
};

// The AD2's I2C master answering reads with the bytes given and a NAK indicator.
std::shared_ptr<DwfLibrary> ad2_answering(Bytes rx, int nak) {
    // In the DWF API a non-zero return says that the call itself worked. Whether the slave
    // acknowledged is told separately through the NAK indicator, so a nak of -1 gives a failed
    // transfer from a successful call.
    auto dwf = std::make_shared<DwfLibrary>();
    dwf->FDwfDigitalI2cRateSet = [](int, double) { return 1; };
    dwf->FDwfDigitalI2cSclSet = [](int, int) { return 1; };
    dwf->FDwfDigitalI2cSdaSet = [](int, int) { return 1; };
    // Reports the bus as free, so that the driver can go on to its transfers.
    dwf->FDwfDigitalI2cClear = [](int, int* free) {
        *free = 1;
        return 1;
    };
    dwf->FDwfDigitalI2cWriteRead = [rx, nak](int, unsigned char, unsigned char*, int, unsigned char* out, int n,
                                             int* pnak) {
        // at() throws when more bytes are asked for than rx holds. A shorter read gets the leading
        // ones, which is why the single-register case sees 0x06.
        for (int i = 0; i < n; ++i) out[i] = rx.at(static_cast<std::size_t>(i));
        *pnak = nak;
        return 1;
    };
    dwf->FDwfDigitalI2cWrite = [nak](int, unsigned char, unsigned char*, int, int* pnak) {
        *pnak = nak;
        return 1;
    };
    return dwf;
}

// A Raspberry Pi's bus whose chip holds 0x11 in every register.
class PiBus : public I2cDevCalls {
public:
    // Just a non-negative number to pass for a file descriptor; no device is opened.
    int open(const std::string&) override { return 3; }
    int select_slave(int, int) override { return 0; }
    // Writes succeed without being stored, so a later read still gives 0x11.
    int smbus(int, i2c_smbus_ioctl_data& t) override {
        if (t.read_write == I2C_SMBUS_READ) t.data->byte = 0x11;
        return 0;
    }
    int close(int) override { return 0; }
};

}  // namespace

TEST(TracedDriver, TransactionsOfABridgeWithoutALinkReadAsTheSerialBridgesDo) {
    struct Case {
        const char* name;
        int nak;
        std::function<void(I2cDriver&)> call;
        std::vector<Seen> expected;
    };
    // The slave address 81 is 0x51. Shifted left by one it is 0xA2 for writing, and with the
    // lowest bit set 0xA3 for reading. The sent bytes of a read are therefore 0xA2, the first
    // register and 0xA3, with the data in an entry of its own.
    const Case cases[] = {
        {"write burst", 0, [](I2cDriver& d) { d.write_n_registers(5, {6, 5, 0x3A}); },
         {{D::SENT, {0xA2, 0x05, 0x06, 0x05, 0x3A}, "S 0xA2 W 3 bytes from 0x05: VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A P"}}},
        {"read burst", 0, [](I2cDriver& d) { d.read_n_registers(5, 3); },
         {{D::SENT, {0xA2, 0x05, 0xA3}, "S 0xA2 W 0x05 (VOVDIS) S 0xA3 R 3 bytes P"},
          {D::RECEIVED, {0x06, 0x05, 0x3A}, "S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A"}}},
        {"single register", 0, [](I2cDriver& d) { d.read_register(0x17); },
         {{D::SENT, {0xA2, 0x17, 0xA3}, "S 0xA2 W 0x17 (CTRL) S 0xA3 R 1 byte P"},
          {D::RECEIVED, {0x06}, "S 0xA3 R 1 byte from 0x17 → CTRL=0x06"}}},
        {"NACK", -1, [](I2cDriver& d) { EXPECT_THROW(d.read_n_registers(5, 3), ConnectionError); },
         {{D::SENT, {0xA2, 0x05, 0xA3}, "S 0xA2 W 0x05 (VOVDIS) S 0xA3 R 3 bytes P"},
          {D::EVENT, {}, "AD2: error reading 3 registers : iNak = -1."}}},
    };
    for (const auto& c : cases) {
        // A new recorder and bridge for each case keep entries from carrying over.
        Recorded recorded;
        auto ad2 = std::make_unique<DigilentAD2>(81, 0, 1, std::nullopt, ad2_answering({0x06, 0x05, 0x3A}, c.nak), 7,
                                                 recorded.clock);
        const auto traced = traced_driver(recorded.recorder, std::move(ad2), "Digilent AD2");
        c.call(*traced);
        EXPECT_EQ(recorded.seen(), c.expected) << c.name;
        // seen() leaves out the opening entry, so it is checked here on its own.
        EXPECT_EQ(recorded.entries.front().meaning, "connection to Digilent AD2 opened") << c.name;
    }
}

TEST(TracedDriver, APiBurstOfSingleTransfersIsOneEntryEachWay) {
    Recorded recorded;
    auto pi = std::make_unique<RaspberryPi4>(81, 1, std::make_shared<PiBus>(), recorded.clock);
    const auto traced = traced_driver(recorded.recorder, std::move(pi), "Raspberry Pi I2C bus 1");
    // PiBus fills in one byte per call, so the two values come from separate transfers, which the
    // trace has to join.
    EXPECT_EQ(traced->read_n_registers(0xE0, 2), (std::vector<int>{0x11, 0x11}));
    const std::vector<Seen> expected{{D::SENT, {0xA2, 0xE0, 0xA3}, "S 0xA2 W 0xE0 (PN0) S 0xA3 R 2 bytes P"},
                                     {D::RECEIVED, {0x11, 0x11}, "S 0xA3 R 2 bytes from 0xE0 → PN0=0x11 PN1=0x11"}};
    EXPECT_EQ(recorded.seen(), expected);
}

TEST(TracedDriver, WithoutARecorderTheDriverIsNotWrapped) {
    auto pi = std::make_unique<RaspberryPi4>(81, 1, std::make_shared<PiBus>(), std::make_shared<VirtualClock>());
    // Taken before the move empties pi; an equal address afterwards shows that the very same
    // object came back.
    auto* raw = pi.get();
    EXPECT_EQ(traced_driver(nullptr, std::move(pi), "Raspberry Pi").get(), raw);
}
