/*
 * Compares the parameters of the loaded panel description with id lists written out by hand, so
 * that an id that is renamed, dropped or added on one side fails here. The fixture hands out the
 * parameters per tab as references holding an id and a pointer to the parameter's map, and the
 * helpers reduce them to plain id lists. The later tests look inside those maps: control type,
 * number format, initial value, help text and register address. The tests share just the constant
 * lists below, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "panel_fixture.hpp"

using namespace panel_fixture;
using vyri2c::Value;

namespace {

// The order is free, as the test sorts both sides. A parameter that joins or leaves the write tab
// must do the same here.
const std::vector<std::string> CONFIGURATION_KEYS = {
    "SRC1_MODE", "SRC1_LVL", "SRC1_MPPT_RATIO", "SRC1_MPPT_PERIOD", "SRC1_MPPT_WAIT", "SRC2_MODE",
    "SRC2_LVL", "SRC2_MPPT_RATIO", "SRC2_MPPT_PERIOD", "SRC2_MPPT_WAIT", "SRC1_LOW", "SRC2_LOW",
    "BOOST1_ENABLE", "BOOST1_HP_EN", "BOOST1_TMULT", "BOOST2_ENABLE", "BOOST2_HP_EN",
    "BOOST2_TMULT", "VOVDIS", "VCHRDY", "VOVCH", "VCHRDYBUCK", "BUCK_VLOAD", "BUCK_TMULT",
    "TEMP_ENABLE", "TEMP_COLD_CHARGE", "TEMP_HOT_CHARGE", "TEMP_COLD_DISCHARGE",
    "TEMP_HOT_DISCHARGE", "RTH0", "BETA", "RDIV", "T0", "APM_SRC1_ENABLE", "APM_SRC2_ENABLE",
    "APM_LOAD_ENABLE", "APM_CHG5VEN", "APM_MODE", "APM_WINDOW", "APMACC_COUNT", "CHG5V_EN",
    "CHG5V_CVEN", "CHG5V_THRESH", "IRQ_I2CRDY_ENABLE", "IRQ_VOVDIS_ENABLE", "IRQ_VCHRDY_ENABLE",
    "IRQ_VOVCH_ENABLE", "IRQ_SRCLOW_ENABLE", "IRQ_TEMPCH_ENABLE", "IRQ_TEMPDIS_ENABLE",
    "IRQ_CHG5VCONN_ENABLE", "IRQ_SRC1MPPTSTART_ENABLE", "IRQ_SRC1MPPTDONE_ENABLE",
    "IRQ_SRC2MPPTSTART_ENABLE", "IRQ_SRC2MPPTDONE_ENABLE", "IRQ_STODONE_ENABLE",
    "IRQ_TEMPDONE_ENABLE", "IRQ_APMDONE_ENABLE", "IRQ_APMERR_ENABLE"};

// What the monitoring run reads (entries) and what its interrupt pass fills (display fields).
std::vector<std::string> monitoring_ids() {
    // 13 single ids, then 4 x 4 built ones such as APM_W_SRC1 and APM_TIME_ELAPSED_CHG5V: 29 in
    // all.
    std::vector<std::string> ids = {"ALPHA_SRC1", "ALPHA_SRC2", "ALPHA_LOAD", "RTH0_MEAS",
                                    "BETA_MEAS",  "RDIV_MEAS",  "T0_MEAS",    "I5V_CC",
                                    "TEMP_MEAS",  "STO_MEAS",   "SRC1_MEAS",  "SRC2_MEAS",
                                    "CHG5V_TIME"};
    for (const char* x : {"SRC1", "SRC2", "LOAD", "CHG5V"})
        for (const char* field : {"APM_W_", "APM_W_AVG_", "APM_J_ACC_", "APM_TIME_ELAPSED_"})
            ids.push_back(std::string(field) + x);
    return ids;
}

// Holds just the entries; an id that is absent here is expected to be a "TX" display, so a new
// entry field must be added to both lists.
const std::map<std::string, std::string> MONITORING_KINDS = {
    {"ALPHA_SRC1", "EN"}, {"ALPHA_SRC2", "EN"}, {"ALPHA_LOAD", "EN"}, {"RTH0_MEAS", "EN"},
    {"BETA_MEAS", "EN"},  {"RDIV_MEAS", "EN"},  {"T0_MEAS", "EN"},    {"I5V_CC", "EN"}};

// Fields that the interrupt pass shows with their own number format.
const std::vector<std::string> FORMATTED_DISPLAYS = {"CHG5V_TIME", "TEMP_MEAS", "STO_MEAS",
                                                     "SRC1_MEAS", "SRC2_MEAS"};

// These buttons are no parameters of a frame: their help texts stand in various_info under these
// ids.
const std::vector<std::string> BUTTON_IDS = {
    "COM_PORT_CB", "COM_PORT_RESCAN", "WRITAB_WRITE", "WRITAB_RESET", "WRITAB_SAVE", "WRITAB_READ",
    "WRITAB_REGCOPY", "WRITAB_REGFILE", "WRITAB_READ_CHIP_VER", "WRITAB_LOADED_YAML",
    "READTAB_READ", "WRITERAWTAB_WRITE", "WRITERAWTAB_SET", "READRAWTAB_READ", "MONTAB_START_STOP",
    "MONTAB_RESET_POWER_BTN", "MONTAB_RESET_ENERGY_BTN", "MONTAB_DATALOG"};

template <typename Refs>
std::vector<std::string> ids_of(const Refs& refs) {
    std::vector<std::string> ids;
    for (const auto& ref : refs) ids.push_back(ref.id);
    return ids;
}

// Takes its argument by value, so the constant lists stay as they are. Duplicates survive the
// sorting, which lets a comparison of two sorted lists find an id that occurs twice.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(PanelIds, TheWriteTabHoldsExactlyTheConfigurationKeysOnce) {
    EXPECT_EQ(sorted(ids_of(write_params())), sorted(CONFIGURATION_KEYS));
    // These four must be entry fields on the write tab. The reference list is held in a local
    // variable because the iterator points into it.
    for (const char* id : {"RTH0", "BETA", "RDIV", "T0"}) {
        auto refs = write_params();
        auto it = std::find_if(refs.begin(), refs.end(), [id](const ParamRef& r) { return r.id == id; });
        // Ends the test before the end iterator could be dereferenced below.
        ASSERT_NE(it, refs.end()) << id;
        EXPECT_EQ(it->type(), "EN") << id;
    }
}

TEST(PanelIds, EveryIdIsUniqueWithinItsTabs) {
    // The two groups are checked apart: an id may stand in a write/read frame and in a monitoring
    // frame, but not twice within one group.
    for (const auto& ids : {ids_of(write_read_params()), ids_of(monitoring_params())}) {
        std::set<std::string> seen;
        // insert() reports false in second when the id is already in the set.
        for (const auto& id : ids) EXPECT_TRUE(seen.insert(id).second) << id << " twice";
    }
}

TEST(PanelIds, TheReadTabShowsTheSourceTargets) {
    auto ids = ids_of(write_read_params());
    // These two are not among the configuration keys, so the first test keeps them off the write
    // tab; here they must turn up in the combined list.
    for (const char* id : {"SRC1DATA", "SRC2DATA"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST(PanelIds, TheMonitoringFramesHoldEveryFieldTheRunReadsOrFills) {
    auto refs = monitoring_params();
    // The check goes one way: a monitoring frame may hold further ids, but none of these may be
    // missing.
    for (const auto& id : monitoring_ids()) {
        SCOPED_TRACE(id);
        auto it = std::find_if(refs.begin(), refs.end(), [&id](const ParamRef& r) { return r.id == id; });
        ASSERT_NE(it, refs.end());
        auto kind = MONITORING_KINDS.find(id);
        // I5V_CC is in the map and must be "EN"; STO_MEAS is not and must be "TX".
        EXPECT_EQ(it->type(), kind == MONITORING_KINDS.end() ? "TX" : kind->second);
        bool formatted = std::find(FORMATTED_DISPLAYS.begin(), FORMATTED_DISPLAYS.end(), id) !=
                         FORMATTED_DISPLAYS.end();
        // Just the presence of a format is required, not its content.
        if (formatted) {
            EXPECT_NE(it->param->find("nb_format"), nullptr);
        }
        if (it->type() == "EN") {
            const Value* initial = it->param->find("values");
            ASSERT_NE(initial, nullptr);
            // A quoted number in the YAML would be text and fail here.
            EXPECT_TRUE(initial->is_number()) << "the run converts it to a number";
        }
    }
}

TEST(PanelIds, EveryParameterAndButtonHasAHelpText) {
    auto all = write_read_params();
    auto monitoring = monitoring_params();
    all.insert(all.end(), monitoring.begin(), monitoring.end());
    for (const auto& ref : all) {
        const Value* info = ref.param->find("info");
        ASSERT_NE(info, nullptr) << ref.id;
        // At least 41 characters, so an empty text or a bare repetition of the id does not pass.
        EXPECT_GT(info->as_text().size(), 40u) << ref.id;
    }
    const Value& various = panels().various_info;
    for (const auto& id : BUTTON_IDS) {
        const Value* info = various.find(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_GT(info->as_text().size(), 40u) << id;
    }
}

// A read stores one burst from address 0, so a decoded register must lie in the first block.
TEST(PanelIds, DecodedRegistersLieInTheBlockThatAReadReturns) {
    for (const auto& ref : write_read_params()) {
        const Value* address = ref.param->find("register_address");
        // Entries and other parameters without a register have nothing to check.
        if (!address) continue;
        // An address is one number or a list of them; a single one is wrapped in a list so that
        // one loop serves both. The list lives until the loop ends.
        for (const Value& a : address->is_list() ? address->as_list() : vyri2c::List{*address}) {
            EXPECT_GE(a.as_int(), 0) << ref.id;
            // 0x2B is the last address accepted: 43 passes, 44 fails.
            EXPECT_LE(a.as_int(), 0x2B) << ref.id;
        }
    }
}
