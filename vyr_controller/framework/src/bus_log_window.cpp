/*
 * Shows bus traffic live, lets the user pause, filter and read it, and saves what is shown.
 * Showing the window opens the tap and starts a timer; each tick moves the waiting entries from
 * the tap into the model, from where the filter passes them to the table. Closing stops both, and
 * the rows already taken stay. Rows of the table are rows of the filter, so each use of an entry
 * first maps its row back to the model's.
 */
#include "vyr_controller/framework/bus_log_window.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "bus_log_filter.hpp"
#include "bus_log_model.hpp"
#include "vyri2c/bus_trace/bus_entry_text.hpp"
#include "vyri2c/bus_trace/transfer_text.hpp"
#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

// Often enough to look live, seldom enough that a busy run's entries come in batches.
constexpr int TAKE_INTERVAL_MS = 100;
const FileFilter TEXT_FILES{"Text files", "*.txt"};
const FileFilter JSON_LINES_FILES{"JSON Lines files", "*.jsonl"};

// The description is given twice, as a tooltip for the mouse and as an accessible description for
// assistive technology. The parent owns the button.
QPushButton* button(const char* text, const char* id, const char* description, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(id);
    made->setToolTip(description);
    made->setAccessibleDescription(description);
    return made;
}

// "100 000", as the count of a log of that size reads at a glance.
std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so that a space put in does not shift the places still to come:
    // 1234567 becomes "1234 567" at 4, then "1 234 567" at 1. The position is signed because a
    // number of fewer than three digits starts below zero and must skip the loop.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    return digits;
}

}  // namespace

BusLogWindow::BusLogWindow(std::shared_ptr<vyri2c::BusTap> tap, std::shared_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), tap_(std::move(tap)), dialogs_(std::move(dialogs)) {
    setObjectName("BUS_LOG_WINDOW");
    setWindowTitle("Bus log");
    auto* layout = new QVBoxLayout(this);

    auto* note = new QLabel(
        "Every frame that the window's connections to the kit send and receive while this log is open, "
        "with its meaning. Times count from the opening of each connection.",
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* controls = new QHBoxLayout;
    pause_button_ = button("Pause", "BUS_LOG_PAUSE",
                           "Holds the table still; what comes meanwhile is shown on resuming (the newest 100 000)",
                           this);
    pause_button_->setCheckable(true);
    follow_box_ = new QCheckBox("Follow", this);
    follow_box_->setObjectName("BUS_LOG_FOLLOW");
    follow_box_->setToolTip("Keeps the newest entry in view");
    follow_box_->setChecked(true);
    auto* filter_label = new QLabel("Register", this);
    filter_edit_ = new QLineEdit(this);
    filter_edit_->setObjectName("BUS_LOG_FILTER");
    filter_edit_->setAccessibleName("Register");
    filter_edit_->setPlaceholderText("name, e.g. VOVDIS");
    filter_edit_->setClearButtonEnabled(true);
    filter_edit_->setToolTip("Shows only the entries that name a register beginning with this text");
    filter_label->setBuddy(filter_edit_);
    auto* clear_button = button("Clear", "BUS_LOG_CLEAR", "Empties the log", this);
    auto* save_text = button("Save as text...", "BUS_LOG_SAVE_TEXT", "Saves the entries shown, one line each", this);
    auto* save_json = button("Save as JSONL...", "BUS_LOG_SAVE_JSONL",
                             "Saves the entries shown, one JSON object a line", this);
    controls->addWidget(pause_button_);
    controls->addWidget(follow_box_);
    controls->addSpacing(12);
    controls->addWidget(filter_label);
    controls->addWidget(filter_edit_);
    controls->addStretch(1);
    controls->addWidget(clear_button);
    controls->addWidget(save_text);
    controls->addWidget(save_json);
    layout->addLayout(controls);

    model_ = new BusLogModel(CAPACITY, this);
    filter_ = new BusLogFilter(*model_, this);
    table_ = new QTableView(this);
    table_->setObjectName("BUS_LOG_TABLE");
    table_->setAccessibleName("Bus log");
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    // Fixed heights and widths: sizing to the contents would visit every one of 100 000 rows.
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    auto* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // Column widths and the window's width are counted in digits of the window's font, so they
    // grow with it.
    const int digit = fontMetrics().horizontalAdvance('0');
    table_->setColumnWidth(BusLogModel::TIME, 12 * digit);
    table_->setColumnWidth(BusLogModel::DIRECTION, 12 * digit);
    table_->setColumnWidth(BusLogModel::BYTES, 36 * digit);
    table_->setTextElideMode(Qt::ElideRight);
    layout->addWidget(table_, 1);

    detail_ = new QPlainTextEdit(this);
    detail_->setObjectName("BUS_LOG_DETAIL");
    detail_->setAccessibleName("Selected entry");
    detail_->setReadOnly(true);
    detail_->setPlaceholderText("Select an entry to read it whole here.");
    detail_->setFixedHeight(7 * fontMetrics().lineSpacing() + 10);
    layout->addWidget(detail_);
    // Connected only after setModel, which gives the table a new selection model; a connection to
    // an earlier one would hear nothing of this table's rows.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { show_detail(current); });

    count_label_ = new QLabel(this);
    count_label_->setObjectName("BUS_LOG_COUNT");
    layout->addWidget(count_label_);

    // Only set up here; showEvent starts it, so a window that was never shown takes nothing.
    timer_ = new QTimer(this);
    timer_->setInterval(TAKE_INTERVAL_MS);
    connect(timer_, &QTimer::timeout, this, [this] { take_entries(); });
    // Resuming takes at once what waited in the tap, rather than at the next tick.
    connect(pause_button_, &QPushButton::toggled, this, [this](bool paused) {
        pause_button_->setText(paused ? "Resume" : "Pause");
        if (!paused) take_entries();
    });
    // The label tells shown rows from held ones, so it has to follow the filter as well as the
    // log.
    connect(filter_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->set_register(text);
        update_count();
    });
    connect(clear_button, &QPushButton::clicked, this, [this] { clear(); });
    connect(save_text, &QPushButton::clicked, this, [this] { save(false); });
    connect(save_json, &QPushButton::clicked, this, [this] { save(true); });

    update_count();
    resize(120 * digit, 640);
}

