// One APM window's measurement registers turned into the monitoring displays and the data-log record.
#include "vyr_monitoring/interrupt_pass.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/chips/thermistor.hpp"
#include "vyri2c/core/engineering_format.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyr_monitoring {

namespace {

using vyri2c::Value;

// Reads one window's registers over the bridge and turns the raw codes into display texts, watts
// and joules, filling the data-log record with many of the same figures. interrupt_pass sets the
// order and Pass does the conversions, gathering the displays of a single window, while RunState
// carries the sums, the pass count and the times from one window to the next. The count and the
// start time must be set before the averages and elapsed times are worked out, and the previous
// time may move on only after the converters have used it.
constexpr int MEASUREMENT_BLOCK = 16;
// Positions in the block read from APM0SRC1.
constexpr int CHG5V_COUNTER = 9;
constexpr int APMERR_CODE = 11;
constexpr int TEMP_CODE = 12;
constexpr int STO_CODE = 13;
constexpr int SRC1_TARGET_CODE = 14;
constexpr double NS_PER_S = 1e9;

// The first frame holding a text nb_format for the id wins; without one, or when the configuration
// is no list, there is no format.
std::optional<std::string> nb_format_of(const Value& frames, std::string_view yaml_id) {
    if (!frames.is_list()) return std::nullopt;
    for (const Value& frame : frames.as_list()) {
        const Value* params = frame.find("params");
        const Value* param = params ? params->find(yaml_id) : nullptr;
        const Value* format = param ? param->find("nb_format") : nullptr;
        if (format && format->is_text()) return format->as_text();
    }
    return std::nullopt;
}

// Returns a reference into the record, so assigning to it changes the record in place. A missing
// name throws rather than adding a field.
Value& field(Value& record, std::string_view name) {
    for (auto& entry : record.as_map())
        if (entry.key.is_text() && entry.key.as_text() == name) return entry.value;
    throw vyri2c::KeyError(std::string(name));
}

// A scale factor that is no number, or no finite one, counts 0: it would make every product of
// the pass meaningless and the engineering format refuse it.
double alpha_of(const std::string& text) {
    const auto alpha = vyri2c::parse_float_text(text);
    return alpha && std::isfinite(*alpha) ? *alpha : 0.0;
}

// Zero stays the integer 0, as the record's initial value is.
Value scientific_or_zero(double number) { return number == 0.0 ? Value(0) : Value(scientific_4(number)); }

std::string engineering(double number) { return vyri2c::engineering_format(number, 2).str(); }

// Whole seconds, the hours counting modulo 24.
std::string hh_mm_ss(vyri2c::Nanos elapsed) {
    const std::int64_t seconds = elapsed.count() / 1'000'000'000;
    const std::int64_t day = 24 * 3600;
    // The second modulo keeps the result from going negative: 90061 s gives 01:01:01 and -1 s
    // gives 23:59:59.
    const std::int64_t of_day = (seconds % day + day) % day;
    return fmt::format("{:02}:{:02}:{:02}", of_day / 3600, of_day / 60 % 60, of_day % 60);
}

int reg_at(const vyri2c::VYR58641B& chip, std::string_view name) { return chip.REG()[name].address; }

// Made afresh for each window. The state and the record are references, so what a method changes
// there stays changed even if a later step throws.
class Pass {
public:
    Pass(const vyri2c::VYR58641B& chip, RunState& state, Value& record, const MonitoringFormats& formats)
        : chip_(chip), state_(state), record_(record), formats_(formats) {}

    void charger(const std::vector<int>& block, int mode, vyri2c::Nanos t_current) {
        const auto counter = chip_.APMxCH5V_to_counter_data(block[CHG5V_COUNTER], block[CHG5V_COUNTER + 1]).as_int();
        // A counter of MONITORING_CHG5V_MAX_COUNTER - 1 is a duty of 1.0, shown as 100.
        const double duty = static_cast<double>(counter) / (MONITORING_CHG5V_MAX_COUNTER - 1);
        show("CHG5V_TIME", vyr_panels::displayed_text(Value(100.0 * duty), formats_.chg5v_time));
        // With mode 0 or a zero counter the window adds nothing to the charger's sums, yet it
        // still counts in n and so lowers the average below.
        if (mode != 0 && counter != 0) {
            const double vsto = chip_.STO_to_voltage(block[STO_CODE]).as_number();
            const double threshold = chip_.VOVDIS_to_voltage(backup_byte("VOVDIS")).as_number();
            // Below the over-discharge threshold the chip limits the charging current.
            const double current_mA = vsto >= threshold ? state_.i5v_cc_mA : chip_.I5V_OVDIS_CC_mA();
            // 100 mA into 4 V at a duty of 0.5 gives 0.1 * 4 * 0.5 = 0.2 W.
            const double power = current_mA / 1000 * vsto * duty;
            state_.accumulator_w[CHG5V] += power;
            // The nominal window in milliseconds is used, not the time since the last pass, so the
            // first pass adds energy too.
            state_.accumulator_j[CHG5V] += power * MONITORING_APM_WINDOW / 1000;
            out_.power_w[CHG5V] = power;
            show("APM_W_CHG5V", engineering(power));
            show("APM_J_ACC_CHG5V", engineering(state_.accumulator_j[CHG5V]));
        }
        if (counter == 0) show("APM_W_CHG5V", "0");
        show("APM_W_AVG_CHG5V", engineering(state_.accumulator_w[CHG5V] / state_.n));
        show("APM_TIME_ELAPSED_CHG5V", hh_mm_ss(t_current - *state_.t_init));
    }

