/*
 * Maps theme roles onto the palette roles of Qt's stock controls. Several palette roles share one
 * theme role, so a change to surface, for example, shows in fields, buttons and tooltips together.
 */
#include "theme/theme_palette.h"

namespace theme_palette {

QPalette paletteFor(const AppTheme &t)
{
    // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
    const auto c = [](quint32 argb) { return QColor::fromRgba(argb); };
    QPalette p;
    p.setColor(QPalette::Window, c(t.pageBackground));
    p.setColor(QPalette::WindowText, c(t.onSurface));
    p.setColor(QPalette::Base, c(t.surface));
    p.setColor(QPalette::AlternateBase, c(t.pageBackground));
    p.setColor(QPalette::Text, c(t.onSurface));
    p.setColor(QPalette::PlaceholderText, c(t.bodySmall.color));
    p.setColor(QPalette::Button, c(t.surface));
    p.setColor(QPalette::ButtonText, c(t.onSurface));
    p.setColor(QPalette::Highlight, c(t.primary));
    p.setColor(QPalette::HighlightedText, c(t.onPrimary));
    p.setColor(QPalette::Link, c(t.primary));
    p.setColor(QPalette::ToolTipBase, c(t.surface));
    p.setColor(QPalette::ToolTipText, c(t.onSurface));
    p.setColor(QPalette::Mid, c(t.outline));
    p.setColor(QPalette::Dark, c(t.outline));
    // These must follow the calls above: setColor() without a group writes all groups, Disabled
    // included, and would overwrite them.
    p.setColor(QPalette::Disabled, QPalette::Text, c(t.bodySmall.color));
    p.setColor(QPalette::Disabled, QPalette::WindowText, c(t.bodySmall.color));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c(t.bodySmall.color));
    return p;
}

} // namespace theme_palette
