#include "note_text/description/description_look.h"

#include "look/kit_look.h"
#include "note_text/reading/code_font.h"

namespace {

constexpr qreal kDarkFillAlpha = 0.35;

} // namespace

DescriptionLook descriptionLookOf(const KitLook &kit)
{
    const AppTheme &theme = kit.theme;
    DescriptionLook look;
    look.text = QColor::fromRgba(theme.onSurface);
    look.muted = QColor::fromRgba(theme.bodySmall.color);
    look.border = QColor::fromRgba(theme.outline);
    look.surface = QColor::fromRgba(theme.surface);
    look.fill = look.surface;
    if (theme.dark)
        look.fill.setAlphaF(kDarkFillAlpha);
    look.accent = kit.accent;
    look.marker = kit.note;
    look.monospaceFamily = codeFontFamily();
    look.textScale = kit.textScale;
    look.texts = kit.translator();
    return look;
}
