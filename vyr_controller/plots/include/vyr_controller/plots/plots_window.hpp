// The charts window of the monitoring tab: a run's powers and storage voltage over time with the
// energy ledger, live while the run goes on, or a data log replayed read-only.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "vyr_controller/framework/dialogs.hpp"
#include "vyr_controller/plots/marker_pair.hpp"
#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyr_controller/plots/time_window.hpp"
#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/run_series.hpp"
#include "vyr_monitoring/run_summary.hpp"

namespace vyr_plots {

// A top-level, resizable window of its own, since the main window keeps its fitted size. It
// shows one thing at a time:
//
// - a live run: start_run() when the run starts (the window forgets what it showed), then after
//   every interrupt pass add_pass() with the pass's time and values and the ledger's summary, and
//   end_run() when the run ends (the charts keep the run until the next start). The window owns
//   the run's series; the caller keeps only its EnergyLedger. Thresholds come separately, through
//   set_storage_thresholds() after start_run() (storage_thresholds() decodes them from the run's
//   register backup).
// - a replayed data log: show_replay() with what read_data_log() returned and the file's name;
//   best in a window of its own, so that a run's live window goes on. The caller reads the file
//   and shows its FormatError or FileError.
//
// Passes are cheap: the charts redraw at most every REDRAW_INTERVAL_MS, at one point per pixel
// column from each series' pyramid, whatever the number of passes in between.
//
// Markers A and B, placed by clicks on the charts, measure the run between them from its exact
// per-window data in a table under the charts (Copy puts it on the clipboard as tab-separated
// cells); an autonomy panel beside the ledger tells how soon the storage is full or the load
// disconnects at the net power of a span. Both are figured out again a few times a second at most,
// and only when the markers, the data in their span or the panel's choices changed.
class PlotsWindow : public QWidget {
public:
    static constexpr int REDRAW_INTERVAL_MS = 100;
    // The markers' table and the autonomy panel are figured out at most this often, or less
    // often when that takes long (a day between the markers), so that the charts stay fluid.
    static constexpr int STATISTICS_INTERVAL_MS = 250;

    // The dialogs seam serves the export's file dialog and error box.
    explicit PlotsWindow(std::shared_ptr<vyr_framework::Dialogs> dialogs, QWidget* parent = nullptr);
    ~PlotsWindow() override;

    void start_run();
    // t: seconds since the run started on its monotonic clock, never going back (not the energy
    // time base, which an energy reset moves back: a time that goes back is an AssertionError);
    // values in RunChannel order, W and V; a value that is not finite breaks its series there. The
    // ledger panel shows summary, with the window's own capacitance entry. A pass whose window the
    // chip's monitor flagged is marked on the power chart. AssertionError outside a run.
    void add_pass(double t, const std::array<double, vyr_monitoring::RUN_CHANNEL_COUNT>& values,
                  const vyr_monitoring::RunSummary& summary, bool monitor_error = false);
    void end_run();
    bool running() const;

    // Horizontal lines on the storage chart, and the autonomy panel's VOVCH and VOVDIS; none
    // removes them.
    void set_storage_thresholds(std::optional<StorageThresholds> thresholds);

    // The log's sources, their total, the load, the storage voltage and the temperature, with
    // the ledger its segments support (no charger: a log has none); file names the window. The
    // storage thresholds come from the log's B_config.txt beside it, when it is there.
    void show_replay(vyr_monitoring::ReplayedLog log, const std::filesystem::path& file);
    bool replaying() const;

    // The storage capacitance entry of the ledger, for the caller to keep between sessions.
    std::optional<double> storage_capacitance() const;
    void set_storage_capacitance(std::optional<double> farads);

    // The time span the charts show now.
    TimeRange visible_range() const;
    // "t = 12.3 s", then each shown series' name and its value at t, as the pointer shows them.
    QString readout_text(double t) const;
    // Draws the visible span now rather than at the next throttled redraw.
    void redraw();
    // Redraws so far, for tests and the benchmark to see the throttle at work.
    int redraw_count() const;

    MarkerPair markers() const;
    // How often the markers' table and the autonomy panel were figured out, as redraw_count().
    int statistics_count() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vyr_plots
