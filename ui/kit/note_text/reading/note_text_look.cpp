/*
 * Flattens the kit's theme, colours, fonts, scale and translator into one NoteTextLook value that
 * can be compared as a whole.
 */
#include "note_text/reading/note_text_look.h"

#include "look/kit_look.h"
#include "note_text/reading/code_font.h"

namespace {

constexpr qreal kDarkFillAlpha = 0.35;

} // namespace

NoteTextLook noteTextLookOf(const KitLook &kit)
{
    const AppTheme &theme = kit.theme;
    NoteTextLook look;
    look.text = QColor::fromRgba(theme.onSurface);
    look.muted = kit.muted;
    look.outline = QColor::fromRgba(theme.outline);
    look.surface = QColor::fromRgba(theme.surface);
    // `fill` is a copy, so the alpha a dark theme gives it leaves `surface` unchanged.
    look.fill = look.surface;
    if (theme.dark)
        look.fill.setAlphaF(kDarkFillAlpha);
    look.accent = kit.accent;
    look.note = kit.note;
    look.fontFamily = kit.fontFamily;
    // Loads the bundled JetBrains Mono on first use.
    look.monospaceFamily = codeFontFamily();
    look.textScale = kit.textScale;
    look.dark = theme.dark;
    look.texts = kit.translator();
    return look;
}
