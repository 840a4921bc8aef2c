#pragma once

#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include <optional>

// A keyboard shortcut written as a short text: the held modifier words in the order
// "ctrl", "alt", "shift", "meta", then the key id, joined by "+". A printable key is stored as
// the code point of its lower-case character ("110" is N), any other key as its Qt::Key value.
// Shortcut texts are read back only on the device that wrote them.
namespace keyboard_shortcut_utils {

// The default quick-capture shortcut: N alone.
inline constexpr const char *defaultQuickCaptureSpec = "110";

// The modifier keys held with a shortcut's key.
struct ShortcutModifierKeys
{
    bool ctrl = false;
    bool meta = false;
    bool alt = false;
    bool shift = false;
};

QString shortcutSpec(Qt::Key key, ShortcutModifierKeys modifiers);
// None when the last part is no decimal number or names no key.
std::optional<Qt::Key> shortcutKey(const QString &spec);
// The known modifier words of the shortcut text, in the order they are written.
QStringList shortcutModifiers(const QString &spec);
// Shortcuts with Ctrl or Meta fire also while a text field has focus.
bool shortcutFiresWhileTyping(const QString &spec);
bool isModifierKey(Qt::Key key);
// A message key ("shortcut_err_key", "shortcut_err_app", "shortcut_err_browser"), or none.
std::optional<QString> shortcutProblem(const QString &spec);
// "N", "⌘K", "Strg+Shift+K"; empty without a key. controlLabel is the whole Ctrl prefix.
QString shortcutLabel(const QString &spec, bool glyphs, const QString &controlLabel);
// The key with exactly the shortcut's modifiers; none without a key.
std::optional<QKeyCombination> shortcutActivator(const QString &spec);
// Meta+K (Command+K on the Mac) or Ctrl+K.
QString quickCaptureFallbackSpec(bool useMeta);

} // namespace keyboard_shortcut_utils