    void converter(Converter x, const std::vector<int>& block, const std::string& alpha_text,
                   vyri2c::Nanos t_current) {
        const std::string name = CONVERTER_NAMES[x];
        const double alpha = alpha_of(alpha_text);
        // Entries are found by converter later on, so the calls must come in the order SRC1, SRC2,
        // LOAD on a list that was cleared first.
        state_.alpha_src1_2_load.push_back(alpha);
        // Three bytes belong to each converter, so the values 0 to 2 cover positions 0 to 8, just
        // below the charger's counter at 9.
        const int at = 3 * x;
        const auto raw = chip_.APMxSRCx_to_power_data(block[at], block[at + 1], block[at + 2]).as_int();
        field(record_, "APM_" + name + "_RAW") = raw;

        const double power = static_cast<double>(raw) * alpha;
        out_.power_w[x] = power;
        show("APM_W_" + name, engineering(power));
        field(record_, "APM_" + name + "_W") = scientific_or_zero(power);
        // The load is left out, since the total covers the two sources alone. A zero power is
        // skipped so that the total can stay the integer 0.
        if (power != 0.0 && x != LOAD) total_w_ = total_w_.as_number() + power;

        // The sum is kept raw and scaled only when shown, so a changed scale factor applies to the
        // whole run so far. A raw sum of 200 over 4 passes at 0.01 shows 0.5 W.
        state_.accumulator_w[x] += static_cast<double>(raw);
        show("APM_W_AVG_" + name, engineering(state_.accumulator_w[x] * alpha / state_.n));

        // The first pass has no interval to integrate over. It also leaves TIME as it was, which
        // on a blank record is the integer 0 that interrupt_pass tests before a row is appended.
        if (!state_.t_previous) return;
        const auto since_previous = static_cast<double>((t_current - *state_.t_previous).count());
        // Raw value times seconds: a raw 50 held for 0.5 s adds 25, and the scale factor is
        // applied afterwards.
        state_.accumulator_j[x] += static_cast<double>(raw) * since_previous / NS_PER_S;
        const double energy = state_.accumulator_j[x] * alpha;
        show("APM_J_ACC_" + name, engineering(energy));
        field(record_, "APM_" + name + "_J") = scientific_or_zero(energy);
        if (energy != 0.0 && x != LOAD) total_j_ = total_j_.as_number() + energy;
        const vyri2c::Nanos elapsed = t_current - *state_.t_init;
        field(record_, "TIME") = fmt::format("{:.3f}", static_cast<double>(elapsed.count()) / NS_PER_S);
        show("APM_TIME_ELAPSED_" + name, hh_mm_ss(elapsed));
    }

    // The totals start each pass at the integer 0 and become texts once something was added.
    void totals() {
        const auto text_unless_zero = [](const Value& v) {
            return v.as_number() != 0.0 ? Value(scientific_4(v.as_number())) : v;
        };
        field(record_, "TOTAL_ENERGY_ACC_J") = text_unless_zero(total_j_);
        field(record_, "APM_TOTAL_SRC1_SRC2_W") = text_unless_zero(total_w_);
    }

    void temperature(const std::vector<int>& block) {
        const Thermistor& t = state_.thermistor;
        vyri2c::Thermistor model;
        model.beta = t.beta;
        model.rth0 = t.rth0;
        model.rdiv = t.rdiv;
        model.t0 = t.t0;
        const auto text =
            vyr_panels::displayed_text(chip_.TEMP_to_temperature(block[TEMP_CODE], model), formats_.temp_meas);
        show("TEMP_MEAS", text);
        field(record_, "TEMPERATURE") = text;
    }

    void storage(const std::vector<int>& block) {
        const Value voltage = chip_.STO_to_voltage(block[STO_CODE]);
        // The number goes out unformatted for the caller's own sums, while the display and the
        // record share the formatted text.
        out_.storage_v = voltage.as_number();
        const auto text = vyr_panels::displayed_text(voltage, formats_.sto_meas);
        show("STO_MEAS", text);
        field(record_, "STO") = text;
    }

