/*
 * Encodes a configuration mapping into the register image held in cfg, without any bus traffic.
 * family_image decides which entries the image has, and apply_yaml_config then looks up the keys
 * in a fixed order, runs them through the chip class's encoders and stores the results.
 * BUCKCFG_setter, APM_setter and apply_chip_keys are the places where the controller of a
 * particular chip brings in its own layout and keys.
 */
#include "vyri2c/config/vyr58640b_controller.hpp"

#include <array>
#include <string>
#include <string_view>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

// Looked up in this order, so the first absent name is the one reported. Every name needs the
// "IRQ_" prefix and the "_ENABLE" suffix, because apply_yaml_config cuts off both by length.
constexpr std::array<const char*, 16> INTERRUPT_KEYS = {
    "IRQ_I2CRDY_ENABLE",        "IRQ_VOVDIS_ENABLE",        "IRQ_VCHRDY_ENABLE",
    "IRQ_VOVCH_ENABLE",         "IRQ_SRCLOW_ENABLE",        "IRQ_TEMPCH_ENABLE",
    "IRQ_TEMPDIS_ENABLE",       "IRQ_CHG5VCONN_ENABLE",     "IRQ_SRC1MPPTSTART_ENABLE",
    "IRQ_SRC1MPPTDONE_ENABLE",  "IRQ_SRC2MPPTSTART_ENABLE", "IRQ_SRC2MPPTDONE_ENABLE",
    "IRQ_STODONE_ENABLE",       "IRQ_TEMPDONE_ENABLE",      "IRQ_APMDONE_ENABLE",
    "IRQ_APMERR_ENABLE"};

// Interrupt keys count by truth as the configuration's authors expect of any value.
bool truthy(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::None: return false;
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return v.as_int() != 0;
    case Value::Kind::Float: return v.as_float() != 0.0;
    // Any non-empty text counts as true, even "0" or "false".
    case Value::Kind::Text: return !v.as_text().empty();
    case Value::Kind::Sequence: return !v.as_list().empty();
    case Value::Kind::Mapping: return !v.as_map().empty();
    }
    return false;
}

}  // namespace

// The entry names are the ones cfg is indexed with in apply_yaml_config, and some differ from the
// register's own name: SRC1CFG0 stands for the register SRC1REGU0.
RegisterSetConfig VYR58640B_Controller::family_image(const RegisterSet& reg) {
    // Entry name and register; a chip without the register has no entry.
    static const std::array<std::pair<const char*, const char*>, 49> ENTRIES = {{
        {"CHIPVER", "VERSION"},     {"SRC1CFG0", "SRC1REGU0"},  {"SRC1CFG1", "SRC1REGU1"},
        {"SRC2CFG0", "SRC2REGU0"},  {"SRC2CFG1", "SRC2REGU1"},  {"VOVDIS", "VOVDIS"},
        {"VCHRDY", "VCHRDY"},       {"VOVCH", "VOVCH"},         {"BSTSRC1", "BST1CFG"},
        {"BSTSRC2", "BST2CFG"},     {"BUCKCFG", "BUCKCFG"},     {"VCHRDYBUCK", "VCHRDYBUCK"},
        {"CHG5V", "CHG5V"},         {"TEMPCCH", "TEMPCOLDCH"},  {"TEMPHCH", "TEMPHOTCH"},
        {"TEMPCDIS", "TEMPCOLDDIS"}, {"TEMPHDIS", "TEMPHOTDIS"}, {"TEMPPROTECTEN", "TEMPPROTECT"},
        {"SRCLOWCFG", "SRCLOW"},    {"APMCFG", "APM"},          {"APMACC", "APMACC"},
        {"IRQEN0", "IRQEN0"},       {"IRQEN1", "IRQEN1"},       {"CTRL", "CTRL"},
        {"IRQFLG0", "IRQFLG0"},     {"IRQFLG1", "IRQFLG1"},     {"STATUS0", "STATUS0"},
        {"STATUS1", "STATUS1"},     {"APMSRC1D0", "APM0SRC1"},  {"APMSRC1D1", "APM1SRC1"},
        {"APMSRC1D2", "APM2SRC1"},  {"APMSRC2D0", "APM0SRC2"},  {"APMSRC2D1", "APM1SRC2"},
        {"APMSRC2D2", "APM2SRC2"},  {"APMLOADD0", "APM0LOAD"},  {"APMLOADD1", "APM1LOAD"},
        {"APMLOADD2", "APM2LOAD"},  {"APM0CHG5V", "APM0CHG5V"}, {"APM1CHG5V", "APM1CHG5V"},
        {"APMERR", "APMERR"},       {"TEMPDATA", "TEMP"},       {"STODATA", "STO"},
        {"SRC1DATA", "SRC1"},       {"SRC2DATA", "SRC2"},       {"PN0", "PN0"},
        {"PN1", "PN1"},             {"PN2", "PN2"},             {"PN3", "PN3"},
        {"PN4", "PN4"},
    }};
    RegisterSetConfig image;
    for (const auto& [entry, name] : ENTRIES)
        if (auto r = reg.get_by_name(name)) image.add(entry, *r);
    return image;
}

