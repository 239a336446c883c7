/*
 * Builds nested tab pages from configuration. tab_main_frame makes a padded container, build_pages
 * adds an inner tab widget with one page per configured entry, and page_of finds the page that a
 * frame names as its parent. build_pages needs a container with a grid layout, such as
 * tab_main_frame makes.
 */
#include "vyr_controller/framework/tab_pages.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QWidget* tab_main_frame(QWidget* notebook, const Constants& constants) {
    auto* main_frame = new QWidget(notebook);
    auto* grid = new QGridLayout(main_frame);
    grid->setContentsMargins(constants.TOP_FRAME_PAD_X, constants.TOP_FRAME_PAD_Y, constants.TOP_FRAME_PAD_X,
                             constants.TOP_FRAME_PAD_Y);
    grid->setColumnStretch(0, 1);
    return main_frame;
}

std::map<std::string, QWidget*> build_pages(QWidget& main_frame, const vyri2c::Value& top_frames, int grid_row) {
    auto* inner = new QTabWidget(&main_frame);
    static_cast<QGridLayout*>(main_frame.layout())->addWidget(inner, grid_row, 0, Qt::AlignTop | Qt::AlignLeft);
    // The map only borrows the pages: main_frame owns them through Qt's parent links, so the
    // pointers must not be used after it is gone.
    std::map<std::string, QWidget*> pages;
    for (const auto& [key, entry] : top_frames.as_map()) {
        auto* page = new QWidget(inner);
        page->setObjectName(qt(key.str()));
        auto* grid = new QGridLayout(page);
        // A tab text's "&" would mark a shortcut key instead of showing ("Sources & Boosts").
        inner->addTab(page, qt(entry.find("tab_title")->str()).replace('&', "&&"));
        if (const vyri2c::Value* title = entry.find("title"); title && !title->is_none())
            grid->addWidget(new QLabel(qt(title->str()), page), 0, 0);
        pages[key.str()] = page;
    }
    return pages;
}

QWidget* page_of(const std::map<std::string, QWidget*>& pages, const vyri2c::Value& frame_config) {
    const vyri2c::Value* parent = frame_config.find("parent_frame");
    const auto page = parent ? pages.find(parent->str()) : pages.end();
    // A frame without parent_frame is reported by that key, an unknown parent by the name that was
    // not found.
    if (page == pages.end()) throw vyri2c::KeyError(parent ? parent->str() : std::string("parent_frame"));
    return page->second;
}

}  // namespace vyr_framework