// The tap is shared and can outlive the window, which may also be destroyed without a close event;
// closing it here ends the recording in both cases.
BusLogWindow::~BusLogWindow() { tap_->close(); }

// Qt sends this event also when a minimised window is restored, so it can come without a close
// before it.
void BusLogWindow::showEvent(QShowEvent* event) {
    tap_->open();
    timer_->start();
    QWidget::showEvent(event);
}

void BusLogWindow::closeEvent(QCloseEvent* event) {
    // What is shown stays for the next opening; nothing more is recorded meanwhile.
    timer_->stop();
    tap_->close();
    QWidget::closeEvent(event);
}

void BusLogWindow::take_entries() {
    // While paused, the entries are left in the tap and the table does not move.
    if (pause_button_->isChecked()) return;
    auto taken = tap_->take();
    // A batch with losses alone still goes on, so that the count label reports them.
    if (taken.entries.empty() && taken.dropped == 0) return;
    model_->append(std::move(taken.entries), taken.dropped);
    update_count();
    // Last, when the new rows are in the table; earlier it would stop at the old end.
    if (follow_box_->isChecked()) table_->scrollToBottom();
}

// What waits in the tap is taken and thrown away first, or the next tick would put entries from
// before the clear into the emptied table. The detail is emptied by hand because a model reset
// drops the current row without a signal from the selection model.
void BusLogWindow::clear() {
    tap_->take();
    model_->clear();
    detail_->clear();
    update_count();
}

// The index belongs to the filter: its row 0 may be row 57 of the log, and reading the log at 0
// would show another entry. An invalid index means that no row is current, and the detail is
// emptied.
void BusLogWindow::show_detail(const QModelIndex& current) {
    if (!current.isValid()) return detail_->clear();
    const auto& entry = model_->entry(filter_->mapToSource(current).row());
    detail_->setPlainText(QString::fromStdString(
        fmt::format("{:.3f} ms  {} {}\n{}\n{}", entry.time_ms, vyri2c::direction_symbol(entry.direction),
                    vyri2c::direction_name(entry.direction), vyri2c::hex_bytes(entry.bytes), entry.meaning)));
}

void BusLogWindow::update_count() {
    // Equal numbers give the short form, also when a filter is set and every row passes it. With
    // 12 rows shown of 1500 the text begins "12 of 1 500 entries name the register".
    const auto shown = static_cast<std::size_t>(filter_->rowCount());
    const auto held = static_cast<std::size_t>(model_->rowCount());
    std::string text = shown == held ? fmt::format("{} entries", grouped(held))
                                     : fmt::format("{} of {} entries name the register", grouped(shown), grouped(held));
    // Covers both the rows pushed out of the model and the losses reported by the tap, since the
    // last clear.
    if (model_->dropped() > 0)
        text += fmt::format("; {} older entries dropped: the log keeps the last {}", grouped(model_->dropped()),
                            grouped(model_->capacity()));
    count_label_->setText(QString::fromStdString(text + "."));
}

void BusLogWindow::save(bool json) {
    const auto file = json ? dialogs_->ask_save_file(std::filesystem::current_path(), ".jsonl", JSON_LINES_FILES)
                           : dialogs_->ask_save_file(std::filesystem::current_path(), ".txt", TEXT_FILES);
    // No file chosen: nothing is written and no box appears.
    if (!file) return;
    std::string content;
    // Goes through the filter's rows in their order, so hidden entries are left out; with no row
    // shown, the content is empty and is still written.
    for (int row = 0; row < filter_->rowCount(); ++row) {
        const auto& entry = model_->entry(filter_->mapToSource(filter_->index(row, 0)).row());
        content += (json ? vyri2c::entry_json(entry) : vyri2c::entry_line(entry)) + "\n";
    }
    // A file that cannot be written is told in a box, and the log stays as it is for another try.
    // Other exceptions pass on to the caller.
    try {
        vyri2c::replace_file_content(*file, content);
    } catch (const vyri2c::FileError& e) {
        dialogs_->show_error("Error", "The bus log could not be saved: " + vyri2c::describe(e));
    }
}

}  // namespace vyr_framework
