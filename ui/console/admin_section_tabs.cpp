/*
 * Paints the tab row and turns taps into keys. tabBoxes() is the one source of geometry: the size
 * hint, the painting and the hit test all ask it anew, so they agree after a change of font or
 * language. Boxes and keys() share their index. The widget does not switch itself; a tap goes to
 * the callback, and the underline moves once setCurrent() is called.
 */
#include "console/admin_section_tabs.h"

#include "app_translations.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal tabPadX = 14;
constexpr qreal tabIconSize = 16;
constexpr qreal tabIconGap = 7;
constexpr qreal tabHeight = 42;
constexpr qreal tabUnderline = 2.5;

} // namespace

// The order of this list is the order of the tabs on screen. A new key also needs an icon in
// iconFor(), which gives Campaign to whatever it does not know.
const QStringList &AdminSectionTabs::keys()
{
    static const QStringList all{QStringLiteral("overview"), QStringLiteral("revenue"),
                                 QStringLiteral("users"), QStringLiteral("announcements")};
    return all;
}

Icon AdminSectionTabs::iconFor(const QString &key)
{
    if (key == QLatin1String("overview"))
        return Icon::BarChart;
    if (key == QLatin1String("revenue"))
        return Icon::Euro;
    if (key == QLatin1String("users"))
        return Icon::Group;
    return Icon::Campaign;
}

QString AdminSectionTabs::labelFor(const QString &key, const Translator &texts)
{
    const QString catalogueKey = QStringLiteral("admin_tab_") + key;
    return AppTranslations::contains(catalogueKey) ? texts(catalogueKey) : key;
}

AdminSectionTabs::AdminSectionTabs(const QString &current, Changed onChanged, QWidget *parent)
    : KitWidget(parent)
    , _current(current)
    , _onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("adminSectionTabs"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

void AdminSectionTabs::setCurrent(const QString &key)
{
    if (key == _current)
        return;
    _current = key;
    updateGeometry();
    update();
}

// The boxes adjoin without a gap, so the padding is tappable too. A label 60 wide gives 28 + 16 +
// 7 + 60 = 111, and the next box starts at 111.
QList<QRectF> AdminSectionTabs::tabBoxes() const
{
    QList<QRectF> boxes;
    qreal x = 0;
    for (const QString &key : keys()) {
        // Measured bold, so the row does not shift when the choice moves.
        const qreal label = QFontMetricsF(look().font(13, 700))
                                .horizontalAdvance(labelFor(key, look().translator()));
        const qreal width = 2 * tabPadX + tabIconSize + tabIconGap + label;
        boxes.append(QRectF(x, 0, width, tabHeight));
        x += width;
    }
    return boxes;
}

QSize AdminSectionTabs::sizeHint() const
{
    const QList<QRectF> boxes = tabBoxes();
    // The right edge of the last box is the width of the row; last() is valid because keys() is
    // not empty. Rounding up keeps a fraction of a pixel from being cut off: 430.2 becomes 431.
    return QSize(int(std::ceil(boxes.last().right())), int(tabHeight));
}

void AdminSectionTabs::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRectF> boxes = tabBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QString &key = keys().at(i);
        const QRectF &box = boxes.at(i);
        const bool chosen = key == _current;
        const QColor iconColour = chosen ? kit.accent : kit.muted;
        // Centres icon and label in the area above the underline: (42 - 2.5) / 2 = 19.75.
        const qreal middle = (tabHeight - tabUnderline) / 2;
        icon_painter::paint(
            painter, iconFor(key),
            QRectF(box.left() + tabPadX, middle - tabIconSize / 2, tabIconSize, tabIconSize),
            iconColour);
        const QFont font = kit.font(13, chosen ? 700 : 500);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(chosen ? kit.onSurface : kit.muted);
        // drawText() takes the baseline, so the ascent is added to the top of the centred line.
        painter.drawText(QPointF(box.left() + tabPadX + tabIconSize + tabIconGap,
                                 middle - metrics.height() / 2 + metrics.ascent()),
                         labelFor(key, kit.translator()));
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit.accent);
            // Inset by 6 on both sides, so the underlines of neighbouring tabs would not touch.
            painter.drawRoundedRect(
                QRectF(box.left() + 6, tabHeight - tabUnderline, box.width() - 12, tabUnderline), 1,
                1);
        }
    }
}

void AdminSectionTabs::tapped(const QPointF &point)
{
    const QList<QRectF> boxes = tabBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // contains() counts the edges as inside, so a point on a shared edge fits two boxes; the
        // return gives it to the left one and keeps it to one report.
        if (boxes.at(i).contains(point) && _onChanged) {
            _onChanged(keys().at(i));
            return;
        }
    }
}
