/*
 * Holds two fixed palettes and finds a colour's index in them by exact match, so the order of each
 * list decides which index a colour gets.
 */
#include "settings_window/settings_swatch_row_palettes.h"

namespace settings_palettes {

QStringList entityColours()
{
    return {QStringLiteral("#0284C7"), QStringLiteral("#10B981"), QStringLiteral("#8B5CF6"),
            QStringLiteral("#F59E0B"), QStringLiteral("#F43F5E"), QStringLiteral("#06B6D4"),
            QStringLiteral("#EC4899"), QStringLiteral("#6366F1"), QStringLiteral("#14B8A6"),
            QStringLiteral("#64748B")};
}

// For example, "#10B981" gives 1, while "#10b981" gives -1.
int entitySwatchOf(const QString &colourText)
{
    return int(entityColours().indexOf(colourText));
}

QList<QRgb> seedColorPalette()
{
    return {0xFF0284C7, 0xFF06B6D4, 0xFF0D9488, 0xFF10B981, 0xFF84CC16,
            0xFFEAB308, 0xFFF59E0B, 0xFFF97316, 0xFFEF4444, 0xFFF43F5E,
            0xFFEC4899, 0xFFD946EF, 0xFF8B5CF6, 0xFF6366F1, 0xFF64748B};
}

// The alpha byte takes part in the match: 0xFF06B6D4 gives 1, 0x0006B6D4 gives -1.
int seedSwatchOf(QRgb colour)
{
    return int(seedColorPalette().indexOf(colour));
}

} // namespace settings_palettes
