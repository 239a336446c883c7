/*
 * Words the two halves of a refusal: what an argument takes, and how the refused value looks.
 * accepted_text picks the wording by kind, leaves numeric kinds to numbers_text and ends with a
 * hint from kind_hint when the value has the wrong YAML form. value_text shows the value itself
 * and quotes a text that would otherwise pass for another type. The functions share no state.
 */
#include "vyri2c/config/accepted_values.hpp"

#include <algorithm>
#include <initializer_list>

#include "vyri2c/core/echoed_text.hpp"
#include "vyri2c/yaml/yaml_scalar.hpp"

namespace vyri2c {

namespace {

// "a, b or c", each item by its text form.
template <class Text>
std::string one_of(const List& items, Text text) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Three items get ", " before the second and " or " before the third; a single item gets
        // no separator, and an empty list gives an empty text.
        if (i) out += i + 1 == items.size() ? " or " : ", ";
        out += text(items[i]);
    }
    return out;
}

std::string quoted(const Value& word) {
    std::string out(1, '"');
    out.append(word.str()).push_back('"');
    return out;
}

std::string with_unit(std::string text, const std::string& unit) {
    return unit.empty() ? text : text + " " + unit;
}

std::string numbers_text(const AcceptedValues& a) {
    // The first match wins: listed numbers hide a range, and positive counts only when neither
    // bound is set. Bounds 2.4 and 3.581 with unit V give "2.4 to 3.581 V".
    if (!a.numbers.empty()) return with_unit(one_of(a.numbers, [](const Value& v) { return v.str(); }), a.unit);
    if (a.lowest && a.highest) return with_unit(a.lowest->str() + " to " + a.highest->str(), a.unit);
    if (a.lowest) return with_unit(a.lowest->str(), a.unit) + " or more";
    if (a.highest) return with_unit(a.highest->str(), a.unit) + " or less";
    std::string kind = a.kind == AcceptedValues::Kind::Integer ? "an integer" : "a number";
    if (a.positive) kind = a.kind == AcceptedValues::Kind::Integer ? "a positive integer" : "a positive number";
    return a.unit.empty() ? kind : kind + " (" + a.unit + ")";
}

bool reads_as(std::string_view text, std::initializer_list<PlainTag> tags) {
    PlainTag tag = resolve_plain_tag(text);
    for (PlainTag t : tags)
        if (t == tag) return true;
    return false;
}

// What the refused value lacks when it is of the wrong kind, or nothing.
std::string kind_hint(const AcceptedValues& a, const Value& refused) {
    using Kind = AcceptedValues::Kind;
    if (a.kind == Kind::Float && refused.is_int()) return ", with a decimal point";
    if (a.kind == Kind::Integer && refused.is_float()) return ", without a decimal point";
    // An unquoted OFF, on, yes... reads as a truth value.
    bool word_read_as_truth = refused.is_bool() && std::any_of(a.words.begin(), a.words.end(), [](const Value& w) {
        return w.is_text() && reads_as(w.as_text(), {PlainTag::Bool});
    });
    if (word_read_as_truth) return ", with the quotes";
    if (refused.is_list()) return ", one value rather than a list";
    if (!refused.is_text()) return "";
    // Quotes are blamed only when the text would read as the wanted type without them: a quoted
    // 2.5 given for a number gets the hint, a quoted abc does not.
    bool number_in_quotes = a.kind != Kind::Truth && a.kind != Kind::Word &&
                            reads_as(refused.as_text(), {PlainTag::Int, PlainTag::Float});
    bool truth_in_quotes = a.kind == Kind::Truth && reads_as(refused.as_text(), {PlainTag::Bool});
    return number_in_quotes || truth_in_quotes ? ", without quotes" : "";
}

}  // namespace

std::string accepted_text(const AcceptedValues& a, const Value& refused) {
    std::string text;
    if (a.kind == AcceptedValues::Kind::Truth) {
        text = "True or False";
    } else if (a.kind == AcceptedValues::Kind::Word) {
        text = one_of(a.words, quoted);
    } else {
        text = numbers_text(a);
        // A numeric argument can take words too, as in: 2.4 to 3.581 V, or "OFF".
        if (!a.words.empty()) text += ", or " + one_of(a.words, quoted);
    }
    return text + kind_hint(a, refused);
}

std::string value_text(const Value& v) {
    if (v.is_none()) return "an empty value";
    if (!v.is_text()) return echoed(v.str());
    const std::string& text = v.as_text();
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as control characters.
    bool controls = std::any_of(text.begin(), text.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (controls || text.find_first_of("\"\\") != std::string::npos) return echoed(v.repr());
    // A text that would read back as a number, a truth value or nothing needs its quotes.
    return echoed(plain_scalar_reads_as_text(text) ? text : "\"" + text + "\"");
}

}  // namespace vyri2c
