/*
 * Carries the simulated kit's state from one program to the next through a file. A KitStateHold
 * takes the lock, loads the state into the kit, and writes it back when it is destroyed. The lock
 * is a member, so it is released after the destructor has saved, and the next program finds the
 * finished file. The kit must outlive its hold.
 */
#include "vyrsim/kit_state_file.hpp"

#include <chrono>
#include <iostream>
#include <system_error>
#include <utility>

#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/config_folder.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyrsim/kit_state_text.hpp"
#include "vyrsim/small_file.hpp"

namespace vyrsim {

namespace {

// A state takes about 1.4 KB; this leaves room for other line ends and added comments, and is
// still read in an instant by every program that opens the kit.
constexpr std::size_t MAX_STATE_FILE_BYTES = 32 * 1024;

bool is_a_folder(const std::filesystem::path& path) {
    std::error_code ignored;
    // The link itself is examined, not its target, and a path that cannot be examined counts as no
    // folder.
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored));
}

}  // namespace

void warn_on_stderr(const std::string& text) { std::cerr << "warning: " << text << "\n"; }

std::filesystem::path kit_state_path() { return vyri2c::config_folder("VYR58641") / "simulated_kit_state.txt"; }

std::filesystem::path kit_lock_path(const std::filesystem::path& state_file) {
    // The lock has its own file because saving replaces the state file, and a lock on the replaced
    // file would not guard the new one.
    return std::filesystem::path(state_file).replace_extension(".lock");
}

std::unique_ptr<KitStateHold> KitStateHold::take(Kit& kit, const std::filesystem::path& state_file, Warn warn) {
    auto lock = FileLock::try_lock(kit_lock_path(state_file));
    // Another holder has the kit. Nothing has been read or changed yet, so the caller's kit stays
    // as it was.
    if (!lock) return nullptr;
    std::unique_ptr<KitStateHold> hold(new KitStateHold(kit, state_file, std::move(warn), std::move(*lock)));
    hold->load();
    return hold;
}

KitStateHold::KitStateHold(Kit& kit, std::filesystem::path state_file, Warn warn, FileLock lock)
    : kit_(kit), state_file_(std::move(state_file)), warn_(std::move(warn)), lock_(std::move(lock)) {}

void KitStateHold::load() {
    try {
        const auto text = read_small_file(state_file_, MAX_STATE_FILE_BYTES);
        // A missing file is the normal first start, so there is no warning. A file that is there
        // but cannot be used does give one.
        if (!text) {
            kit_.power_up();
            return;
        }
        const SavedKitState saved = parse_kit_state(*text);
        // Wall-clock time is used because steady clock readings need not be comparable between
        // programs.
        kit_.restore(saved.kit, std::chrono::system_clock::now() - saved.saved_at);
    } catch (const vyri2c::FormatError& e) {
        power_up_fresh(vyri2c::path_text(state_file_) + ": " + e.what());
    } catch (const vyri2c::FileError& e) {
        power_up_fresh(e.what());
    }
}

void KitStateHold::power_up_fresh(const std::string& reason) {
    warn_("the simulated kit's saved state cannot be used (" + reason + "); the kit powers up fresh");
    kit_.power_up();
}

// A destructor must not let an exception out, so a failed save becomes a warning.
KitStateHold::~KitStateHold() {
    try {
        vyri2c::replace_file_content(state_file_, kit_state_text({kit_.state(), std::chrono::system_clock::now()}));
    } catch (const vyri2c::FileError& e) {
        // Renaming over a folder fails with a reason that does not name it.
        const std::string reason =
            is_a_folder(state_file_) ? vyri2c::path_text(state_file_) + " is a directory" : e.what();
        warn_("the simulated kit's state was not saved: " + reason);
    }
}

bool power_cycle_kit(const std::filesystem::path& state_file) {
    const auto lock = FileLock::try_lock(kit_lock_path(state_file));
    // A running holder would write its state back when it ends and undo the removal, so nothing is
    // removed while the lock is taken.
    if (!lock) return false;
    std::error_code error;
    // Removing a file that does not exist is no error, so a kit that is already off also gives
    // true.
    std::filesystem::remove(state_file, error);
    if (error) throw vyri2c::FileError("cannot remove " + state_file.string() + ": " + error.message());
    return true;
}

}  // namespace vyrsim