    // A source in constant-voltage mode has no MPPT target to decode.
    void source_target(int source, int regu0, const std::vector<int>& block) {
        // source is 1 or 2, which picks block positions 14 and 15, the last two read.
        const auto& format = source == 1 ? formats_.src1_meas : formats_.src2_meas;
        const auto text = (regu0 & 1) != 0
                              ? vyr_panels::displayed_text(
                                    chip_.SRCx_to_voltage(block[SRC1_TARGET_CODE + source - 1]), format)
                              : std::string("CV");
        show(fmt::format("SRC{}_MEAS", source), text);
        field(record_, fmt::format("SRC{}_TARGET", source)) = text;
    }

    PassOutput finish(bool append_row) {
        // The output is moved out, so this has to be the last call on the pass.
        out_.append_row = append_row;
        return std::move(out_);
    }

private:
    void show(std::string yaml_id, std::string text) {
        out_.displays.emplace_back(std::move(yaml_id), std::move(text));
    }

    Value backup_byte(std::string_view name) const {
        const auto address = static_cast<std::size_t>(reg_at(chip_, name));
        // The register address is the index into the backup, so an empty or short backup is
        // refused before it is indexed.
        vyri2c::require(address < state_.registers_backup.size(), "the run has no register backup");
        return state_.registers_backup[address];
    }

    const vyri2c::VYR58641B& chip_;
    RunState& state_;
    Value& record_;
    const MonitoringFormats& formats_;
    Value total_w_ = 0;
    Value total_j_ = 0;
    PassOutput out_;
};

}  // namespace

MonitoringFormats monitoring_formats(const Value& monitoring_frame_configs) {
    // The formats are matched to the members by position, so this order must follow the
    // declaration of MonitoringFormats.
    return {nb_format_of(monitoring_frame_configs, "CHG5V_TIME"), nb_format_of(monitoring_frame_configs, "TEMP_MEAS"),
            nb_format_of(monitoring_frame_configs, "STO_MEAS"), nb_format_of(monitoring_frame_configs, "SRC1_MEAS"),
            nb_format_of(monitoring_frame_configs, "SRC2_MEAS")};
}

PassOutput interrupt_pass(vyri2c::I2cDriver& bridge, const vyri2c::VYR58641B& chip, RunState& state, Value& record,
                          const PassInputs& inputs, const MonitoringFormats& formats, vyri2c::Nanos t_current) {
    bridge.read_register(reg_at(chip, "IRQFLG1"));
    const auto block = bridge.read_n_registers(reg_at(chip, "APM0SRC1"), MEASUREMENT_BLOCK);
    // Checked before the state is touched, so an incomplete block neither starts the clock nor
    // counts a pass.
    vyri2c::require(block.size() == MEASUREMENT_BLOCK, "the measurement block is incomplete");
    if (!state.t_init) state.t_init = t_current;
    ++state.n;

    Pass pass(chip, state, record, formats);
    field(record, "APM_TOTAL_SRC1_SRC2_W") = 0;
    field(record, "TOTAL_ENERGY_ACC_J") = 0;
    // Only the low two bits are passed on as the charger's mode.
    pass.charger(block, bridge.read_register(reg_at(chip, "CHG5V")) & 3, t_current);

    // converter() appends its scale factor, so without this the list would grow and keep the first
    // pass's factors in front.
    state.alpha_src1_2_load.clear();
    for (Converter x : {SRC1, SRC2, LOAD}) pass.converter(x, block, inputs.alpha_texts[x], t_current);
    pass.totals();
    // Set after the loop so that all three converters integrate over the same interval.
    state.t_previous = t_current;

    pass.temperature(block);
    pass.storage(block);
    pass.source_target(1, bridge.read_register(reg_at(chip, "SRC1REGU0")), block);
    pass.source_target(2, bridge.read_register(reg_at(chip, "SRC2REGU0")), block);
    const auto status = bridge.read_n_registers(reg_at(chip, "STATUS0"), 2);
    vyri2c::require(status.size() == 2, "the status registers are incomplete");

    // With logging off the record goes back to blank after every pass, so no old figures wait for
    // the next log.
    if (!inputs.data_logging) record = init_data_log_dict();
    // A row is wanted only once TIME has been filled in, which takes a second pass when the run
    // begins with a blank record.
    auto out = pass.finish(inputs.data_logging && field(record, "TIME") != Value(0));
    out.elapsed_s = static_cast<double>((t_current - *state.t_init).count()) / NS_PER_S;
    out.status = decode_chip_status(chip, status[0], status[1], block[APMERR_CODE]);
    return out;
}

}  // namespace vyr_monitoring
