#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QPen>
#include <QPointF>

class QPainter;
class QPainterPath;

// The icon catalogue's drawings, one file (icons_<section>.cpp) per section of the `Icon` enum.
// Each section draws only its own icons, on the 24-unit grid, with the painter already set to the
// line pen.
namespace icon_drawings {

constexpr qreal kGrid = 24;
// One weight for every line so that icons side by side match.
constexpr qreal kStroke = 2;

// Strokes that several drawings share.
QPen roundPen(const QColor &colour, qreal width = kStroke);
// The ring icons were drawn with a plain pen, so their hands keep square ends.
void strokeCircle(QPainter &p, QPointF centre, qreal radius, const QColor &colour);
void fillPath(QPainter &p, const QPainterPath &path, const QColor &colour);
QPainterPath starPath();
void chevron(QPainterPath &path, bool up);
// The calendar sheet with its two rings; the day icons mark days on it.
void calendarSheet(QPainterPath &path);
// A folder with its tab at the top left.
void folderOutline(QPainterPath &path);
void document(QPainterPath &path);
void picture(QPainter &p, bool broken);
void eye(QPainter &p);
// An arrow turning back round a clock face (history and restore).
void turningBack(QPainterPath &path);

// The sections, in the enum's order.
void actionsAndControls(QPainter &p, Icon icon, const QColor &colour);
void nodeFacts(QPainter &p, Icon icon, const QColor &colour);
void notesStudio(QPainter &p, Icon icon, const QColor &colour);
void lists(QPainter &p, Icon icon, const QColor &colour);
void states(QPainter &p, Icon icon, const QColor &colour);
void files(QPainter &p, Icon icon, const QColor &colour);
void signIn(QPainter &p, Icon icon, const QColor &colour);
void guestDemo(QPainter &p, Icon icon, const QColor &colour);
void textFormatting(QPainter &p, Icon icon, const QColor &colour);
void homeFrame(QPainter &p, Icon icon, const QColor &colour);
void helpAndFeedback(QPainter &p, Icon icon, const QColor &colour);
void adminConsole(QPainter &p, Icon icon, const QColor &colour);
void revenueAndAccounts(QPainter &p, Icon icon, const QColor &colour);
void settingsWindow(QPainter &p, Icon icon, const QColor &colour);
void settingsDesign(QPainter &p, Icon icon, const QColor &colour);

} // namespace icon_drawings
