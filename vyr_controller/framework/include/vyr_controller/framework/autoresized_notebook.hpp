// A notebook that takes the requested size of its selected page, growing and shrinking with it.
#pragma once

#include <QTabWidget>

namespace vyr_framework {

class AutoresizedNotebook final : public QTabWidget {
public:
    explicit AutoresizedNotebook(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size hints already hold the height the selected page needs at its width; QTabWidget's
    // height for a width is that of its tallest page, selected or not.
    bool hasHeightForWidth() const override { return false; }
    // Asks the window to fit the selected page again.
    void fit_selected_page();

private:
    QSize size_for(QSize page) const;
};

}  // namespace vyr_framework
