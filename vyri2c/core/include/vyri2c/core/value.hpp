// Dynamically typed value of configurations, encoder arguments and decoder results.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vyri2c {

class Value;
struct MapEntry;
using List = std::vector<Value>;
using Map = std::vector<MapEntry>;

class Value {
public:
    enum class Kind { None, Bool, Int, Float, Text, Sequence, Mapping };

    // Defined below MapEntry: clang with libstdc++ needs it complete for the constructors.
    Value();
    Value(std::nullptr_t);
    Value(bool b);
    Value(int i);
    Value(long i);
    Value(long long i);
    Value(unsigned i);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(List l);
    Value(Map m);

    // Lists and mappings are built by name, so that Value{x} is always x itself and never a
    // one-element list: Value::list(0.113, "MPPT", true), Value::map({{"A", 1}, {"B", "x"}}).
    template <typename... T>
    static Value list(T&&... items);
    static Value map(std::initializer_list<MapEntry> entries);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_none() const { return kind() == Kind::None; }
    bool is_bool() const { return kind() == Kind::Bool; }
    // Integer kind only: a truth value or a whole float is not an integer.
    bool is_int() const { return kind() == Kind::Int; }
    bool is_float() const { return kind() == Kind::Float; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_list() const { return kind() == Kind::Sequence; }
    bool is_map() const { return kind() == Kind::Mapping; }

    // Accessors fail with AssertionError on a value of another kind.
    bool as_bool() const;
    std::int64_t as_int() const;
    double as_float() const;
    // An integer, a float or a truth value as a double.
    double as_number() const;
    const std::string& as_text() const;
    const List& as_list() const;
    List& as_list();
    const Map& as_map() const;
    Map& as_map();

    // Mapping lookup by text key; nullptr when absent or not a mapping.
    const Value* find(std::string_view key) const;

    // Numbers (and truth values) compare by value, so 15 == 15.0; texts exactly.
    friend bool operator==(const Value& a, const Value& b);

    // The program's text form: True/False, None, shortest round-trip floats,
    // lists and mappings with quoted texts.
    std::string repr() const;
    // As repr(), but a text stands bare.
    std::string str() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map> data_;
};

struct MapEntry {
    Value key;
    Value value;
    friend bool operator==(const MapEntry&, const MapEntry&) = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(int i) : data_(std::int64_t{i}) {}
inline Value::Value(long i) : data_(std::int64_t{i}) {}
inline Value::Value(long long i) : data_(std::int64_t{i}) {}
inline Value::Value(unsigned i) : data_(std::int64_t{i}) {}
inline Value::Value(double d) : data_(d) {}
inline Value::Value(const char* s) : data_(std::string(s)) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(std::string_view s) : data_(std::string(s)) {}
inline Value::Value(List l) : data_(std::move(l)) {}
inline Value::Value(Map m) : data_(std::move(m)) {}

template <typename... T>
Value Value::list(T&&... items) {
    return Value(List{Value(std::forward<T>(items))...});
}
inline Value Value::map(std::initializer_list<MapEntry> entries) { return Value(Map(entries)); }

// Shortest decimal text that reads back as d, always with a fractional part or an exponent.
std::string float_repr(double d);

// Position of the first element equal to v, or -1.
std::ptrdiff_t index_of(const List& list, const Value& v);

}  // namespace vyri2c
