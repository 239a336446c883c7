#include "process_setup.hpp"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <cstdlib>

#include "vyri2c/core/errors.hpp"

namespace screenshots {

namespace {

// 12 pixels on the offscreen screen's fixed 96 dpi. Set in points, since the window scales some
// labels from the point size, which a font set in pixels does not have.
constexpr int FONT_POINTS = 9;
constexpr const char* SANS = "DejaVu Sans";
constexpr const char* MONO = "DejaVu Sans Mono";

// Qt's variables that change how windows are laid out or drawn.
constexpr const char* QT_LOOK_VARIABLES[] = {
    "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_QPA_FONTDIR", "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "LANGUAGE"};

void require_font(const char* family) {
    if (!QFontDatabase::hasFamily(family))
        throw vyri2c::FileError(std::string("the font ") + family +
                                " is not installed: run scripts/setup (Debian package fonts-dejavu-core)");
}

}  // namespace

void isolate_process(const std::filesystem::path& private_folder) {
    const auto in_private = [&](const char* variable, const char* folder) {
        const auto path = private_folder / folder;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        setenv(variable, path.c_str(), 1);
    };
    in_private("HOME", "home");
    in_private("XDG_CONFIG_HOME", "config");
    in_private("XDG_DATA_HOME", "data");
    in_private("XDG_CACHE_HOME", "cache");
    in_private("XDG_STATE_HOME", "state");
    in_private("XDG_RUNTIME_DIR", "runtime");
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* variable : QT_LOOK_VARIABLES) unsetenv(variable);
}

void set_look() {
    // Qt asks for the system's fixed-pitch font by this generic name, which fontconfig would
    // resolve as the machine is set up; before any font is looked up, which would keep that answer.
    QFont::insertSubstitution("monospace", MONO);
    require_font(SANS);
    require_font(MONO);
    if (QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family() != MONO)
        throw vyri2c::FileError(std::string(MONO) + " could not be made the fixed-pitch font");
    QLocale::setDefault(QLocale::c());
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(SANS);
    font.setPointSize(FONT_POINTS);
    QApplication::setFont(font);
    QApplication::setCursorFlashTime(0);
}

}  // namespace screenshots
