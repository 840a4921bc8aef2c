#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// The colours the settings offer: the ten colour texts of workspaces and projects, and the
// fifteen seed colours of the design (also the glow tones).
namespace settings_palettes {

// In palette order; a new workspace or project starts with the first.
QStringList entityColours();
inline const QString defaultEntityColour = QStringLiteral("#0284C7");
// The swatch whose text equals the stored text exactly (letter case counts), else -1.
int entitySwatchOf(const QString &colourText);

// Opaque ARGB, in offer order; the first is the default primary colour.
QList<QRgb> seedColorPalette();
// The swatch of the same 32-bit value, else -1.
int seedSwatchOf(QRgb colour);

} // namespace settings_palettes
