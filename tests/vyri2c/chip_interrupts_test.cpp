// Interrupt enables and flags, status flags and monitor error flags of the VYR58641B.
#include "chip_cases.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace chip_cases;

namespace {

// A decoder's operation name and the position, 0 to 7, of the bit it must read in its register.
struct Bit {
    const char* decoder;
    int bit;
};

// Enable decoder, flag decoder of the same bit, and the interrupt name, per register.
struct Interrupt {
    const char* name;
    int bit;
    const char* enable;
    const char* flag;
};

// Interrupts of the first enable byte, the first element of the list IRQENx_setter returns; IRQ1
// holds those of the second. The tests tell the registers apart by the address of the table, so an
// interrupt must stand in the right one.
const std::vector<Interrupt> IRQ0{
    {"I2CRDY", 0, "IRQEN0_to_irq_i2c_ready_enable", "IRQFLG0_to_irq_i2c_ready_flag"},
    {"VOVDIS", 1, "IRQEN0_to_irq_vovdis_enable", "IRQFLG0_to_irq_vovdis_flag"},
    {"VCHRDY", 2, "IRQEN0_to_irq_vchrdy_enable", "IRQFLG0_to_irq_vchrdy_flag"},
    {"VOVCH", 3, "IRQEN0_to_irq_vovch_enable", "IRQFLG0_to_irq_vovch_flag"},
    {"SRCLOW", 4, "IRQEN0_to_irq_srclow_enable", "IRQFLG0_to_irq_srclow_flag"},
    {"TEMPCH", 5, "IRQEN0_to_irq_temperature_charge_enable",
     "IRQFLG0_to_irq_temperature_charge_flag"},
    {"TEMPDIS", 6, "IRQEN0_to_irq_temperature_discharge_enable",
     "IRQFLG0_to_irq_temperature_discharge_flag"},
    {"CHG5VCONN", 7, "IRQEN0_to_irq_5v_charger_connected", "IRQFLG0_to_irq_5v_charger_connected"},
};

const std::vector<Interrupt> IRQ1{
    {"SRC1MPPTSTART", 0, "IRQEN1_to_irq_src1_mppt_start_enable",
     "IRQFLG1_to_irq_src1_mppt_start_flag"},
    {"SRC1MPPTDONE", 1, "IRQEN1_to_irq_src1_mppt_done_enable",
     "IRQFLG1_to_irq_src1_mppt_done_flag"},
    {"SRC2MPPTSTART", 2, "IRQEN1_to_irq_src2_mppt_start_enable",
     "IRQFLG1_to_irq_src2_mppt_start_flag"},
    {"SRC2MPPTDONE", 3, "IRQEN1_to_irq_src2_mppt_done_enable",
     "IRQFLG1_to_irq_src2_mppt_done_flag"},
    {"STODONE", 4, "IRQEN1_to_irq_sto_done_enable", "IRQFLG1_to_irq_sto_done_flag"},
    {"TEMPDONE", 5, "IRQEN1_to_irq_temperature_done_enable",
     "IRQFLG1_to_irq_temperature_done_flag"},
    {"APMDONE", 6, "IRQEN1_to_irq_apm_done_enable", "IRQFLG1_to_irq_apm_done_flag"},
    {"APMERR", 7, "IRQEN1_to_irq_apm_error_enable", "IRQFLG1_to_irq_apm_error_flag"},
};

// Two registers share this table, so the bit numbers start again at 0 with the first STATUS1
// entry.
const std::vector<Bit> STATUS{
    {"STATUS0_to_overdischarge", 0},
    {"STATUS0_to_charge_ready", 1},
    {"STATUS0_to_overcharge", 2},
    {"STATUS0_to_src1low", 3},
    {"STATUS0_to_src2low", 4},
    {"STATUS0_to_5v_charger_connected", 5},
    {"STATUS1_to_temperature_cold_charge", 0},
    {"STATUS1_to_temperature_hot_charge", 1},
    {"STATUS1_to_temperature_cold_discharge", 2},
    {"STATUS1_to_temperature_hot_discharge", 3},
};

const std::vector<Bit> MONITOR_ERRORS{
    {"APMERR_to_src1_overflow", 0},
    {"APMERR_to_src1_invalid", 1},
    {"APMERR_to_src2_overflow", 2},
    {"APMERR_to_src2_invalid", 3},
    {"APMERR_to_load_overflow", 4},
    {"APMERR_to_load_invalid", 5},
    {"APMERR_to_5V_charger_current_limited", 6},
};

// The bit alone set, and every other bit set, decoded as the given texts.
void expect_bit(const char* decoder, int bit, const char* set, const char* clear) {
    // For bit 3 the decoder gets 8 and then 247. The second value catches a decoder that merely
    // tests for non-zero, and both catch one that reads a neighbouring bit. Both values stay
    // within 0 to 255, so decoders that check their range accept them. The expected texts are
    // repr() forms, which lets the callers tell True from 1.
    const int only = 1 << bit;
    expect_results({{decoder, {only}, set}, {decoder, {0xFF & ~only}, clear}});
}

}  // namespace

