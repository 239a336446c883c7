// Whether this user may open a serial port's device file, and what to do about it when not.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vyri2c {

// How port lists mark a port that this user may not open.
inline constexpr const char* NO_PERMISSION = "no permission";
// The group that owns the serial ports on Debian: named when the system does not know a port's own.
inline constexpr const char* SERIAL_PORTS_GROUP = "dialout";

// What the system tells of a device file.
struct DeviceAccess {
    bool usable = true;  // this user may read and write it
    std::string group;  // the name of the group that owns it; empty when the system does not know it
    bool group_usable = true;  // members of that group may read and write it
};

// The device file's access, or nothing when there is no such file (a simulated kit's name, say).
using DeviceAccessProbe = std::function<std::optional<DeviceAccess>(const std::string& device_path)>;

// access(2) for reading and writing, stat(2) and the group database; nothing on Windows, whose
// ports are no files.
std::optional<DeviceAccess> system_device_access(const std::string& device_path);

// "add yourself to the group dialout and log in again" when this user may not open the device;
// nothing when they may or it is no file.
std::optional<std::string> port_access_fix(const std::string& device_path,
                                           const DeviceAccessProbe& probe = system_device_access);

// "no permission: " and the fix, for a port as lists name it ("ttyUSB0"); nothing when it opens.
std::optional<std::string> port_access_note(const std::string& port_name,
                                            const DeviceAccessProbe& probe = system_device_access);

}  // namespace vyri2c
