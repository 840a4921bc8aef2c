#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Colours are ARGB values (0xAARRGGBB) throughout the state layer.
namespace color_utils {

constexpr quint32 defaultColor = 0xFF0284C7;
constexpr quint32 defaultAccentColor = 0xFF38BDF8;

// Reads a stored colour text: every "#" removed, "FF" put in front, read as a base-16 number of
// at most 64 bits whose low 32 bits are the colour. Six digits give an opaque colour, eight keep
// their own alpha. Nothing, an empty text, a non-hex character or a number beyond 64 bits gives
// the fallback. The text is not trimmed.
quint32 hexToColor(const std::optional<QString> &text, quint32 fallback = defaultColor);
quint32 hexToAccentColor(const std::optional<QString> &text);

// The colour at the given opacity laid over an opaque base: each channel
// opacity * colour + (1 - opacity) * base, rounded; the result is opaque.
quint32 over(quint32 color, double opacity, quint32 base);

} // namespace color_utils
