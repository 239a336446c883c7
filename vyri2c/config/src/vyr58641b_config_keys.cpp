/*
 * Describes as data which configuration keys are read, at which step, under which source mode and
 * for which encoder argument. The rows follow the order in which the VYR58640B controller's
 * apply_yaml_config looks keys up, with the VYR58641B's own key last, so a change to that order
 * has to be made here too. The list of distinct keys is derived from this table, and the
 * membership test searches that list.
 */
#include "vyri2c/config/vyr58641b_config_keys.hpp"

#include <algorithm>

namespace vyri2c {

namespace {

using Use = ConfigKeyRead::Use;
using Branch = ConfigKeyRead::Branch;

// Source n is step n. Its level counts only under constant voltage and the three MPPT keys only
// otherwise, each naming the mode key that decides. Both sources share the level encoder, while
// the MPPT encoder is named per source, "SRC1REGUx_MPPT_setter" for n = 1.
void add_source(std::vector<ConfigKeyRead>& reads, int n) {
    const std::string s = "SRC" + std::to_string(n);
    const std::string mode = s + "_MODE";
    const std::string mppt = s + "REGUx_MPPT_setter";
    // The mode chooses the branch and is no encoder argument, so the encoder and argument fields
    // stay empty.
    reads.push_back({mode, n, Use::Mode, Branch::Always, {}, {}, {}});
    reads.push_back({s + "_LVL", n, Use::Encoder, Branch::ConstantVoltage, mode, "SRCxREGUx_LVL_setter", "level"});
    reads.push_back({s + "_MPPT_RATIO", n, Use::Encoder, Branch::Mppt, mode, mppt, "ratio"});
    reads.push_back({s + "_MPPT_PERIOD", n, Use::Encoder, Branch::Mppt, mode, mppt, "period"});
    reads.push_back({s + "_MPPT_WAIT", n, Use::Encoder, Branch::Mppt, mode, mppt, "duration"});
}

std::vector<ConfigKeyRead> make_reads() {
    std::vector<ConfigKeyRead> reads;
    auto add = [&reads](const char* key, int step, const char* encoder, const char* argument) {
        reads.push_back({key, step, Use::Encoder, Branch::Always, {}, encoder, argument});
    };
    add_source(reads, 1);
    add_source(reads, 2);
    add("VOVDIS", 3, "VOVDIS_setter", "voltage");
    add("VCHRDY", 4, "VCHRDY_setter", "voltage");
    add("VOVCH", 5, "VOVCH_setter", "voltage");
    for (int n : {1, 2}) {
        const std::string b = "BOOST" + std::to_string(n);
        // 5 + n puts BOOST1 at step 6 and BOOST2 at step 7, right after VOVCH at step 5.
        for (auto [suffix, argument] : {std::pair{"_ENABLE", "en"}, {"_HP_EN", "hpen"}, {"_TMULT", "icfg"}})
            reads.push_back({b + suffix, 5 + n, Use::Encoder, Branch::Always, {}, "BSTxCFG_setter", argument});
    }
    add("BUCK_VLOAD", 8, "BUCKCFG_setter", "vcfg");
    add("BUCK_TMULT", 8, "BUCKCFG_setter", "icfg");
    const std::pair<const char*, const char*> thresholds[] = {
        {"TEMP_COLD_CHARGE", "TEMPCOLDCH_setter"}, {"TEMP_HOT_CHARGE", "TEMPHOTCH_setter"},
        {"TEMP_COLD_DISCHARGE", "TEMPCOLDDIS_setter"}, {"TEMP_HOT_DISCHARGE", "TEMPHOTDIS_setter"}};
    // The four thresholds take steps 9 to 12, which is why TEMP_ENABLE follows with 13; a
    // threshold added here would shift every later step. The thermistor keys recur in each step
    // because each encoder takes them all.
    int step = 9;
    for (const auto& [key, encoder] : thresholds) {
        add(key, step, encoder, "temp");
        add("BETA", step, encoder, "beta");
        add("RTH0", step, encoder, "rth0");
        add("T0", step, encoder, "t0");
        add("RDIV", step, encoder, "rdiv");
        ++step;
    }
    reads.push_back({"TEMP_ENABLE", 13, Use::Stored, Branch::Always, {}, {}, {}});
    add("SRC1_LOW", 14, "SRCLOW_setter", "thres_src1");
    add("SRC2_LOW", 14, "SRCLOW_setter", "thres_src2");
    add("APM_SRC1_ENABLE", 15, "APM_setter", "src1en");
    add("APM_SRC2_ENABLE", 15, "APM_setter", "src2en");
    add("APM_LOAD_ENABLE", 15, "APM_setter", "loaden");
    add("APM_MODE", 15, "APM_setter", "mode");
    add("APM_WINDOW", 15, "APM_setter", "window");
    add("APM_CHG5VEN", 15, "APM_setter", "chg5ven");
    // All interrupt keys share step 16, since they end up in one list for a single encoder call.
    for (const char* name : {"I2CRDY", "VOVDIS", "VCHRDY", "VOVCH", "SRCLOW", "TEMPCH", "TEMPDIS",
                             "CHG5VCONN", "SRC1MPPTSTART", "SRC1MPPTDONE", "SRC2MPPTSTART",
                             "SRC2MPPTDONE", "STODONE", "TEMPDONE", "APMDONE", "APMERR"})
        reads.push_back({"IRQ_" + std::string(name) + "_ENABLE", 16, Use::Truth, Branch::Always, {}, {}, {}});
    add("CHG5V_EN", 17, "CHG5V_setter", "en");
    add("CHG5V_CVEN", 17, "CHG5V_setter", "cven");
    add("CHG5V_THRESH", 17, "CHG5V_setter", "thresh");
    add("APMACC_COUNT", 18, "APMACC_setter", "apm_count");
    // The key that the VYR58641B controller adds in apply_chip_keys.
    add("VCHRDYBUCK", 19, "VCHRDYBUCK_setter", "voltage");
    return reads;
}

}  // namespace

const std::vector<ConfigKeyRead>& vyr58641b_config_reads() {
    // Built on the first call and kept for the rest of the program, so references to it stay
    // valid.
    static const std::vector<ConfigKeyRead> reads = make_reads();
    return reads;
}

const std::vector<std::string>& vyr58641b_config_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        // Keeps the first occurrence only, in reading order: BETA is read in four steps but listed
        // once, right after TEMP_COLD_CHARGE.
        for (const auto& read : vyr58641b_config_reads())
            if (std::find(out.begin(), out.end(), read.key) == out.end()) out.push_back(read.key);
        return out;
    }();
    return keys;
}

bool is_vyr58641b_config_key(std::string_view key) {
    const auto& keys = vyr58641b_config_keys();
    // Exact comparison, so a key in another case is not recognised.
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace vyri2c
