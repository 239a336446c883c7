#include "vyr_controller/framework/variables.hpp"

#include <atomic>

namespace vyr_framework {

namespace {

std::atomic<unsigned long> variables_made{0};

// Clears the flag when the handlers return or throw.
class NotifyingScope {
public:
    explicit NotifyingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~NotifyingScope() { flag_ = false; }
    NotifyingScope(const NotifyingScope&) = delete;
    NotifyingScope& operator=(const NotifyingScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

Variable::Variable() : name_("VAR" + std::to_string(++variables_made)) {}

void Variable::trace_add(Handler handler) { handlers_.push_back(std::move(handler)); }

void Variable::bind_view(std::function<void()> refresh) { views_.push_back(std::move(refresh)); }

void Variable::changed() {
    for (const auto& refresh : views_) refresh();
    if (notifying_) return;
    NotifyingScope scope(notifying_);
    // A handler may add handlers; those added now wait for the next set.
    const auto handlers = handlers_;
    for (const auto& handler : handlers) handler(name_, "", "write");
}

void StringVar::set(std::string value) {
    value_ = std::move(value);
    changed();
}

void BoolVar::set(bool value) {
    value_ = value;
    changed();
}

}  // namespace vyr_framework