TEST(InterruptFields, EachNameEnablesItsOwnBit) {
    for (const auto* table : {&IRQ0, &IRQ1}) {
        for (const auto& irq : *table) {
            int value = 1 << irq.bit;
            // The bit lands in one byte and the other must stay 0: APMDONE, bit 6 of IRQ1, gives
            // [0, 64].
            List expected = table == &IRQ0 ? List{value, 0} : List{0, value};
            expect_results({{"IRQENx_setter", {List{irq.name}}, Value(expected).repr()}});
        }
    }
}

TEST(InterruptFields, EnableListsCombine) {
    List all;
    for (const auto* table : {&IRQ0, &IRQ1})
        for (const auto& irq : *table) all.emplace_back(irq.name);
    // I2CRDY and CHG5VCONN give 1 + 128 = 129 in the first byte. A repeated name sets its bit
    // once: VOVDIS twice gives 2, not 4. The underscore form takes the two name tables as
    // arguments, and a name's position is its bit: "b" is at 1 in the first (2), "p" at 7 in the
    // second (128).
    expect_results({
        {"IRQENx_setter", {List{"APMDONE"}}, "[0, 64]"},
        {"IRQENx_setter", {List{"I2CRDY", "CHG5VCONN", "APMERR"}}, "[129, 128]"},
        {"IRQENx_setter", {List{}}, "[0, 0]"},
        {"IRQENx_setter", {List{"VOVDIS", "VOVDIS"}}, "[2, 0]"},
        {"IRQENx_setter", {all}, "[255, 255]"},
        {"_IRQENx_setter",
         {List{"a", "b", "c", "d", "e", "f", "g", "h"},
          List{"i", "j", "k", "l", "m", "n", "o", "p"}, List{"p", "b"}},
         "[2, 128]"},
    });
    // Names must match exactly, in case and spacing, and one bad name fails the whole list even
    // next to a good one. A bare string is not taken as a list of one. With no message given in a
    // row, the error text must be empty.
    expect_failures({
        {"IRQENx_setter", {List{"apmdone"}}, "AssertionError"},
        {"IRQENx_setter", {List{"APMDONE", "APMDONE "}}, "AssertionError"},
        {"IRQENx_setter", {List{1}}, "AssertionError"},
        {"IRQENx_setter", {"APMDONE"}, "AssertionError"},
    });
}

TEST(InterruptFields, EnableAndFlagDecodersReadTheirBit) {
    for (const auto* table : {&IRQ0, &IRQ1}) {
        for (const auto& irq : *table) {
            expect_bit(irq.enable, irq.bit, "True", "False");
            expect_bit(irq.flag, irq.bit, "True", "False");
        }
    }
    // Enables and flags take any integer without a check.
    expect_results({{"IRQEN1_to_irq_apm_error_enable", {0x180}, "True"},
                    {"IRQFLG0_to_irq_i2c_ready_flag", {-1}, "True"}});
}

TEST(InterruptFields, StatusDecodersReadTheirBitOfAByte) {
    for (const auto& status : STATUS) {
        expect_bit(status.decoder, status.bit, "True", "False");
        // 256 and -1 lie just outside a byte, and 1.0 fails for its kind although its value would
        // fit. The enable and flag decoders have no such check.
        expect_failures({{status.decoder, {256}, "AssertionError"},
                         {status.decoder, {-1}, "AssertionError"},
                         {status.decoder, {1.0}, "AssertionError"}});
    }
}

TEST(InterruptFields, MonitorErrorDecodersGiveTheIntegersZeroOrOne) {
    for (const auto& error : MONITOR_ERRORS) {
        // The texts "1" and "0" pin the kind: a decoder returning True or False would fail here.
        expect_bit(error.decoder, error.bit, "1", "0");
        expect_failures(
            {{error.decoder, {256}, "AssertionError"}, {error.decoder, {-1}, "AssertionError"}});
    }
    // 0x40 is bit 6 alone. 0x1F sets bits 0 to 4, so bit 5, just above them, must read 0.
    expect_results({{"APMERR_to_5V_charger_current_limited", {0x40}, "1"},
                    {"APMERR_to_load_invalid", {0x1F}, "0"}});
}
