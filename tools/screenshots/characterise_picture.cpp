/*
 * Produces the picture of a finished sweep. The example file is copied to a relative path, the run
 * is set up and started through the window's own controls, and the result table is checked before
 * the framed window goes into the album. A run that shows a box, does not end or ranks differently
 * therefore fails instead of giving a misleading picture.
 */
#include <QAbstractItemModel>
#include <QSpinBox>
#include <QTableView>

#include "picture.hpp"
#include "pictures.hpp"
#include "vyr_controller/application/characterisation_window.hpp"
#include "widget_actions.hpp"

namespace screenshots {

namespace {

// Few windows per ratio: the ranking stands, and the run is short.
constexpr int WINDOWS = 3;
constexpr const char* SWEEP = "examples/characterise_src1.yaml";
constexpr const char* BEST_RATIO = "80";

}  // namespace

void characterise_picture(WindowOnKit& window, Album& album, const std::filesystem::path& example) {
    std::filesystem::create_directories(std::filesystem::path(SWEEP).parent_path());
    // Overwriting lets a rerun in the same working folder succeed, where a plain copy would fail
    // on the existing file.
    std::filesystem::copy_file(example, SWEEP, std::filesystem::copy_options::overwrite_existing);

    auto& gui = *window.gui;
    click(gui, "MONTAB_CHARACTERISE");
    auto& characterisation = *gui.characterisation_window;
    // On this thread, so that the run's time is the virtual clock's alone.
    characterisation.on_worker_thread = false;
    part<QSpinBox>(characterisation, "CHAR_WINDOWS").setValue(WINDOWS);
    type_into(characterisation, "CHAR_SWEEP_FILE", SWEEP);
    click(characterisation, "CHAR_START");
    window.dialogs->require_no_box("The characterisation");
    vyri2c::require(!characterisation.running(), "the characterisation did not end");

    const auto& table = *part<QTableView>(characterisation, "CHAR_TABLE").model();
    // The column is found by its header, so its position may change. Without a match it stays -1,
    // and the check below fails before index() is reached.
    int ratio_column = -1;
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.headerData(c, Qt::Horizontal).toString() == "SRC1_MPPT_RATIO") ratio_column = c;
    vyri2c::require(ratio_column >= 0 && table.rowCount() == 7 &&
                        table.index(0, ratio_column).data().toString() == BEST_RATIO,
                    std::string("the characterisation does not rank the ratio of ") + BEST_RATIO + " first");
    album.add("characterise.png", framed(characterisation));
}

}  // namespace screenshots
