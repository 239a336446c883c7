/*
 * Composes window pictures by painting and writes them as PNG files. framed() grabs a widget and
 * draws a title bar and border around it, with_box() lays one such picture over another, and
 * save_png() copies the result into a fresh image before writing.
 */
#include "picture.hpp"

#include <QFont>
#include <QImageWriter>
#include <QPainter>
#include <QWidget>

#include "vyri2c/core/errors.hpp"

namespace screenshots {

namespace {

constexpr int TITLE_PADDING = 5;
// The layers reach 1 to 4 pixels right and down of the box; they overlap most beside it, so the
// shadow fades outwards.
constexpr int SHADOW = 4;
// 96 dots per inch.
constexpr int DOTS_PER_METER = 3780;

}  // namespace

QImage framed(QWidget& window) {
    const QImage content = window.grab().toImage();
    QFont title_font = window.font();
    title_font.setBold(true);
    const int title_height = QFontMetrics(title_font).height() + 2 * TITLE_PADDING;
    const QPalette palette = window.palette();

    // One pixel is added on each side. With a title height of 24, content of 400 by 300 gives 402
    // by 326, and the fill colour stays visible as the border.
    QImage picture(content.width() + 2, content.height() + title_height + 2, QImage::Format_RGB32);
    picture.fill(palette.color(QPalette::Shadow));
    QPainter painter(&picture);
    const QRect title(1, 1, content.width(), title_height);
    painter.fillRect(title, palette.color(QPalette::Window).darker(115));
    painter.setFont(title_font);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(title, Qt::AlignCenter, window.windowTitle());
    painter.drawImage(1, title_height + 1, content);
    return picture;
}

QImage with_box(const QImage& window, const QImage& box) {
    QImage picture = window.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    // A box larger than the window gives a negative offset, and what sticks out is clipped.
    const QPoint at((window.width() - box.width()) / 2, (window.height() - box.height()) / 2);
    // A soft edge under the box, so that it stands out from the window as on a desktop.
    for (int i = SHADOW; i > 0; --i)
        painter.fillRect(QRect(at + QPoint(i, i), box.size()), QColor(0, 0, 0, 18));
    painter.drawImage(at, box);
    return picture;
}

void save_png(const QImage& picture, const std::filesystem::path& file) {
    // The pixels alone, without any text a grab may carry, at a fixed resolution.
    QImage pixels(picture.size(), QImage::Format_RGB32);
    pixels.fill(Qt::white);
    // The temporary painter ends with this statement, so painting is finished before the image is
    // written.
    QPainter(&pixels).drawImage(0, 0, picture);
    pixels.setDotsPerMeterX(DOTS_PER_METER);
    pixels.setDotsPerMeterY(DOTS_PER_METER);
    QImageWriter writer(QString::fromStdString(file.string()), "png");
    if (!writer.write(pixels))
        throw vyri2c::FileError(file.string() + ": the picture could not be written (" +
                                writer.errorString().toStdString() + ")");
}

}  // namespace screenshots
