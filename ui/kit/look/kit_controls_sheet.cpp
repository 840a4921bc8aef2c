#include "look/kit_controls_sheet.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace kit_controls_sheet {

QString css(quint32 argb)
{
    return QColor::fromRgba(argb).name(QColor::HexArgb);
}

int px(int size, double uiScale)
{
    return std::max(1, static_cast<int>(std::lround(size * uiScale)));
}

SliderHandle sliderHandle(double uiScale)
{
    SliderHandle handle;
    handle.track = px(4, uiScale);
    handle.border = px(2, uiScale);
    handle.outer = px(18, uiScale);
    // The handle overhangs the track by the same whole number of pixels above and below.
    if ((handle.outer - handle.track) % 2 != 0)
        ++handle.outer;
    return handle;
}

QString sheetFor(const AppTheme &t, double uiScale)
{
    const QColor muted = QColor::fromRgba(t.bodySmall.color);
    const QColor primary = QColor::fromRgba(t.primary);
    const auto tone = [](QColor colour, qreal alpha) {
        colour.setAlphaF(float(alpha));
        return colour.name(QColor::HexArgb);
    };
    const auto n = [uiScale](int size) { return QString::number(px(size, uiScale)); };
    const QString surface = css(t.surface);
    const QString text = css(t.onSurface);
    const QString border = css(t.outline);
    const QString faint = muted.name(QColor::HexArgb);
    // Selection and hover washes of the primary colour, stronger on dark surfaces.
    const QString wash = tone(primary, t.dark ? 0.24 : 0.12);
    const QString hover = tone(muted, t.dark ? 0.16 : 0.10);
    QString sheet;
    // Combo boxes and their lists: a field like the kit's, the list a card under it.
    sheet += QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3;"
                            " border-radius: %4px; padding: %5px %6px; min-height: %7px;"
                            " combobox-popup: 0; }"
                            "QComboBox:hover, QComboBox:focus, QComboBox:on { border-color: %8; }"
                            "QComboBox:disabled { color: %9; }")
                 .arg(surface, text, border, n(8), n(4), n(10), n(20), css(t.primary), faint);
    sheet += QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding;"
                            " subcontrol-position: center right; width: %1px; border: none; }")
                 .arg(n(22));
    sheet += QStringLiteral("QComboBox QAbstractItemView { background: %1; color: %2;"
                            " border: 1px solid %3; padding: %4px; outline: none;"
                            " selection-background-color: %5; selection-color: %2; }"
                            "QComboBox QAbstractItemView::item { min-height: %6px;"
                            " padding: 0 %7px; border-radius: %8px; }"
                            "QComboBox QAbstractItemView::item:hover { background: %9; }")
                 .arg(surface, text, border, n(4), wash, n(28), n(8), n(6), hover);
    sheet += QStringLiteral("QComboBox QAbstractItemView::item:selected { background: %1;"
                            " color: %2; }")
                 .arg(wash, text);
    // Scroll bars: a thin rounded thumb in the muted colour on a clear track, no arrow
    // buttons.
    for (const char *axis : {"vertical", "horizontal"}) {
        const bool vertical = QLatin1String(axis) == QLatin1String("vertical");
        const QString a = QString::fromLatin1(axis);
        sheet += QStringLiteral("QScrollBar:%1 { background: transparent; border: none;"
                                " %2: %3px; margin: 0; }"
                                "QScrollBar::handle:%1 { background: %4; border-radius: %5px;"
                                " min-%6: %7px; margin: %8px; }"
                                "QScrollBar::handle:%1:hover, QScrollBar::handle:%1:pressed {"
                                " background: %9; }")
                     .arg(a, vertical ? QStringLiteral("width") : QStringLiteral("height"), n(10),
                          tone(muted, 0.35), n(3),
                          vertical ? QStringLiteral("height") : QStringLiteral("width"), n(28),
                          n(2), tone(muted, 0.6));
        sheet += QStringLiteral("QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { border: none;"
                                " background: none; width: 0; height: 0; }"
                                "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 {"
                                " background: none; }")
                     .arg(a);
    }
    sheet += QStringLiteral("QAbstractScrollArea::corner { background: transparent; }");
    // Sliders: a rounded track filled with the primary colour up to a round handle. The
    // handle's height comes from the track and the margins, its width from the sheet: both are
    // worked out from one outer size, whose overhang on each side of the track is whole, and the
    // radius is half of it, so the handle stays round at every scale (a radius beyond half the
    // box turns it into a square).
    const SliderHandle handle = sliderHandle(uiScale);
    sheet +=
        QStringLiteral("QSlider::groove:horizontal { height: %1px; background: %2;"
                       " border-radius: %3px; }"
                       "QSlider::sub-page:horizontal { background: %4; border-radius: %3px; }"
                       "QSlider::add-page:horizontal { background: %2; border-radius: %3px; }"
                       "QSlider::handle:horizontal { background: %4; border: %5px solid %6;"
                       " width: %7px; height: %7px; margin: -%8px 0; border-radius: %9px; }")
            .arg(QString::number(handle.track), tone(muted, t.dark ? 0.3 : 0.22),
                 QString::number(handle.track / 2), css(t.primary), QString::number(handle.border),
                 surface, QString::number(handle.outer - 2 * handle.border),
                 QString::number((handle.outer - handle.track) / 2))
            .arg(QString::number(handle.outer / 2));
    sheet += QStringLiteral("QSlider::handle:horizontal:hover, QSlider::handle:horizontal:focus {"
                            " border-color: %1; }"
                            "QSlider::sub-page:horizontal:disabled, "
                            "QSlider::handle:horizontal:disabled { background: %2; }")
                 .arg(tone(primary, 0.35), faint);
    // Plain tooltips: a small card.
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3;"
                            " border-radius: %4px; padding: %5px %6px; font-size: %7px; }")
                 .arg(surface, text, border, n(8), n(4), n(8), n(12));
    return sheet;
}

} // namespace kit_controls_sheet
