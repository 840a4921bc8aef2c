#include "icons/icon_drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace icon_drawings {

void settingsWindow(QPainter &p, Icon icon, const QColor &colour)
{
    QPainterPath path;
    switch (icon) {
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
    default:
        return;
    }
    p.drawPath(path);
}

} // namespace icon_drawings
