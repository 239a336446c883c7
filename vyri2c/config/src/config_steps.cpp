/*
 * Groups the known key reads into steps and judges a configuration one step at a time. Callers
 * first narrow a step with taken_reads, and the other functions work on that result. step_refusal
 * looks for missing keys, then for stored values that do not fit a byte, then asks the encoders.
 * encoder_calls gathers the reads that feed one encoder, and call_arguments and call_failure
 * replay such a call with the configuration's values.
 */
#include "config_steps.hpp"

#include <algorithm>

#include "vyri2c/config/key_spelling.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

using Read = ConfigKeyRead;

// The mode key must be present for a read that depends on it, as the found value is used at once;
// taken_reads sees to that. Any mode other than constant voltage selects the other branch.
bool branch_taken(const Read& read, const Value& c) {
    if (read.branch == Read::Branch::Always) return true;
    bool constant = *c.find(read.mode_key) == Value(CONSTANT_VOLTAGE_MODE);
    return constant == (read.branch == Read::Branch::ConstantVoltage);
}

// The image also takes a byte as given, but the value means an enable.
AcceptedValues truth_value() {
    AcceptedValues a;
    a.kind = AcceptedValues::Kind::Truth;
    return a;
}

// A stored value goes into a register byte without an encoder, so 0 to 255 pass while -1 and 256
// do not.
bool image_byte(const Value& v) {
    return v.is_bool() || (v.is_int() && v.as_int() >= 0 && v.as_int() <= 255);
}

}  // namespace

// The configuration must be a mapping. A key that is not text cannot be a known one and is listed
// in its printed form.
std::vector<std::string> unknown_config_keys(const Value& c) {
    std::vector<std::string> unknown_keys;
    for (const auto& entry : c.as_map())
        if (!entry.key.is_text() || !is_vyr58641b_config_key(entry.key.as_text()))
            unknown_keys.push_back(entry.key.is_text() ? entry.key.as_text() : entry.key.str());
    return unknown_keys;
}

const std::vector<ConfigStep>& vyr58641b_config_steps() {
    static const std::vector<ConfigStep> steps = [] {
        std::vector<ConfigStep> out;
        const Read* previous = nullptr;
        for (const Read& read : vyr58641b_config_reads()) {
            // A new step starts whenever the step differs from that of the read before, so the
            // reads of one step must stand together: steps 1, 1, 2, 1 would make three groups. The
            // pointers refer to the list being read, which has to outlive them.
            if (!previous || previous->step != read.step) out.emplace_back();
            out.back().push_back(&read);
            previous = &read;
        }
        return out;
    }();
    return steps;
}

ConfigStep taken_reads(const ConfigStep& step, const Value& c) {
    ConfigStep taken;
    // The mode is read first, so the branch of the later keys is known when they are.
    for (const Read* read : step) {
        if (!branch_taken(*read, c)) continue;
        taken.push_back(read);
        // The missing mode itself stays in the result, so that step_refusal can name it. Stopping
        // here also keeps branch_taken from looking up a mode that is not there.
        if (read->use == Read::Use::Mode && !c.find(read->key)) break;
    }
    return taken;
}

std::optional<std::string> step_refusal(const ConfigStep& taken, const Value& c,
                                        const std::vector<std::string>& unknown_keys) {
    // Missing keys are settled for the whole step first, because the loops below use the found
    // values without a test.
    for (const Read* read : taken)
        if (!c.find(read->key)) return missing_key_message(read->key, similar_key(read->key, unknown_keys));
    for (const Read* read : taken)
        if (read->use == Read::Use::Stored && !image_byte(*c.find(read->key)))
            return refused_key_message(read->key, *c.find(read->key), truth_value());
    for (const auto& call : encoder_calls(taken)) {
        std::vector<std::optional<Value>> given(call.reads.size());
        // A slot without a read stays empty, and refused_argument then puts the sample in its
        // place.
        for (std::size_t i = 0; i < call.reads.size(); ++i)
            if (call.reads[i]) given[i] = *c.find(call.reads[i]->key);
        if (auto refused = refused_argument(*call.encoder, given)) {
            // Only given arguments are refused, so this position has both a read and a value.
            const Read& read = *call.reads[refused->position];
            return refused_key_message(read.key, *given[refused->position], refused->accepted);
        }
    }
    return std::nullopt;
}

// Reads for "ratio" and "period" of one encoder make a single call with two slots filled and the
// third nullptr. Encoders are compared by address, which works because find_encoder returns
// pointers into one lasting list. The reads must name encoders that it knows.
std::vector<EncoderCall> encoder_calls(const ConfigStep& taken) {
    std::vector<EncoderCall> calls;
    for (const Read* read : taken) {
        if (read->use != Read::Use::Encoder) continue;
        const Encoder* encoder = find_encoder(read->encoder);
        auto call = std::find_if(calls.begin(), calls.end(),
                                 [encoder](const EncoderCall& c) { return c.encoder == encoder; });
        if (call == calls.end()) {
            calls.push_back({encoder, std::vector<const Read*>(encoder->arguments.size(), nullptr)});
            // The iterator is taken anew because push_back may have moved the elements.
            call = calls.end() - 1;
        }
        for (std::size_t i = 0; i < encoder->arguments.size(); ++i)
            if (encoder->arguments[i].name == read->argument) call->reads[i] = read;
    }
    return calls;
}

// Needs the keys of the call to be present, as they are once step_refusal has found none missing.
List call_arguments(const EncoderCall& call, const Value& c) {
    List args;
    for (std::size_t i = 0; i < call.reads.size(); ++i)
        args.push_back(call.reads[i] ? *c.find(call.reads[i]->key) : call.encoder->arguments[i].sample);
    return args;
}

// The encoded value is dropped; only the error text is of interest.
std::optional<std::string> call_failure(const EncoderCall& call, const Value& c) {
    try {
        call.encoder->call(call_arguments(call, c));
    } catch (const VyrError& e) {
        return describe(e);
    }
    return std::nullopt;
}

}  // namespace vyri2c
