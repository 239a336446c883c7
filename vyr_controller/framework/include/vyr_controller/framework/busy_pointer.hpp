// The busy pointer over the whole application while the kit is being talked to.
#pragma once

namespace vyr_framework {

// A transfer blocks the window for up to the bridge's time-out; the pointer says it is working,
// not frozen. Restored when the scope ends, also through an exception.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace vyr_framework
