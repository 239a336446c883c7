/*
 * Finds out whether the user may read and write a serial device and, if not, words the advice.
 * system_device_access asks the operating system, port_access_fix turns a probe's answer into a
 * remedy, and port_access_note puts the no-permission text before it. The probe is a parameter, so
 * the wording does not depend on the real file system.
 */
#include "vyri2c/bridges/port_access.hpp"

#include <fmt/format.h>

#if !defined(_WIN32)
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

#include "vyri2c/bridges/port_catalogue.hpp"

namespace vyri2c {

namespace {

#if !defined(_WIN32)
// The reentrant lookup, as the ports are listed on a worker thread while a program starts.
std::string group_name(gid_t gid) {
    const long suggested = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    constexpr std::size_t LARGEST_BUFFER = 1 << 20;
    // ERANGE means the buffer was too small, so it doubles until the entry fits or it has reached
    // 1 MiB, ten doublings from 1024. A group without an entry, or another error, gives an empty
    // string.
    for (;;) {
        group entry{};
        group* found = nullptr;
        const int error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < LARGEST_BUFFER) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr ? std::string(found->gr_name) : std::string();
    }
}
#endif

}  // namespace

std::optional<DeviceAccess> system_device_access(const std::string& device_path) {
#if defined(_WIN32)
    (void)device_path;
    return std::nullopt;
#else
    struct stat status {};
    // A path that cannot be examined gives no answer rather than a refusal, and port_access_fix
    // then has no advice.
    if (::stat(device_path.c_str(), &status) != 0) return std::nullopt;
    DeviceAccess result;
    // Only a refusal for want of rights is the user's to fix.
    result.usable = ::access(device_path.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
    if (result.usable) return result;
    result.group = group_name(status.st_gid);
    constexpr mode_t GROUP_READ_WRITE = S_IRGRP | S_IWGRP;
    // Both bits are needed: mode 0660 passes, 0640 does not.
    result.group_usable = (status.st_mode & GROUP_READ_WRITE) == GROUP_READ_WRITE;
    return result;
#endif
}

std::optional<std::string> port_access_fix(const std::string& device_path, const DeviceAccessProbe& probe) {
    const auto access = probe(device_path);
    if (!access || access->usable) return std::nullopt;
    // Joining a group that may not use the device either would change nothing.
    if (!access->group_usable) {
        const auto whose = access->group.empty() ? std::string("its group") : "its group " + access->group;
        return fmt::format("ask the administrator for read and write access (not even {} has them)", whose);
    }
    return fmt::format("add yourself to the group {} and log in again",
                       access->group.empty() ? SERIAL_PORTS_GROUP : access->group);
}

std::optional<std::string> port_access_note(const std::string& port_name, const DeviceAccessProbe& probe) {
    const auto fix = port_access_fix(port_device_path(port_name), probe);
    if (!fix) return std::nullopt;
    return fmt::format("{}: {}", NO_PERMISSION, *fix);
}

}  // namespace vyri2c
