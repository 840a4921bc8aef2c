/*
 * Gathers the note editor's colours, fonts, text scale and language from the settings and the
 * theme in force into one value, a snapshot that must be taken again after a change.
 */
#include "notes_studio/note_editor_look.h"

#include "formatted_text/code_font.h"
#include "settings/settings_store.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"

namespace {

constexpr qreal kDarkFillAlpha = 0.35;

} // namespace

NoteEditorLook noteEditorLookOf(const SettingsStore &settings)
{
    const AppTheme &theme = settings.themeNotifier().value();
    NoteEditorLook look;
    look.text = QColor::fromRgba(theme.onSurface);
    // A colour of 0 counts as unset in the theme; the on-surface colour stands in, as 0 would be
    // fully transparent.
    look.muted = QColor::fromRgba(theme.bodySmall.color ? theme.bodySmall.color : theme.onSurface);
    look.outline = QColor::fromRgba(theme.outline);
    look.surface = QColor::fromRgba(theme.surface);
    look.fill = look.surface;
    // Only dark themes get a see-through fill; in light ones it equals the surface.
    if (theme.dark)
        look.fill.setAlphaF(kDarkFillAlpha);
    look.accent = QColor::fromRgba(settings.primaryAccentColor());
    look.note = QColor::fromRgba(settings.noteColor());
    look.fontFamily = FontManager::reportedFamily(settings.fontFamily());
    // Loads the bundled JetBrains Mono on first use.
    look.monospaceFamily = codeFontFamily();
    look.textScale = settings.uiScale();
    look.dark = theme.dark;
    look.german = settings.isGerman();
    return look;
}
