// The charts window's widgets laid out and wired to the view.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "plots_window_parts.hpp"

namespace vyr_plots {

// Creates the window's controls, charts and panels and ties their signals to the view. The build
// step for the controls has to run first, because the threshold boxes need the storage chart and
// the check box row, and the connecting step dereferences the charts and panels. Starting states
// are set before the signals are connected, so setting them up triggers no redraw. Later input
// changes the time window, the pointer or the markers first and then asks for a redraw or new
// statistics, at once or through a single-shot timer.
QCheckBox* labelled_check_box(const QString& text, const QString& id, const QString& help, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(id);
    box->setAccessibleName(text);
    box->setAccessibleDescription(help);
    return box;
}

void PlotsWindow::Parts::build_controls() {
    auto* root = new QVBoxLayout(&window);
    auto* controls = new QHBoxLayout;
    auto* span_label = new QLabel(QStringLiteral("Span"), &window);
    span = new QComboBox(&window);
    span->setObjectName(QStringLiteral("PLOT_SPAN"));
    span->setAccessibleName(span_label->text());
    span->setAccessibleDescription(QStringLiteral("How much of the run the charts show"));
    using Choice = std::pair<const char*, SpanChoice>;
    // Each entry carries its SpanChoice as item data, and the rest of the code finds entries by
    // that value, so their order and wording can change freely.
    for (const auto& [text, choice] : {Choice{"1 min", SpanChoice::MINUTE}, Choice{"10 min", SpanChoice::TEN_MINUTES},
                                       Choice{"1 h", SpanChoice::HOUR}, Choice{"All", SpanChoice::ALL}})
        span->addItem(QString::fromLatin1(text), static_cast<int>(choice));
    span->setCurrentIndex(span->findData(static_cast<int>(time_window.choice())));
    span_label->setBuddy(span);
    follow = labelled_check_box(QStringLiteral("Follow the latest point"), QStringLiteral("PLOT_FOLLOW"),
                                QStringLiteral("Cleared, the charts stay where they are while the run goes on"),
                                &window);
    // Ticked before connect_controls(), so this does not reach the handler that calls
    // time_window.follow() and redraws.
    follow->setChecked(true);
    log_axis = labelled_check_box(QStringLiteral("Logarithmic power axis"), QStringLiteral("POWER_LOG_AXIS"),
                                  QStringLiteral("A logarithmic axis leaves zeros and negative values out"), &window);
    export_button = new QPushButton(QStringLiteral("Export..."), &window);
    export_button->setObjectName(QStringLiteral("PLOT_EXPORT"));
    export_button->setAccessibleName(export_button->text());
    export_button->setAccessibleDescription(QStringLiteral("Saves the charts as a PNG or SVG picture"));
    controls->addWidget(span_label);
    controls->addWidget(span);
    controls->addSpacing(16);
    controls->addWidget(follow);
    controls->addSpacing(16);
    controls->addWidget(log_axis);
    controls->addStretch(1);
    controls->addWidget(export_button);
    root->addLayout(controls);

    auto* middle = new QHBoxLayout;
    auto* charts = new QVBoxLayout;
    charts->setSpacing(0);
    power = std::make_unique<ChartPane>(QStringLiteral("POWER_CHART"), QStringLiteral("Power"), QStringLiteral("W"),
                                        true, &window);
    storage = std::make_unique<ChartPane>(QStringLiteral("STORAGE_CHART"), QStringLiteral("Storage voltage"),
                                          QStringLiteral("V"), false, &window);
    temperature = std::make_unique<ChartPane>(QStringLiteral("TEMPERATURE_CHART"), QStringLiteral("Temperature"),
                                              QStringLiteral("°C"), false, &window);
    temperature->set_legend_shown(false);
    // The stretches divide the height 3 to 2 to 2: of 700 pixels shared out by stretch alone,
    // power gets 300 and the others 200 each. With the temperature chart hidden, its share goes to
    // the other two, 420 and 280.
    charts->addWidget(power->view(), 3);
    charts->addWidget(storage->view(), 2);
    charts->addWidget(temperature->view(), 2);
    scroll = new QScrollBar(Qt::Horizontal, &window);
    scroll->setObjectName(QStringLiteral("PLOT_SCROLL"));
    scroll->setAccessibleName(QStringLiteral("Scroll through the run"));
    charts->addWidget(scroll);
    marker_panel = new MarkerPanel(&window);
    charts->addSpacing(6);
    charts->addWidget(marker_panel);
    // Only the charts' column has a stretch here, so a wider window gives its extra width to the
    // charts and not to the figures.
    middle->addLayout(charts, 1);
    auto* figures = new QVBoxLayout;
    ledger = new LedgerPanel(&window);
    figures->addWidget(ledger);
    autonomy = new AutonomyPanel(&window);
    // The width is read once, so the ledger has to exist by now, and a later change of its width
    // would not carry over to this panel.
    autonomy->setFixedWidth(ledger->width());
    figures->addWidget(autonomy);
    figures->addStretch(1);
    middle->addLayout(figures);
    root->addLayout(middle, 1);

    // As high as its check boxes before they come, so that the charts keep their height.
    auto* series_bar = new QWidget(&window);
    // The measured box is a temporary; it leaves the window's children again at the end of this
    // statement.
    series_bar->setMinimumHeight(QCheckBox(QStringLiteral("STO"), &window).sizeHint().height());
    series_row = new QHBoxLayout(series_bar);
    series_row->setContentsMargins(0, 0, 0, 0);
    series_row->addWidget(new QLabel(QStringLiteral("Show:"), series_bar));
    // The row keeps its label at index 0 and this stretch last. Both places that insert check
    // boxes count on that.
    series_row->addStretch(1);
    root->addWidget(series_bar);
    readout = new QLabel(POINTER_HINT, &window);
    readout->setObjectName(QStringLiteral("PLOT_READOUT"));
    readout->setAccessibleName(QStringLiteral("Values under the pointer"));
    readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(readout);
}

// The boxes are made once and stay for the window's life, while add_threshold_lines() replaces the
// lines they switch. They stay hidden here because no line exists yet.
void PlotsWindow::Parts::build_threshold_boxes() {
    for (std::size_t i = 0; i < THRESHOLD_COUNT; ++i) {
        Channel& channel = threshold_lines[i];
        channel.name = QString::fromLatin1(threshold_looks()[i].id);
        channel.unit = QStringLiteral("V");
        channel.pane = storage.get();
        channel.box = labelled_check_box(channel.name, QStringLiteral("SHOW_") + channel.name,
                                         QStringLiteral("The storage threshold as the run's configuration sets it"),
                                         series_row->parentWidget());
        channel.box->setIcon(swatch(threshold_pen(threshold_looks()[i].colour)));
        // Must come before the connection below: the handler dereferences the line, which is still
        // null at this point.
        channel.box->setChecked(true);
        channel.box->setVisible(false);
        // After the series' boxes, which come and go with the mode, before the stretch.
        series_row->insertWidget(series_row->count() - 1, channel.box);
        // The handler captures the index and looks the line up at each toggle, since a line
        // pointer captured here would go stale when the lines are replaced.
        QObject::connect(channel.box, &QCheckBox::toggled, &window, [this, i](bool on) {
            threshold_lines[i].line->lines->set_shown(on);
            redraw();
        });
    }
}

// Runs once, after the widgets exist. The chart callbacks capture bare chart pointers, so the
// panes must not be replaced while their views can still call back.
void PlotsWindow::Parts::connect_controls() {
    redraw_timer.setSingleShot(true);
    QObject::connect(&redraw_timer, &QTimer::timeout, &window, [this] { redraw(); });
    for (ChartPane* chart : {power.get(), storage.get(), temperature.get()}) {
        chart->on_resized = [this] { schedule_redraw(); };
        chart->view()->on_pointer_moved = [this, chart](double x) {
            // The position is kept as x and not as a time, so that each redraw can work out anew
            // which time lies under a resting pointer when the charts move on.
            pointer = std::pair{chart, x};
            redraw_pointer();
        };
        chart->view()->on_pointer_left = [this] {
            pointer.reset();
            redraw_pointer();
        };
        chart->view()->on_pressed = [this, chart](double x) { press_marker(*chart, x); };
        chart->view()->on_dragged = [this, chart](double x) { drag_marker(*chart, x); };
        // Letting go only ends the drag; the marker stays where the last move put it.
        chart->view()->on_released = [this] { dragged.reset(); };
    }
    // Either key removes both markers at once, just as the marker panel's own clear request does.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Escape}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, [this] { clear_markers(); });
    }
    marker_panel->on_clear = [this] { clear_markers(); };
    marker_panel->on_copy = [this] { copy_marker_table(); };
    // Only the autonomy panel goes stale here: the table between the markers uses neither the
    // panel's settings nor the ledger's capacitance.
    autonomy->on_changed = [this] { statistics_changed(false, true); };
    ledger->on_capacitance_changed = [this] { statistics_changed(false, true); };
    statistics_timer.setSingleShot(true);
    QObject::connect(&statistics_timer, &QTimer::timeout, &window, [this] { update_statistics(); });
    // The user's choice; the window shows its own changes with the box's signals blocked. Choosing
    // the span already shown counts too: "All" then holds when the run gets long.
    const auto choose_span = [this] {
        // The choice is stored before the redraw, because redraw() takes the visible range from
        // time_window.
        time_window.set_choice(static_cast<SpanChoice>(span->currentData().toInt()), data_extent());
        redraw();
    };
    QObject::connect(span, &QComboBox::currentIndexChanged, &window, choose_span);
    QObject::connect(span, &QComboBox::activated, &window, choose_span);
    QObject::connect(follow, &QCheckBox::toggled, &window, [this](bool on) {
        if (on)
            time_window.follow();
        else
            time_window.pause();
        redraw();
    });
    QObject::connect(log_axis, &QCheckBox::toggled, &window, [this](bool on) {
        power->set_log_axis(on);
        redraw();
    });
    // Only a user's move: the redraw sets the bar with its signals blocked.
    QObject::connect(scroll, &QScrollBar::valueChanged, &window, [this](int value) {
        // The divisor is a double, so tenths survive: a bar value of 125 scrolls to 12.5 s.
        time_window.scroll_to(value / SCROLL_STEPS_PER_S);
        // Unblocked, clearing the box would run its handler, which calls pause() and redraws at
        // once. Dragging the bar should go through the throttled redraw below instead.
        const QSignalBlocker blocker(follow);
        follow->setChecked(false);
        schedule_redraw();
    });
    QObject::connect(export_button, &QPushButton::clicked, &window, [this] { export_to_file(); });
}

}  // namespace vyr_plots