RegisterSetConfig VYR58640B_Controller::RegConfig() { return family_image(VYR58640B::get().REG()); }

// The chip class and the image come from the caller and have to describe the same chip, since
// values encoded by the one are stored in entries built from the other.
VYR58640B_Controller::VYR58640B_Controller(const VYR58640B& chip, RegisterSetConfig image,
                                           I2cDriver* bridge)
    : VYRxxxxx_Controller(bridge, std::move(image)), vyr_cls(chip) {}

// The returned reference points into yaml_cfg, so the mapping must outlive it. The KeyError
// message is the bare key name.
const Value& VYR58640B_Controller::key(const Value& yaml_cfg, const char* name) {
    const Value* v = yaml_cfg.find(name);
    if (!v) throw KeyError(name);
    return *v;
}

void VYR58640B_Controller::apply_chip_keys(const Value&) {}

// Entries are set one after another, so an exception partway leaves the earlier ones with new
// values and the later ones with their old values.
void VYR58640B_Controller::apply_yaml_config(const Value& c) {
    if (!c.is_map()) throw FormatError("The configuration holds no mapping of keys to values");
    auto set_pair = [&](const char* first, const char* second, const Value& pair) {
        const List& values = pair.as_list();
        // Checked before either entry is assigned, so a result of the wrong length changes neither
        // register of the pair.
        require(values.size() == 2);
        cfg[first].value = values[0];
        cfg[second].value = values[1];
    };
    // Locals keep the keys read in the documented order, which decides the KeyError reported.
    auto source = [&](const std::string& n, const char* reg0, const char* reg1, bool first_source) {
        const Value& mode = key(c, (n + "_MODE").c_str());
        // Only this exact text selects the fixed level; any other mode takes the MPPT branch. Keys
        // of the branch not taken are never looked up, so a constant voltage source may lack its
        // three _MPPT_ keys, and an MPPT source its _LVL key.
        if (mode == Value("Constant Voltage")) {
            set_pair(reg0, reg1, vyr_cls.SRCxREGUx_LVL_setter(key(c, (n + "_LVL").c_str())));
            return;
        }
        const Value& ratio = key(c, (n + "_MPPT_RATIO").c_str());
        const Value& period = key(c, (n + "_MPPT_PERIOD").c_str());
        const Value& wait = key(c, (n + "_MPPT_WAIT").c_str());
        set_pair(reg0, reg1, first_source ? vyr_cls.SRC1REGUx_MPPT_setter(ratio, period, wait)
                                          : vyr_cls.SRC2REGUx_MPPT_setter(ratio, period, wait));
    };
    source("SRC1", "SRC1CFG0", "SRC1CFG1", true);
    source("SRC2", "SRC2CFG0", "SRC2CFG1", false);

    cfg["VOVDIS"].value = vyr_cls.VOVDIS_setter(key(c, "VOVDIS"));
    cfg["VCHRDY"].value = vyr_cls.VCHRDY_setter(key(c, "VCHRDY"));
    cfg["VOVCH"].value = vyr_cls.VOVCH_setter(key(c, "VOVCH"));

    auto boost = [&](const char* en_key, const char* hp_key, const char* tmult_key, const char* entry) {
        const Value& en = key(c, en_key);
        const Value& hpen = key(c, hp_key);
        const Value& icfg = key(c, tmult_key);
        cfg[entry].value = vyr_cls.BSTxCFG_setter(en, hpen, icfg);
    };
    boost("BOOST1_ENABLE", "BOOST1_HP_EN", "BOOST1_TMULT", "BSTSRC1");
    boost("BOOST2_ENABLE", "BOOST2_HP_EN", "BOOST2_TMULT", "BSTSRC2");

    const Value& vload = key(c, "BUCK_VLOAD");
    const Value& buck_tmult = key(c, "BUCK_TMULT");
    cfg["BUCKCFG"].value = BUCKCFG_setter(vload, buck_tmult);

    using TempSetter = Value (VYR072x::*)(const Value&, const Thermistor&) const;
    // The thermistor keys are looked up again for each threshold, so a missing BETA is reported
    // only after TEMP_COLD_CHARGE has been found. Thermistor takes rdiv before t0, the reverse of
    // the order in which they are read.
    auto temperature = [&](const char* temp_key, TempSetter setter, const char* entry) {
        const Value& temp = key(c, temp_key);
        const Value& beta = key(c, "BETA");
        const Value& rth0 = key(c, "RTH0");
        const Value& t0 = key(c, "T0");
        const Value& rdiv = key(c, "RDIV");
        cfg[entry].value = (vyr_cls.*setter)(temp, Thermistor{beta, rth0, rdiv, t0});
    };
    temperature("TEMP_COLD_CHARGE", &VYR072x::TEMPCOLDCH_setter, "TEMPCCH");
    temperature("TEMP_HOT_CHARGE", &VYR072x::TEMPHOTCH_setter, "TEMPHCH");
    temperature("TEMP_COLD_DISCHARGE", &VYR072x::TEMPCOLDDIS_setter, "TEMPCDIS");
    temperature("TEMP_HOT_DISCHARGE", &VYR072x::TEMPHOTDIS_setter, "TEMPHDIS");

    // Stored as the configuration gives it, with no encoder in between.
    cfg["TEMPPROTECTEN"].value = key(c, "TEMP_ENABLE");

    const Value& low1 = key(c, "SRC1_LOW");
    const Value& low2 = key(c, "SRC2_LOW");
    cfg["SRCLOWCFG"].value = vyr_cls.SRCLOW_setter(low1, low2);

    const Value& src1en = key(c, "APM_SRC1_ENABLE");
    const Value& src2en = key(c, "APM_SRC2_ENABLE");
    const Value& loaden = key(c, "APM_LOAD_ENABLE");
    const Value& mode = key(c, "APM_MODE");
    const Value& window = key(c, "APM_WINDOW");
    const Value& chg5ven = key(c, "APM_CHG5VEN");
    // chg5ven is read last but passed before mode and window, so the argument order must not be
    // copied from the reads above.
    cfg["APMCFG"].value = APM_setter(src1en, src2en, loaden, chg5ven, mode, window);

    List interrupts;
    for (const char* name : INTERRUPT_KEYS) {
        // The lookup comes before the truth test, so every interrupt key has to be present, even
        // for an interrupt that stays off.
        if (!truthy(key(c, name))) continue;
        std::string_view id(name);
        // Leaves the bare interrupt name for the encoder: "IRQ_SRC1MPPTDONE_ENABLE" becomes
        // "SRC1MPPTDONE".
        id.remove_prefix(std::string_view("IRQ_").size());
        id.remove_suffix(std::string_view("_ENABLE").size());
        interrupts.emplace_back(id);
    }

    const Value& chg_en = key(c, "CHG5V_EN");
    const Value& chg_cven = key(c, "CHG5V_CVEN");
    const Value& chg_thresh = key(c, "CHG5V_THRESH");
    cfg["CHG5V"].value = vyr_cls.CHG5V_setter(chg_en, chg_cven, chg_thresh);

    cfg["APMACC"].value = VYR58640B::APMACC_setter(key(c, "APMACC_COUNT"));

    // Runs after all shared keys have been looked up, so a missing chip-specific key is reported
    // only when none of the shared ones is missing.
    apply_chip_keys(c);

    set_pair("IRQEN0", "IRQEN1", VYR58640B::IRQENx_setter(Value(interrupts)));
    // Writing 1 to CTRL makes the chip take over the new configuration.
    cfg["CTRL"].value = 1;
}

}  // namespace vyri2c
