#include "icons/icon_painter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace icon_painter {

namespace {

constexpr qreal kGrid = 24;
// One weight for every line so that icons side by side match.
constexpr qreal kStroke = 2;

QPen roundPen(const QColor &colour, qreal width = kStroke)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The ring icons were drawn with a plain pen, so their hands keep square ends.
void strokeCircle(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    p.setPen(QPen(colour, kStroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

void fillPath(QPainter &p, const QPainterPath &path, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath starPath()
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 10.0 : 4.4;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(12 + radius * std::cos(angle), 12.6 + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void chevron(QPainterPath &path, bool up)
{
    const qreal y1 = up ? 14.5 : 9.5;
    const qreal y2 = up ? 9.5 : 14.5;
    path.moveTo(7, y1);
    path.lineTo(12, y2);
    path.lineTo(17, y1);
}

// The calendar sheet with its two rings; the day icons mark days on it.
void calendarSheet(QPainterPath &path)
{
    path.addRoundedRect(QRectF(4, 5.5, 16, 15), 2.5, 2.5);
    path.moveTo(4, 10);
    path.lineTo(20, 10);
    path.moveTo(8.5, 3.5);
    path.lineTo(8.5, 7);
    path.moveTo(15.5, 3.5);
    path.lineTo(15.5, 7);
}

// A folder with its tab at the top left.
void folderOutline(QPainterPath &path)
{
    path.moveTo(3, 6);
    path.lineTo(10, 6);
    path.lineTo(12, 8);
    path.lineTo(21, 8);
    path.lineTo(21, 19);
    path.lineTo(3, 19);
    path.closeSubpath();
}

void document(QPainterPath &path)
{
    path.moveTo(4.8, 1.92);
    path.lineTo(12, 1.92);
    path.lineTo(19.2, 9.12);
    path.lineTo(19.2, 22.08);
    path.lineTo(4.8, 22.08);
    path.closeSubpath();
}

void picture(QPainter &p, bool broken)
{
    const QRectF frame(2.88, 3.6, 18.24, 16.8);
    p.drawRoundedRect(frame, 1.92, 1.92);
    QPainterPath hills;
    hills.moveTo(frame.left(), frame.bottom() - frame.height() * 0.15);
    hills.lineTo(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.bottom() - frame.height() * 0.3);
    hills.lineTo(frame.right(), frame.top() + frame.height() * 0.35);
    p.drawPath(hills);
    if (broken)
        p.drawLine(QPointF(2.4, 21.6), QPointF(21.6, 2.4));
}

void eye(QPainter &p)
{
    QPainterPath lid;
    lid.moveTo(1.44, 12);
    lid.quadTo(12, -2.88, 22.56, 12);
    lid.quadTo(12, 26.88, 1.44, 12);
    p.drawPath(lid);
    p.drawEllipse(QPointF(12, 12), 3.12, 3.12);
}

// Draws the grid part of the icon; the painter is already on the grid with the line pen.
void drawOnGrid(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
    case Icon::None:
    case Icon::Bold:
    case Icon::Italic:
    case Icon::Underline:
    case Icon::Strikethrough:
    case Icon::Heading:
        return;
    case Icon::Code:
        path.moveTo(8.5, 7);
        path.lineTo(3.5, 12);
        path.lineTo(8.5, 17);
        path.moveTo(15.5, 7);
        path.lineTo(20.5, 12);
        path.lineTo(15.5, 17);
        path.moveTo(13.5, 5);
        path.lineTo(10.5, 19);
        break;
    case Icon::Quote:
        // Two closing quotation marks.
        for (const qreal x : {5.0, 13.0}) {
            path.addEllipse(QPointF(x + 2.5, 9.5), 2.5, 2.5);
            path.moveTo(x + 5, 9.5);
            path.quadTo(x + 5, 15.5, x, 18);
        }
        break;
    case Icon::BulletList:
    case Icon::NumberedList:
    case Icon::Checklist:
        for (const qreal y : {6.0, 12.0, 18.0}) {
            path.moveTo(10, y);
            path.lineTo(20.5, y);
        }
        p.drawPath(path);
        path.clear();
        if (icon == Icon::Checklist) {
            path.moveTo(3, 6.5);
            path.lineTo(4.5, 8);
            path.lineTo(7, 5);
            path.moveTo(3, 12.5);
            path.lineTo(4.5, 14);
            path.lineTo(7, 11);
            path.addRoundedRect(QRectF(3, 16, 4, 4), 1, 1);
            break;
        }
        if (icon == Icon::NumberedList) {
            // 1, 2 and 3 in strokes.
            path.moveTo(4, 4.5);
            path.lineTo(5.5, 3.5);
            path.lineTo(5.5, 8.5);
            path.moveTo(3.5, 10);
            path.quadTo(6.5, 9, 6.5, 11);
            path.lineTo(3.5, 14);
            path.lineTo(6.8, 14);
            path.moveTo(3.5, 16);
            path.lineTo(6.5, 16);
            path.lineTo(4.8, 18);
            path.quadTo(7.2, 18.2, 6.2, 20);
            path.lineTo(3.5, 20.2);
            break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const qreal y : {6.0, 12.0, 18.0})
            p.drawEllipse(QPointF(5, y), 1.6, 1.6);
        return;
    case Icon::Add:
        path.moveTo(12, 5);
        path.lineTo(12, 19);
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case Icon::Close:
        path.moveTo(6.5, 6.5);
        path.lineTo(17.5, 17.5);
        path.moveTo(17.5, 6.5);
        path.lineTo(6.5, 17.5);
        break;
    case Icon::Check:
        path.moveTo(5, 12.5);
        path.lineTo(10, 17.5);
        path.lineTo(19, 7);
        break;
    case Icon::CheckBox:
        path.addRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        path.moveTo(8, 12.5);
        path.lineTo(11, 15.5);
        path.lineTo(16.5, 9);
        break;
    case Icon::ChevronUp:
        chevron(path, true);
        break;
    case Icon::ChevronDown:
        chevron(path, false);
        break;
    case Icon::ChevronRight:
        path.moveTo(9.5, 6);
        path.lineTo(15.5, 12);
        path.lineTo(9.5, 18);
        break;
    case Icon::ChevronLeft:
        path.moveTo(14.5, 6);
        path.lineTo(8.5, 12);
        path.lineTo(14.5, 18);
        break;
    case Icon::DropDown:
        path.moveTo(7, 10);
        path.lineTo(17, 10);
        path.lineTo(12, 15);
        path.closeSubpath();
        return fillPath(p, path, colour);
    case Icon::ArrowBack:
        p.drawLine(QPointF(4.8, 12), QPointF(19.2, 12));
        p.drawPolyline(QPolygonF({QPointF(11.52, 5.76), QPointF(4.8, 12), QPointF(11.52, 18.24)}));
        return;
    case Icon::Edit:
        path.moveTo(4, 20);
        path.lineTo(4.8, 15.6);
        path.lineTo(15.5, 4.9);
        path.lineTo(19.1, 8.5);
        path.lineTo(8.4, 19.2);
        path.closeSubpath();
        path.moveTo(13.2, 7.2);
        path.lineTo(16.8, 10.8);
        break;
    case Icon::EditNote:
        // Three lines of text and a pencil across the last.
        p.drawLine(QPointF(2.88, 6), QPointF(16.8, 6));
        p.drawLine(QPointF(2.88, 10.8), QPointF(14.4, 10.8));
        p.drawLine(QPointF(2.88, 15.6), QPointF(9.12, 15.6));
        p.drawLine(QPointF(12.48, 21.12), QPointF(21.6, 12));
        return;
    case Icon::Delete:
        path.moveTo(4, 6.5);
        path.lineTo(20, 6.5);
        path.moveTo(9.5, 6.5);
        path.lineTo(10, 3.5);
        path.lineTo(14, 3.5);
        path.lineTo(14.5, 6.5);
        path.moveTo(6, 6.5);
        path.lineTo(7, 20.5);
        path.lineTo(17, 20.5);
        path.lineTo(18, 6.5);
        path.moveTo(10, 10.5);
        path.lineTo(10, 16.5);
        path.moveTo(14, 10.5);
        path.lineTo(14, 16.5);
        break;
    case Icon::Filter:
        path.moveTo(4, 6);
        path.lineTo(20, 6);
        path.moveTo(7, 12);
        path.lineTo(17, 12);
        path.moveTo(10, 18);
        path.lineTo(14, 18);
        break;
    case Icon::Play:
        path.moveTo(7, 4.5);
        path.lineTo(19.5, 12);
        path.lineTo(7, 19.5);
        path.closeSubpath();
        return fillPath(p, path, colour);
    case Icon::Pause:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
        return;
    case Icon::OpenInFull:
        // Two corners pointing outwards.
        path.moveTo(14, 4);
        path.lineTo(20, 4);
        path.lineTo(20, 10);
        path.moveTo(20, 4);
        path.lineTo(13.5, 10.5);
        path.moveTo(10, 20);
        path.lineTo(4, 20);
        path.lineTo(4, 14);
        path.moveTo(4, 20);
        path.lineTo(10.5, 13.5);
        break;
    case Icon::OpenInNew:
        p.drawPolyline(QPolygonF({QPointF(12, 4.32), QPointF(4.32, 4.32), QPointF(4.32, 19.68),
                                  QPointF(19.68, 19.68), QPointF(19.68, 12)}));
        p.drawLine(QPointF(12, 12), QPointF(21.12, 2.88));
        p.drawPolyline(QPolygonF({QPointF(14.4, 2.88), QPointF(21.12, 2.88), QPointF(21.12, 9.6)}));
        return;
    case Icon::OpenExternal:
        path.moveTo(13, 4);
        path.lineTo(20, 4);
        path.lineTo(20, 11);
        path.moveTo(20, 4);
        path.lineTo(11, 13);
        path.moveTo(17, 14);
        path.lineTo(17, 20);
        path.lineTo(4, 20);
        path.lineTo(4, 7);
        path.lineTo(10, 7);
        break;
    case Icon::Bolt:
        path.moveTo(13.5, 2.5);
        path.lineTo(5.5, 13.5);
        path.lineTo(11.5, 13.5);
        path.lineTo(10.5, 21.5);
        path.lineTo(18.5, 10.5);
        path.lineTo(12.5, 10.5);
        path.closeSubpath();
        return fillPath(p, path, colour);
    case Icon::Star:
        return fillPath(p, starPath(), colour);
    case Icon::StarOutline:
        // A touch finer than the other lines so the outline keeps its points.
        p.setPen(roundPen(colour, 1.8));
        path = starPath();
        break;
    case Icon::Flag:
        path.moveTo(6, 21);
        path.lineTo(6, 4);
        path.moveTo(6, 4.5);
        path.lineTo(18, 4.5);
        path.lineTo(15, 8.5);
        path.lineTo(18, 12.5);
        path.lineTo(6, 12.5);
        break;
    case Icon::FlagFilled: {
        path.moveTo(5, 21);
        path.lineTo(5, 4);
        p.drawPath(path);
        QPainterPath flag;
        flag.moveTo(5, 4);
        flag.lineTo(19, 4);
        flag.lineTo(16, 8.5);
        flag.lineTo(19, 13);
        flag.lineTo(5, 13);
        flag.closeSubpath();
        return fillPath(p, flag, colour);
    }
    case Icon::Block:
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        path.moveTo(6, 18);
        path.lineTo(18, 6);
        break;
    case Icon::Hourglass:
        path.moveTo(6.5, 3.5);
        path.lineTo(17.5, 3.5);
        path.moveTo(6.5, 20.5);
        path.lineTo(17.5, 20.5);
        path.moveTo(8, 3.5);
        path.lineTo(8, 7);
        path.lineTo(12, 12);
        path.lineTo(8, 17);
        path.lineTo(8, 20.5);
        path.moveTo(16, 3.5);
        path.lineTo(16, 7);
        path.lineTo(12, 12);
        path.lineTo(16, 17);
        path.lineTo(16, 20.5);
        break;
    case Icon::HourglassCurved:
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.moveTo(6, 21);
        path.lineTo(18, 21);
        path.moveTo(7, 3);
        path.cubicTo(7, 9, 12, 10, 12, 12);
        path.cubicTo(12, 14, 7, 15, 7, 21);
        path.moveTo(17, 3);
        path.cubicTo(17, 9, 12, 10, 12, 12);
        path.cubicTo(12, 14, 17, 15, 17, 21);
        break;
    case Icon::Link:
        path.addRoundedRect(QRectF(2.5, 8, 10.5, 8), 4, 4);
        path.addRoundedRect(QRectF(11, 8, 10.5, 8), 4, 4);
        break;
    case Icon::Calendar:
        calendarSheet(path);
        break;
    case Icon::Today:
    case Icon::DateRange:
        calendarSheet(path);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        if (icon == Icon::Today) {
            // One day marked.
            p.drawRoundedRect(QRectF(7, 12.5, 5, 5), 1, 1);
        } else {
            // A row of days.
            for (const qreal x : {8.0, 12.0, 16.0})
                p.drawEllipse(QPointF(x, 15), 1.3, 1.3);
        }
        return;
    case Icon::Timeline: {
        // Four points joined by a line that rises and falls, like a day's schedule.
        const QPointF points[] = {{4.5, 16}, {10, 10}, {14.5, 14.5}, {19.5, 8}};
        for (int i = 0; i < 3; ++i) {
            const QLineF line(points[i], points[i + 1]);
            // Each segment stops short of the rings around the points.
            const qreal cut = 2.6 / line.length();
            path.moveTo(line.pointAt(cut));
            path.lineTo(line.pointAt(1 - cut));
        }
        for (const QPointF &point : points)
            path.addEllipse(point, 1.8, 1.8);
        break;
    }
    case Icon::Remove:
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case Icon::Send:
        // A paper plane pointing right.
        path.moveTo(3, 4.5);
        path.lineTo(21, 12);
        path.lineTo(3, 19.5);
        path.lineTo(5.5, 12);
        path.closeSubpath();
        path.moveTo(5.5, 12);
        path.lineTo(12, 12);
        break;
    case Icon::LinkOff:
        // The chain of the link, cut by a slash.
        path.addRoundedRect(QRectF(2.5, 8, 8.5, 8), 4, 4);
        path.addRoundedRect(QRectF(13, 8, 8.5, 8), 4, 4);
        path.moveTo(4, 3.5);
        path.lineTo(20, 20.5);
        break;
    case Icon::AddLink:
        path.addRoundedRect(QRectF(2, 6, 10, 7.5), 3.75, 3.75);
        path.addRoundedRect(QRectF(9.5, 6, 9, 7.5), 3.75, 3.75);
        path.moveTo(18.5, 15);
        path.lineTo(18.5, 22);
        path.moveTo(15, 18.5);
        path.lineTo(22, 18.5);
        break;
    case Icon::AccountTree:
        // Three boxes joined as a small tree.
        path.addRoundedRect(QRectF(3, 3, 7, 5.5), 1.2, 1.2);
        path.addRoundedRect(QRectF(14, 9.25, 7, 5.5), 1.2, 1.2);
        path.addRoundedRect(QRectF(14, 15.5, 7, 5.5), 1.2, 1.2);
        path.moveTo(6.5, 8.5);
        path.lineTo(6.5, 18.25);
        path.lineTo(14, 18.25);
        path.moveTo(6.5, 12);
        path.lineTo(14, 12);
        break;
    case Icon::SendLater:
        // A paper plane with a small clock beside its tail.
        path.moveTo(2.5, 4);
        path.lineTo(13, 8.5);
        path.moveTo(2.5, 4);
        path.lineTo(4.5, 11);
        path.lineTo(10, 11);
        path.moveTo(4.5, 11);
        path.lineTo(2.5, 18);
        path.lineTo(9, 15.2);
        path.addEllipse(QPointF(16.5, 15.5), 5, 5);
        path.moveTo(16.5, 13);
        path.lineTo(16.5, 15.5);
        path.lineTo(18, 16.5);
        break;
    case Icon::Info:
        strokeCircle(p, {12, 12}, 9, colour);
        p.setPen(roundPen(colour));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.drawPoint(QPointF(12, 7.8));
        return;
    case Icon::Clock:
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        path.moveTo(12, 7.5);
        path.lineTo(12, 12);
        path.lineTo(15, 14);
        break;
    case Icon::Timer:
        strokeCircle(p, {12, 13.5}, 7.5, colour);
        p.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9.5));
        return;
    case Icon::LockClock:
        strokeCircle(p, {10, 11}, 7.5, colour);
        p.drawLine(QPointF(10, 11), QPointF(10, 7));
        p.drawLine(QPointF(10, 11), QPointF(13, 12.5));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(14, 15, 8, 7), 1.2, 1.2);
        // The shackle is finer so it reads apart from the clock's ring.
        p.setPen(QPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(15.5, 11.5, 5, 6), 0, 180 * 16);
        return;
    case Icon::Bell:
        path.moveTo(6, 17);
        path.lineTo(6, 11);
        path.arcTo(QRectF(6, 5, 12, 12), 180, -180);
        path.lineTo(18, 17);
        path.moveTo(4, 17);
        path.lineTo(20, 17);
        path.moveTo(10, 20);
        path.lineTo(14, 20);
        break;
    case Icon::Repeat:
        path.moveTo(5, 11);
        path.lineTo(5, 9);
        path.quadTo(5, 6.5, 7.5, 6.5);
        path.lineTo(18, 6.5);
        path.moveTo(15.5, 4);
        path.lineTo(18, 6.5);
        path.lineTo(15.5, 9);
        path.moveTo(19, 13);
        path.lineTo(19, 15);
        path.quadTo(19, 17.5, 16.5, 17.5);
        path.lineTo(6, 17.5);
        path.moveTo(8.5, 15);
        path.lineTo(6, 17.5);
        path.lineTo(8.5, 20);
        break;
    case Icon::RepeatSquare:
        path.moveTo(4, 11);
        path.lineTo(4, 8);
        path.lineTo(18, 8);
        path.moveTo(15, 5);
        path.lineTo(18, 8);
        path.lineTo(15, 11);
        path.moveTo(20, 13);
        path.lineTo(20, 16);
        path.lineTo(6, 16);
        path.moveTo(9, 13);
        path.lineTo(6, 16);
        path.lineTo(9, 19);
        break;
    case Icon::Tag:
        path.moveTo(3.5, 4.5);
        path.lineTo(3.5, 11.5);
        path.lineTo(12.5, 20.5);
        path.lineTo(20.5, 12.5);
        path.lineTo(11.5, 3.5);
        path.lineTo(4.5, 3.5);
        path.quadTo(3.5, 3.5, 3.5, 4.5);
        path.addEllipse(QPointF(8, 8), 1.5, 1.5);
        break;
    case Icon::DragHandle:
        // Two columns of three dots: the grip of a card that can be moved.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (qreal x : {9.0, 15.0})
            for (qreal y : {6.0, 12.0, 18.0})
                p.drawEllipse(QPointF(x, y), 1.8, 1.8);
        return;
    case Icon::AddBox:
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2.5, 2.5);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        return;
    case Icon::FolderOpen:
        path.moveTo(3, 18.5);
        path.lineTo(3, 6);
        path.lineTo(9.5, 6);
        path.lineTo(11.5, 8);
        path.lineTo(19, 8);
        path.lineTo(19, 10.5);
        path.moveTo(3, 18.5);
        path.lineTo(6, 10.5);
        path.lineTo(21.5, 10.5);
        path.lineTo(18.5, 18.5);
        path.closeSubpath();
        break;
    case Icon::LayersClear:
        // Two stacked sheets, struck through.
        path.moveTo(12, 3.5);
        path.lineTo(21, 8.5);
        path.lineTo(12, 13.5);
        path.lineTo(3, 8.5);
        path.closeSubpath();
        path.moveTo(3, 13);
        path.lineTo(12, 18);
        path.lineTo(21, 13);
        path.moveTo(3, 3);
        path.lineTo(21, 21);
        break;
    case Icon::Note:
        path.addRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
        path.moveTo(8.5, 9);
        path.lineTo(15.5, 9);
        path.moveTo(8.5, 13);
        path.lineTo(15.5, 13);
        path.moveTo(8.5, 17);
        path.lineTo(12.5, 17);
        break;
    case Icon::Chat:
        path.moveTo(4, 5);
        path.lineTo(20, 5);
        path.lineTo(20, 16);
        path.lineTo(9, 16);
        path.lineTo(5, 20);
        path.lineTo(5, 16);
        path.lineTo(4, 16);
        path.closeSubpath();
        break;
    case Icon::Folder:
        folderOutline(path);
        break;
    case Icon::Folders:
        // A folder with a second one behind it.
        path.moveTo(2.5, 9);
        path.lineTo(2.5, 20);
        path.lineTo(17.5, 20);
        path.moveTo(6, 4);
        path.lineTo(11, 4);
        path.lineTo(13, 6);
        path.lineTo(21.5, 6);
        path.lineTo(21.5, 16.5);
        path.lineTo(6, 16.5);
        path.closeSubpath();
        break;
    case Icon::NewFolder:
        folderOutline(path);
        path.moveTo(12, 10.5);
        path.lineTo(12, 16.5);
        path.moveTo(9, 13.5);
        path.lineTo(15, 13.5);
        break;
    case Icon::NoteAdd:
        // A sheet with a folded corner and a plus on it.
        path.moveTo(5, 3);
        path.lineTo(14, 3);
        path.lineTo(19, 8);
        path.lineTo(19, 21);
        path.lineTo(5, 21);
        path.closeSubpath();
        path.moveTo(14, 3);
        path.lineTo(14, 8);
        path.lineTo(19, 8);
        path.moveTo(12, 11);
        path.lineTo(12, 18);
        path.moveTo(8.5, 14.5);
        path.lineTo(15.5, 14.5);
        break;
    case Icon::ArrowForward:
        path.moveTo(4, 12);
        path.lineTo(20, 12);
        path.moveTo(13, 5);
        path.lineTo(20, 12);
        path.lineTo(13, 19);
        break;
    case Icon::Dashboard:
        p.drawRoundedRect(QRectF(3, 3, 8, 10), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 3, 8, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(3, 15, 8, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 11, 8, 10), 1.5, 1.5);
        return;
    case Icon::SearchOff:
        strokeCircle(p, {10, 10}, 6.5, colour);
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        return;
    case Icon::Update:
        // A clock face inside an arrow turning forward.
        path.moveTo(20.5, 12);
        path.arcTo(QRectF(3.5, 3.5, 17, 17), 0, 300);
        path.moveTo(20.5, 5.5);
        path.lineTo(20.5, 10.5);
        path.lineTo(15.5, 10.5);
        path.moveTo(12, 8);
        path.lineTo(12, 12.5);
        path.lineTo(14.5, 14);
        break;
    case Icon::Sync:
        // Two arrows chasing each other round a circle.
        path.arcMoveTo(QRectF(4, 4, 16, 16), 30);
        path.arcTo(QRectF(4, 4, 16, 16), 30, 150);
        path.moveTo(4, 8.5);
        path.lineTo(4, 12);
        path.lineTo(7.5, 12);
        path.arcMoveTo(QRectF(4, 4, 16, 16), 210);
        path.arcTo(QRectF(4, 4, 16, 16), 210, 150);
        path.moveTo(20, 15.5);
        path.lineTo(20, 12);
        path.lineTo(16.5, 12);
        break;
    case Icon::Help:
        strokeCircle(p, {12, 12}, 9, colour);
        p.setPen(roundPen(colour));
        path.moveTo(9.5, 9.5);
        path.arcTo(QRectF(9.5, 7, 5, 5), 180, -230);
        path.cubicTo(QPointF(12.5, 12.5), QPointF(12, 13), QPointF(12, 14));
        p.drawPath(path);
        p.drawPoint(QPointF(12, 17.2));
        return;
    case Icon::Tune:
        // Three sliders, each with its knob at another place.
        for (const auto &[y, knob] : {std::pair{6.0, 15.0}, {12.0, 8.0}, {18.0, 13.0}}) {
            path.moveTo(3.5, y);
            path.lineTo(knob - 2.5, y);
            path.moveTo(knob + 2.5, y);
            path.lineTo(20.5, y);
            path.addEllipse(QPointF(knob, y), 2.5, 2.5);
        }
        break;
    case Icon::Speed:
        // A gauge's upper arc with its needle leaning right.
        path.arcMoveTo(QRectF(3, 5, 18, 18), 200);
        path.arcTo(QRectF(3, 5, 18, 18), 200, -220);
        path.moveTo(12, 14);
        path.lineTo(16, 9.5);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 14), 1.8, 1.8);
        return;
    case Icon::History:
    case Icon::Restore:
        // An arrow turning back round a clock face; restoring leaves out the hands.
        path.moveTo(5, 12);
        path.arcTo(QRectF(4.5, 3.5, 17, 17), 180, -300);
        path.moveTo(2.5, 9.5);
        path.lineTo(5, 12.5);
        path.lineTo(7.5, 9.5);
        if (icon == Icon::History) {
            path.moveTo(13, 8);
            path.lineTo(13, 12.5);
            path.lineTo(16, 14.5);
        } else {
            p.drawPath(path);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(13, 12), 1.6, 1.6);
            return;
        }
        break;
    case Icon::Sweep:
        // A broom: handle, binding and bristles.
        path.moveTo(17, 3);
        path.lineTo(12.5, 11);
        path.addRoundedRect(QRectF(8.5, 11, 8, 3.5), 1, 1);
        path.moveTo(9, 14.5);
        path.lineTo(6, 21);
        path.moveTo(12.5, 14.5);
        path.lineTo(11, 21);
        path.moveTo(16, 14.5);
        path.lineTo(16, 21);
        break;
    case Icon::Search:
        strokeCircle(p, {10, 10}, 6.5, colour);
        p.setPen(roundPen(colour));
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        return;
    case Icon::ArrowUp:
    case Icon::ArrowDown: {
        const bool up = icon == Icon::ArrowUp;
        path.moveTo(12, up ? 20 : 4);
        path.lineTo(12, up ? 4 : 20);
        path.moveTo(6, up ? 10 : 14);
        path.lineTo(12, up ? 4 : 20);
        path.lineTo(18, up ? 10 : 14);
        break;
    }
    case Icon::ArrowSouthEast:
        // A diagonal arrow pointing down to the right: the resize corner.
        path.moveTo(6, 6);
        path.lineTo(18, 18);
        path.moveTo(18, 9);
        path.lineTo(18, 18);
        path.lineTo(9, 18);
        break;
    case Icon::SortByAlpha:
        // An A over a Z beside a downward arrow.
        path.moveTo(3, 11);
        path.lineTo(6, 3);
        path.lineTo(9, 11);
        path.moveTo(4.2, 8);
        path.lineTo(7.8, 8);
        path.moveTo(3.5, 14);
        path.lineTo(9, 14);
        path.lineTo(3.5, 21);
        path.lineTo(9, 21);
        path.moveTo(17, 4);
        path.lineTo(17, 20);
        path.moveTo(13.5, 16.5);
        path.lineTo(17, 20);
        path.lineTo(20.5, 16.5);
        break;
    case Icon::DoneAll:
        path.moveTo(1.5, 12.5);
        path.lineTo(6, 17);
        path.lineTo(15, 7);
        path.moveTo(10.5, 15.5);
        path.lineTo(12, 17);
        path.lineTo(21.5, 7);
        break;
    case Icon::Circle:
        strokeCircle(p, {12, 12}, 9, colour);
        return;
    case Icon::CheckCircle:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setPen(roundPen(Qt::white, 2.2));
        p.setBrush(Qt::NoBrush);
        path.moveTo(7.5, 12.3);
        path.lineTo(10.6, 15.3);
        path.lineTo(16.5, 9.2);
        break;
    case Icon::CheckCircleOutline:
        p.drawEllipse(QRectF(1.92, 1.92, 20.16, 20.16));
        p.drawPolyline(QPolygonF({QPointF(7.2, 12), QPointF(10.8, 15.6), QPointF(17.28, 8.4)}));
        return;
    case Icon::PauseCircle:
        strokeCircle(p, {12, 12}, 9, colour);
        p.drawLine(QPointF(10, 8.5), QPointF(10, 15.5));
        p.drawLine(QPointF(14, 8.5), QPointF(14, 15.5));
        return;
    case Icon::ErrorOutline:
        p.drawEllipse(QRectF(1.92, 1.92, 20.16, 20.16));
        p.drawLine(QPointF(12, 6.72), QPointF(12, 13.44));
        p.drawPoint(QPointF(12, 17.28));
        return;
    case Icon::LightBulb:
        p.drawEllipse(QRectF(5.76, 1.92, 12.48, 12.48));
        p.drawLine(QPointF(8.64, 18.24), QPointF(15.36, 18.24));
        p.drawLine(QPointF(9.6, 21.6), QPointF(14.4, 21.6));
        return;
    case Icon::AttachFile:
        // A paper clip as two nested loops, for the small file hints.
        p.drawRoundedRect(QRectF(7.2, 2.4, 9.6, 19.2), 4.8, 4.8);
        p.drawLine(QPointF(12, 7.68), QPointF(12, 18));
        return;
    case Icon::PaperClip:
        path.moveTo(16.5, 7);
        path.lineTo(16.5, 16.5);
        path.arcTo(QRectF(8, 12.5, 8.5, 8.5), 0, -180);
        path.lineTo(8, 6.5);
        path.arcTo(QRectF(8, 3, 6, 6), 180, -180);
        path.lineTo(14, 16);
        path.arcTo(QRectF(10.5, 14, 3.5, 3.5), 0, -180);
        path.lineTo(10.5, 8);
        break;
    case Icon::Image:
    case Icon::BrokenImage:
        picture(p, icon == Icon::BrokenImage);
        return;
    case Icon::Document:
        document(path);
        p.drawPath(path);
        for (qreal y : {10.8, 14.4, 18.0})
            p.drawLine(QPointF(7.68, y), QPointF(16.32, y));
        return;
    case Icon::PdfDocument:
        document(path);
        break;
    case Icon::Mail: {
        const QRectF letter(2.4, 4.8, 19.2, 14.4);
        p.drawRoundedRect(letter, 1.44, 1.44);
        p.drawPolyline(QPolygonF({QPointF(3.36, 6), QPointF(12, 12.48), QPointF(20.64, 6)}));
        return;
    }
    case Icon::Insights:
        // A rising line of three points over a baseline.
        path.moveTo(3.5, 20.5);
        path.lineTo(20.5, 20.5);
        path.moveTo(4.5, 16);
        path.lineTo(9.5, 10.5);
        path.lineTo(13.5, 14);
        path.lineTo(20, 6.5);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const QPointF &dot : {QPointF(9.5, 10.5), QPointF(13.5, 14), QPointF(20, 6.5)})
            p.drawEllipse(dot, 1.7, 1.7);
        return;
    case Icon::AgendaView:
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
        p.drawLine(QPointF(7.5, 7.75), QPointF(16.5, 7.75));
        p.drawLine(QPointF(7.5, 16.25), QPointF(16.5, 16.25));
        return;
    case Icon::GridView:
        for (const qreal x : {3.5, 13.5})
            for (const qreal y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
        return;
    case Icon::AdminPanel:
        // A shield with a person's head and shoulders.
        path.moveTo(12, 2.5);
        path.lineTo(19.5, 5.5);
        path.lineTo(19.5, 11.5);
        path.cubicTo(QPointF(19.5, 16.5), QPointF(16, 20), QPointF(12, 21.5));
        path.cubicTo(QPointF(8, 20), QPointF(4.5, 16.5), QPointF(4.5, 11.5));
        path.lineTo(4.5, 5.5);
        path.closeSubpath();
        path.addEllipse(QPointF(12, 10), 2.3, 2.3);
        path.moveTo(8.5, 16.5);
        path.quadTo(12, 12.5, 15.5, 16.5);
        break;
    case Icon::LightMode:
        strokeCircle(p, {12, 12}, 4, colour);
        p.setPen(roundPen(colour));
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(angle), 12 + 7 * std::sin(angle)),
                       QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle)));
        }
        return;
    case Icon::DarkMode:
        // A crescent: the outer arc and the bite taken out of it.
        path.moveTo(19.5, 14.5);
        path.arcTo(QRectF(3, 3, 17.5, 17.5), -20, -290);
        path.cubicTo(QPointF(8.5, 9), QPointF(12, 16.5), QPointF(19.5, 14.5));
        break;
    case Icon::Settings:
        // A cog: eight teeth round a ring.
        strokeCircle(p, {12, 12}, 3, colour);
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4;
            p.drawLine(QPointF(12 + 6.5 * std::cos(angle), 12 + 6.5 * std::sin(angle)),
                       QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle)));
        }
        return;
    case Icon::Person:
    case Icon::PersonAdd: {
        const qreal x = icon == Icon::PersonAdd ? 9.5 : 12;
        path.addEllipse(QPointF(x, 8), 3.8, 3.8);
        path.moveTo(x - 7, 20.5);
        path.cubicTo(QPointF(x - 7, 14), QPointF(x + 7, 14), QPointF(x + 7, 20.5));
        if (icon == Icon::PersonAdd) {
            path.moveTo(19.5, 7);
            path.lineTo(19.5, 13);
            path.moveTo(16.5, 10);
            path.lineTo(22.5, 10);
        }
        break;
    }
    case Icon::Logout:
        path.moveTo(10, 3.5);
        path.lineTo(4.5, 3.5);
        path.lineTo(4.5, 20.5);
        path.lineTo(10, 20.5);
        path.moveTo(9.5, 12);
        path.lineTo(20.5, 12);
        path.moveTo(16.5, 8);
        path.lineTo(20.5, 12);
        path.lineTo(16.5, 16);
        break;
    case Icon::Sparkle:
        // A four-pointed star with a small one beside it.
        path.moveTo(10, 3);
        path.quadTo(11, 10, 17, 11);
        path.quadTo(11, 12, 10, 19);
        path.quadTo(9, 12, 3, 11);
        path.quadTo(9, 10, 10, 3);
        path.closeSubpath();
        path.moveTo(18, 15.5);
        path.lineTo(18, 21);
        path.moveTo(15.25, 18.25);
        path.lineTo(20.75, 18.25);
        break;
    case Icon::WifiOff:
        for (const qreal radius : {4.0, 8.5, 13.0}) {
            const QRectF ring(12 - radius, 19 - radius, 2 * radius, 2 * radius);
            path.arcMoveTo(ring, 45);
            path.arcTo(ring, 45, 90);
        }
        path.moveTo(3.5, 3.5);
        path.lineTo(20.5, 20.5);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 19), 1.6, 1.6);
        return;
    case Icon::Undo:
    case Icon::Redo: {
        const bool undo = icon == Icon::Undo;
        const auto x = [undo](qreal value) { return undo ? value : 24 - value; };
        path.moveTo(x(8.5), 5.5);
        path.lineTo(x(4), 10);
        path.lineTo(x(8.5), 14.5);
        path.moveTo(x(4), 10);
        path.lineTo(x(14), 10);
        path.cubicTo(QPointF(x(22), 10), QPointF(x(22), 19.5), QPointF(x(14), 19.5));
        path.lineTo(x(8), 19.5);
        break;
    }
    case Icon::MarkUnread: {
        const QRectF letter(2.4, 6, 16.5, 13);
        p.drawRoundedRect(letter, 1.44, 1.44);
        p.drawPolyline(QPolygonF({QPointF(3.4, 7.2), QPointF(10.65, 12.6), QPointF(17.9, 7.2)}));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(19, 5.5), 3.2, 3.2);
        return;
    }
    case Icon::UnfoldMore:
        chevron(path, true);
        path.translate(0, -3.5);
        {
            QPainterPath lower;
            chevron(lower, false);
            lower.translate(0, 3.5);
            path.addPath(lower);
        }
        break;
    case Icon::Book:
        // An open book seen from above: two pages meeting at the spine.
        path.moveTo(12, 6.5);
        path.cubicTo(QPointF(9.5, 4.8), QPointF(6, 4.5), QPointF(3, 5));
        path.lineTo(3, 18.5);
        path.cubicTo(QPointF(6, 18), QPointF(9.5, 18.3), QPointF(12, 20));
        path.cubicTo(QPointF(14.5, 18.3), QPointF(18, 18), QPointF(21, 18.5));
        path.lineTo(21, 5);
        path.cubicTo(QPointF(18, 4.5), QPointF(14.5, 4.8), QPointF(12, 6.5));
        path.lineTo(12, 20);
        break;
    case Icon::Reader:
        // A page with lines of text and a bookmark.
        path.addRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
        for (qreal y : {8.0, 11.5, 15.0}) {
            path.moveTo(8.5, y);
            path.lineTo(15.5, y);
        }
        break;
    case Icon::SupportAgent:
        // A head with a headset and its microphone arm.
        path.addEllipse(QPointF(12, 12), 4, 4);
        path.moveTo(4.5, 13);
        path.lineTo(4.5, 11);
        path.arcTo(QRectF(4.5, 3.5, 15, 15), 180, -180);
        path.lineTo(19.5, 15);
        path.cubicTo(QPointF(19.5, 18), QPointF(17, 20), QPointF(13.5, 20));
        break;
    case Icon::Globe:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.addEllipse(QPointF(12, 12), 4, 9);
        path.moveTo(3, 12);
        path.lineTo(21, 12);
        break;
    case Icon::AtSign:
        path.addEllipse(QPointF(12, 12), 3.5, 3.5);
        path.moveTo(15.5, 8.5);
        path.lineTo(15.5, 13.5);
        path.cubicTo(QPointF(15.5, 16.5), QPointF(20.5, 16.5), QPointF(20.5, 12));
        path.arcTo(QRectF(3.5, 3.5, 17, 17), 0, 330);
        break;
    case Icon::Copy:
        path.addRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        path.moveTo(15.5, 8.5);
        path.lineTo(15.5, 5.5);
        path.quadTo(QPointF(15.5, 3.5), QPointF(13.5, 3.5));
        path.lineTo(5.5, 3.5);
        path.quadTo(QPointF(3.5, 3.5), QPointF(3.5, 5.5));
        path.lineTo(3.5, 13.5);
        path.quadTo(QPointF(3.5, 15.5), QPointF(5.5, 15.5));
        path.lineTo(8.5, 15.5);
        break;
    case Icon::Refresh:
        // Nearly a full turn, its arrowhead at the open end.
        path.arcMoveTo(QRectF(4, 4, 16, 16), 60);
        path.arcTo(QRectF(4, 4, 16, 16), 60, 280);
        path.moveTo(15, 3.5);
        path.lineTo(16, 5.1);
        path.lineTo(14.2, 6.8);
        break;
    case Icon::Review:
        // A speech bubble holding a star.
        path.moveTo(5, 4);
        path.lineTo(19, 4);
        path.quadTo(QPointF(21, 4), QPointF(21, 6));
        path.lineTo(21, 15);
        path.quadTo(QPointF(21, 17), QPointF(19, 17));
        path.lineTo(8, 17);
        path.lineTo(3, 21);
        path.lineTo(3, 6);
        path.quadTo(QPointF(3, 4), QPointF(5, 4));
        p.drawPath(path);
        p.save();
        p.translate(12, 10.5);
        p.scale(0.4, 0.4);
        p.translate(-12, -12.6);
        fillPath(p, starPath(), colour);
        p.restore();
        return;
    case Icon::Map:
        // A folded map of three panels.
        path.moveTo(3, 6);
        path.lineTo(9, 3.5);
        path.lineTo(15, 6);
        path.lineTo(21, 3.5);
        path.lineTo(21, 18);
        path.lineTo(15, 20.5);
        path.lineTo(9, 18);
        path.lineTo(3, 20.5);
        path.closeSubpath();
        path.moveTo(9, 3.5);
        path.lineTo(9, 18);
        path.moveTo(15, 6);
        path.lineTo(15, 20.5);
        break;
    case Icon::Sparkles: {
        // One large four-pointed spark and a small one.
        const auto spark = [&path](QPointF c, qreal r) {
            path.moveTo(c.x(), c.y() - r);
            path.quadTo(c, QPointF(c.x() + r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() + r));
            path.quadTo(c, QPointF(c.x() - r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() - r));
        };
        spark(QPointF(10, 13), 7);
        spark(QPointF(18, 5.5), 3);
        break;
    }
    case Icon::SidePanel:
        // A window with a panel along its right side.
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2.5, 2.5);
        p.drawLine(QPointF(14.5, 4.5), QPointF(14.5, 19.5));
        break;
    case Icon::Forum:
        // Two overlapping speech bubbles.
        path.moveTo(3, 4);
        path.lineTo(15, 4);
        path.lineTo(15, 13);
        path.lineTo(7, 13);
        path.lineTo(3, 16);
        path.closeSubpath();
        path.moveTo(15, 8);
        path.lineTo(21, 8);
        path.lineTo(21, 20);
        path.lineTo(17.5, 17);
        path.lineTo(9, 17);
        path.lineTo(9, 13);
        break;
    case Icon::Group: {
        // One person in front, a second behind on the right.
        path.addEllipse(QPointF(9, 8.5), 3.5, 3.5);
        path.moveTo(2.5, 20);
        path.cubicTo(QPointF(2.5, 14), QPointF(15.5, 14), QPointF(15.5, 20));
        const QRectF behind(13, 5, 7, 7);
        path.arcMoveTo(behind, 100);
        path.arcTo(behind, 100, -200);
        path.moveTo(17.5, 14.3);
        path.cubicTo(QPointF(20, 14.8), QPointF(21.5, 17), QPointF(21.5, 20));
        break;
    }
    case Icon::Hub:
        // A centre joined to three outer nodes.
        path.addEllipse(QPointF(12, 12), 2.5, 2.5);
        for (int i = 0; i < 3; ++i) {
            const qreal angle = -M_PI / 2 + i * 2 * M_PI / 3;
            const QPointF towards(std::cos(angle), std::sin(angle));
            path.moveTo(QPointF(12, 12) + towards * 2.5);
            path.lineTo(QPointF(12, 12) + towards * 5.5);
            path.addEllipse(QPointF(12, 12) + towards * 7.8, 2.2, 2.2);
        }
        break;
    case Icon::Euro: {
        const QRectF bow(6.5, 4.5, 13, 15);
        path.arcMoveTo(bow, 45);
        path.arcTo(bow, 45, 270);
        path.moveTo(4, 10);
        path.lineTo(13, 10);
        path.moveTo(4, 14);
        path.lineTo(13, 14);
        break;
    }
    case Icon::Campaign:
        // A megaphone with its handle and three lines of sound.
        path.moveTo(3.5, 9.5);
        path.lineTo(3.5, 14.5);
        path.lineTo(7, 14.5);
        path.lineTo(14, 19);
        path.lineTo(14, 5);
        path.lineTo(7, 9.5);
        path.closeSubpath();
        path.moveTo(6, 14.5);
        path.lineTo(7.5, 20);
        path.moveTo(17.5, 12);
        path.lineTo(21, 12);
        path.moveTo(17, 8);
        path.lineTo(20, 6);
        path.moveTo(17, 16);
        path.lineTo(20, 18);
        break;
    case Icon::BarChart:
        path.moveTo(3.5, 20.5);
        path.lineTo(20.5, 20.5);
        path.moveTo(7, 17);
        path.lineTo(7, 11);
        path.moveTo(12, 17);
        path.lineTo(12, 6);
        path.moveTo(17, 17);
        path.lineTo(17, 13);
        break;
    case Icon::Warning:
        // A triangle with an exclamation mark.
        path.moveTo(12, 3);
        path.lineTo(22, 20.5);
        path.lineTo(2, 20.5);
        path.closeSubpath();
        path.moveTo(12, 9.5);
        path.lineTo(12, 14);
        path.moveTo(12, 17.2);
        path.lineTo(12, 17.3);
        break;
    case Icon::Verified:
        // A rosette of eight points with a tick.
        for (int i = 0; i < 16; ++i) {
            const qreal angle = i * M_PI / 8 - M_PI / 2;
            const qreal radius = i % 2 == 0 ? 10 : 8;
            const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        path.moveTo(8.2, 12.2);
        path.lineTo(10.8, 14.8);
        path.lineTo(15.8, 9.6);
        break;
    case Icon::Calculator:
        path.addRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        path.moveTo(8.5, 6.5);
        path.lineTo(15.5, 6.5);
        path.moveTo(8.5, 11);
        path.lineTo(8.6, 11);
        path.moveTo(12, 11);
        path.lineTo(12.1, 11);
        path.moveTo(15.5, 11);
        path.lineTo(15.6, 11);
        path.moveTo(8.5, 14.5);
        path.lineTo(8.6, 14.5);
        path.moveTo(12, 14.5);
        path.lineTo(12.1, 14.5);
        path.moveTo(15.5, 14.5);
        path.lineTo(15.5, 18);
        path.moveTo(8.5, 18);
        path.lineTo(12.1, 18);
        break;
    case Icon::Wallet:
        path.addRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        path.moveTo(5, 6);
        path.lineTo(16, 3);
        path.lineTo(17, 6);
        path.addRoundedRect(QRectF(15, 11, 6, 4), 1.5, 1.5);
        break;
    case Icon::Premium:
        // A medal on two ribbons.
        path.addEllipse(QRectF(6, 2.5, 12, 12));
        path.moveTo(8.5, 13.5);
        path.lineTo(7.5, 21.5);
        path.lineTo(12, 19);
        path.lineTo(16.5, 21.5);
        path.lineTo(15.5, 13.5);
        path.moveTo(12, 6);
        path.lineTo(13.2, 8.1);
        path.lineTo(14.8, 8.4);
        path.lineTo(13.6, 9.9);
        path.lineTo(13.9, 11.5);
        path.lineTo(12, 10.7);
        path.lineTo(10.1, 11.5);
        path.lineTo(10.4, 9.9);
        path.lineTo(9.2, 8.4);
        path.lineTo(10.8, 8.1);
        path.closeSubpath();
        break;
    case Icon::TrendingUp:
        // A line rising in steps to an arrow head at the top right.
        path.moveTo(3, 17.5);
        path.lineTo(9, 11.5);
        path.lineTo(13, 15.5);
        path.lineTo(20.5, 8);
        path.moveTo(15, 7.5);
        path.lineTo(21, 7.5);
        path.lineTo(21, 13.5);
        break;
    case Icon::AddCircle:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(12, 8);
        path.lineTo(12, 16);
        path.moveTo(8, 12);
        path.lineTo(16, 12);
        break;
    case Icon::Business:
        // An office block with rows of windows beside a lower wing.
        path.addRect(QRectF(4, 4, 9, 16.5));
        path.moveTo(13, 9.5);
        path.lineTo(20, 9.5);
        path.lineTo(20, 20.5);
        path.lineTo(13, 20.5);
        path.moveTo(2.5, 20.5);
        path.lineTo(21.5, 20.5);
        for (const qreal y : {8.0, 12.0, 16.0}) {
            path.moveTo(7, y);
            path.lineTo(7.01, y);
            path.moveTo(10, y);
            path.lineTo(10.01, y);
        }
        path.moveTo(16.5, 13.5);
        path.lineTo(16.51, 13.5);
        path.moveTo(16.5, 17);
        path.lineTo(16.51, 17);
        break;
    case Icon::EventAvailable:
        // The calendar sheet with a tick on it.
        calendarSheet(path);
        path.moveTo(8.5, 15);
        path.lineTo(11, 17.5);
        path.lineTo(15.5, 13);
        break;
    case Icon::EditCalendar:
        // The calendar sheet with lines of a note on it.
        calendarSheet(path);
        path.moveTo(7.5, 13.5);
        path.lineTo(16.5, 13.5);
        path.moveTo(7.5, 17);
        path.lineTo(13, 17);
        break;
    case Icon::Inbox:
        // A tray with a dip in its front edge.
        path.addRoundedRect(QRectF(3.5, 4, 17, 16.5), 2.5, 2.5);
        path.moveTo(3.5, 14);
        path.lineTo(8, 14);
        path.quadTo(9, 17, 12, 17);
        path.quadTo(15, 17, 16, 14);
        path.lineTo(20.5, 14);
        break;
    case Icon::MarkEmailRead:
        // A letter with a tick at its lower right.
        path.moveTo(13, 18.5);
        path.lineTo(4, 18.5);
        path.quadTo(2.5, 18.5, 2.5, 17);
        path.lineTo(2.5, 6);
        path.quadTo(2.5, 4.5, 4, 4.5);
        path.lineTo(20, 4.5);
        path.quadTo(21.5, 4.5, 21.5, 6);
        path.lineTo(21.5, 12);
        path.moveTo(3.5, 6);
        path.lineTo(12, 12);
        path.lineTo(20.5, 6);
        path.moveTo(15, 18);
        path.lineTo(17, 20);
        path.lineTo(21, 16);
        break;
    case Icon::Login:
        // An arrow entering a door frame on the right.
        path.moveTo(14, 3.5);
        path.lineTo(19.5, 3.5);
        path.lineTo(19.5, 20.5);
        path.lineTo(14, 20.5);
        path.moveTo(3.5, 12);
        path.lineTo(14.5, 12);
        path.moveTo(10.5, 8);
        path.lineTo(14.5, 12);
        path.lineTo(10.5, 16);
        break;
    case Icon::Upload:
        // An arrow rising out of a tray.
        path.moveTo(12, 15.5);
        path.lineTo(12, 4);
        path.moveTo(7, 9);
        path.lineTo(12, 4);
        path.lineTo(17, 9);
        path.moveTo(4, 15);
        path.lineTo(4, 19.5);
        path.lineTo(20, 19.5);
        path.lineTo(20, 15);
        break;
    case Icon::Layers:
        path.moveTo(12, 3.5);
        path.lineTo(21, 8.5);
        path.lineTo(12, 13.5);
        path.lineTo(3, 8.5);
        path.closeSubpath();
        path.moveTo(3, 12.5);
        path.lineTo(12, 17.5);
        path.lineTo(21, 12.5);
        path.moveTo(3, 16);
        path.lineTo(12, 21);
        path.lineTo(21, 16);
        break;
    case Icon::ZoomIn:
        path.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        path.moveTo(15.2, 15.2);
        path.lineTo(20.5, 20.5);
        path.moveTo(7.5, 10.5);
        path.lineTo(13.5, 10.5);
        path.moveTo(10.5, 7.5);
        path.lineTo(10.5, 13.5);
        break;
    case Icon::Blur:
        // Dots that fade outwards: large in the middle, small at the rim.
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const qreal distance = std::hypot(row - 2.0, column - 2.0);
                const qreal radius = std::max(0.6, 1.9 - 0.5 * distance);
                p.drawEllipse(QPointF(4 + 4 * column, 4 + 4 * row), radius, radius);
            }
        }
        return;
    case Icon::TextFields:
        path.moveTo(3.5, 6);
        path.lineTo(3.5, 4.5);
        path.lineTo(14.5, 4.5);
        path.lineTo(14.5, 6);
        path.moveTo(9, 4.5);
        path.lineTo(9, 19.5);
        path.moveTo(12.5, 11);
        path.lineTo(20.5, 11);
        path.moveTo(16.5, 11);
        path.lineTo(16.5, 19.5);
        break;
    case Icon::Contrast:
        // A circle, its right half filled.
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        {
            QPainterPath half;
            half.moveTo(12, 3.5);
            half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, -180);
            half.closeSubpath();
            p.fillPath(half, colour);
        }
        return;
    case Icon::Eye:
        eye(p);
        return;
    case Icon::EyeOff:
        eye(p);
        p.drawLine(QPointF(3.6, 3.6), QPointF(20.4, 20.4));
        return;
    case Icon::Lock:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        p.drawArc(QRectF(8, 3.5, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(8, 8), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 8), QPointF(16, 10.5));
        p.drawLine(QPointF(12, 14.5), QPointF(12, 17));
        return;
    case Icon::Flask: {
        // A beaker narrowing to a neck, filled a third of the way.
        QPainterPath glass;
        glass.moveTo(9.5, 3);
        glass.lineTo(9.5, 9.5);
        glass.lineTo(4.2, 18.6);
        glass.quadTo(3.4, 21, 6, 21);
        glass.lineTo(18, 21);
        glass.quadTo(20.6, 21, 19.8, 18.6);
        glass.lineTo(14.5, 9.5);
        glass.lineTo(14.5, 3);
        p.drawPath(glass);
        p.drawLine(QPointF(8, 3), QPointF(16, 3));
        p.drawLine(QPointF(6.8, 15), QPointF(17.2, 15));
        return;
    }
    case Icon::Palette:
        // A painter's palette: a round board with a bite out of its lower right and four dabs.
        path.moveTo(12, 3);
        path.cubicTo(QPointF(6.5, 3), QPointF(3, 7), QPointF(3, 12));
        path.cubicTo(QPointF(3, 17), QPointF(7, 21), QPointF(12, 21));
        path.cubicTo(QPointF(13.5, 21), QPointF(14, 19.8), QPointF(13.2, 18.6));
        path.cubicTo(QPointF(12.3, 17.2), QPointF(13.2, 15.5), QPointF(15, 15.5));
        path.lineTo(17, 15.5);
        path.cubicTo(QPointF(19.3, 15.5), QPointF(21, 13.8), QPointF(21, 11.5));
        path.cubicTo(QPointF(21, 6.8), QPointF(17, 3), QPointF(12, 3));
        path.closeSubpath();
        for (const QPointF &dab :
             {QPointF(7.5, 11.5), QPointF(9.5, 7.5), QPointF(14.5, 7.5), QPointF(17, 11)})
            path.addEllipse(dab, 1.1, 1.1);
        break;
    case Icon::Workspaces:
        // Three rounded squares, two above and one below: separate places side by side.
        path.addRoundedRect(QRectF(3, 3, 7.5, 7.5), 2, 2);
        path.addRoundedRect(QRectF(13.5, 3, 7.5, 7.5), 2, 2);
        path.addRoundedRect(QRectF(8.25, 13.5, 7.5, 7.5), 2, 2);
        break;
    case Icon::FolderSpecial:
        // A folder with a star on its face.
        folderOutline(path);
        p.drawPath(path);
        p.save();
        p.translate(12, 13.6);
        p.scale(0.42, 0.42);
        p.translate(-12, -12.6);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(starPath());
        p.restore();
        return;
    case Icon::Translate:
        // An "A" beside a character of another script, joined by a swapping stroke.
        path.moveTo(3, 5.5);
        path.lineTo(12, 5.5);
        path.moveTo(7.5, 3);
        path.lineTo(7.5, 5.5);
        path.moveTo(10.5, 5.5);
        path.cubicTo(QPointF(9.5, 9.5), QPointF(7, 12.5), QPointF(3.5, 14.5));
        path.moveTo(5.5, 9);
        path.cubicTo(QPointF(6.8, 11), QPointF(8.5, 12.5), QPointF(10.5, 13.5));
        path.moveTo(12, 21);
        path.lineTo(16, 11);
        path.lineTo(20, 21);
        path.moveTo(13.4, 17.5);
        path.lineTo(18.6, 17.5);
        break;
    case Icon::Keyboard:
        // A keyboard: its outline, two rows of keys and the space bar.
        p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const qreal x : {6.0, 9.33, 12.67, 16.0, 19.0 - 1.2}) {
            p.drawEllipse(QPointF(x + 0.2, 9.3), 1.05, 1.05);
            p.drawEllipse(QPointF(x + 0.2, 12.3), 1.05, 1.05);
        }
        p.setPen(roundPen(colour));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(8, 15.5), QPointF(16, 15.5));
        return;
    }
    p.drawPath(path);
}

