// Value variables of the controls, with change notifications that every interlock relies on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vyr_framework {

// Every set notifies the handlers, also when the value does not change. While the handlers of a
// variable run, setting that same variable again notifies nobody; other variables still notify.
class Variable {
public:
    // Arguments: the variable's name, an index and a mode ("", "write" for a set).
    using Handler = std::function<void(const std::string& variable_id, const std::string& index,
                                       const std::string& mode)>;

    Variable();
    virtual ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // Unique within the program: "VAR1", "VAR2", ...
    const std::string& name() const { return name_; }
    void trace_add(Handler handler);
    // The widget showing the variable follows every set, also one made inside a handler.
    void bind_view(std::function<void()> refresh);

protected:
    void changed();

private:
    std::string name_;
    std::vector<Handler> handlers_;
    std::vector<std::function<void()>> views_;
    bool notifying_ = false;
};

class StringVar final : public Variable {
public:
    explicit StringVar(std::string value = {}) : value_(std::move(value)) {}
    const std::string& get() const { return value_; }
    void set(std::string value);

private:
    std::string value_;
};

class BoolVar final : public Variable {
public:
    explicit BoolVar(bool value = false) : value_(value) {}
    bool get() const { return value_; }
    void set(bool value);

private:
    bool value_;
};

}  // namespace vyr_framework
