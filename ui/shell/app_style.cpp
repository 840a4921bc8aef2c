/*
 * Turns the theme's tokens into fonts and one style sheet and puts them on the application. Sizes
 * in the sheet pass through the same scaling helper as the fonts, except border widths, which stay
 * as given. applyToApplication() ties the parts together and can be called again when the theme,
 * font family or text scale changes.
 */
#include "shell/app_style.h"

#include "look/kit_controls_sheet.h"
#include "look/kit_popup.h"
#include "look/kit_wheel_guard.h"
#include "theme/theme_palette.h"

#include <QApplication>
#include <QColor>
#include <QStyle>

#include <cmath>

namespace app_style {

using kit_controls_sheet::css;
using kit_controls_sheet::px;

// The size is set in pixels, not points, so the screen's DPI setting does not scale it a second
// time.
QFont fontFor(const TextRole &role, const QString &family, double uiScale)
{
    QFont font(family);
    font.setPixelSize(px(role.size, uiScale));
    font.setWeight(static_cast<QFont::Weight>(role.weight));
    return font;
}

QFont defaultFont(const AppTheme &theme, const QString &family, double uiScale)
{
    return fontFor(theme.bodyMedium, family, uiScale);
}

QString styleSheetFor(const AppTheme &t, double uiScale)
{
    const QString radius = QString::number(px(8, uiScale));
    // The arguments go in by number: the first arg() call fills %1 to %9 and the second %10 to
    // %17. A marker may be used several times, as %16 is for hover, focus and the primary button,
    // so a new value in the middle shifts all later numbers.
    return QStringLiteral(
               "QWidget#page { background: %1; }"
               "QLabel[role=\"title\"] { color: %2; font-size: %3px; font-weight: 600; }"
               "QLabel[role=\"body\"] { color: %4; font-size: %5px; }"
               "QLabel[role=\"muted\"] { color: %6; font-size: %7px; }"
               "QFrame[role=\"card\"] { background: %8; border: %9px solid %10; border-radius: "
               "%11px; }"
               "QPushButton { background: %8; color: %2; border: 1px solid %10; border-radius: "
               "%12px;"
               " padding: %13px %14px; font-size: %15px; font-weight: 600; }"
               "QPushButton:hover { border-color: %16; }"
               "QPushButton:focus { border: 2px solid %16; }"
               "QPushButton[role=\"primary\"] { background: %16; color: %17; border: none; }")
        .arg(css(t.pageBackground), css(t.titleLarge.color),
             QString::number(px(t.titleLarge.size, uiScale)), css(t.bodyMedium.color),
             QString::number(px(t.bodyMedium.size, uiScale)), css(t.bodySmall.color),
             QString::number(px(t.bodySmall.size, uiScale)), css(t.cardColor),
             QString::number(t.cardBorderWidth))
        .arg(css(t.dividerColor), QString::number(px(t.cardRadius, uiScale)), radius,
             QString::number(px(6, uiScale)), QString::number(px(14, uiScale)),
             QString::number(px(t.labelLarge.size, uiScale)), css(t.primary), css(t.onPrimary));
}

void applyToApplication(const AppTheme &theme, const QString &family, double uiScale)
{
    // Once: with a style sheet in force the style reports itself as the sheet's wrapper.
    static const bool fusion = QApplication::setStyle(QStringLiteral("Fusion")) != nullptr;
    Q_UNUSED(fusion);
    QApplication::setPalette(theme_palette::paletteFor(theme));
    QApplication::setFont(defaultFont(theme, family, uiScale));
    // setStyleSheet() replaces the whole sheet, so both parts are joined. The controls' rules come
    // last and win over equally specific ones before them.
    qApp->setStyleSheet(styleSheetFor(theme, uiScale) +
                        kit_controls_sheet::sheetFor(theme, uiScale));
    kit_popup::roundTooltips(8 * uiScale);
    kit_wheel_guard::install();
}

} // namespace app_style
