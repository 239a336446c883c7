// What an encoder argument or a configuration key accepts, told to the user in one phrase.
#pragma once

#include <optional>
#include <string>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

struct AcceptedValues {
    // The kind of value that the encoder's check asks for.
    enum class Kind {
        Truth,    // True or False
        Integer,  // a number written without a decimal point
        Float,    // a number written with a decimal point
        Number,   // either, compared by value (15 and 15.0 alike)
        Word,     // texts only
    };
    Kind kind = Kind::Number;
    // The numbers accepted, when they are a list; otherwise the range, either end open, in which
    // the nearest table entry is taken.
    List numbers;
    std::optional<Value> lowest;
    std::optional<Value> highest;
    // Without a list or a range: whether only numbers above zero make sense.
    bool positive = false;
    // Texts accepted besides the numbers.
    List words;
    std::string unit;
};

// "2.4 to 3.581 V", "35, 50 or 65 %, or "ZMPP"", "True or False", "a number (K)"; followed by
// what the refused value lacks when its kind is wrong (", with a decimal point").
std::string accepted_text(const AcceptedValues& accepted, const Value& refused);

// A value as the user wrote it: texts bare unless quotes are needed to read them back as text;
// echoed, so that a long one is cut.
std::string value_text(const Value& v);

}  // namespace vyri2c