// Letters stay in the square's own pixels: scaled glyphs would lose the font's hinting.
void drawText(QPainter &p, Icon icon, const QRectF &square, const QColor &colour)
{
    QFont font = p.font();
    QString text;
    QRectF box = square;
    font.setWeight(QFont::Bold);
    if (icon == Icon::PdfDocument) {
        font.setPixelSize(std::max(4, int(square.width() * 0.26)));
        box.adjust(0, square.width() * 0.2, 0, 0);
        text = QStringLiteral("PDF");
    } else {
        font.setPixelSize(std::max(1, int(square.height() * 0.85)));
        font.setItalic(icon == Icon::Italic);
        font.setUnderline(icon == Icon::Underline);
        font.setStrikeOut(icon == Icon::Strikethrough);
        text = icon == Icon::Bold            ? QStringLiteral("B")
               : icon == Icon::Italic        ? QStringLiteral("I")
               : icon == Icon::Strikethrough ? QStringLiteral("S")
               : icon == Icon::Heading       ? QStringLiteral("H")
                                             : QStringLiteral("U");
    }
    p.setPen(colour);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

bool hasText(Icon icon)
{
    return icon == Icon::Bold || icon == Icon::Italic || icon == Icon::Underline ||
           icon == Icon::Strikethrough || icon == Icon::Heading || icon == Icon::PdfDocument;
}

} // namespace

void paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour)
{
    if (icon == Icon::None)
        return;
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.translate(square.topLeft());
    painter.scale(side / kGrid, side / kGrid);
    painter.setPen(roundPen(colour));
    painter.setBrush(Qt::NoBrush);
    drawOnGrid(painter, icon, colour);
    painter.restore();
    if (hasText(icon))
        drawText(painter, icon, square, colour);
    painter.restore();
}

} // namespace icon_painter
