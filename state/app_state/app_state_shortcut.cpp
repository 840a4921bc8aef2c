// The quick-capture shortcut: a setting of this device, neither synchronised nor cleared at
// sign-out.
#include "app_state/app_state.h"

#include "settings/preferences.h"
#include "shortcuts/keyboard_shortcut_utils.h"

namespace {
// Keeps the quick-capture shortcut in memory and in device preferences. Reading prefers the value
// set in this run, then the stored one, then the default.
const QString kShortcutKey = QStringLiteral("quick_capture_shortcut");
}

QString AppState::quickCaptureShortcut() const
{
    if (_quickCaptureShortcut)
        return *_quickCaptureShortcut;
    try {
        if (Preferences *prefs = _prefsOrNull()) {
            if (const std::optional<QString> stored = prefs->getString(kShortcutKey))
                return *stored;
        }
    } catch (const std::exception &) {
        // An unreadable value reads as the default.
    }
    return QString::fromLatin1(keyboard_shortcut_utils::defaultQuickCaptureSpec);
}

QCoro::Task<> AppState::setQuickCaptureShortcut(std::optional<QString> spec)
{
    // Set before the write, so the new shortcut holds for this run even when saving fails. No spec
    // means a reset: the default applies now and the stored key is removed rather than
    // overwritten.
    _quickCaptureShortcut =
        spec.value_or(QString::fromLatin1(keyboard_shortcut_utils::defaultQuickCaptureSpec));
    _notify(StateAspect::Shortcut);
    try {
        if (Preferences *prefs = _prefsOrNull()) {
            if (spec)
                prefs->setString(kShortcutKey, *spec);
            else
                prefs->remove(kShortcutKey);
        }
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("saving quick capture shortcut"), error);
    }
    co_return;
}
