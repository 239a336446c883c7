// PNG through a raster image, SVG through the SVG paint engine, both from the charts' scenes.
#include "chart_export.hpp"

#include <QBuffer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyr_plots {

namespace {

// Turns a column of chart views into one picture file. The suffix picks the encoder, PNG or SVG;
// both paint the views through the same helper, so the layout matches. The encoded bytes are
// complete in memory before the target file is touched.
QSize stacked_size(const std::vector<QGraphicsView*>& views) {
    QSize size;
    for (const QGraphicsView* view : views) {
        size.setWidth(std::max(size.width(), view->viewport()->width()));
        size.setHeight(size.height() + view->viewport()->height());
    }
    return size;
}

void paint(QPainter& painter, const std::vector<QGraphicsView*>& views) {
    int top = 0;
    for (QGraphicsView* view : views) {
        const QRect source = view->viewport()->rect();
        // Target and source have the same size, so nothing is scaled. With viewports 300 and 200
        // high, the second view starts at y = 300.
        view->render(&painter, QRectF(0, top, source.width(), source.height()), source);
        top += source.height();
    }
}

QByteArray png_bytes(const std::vector<QGraphicsView*>& views) {
    QImage image(stacked_size(views), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and a view narrower than the widest leaves some
    // unpainted at its right.
    image.fill(Qt::white);
    {
        // The scope ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, views);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray svg_bytes(const std::vector<QGraphicsView*>& views) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize size = stacked_size(views);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("VYR58641B monitoring charts"));
    QPainter painter(&svg);
    paint(painter, views);
    // The SVG engine writes its document to the buffer when painting ends; without this call,
    // bytes would be returned too early.
    painter.end();
    return bytes;
}

}  // namespace

void export_charts(const std::vector<QGraphicsView*>& views, const std::filesystem::path& file) {
    const std::string name = vyri2c::path_text(file);
    std::string suffix = file.extension().string();
    // Lower-cased so that ".PNG" passes too; the unsigned char parameter keeps negative chars out
    // of tolower.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    if (suffix != ".png" && suffix != ".svg")
        throw vyri2c::ValueError("A chart export is a .png or .svg file, not " + name + ".");
    const QByteArray bytes = suffix == ".svg" ? svg_bytes(views) : png_bytes(views);
    QSaveFile out(QString::fromStdString(name));
    // The tests short-circuit: after a failed open or short write, commit is not reached and the
    // old file stays.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw vyri2c::FileError("Cannot write " + name + ": " + out.errorString().toStdString() + ".");
}

}  // namespace vyr_plots
