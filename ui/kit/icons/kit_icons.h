#pragma once

#include "rules/file_utils.h"

#include <QColor>
#include <QRectF>

class QPainter;

// The few line icons of the file views, frame and hint bubble, drawn in one colour.
enum class ViewIcon {
    AttachFile,
    CheckCircle,
    ErrorOutline,
    Image,
    BrokenImage,
    PdfDocument,
    Document,
    Close,
    OpenInNew,
    LightBulb,
};

namespace kit_icons {

void paint(QPainter &painter, ViewIcon icon, const QRectF &box, const QColor &color);
// The icon of a file type.
ViewIcon forFile(file_utils::FileIcon icon);

} // namespace kit_icons

class QIcon;

#include <functional>

namespace kit_icons {

// The icon drawn at px × px for a tool button.
QIcon icon(ViewIcon icon, int px, const QColor &color);
// An icon of px × px logical pixels (drawn at twice the density) from a painting function.
QIcon drawn(int px, const std::function<void(QPainter &, const QRectF &)> &paint);

} // namespace kit_icons
