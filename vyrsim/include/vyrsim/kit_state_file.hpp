// The file in which the in-process kit stays powered between connections and programs, and the
// hold one connection has on it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "vyrsim/file_lock.hpp"
#include "vyrsim/kit.hpp"

namespace vyrsim {

// Receives a one-line warning (without the "warning: " prefix).
using Warn = std::function<void(const std::string&)>;

// Writes "warning: " and the text on standard error.
void warn_on_stderr(const std::string& text);

// config_folder("VYR58641") / "simulated_kit_state.txt"; FileError when the folder cannot be made.
std::filesystem::path kit_state_path();

// The lock file beside a state file, held while a connection is open.
std::filesystem::path kit_lock_path(const std::filesystem::path& state_file);

// Where a kit that stays powered between programs keeps its state. The path is asked for at every
// connection, so that a program that only lists the port touches no file.
struct KitStateFile {
    std::function<std::filesystem::path()> path = kit_state_path;
    Warn warn = warn_on_stderr;
};

// The kit for the length of one connection: busy for every other connection meanwhile, in this
// program or another, as a real port is.
class KitStateHold {
public:
    // Takes the lock and gives the kit the saved state, the time since it was saved counting as
    // idle time; without a state file the kit powers up fresh, and with one that cannot be used
    // (damaged, of another format, not a regular file, too large) too, with a warning naming why.
    // Nothing while another connection has the kit; FileError when the lock file cannot be made.
    static std::unique_ptr<KitStateHold> take(Kit& kit, const std::filesystem::path& state_file, Warn warn);

    KitStateHold(const KitStateHold&) = delete;
    KitStateHold& operator=(const KitStateHold&) = delete;
    // Saves the kit's state, replacing the file at once, and removes what saves cut off by a
    // killed program left; a failure is only warned about, since the connection has done its
    // work by then.
    ~KitStateHold();

private:
    KitStateHold(Kit& kit, std::filesystem::path state_file, Warn warn, FileLock lock);
    void load();
    void power_up_fresh(const std::string& reason);

    Kit& kit_;
    std::filesystem::path state_file_;
    Warn warn_;
    FileLock lock_;
};

// Switches the kit off and on: its saved state is removed, so the next connection meets it as at
// power-on. False, changing nothing, while a connection has the kit; FileError when the file
// cannot be removed.
bool power_cycle_kit(const std::filesystem::path& state_file);

}  // namespace vyrsim
