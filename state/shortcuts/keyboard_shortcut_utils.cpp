/*
 * Turns a pressed key and its modifiers into a short text and back, and judges, labels and
 * activates shortcuts from that text. shortcutSpec() writes the text; its readers take the key
 * from shortcutKey() and the held words from shortcutModifiers(), so the format is parsed in one
 * place. Nothing is remembered between calls. A text that names no key gives an empty label, no
 * activator and the problem "shortcut_err_key".
 */
#include "shortcuts/keyboard_shortcut_utils.h"

#include <QKeySequence>
#include <QMetaEnum>

namespace keyboard_shortcut_utils {

namespace {

// shortcutSpec() writes the words in this order and shortcutLabel() picks its prefixes by index in
// it, so the three must change together.
const QStringList kModifierOrder{QStringLiteral("ctrl"), QStringLiteral("alt"),
                                 QStringLiteral("shift"), QStringLiteral("meta")};

// Qt::Key values below this are Unicode code points of the (upper-case) character.
constexpr int kFirstSpecialKey = 0x01000000;

// The space, 0x20, falls outside this test, which is why shortcutKey() handles it beforehand.
bool isPrintableCodePoint(uint codePoint)
{
    return codePoint > 0x20 && codePoint <= 0x10FFFF && QChar::isPrint(char32_t(codePoint));
}

QString lastPart(const QString &spec)
{
    const qsizetype plus = spec.lastIndexOf(u'+');
    return plus < 0 ? spec : spec.mid(plus + 1);
}

} // namespace

QString shortcutSpec(Qt::Key key, ShortcutModifierKeys modifiers)
{
    QStringList parts;
    if (modifiers.ctrl)
        parts.append(QStringLiteral("ctrl"));
    if (modifiers.alt)
        parts.append(QStringLiteral("alt"));
    if (modifiers.shift)
        parts.append(QStringLiteral("shift"));
    if (modifiers.meta)
        parts.append(QStringLiteral("meta"));
    // Qt::Key holds a letter as its upper-case code point: K is 75 and becomes 107, so Ctrl+K is
    // written "ctrl+107". Special keys are no characters and keep their value.
    uint id = uint(key);
    if (id < kFirstSpecialKey && isPrintableCodePoint(id))
        id = uint(QChar::toLower(char32_t(id)));
    parts.append(QString::number(id));
    return parts.join(u'+');
}

std::optional<Qt::Key> shortcutKey(const QString &spec)
{
    const QString part = lastPart(spec);
    bool isNumber = false;
    const uint id = part.toUInt(&isNumber);
    // toUInt() skips leading spaces, so the first character is tested as well and " 107" names no
    // key. The empty test must come before front(), which needs a character.
    if (!isNumber || part.isEmpty() || !part.front().isDigit())
        return std::nullopt;
    if (id == Qt::Key_Space)
        return Qt::Key_Space;
    if (id < kFirstSpecialKey) {
        if (!isPrintableCodePoint(id))
            return std::nullopt;
        // Undoes the lower-casing of shortcutSpec(): 107 becomes 75, Qt::Key_K.
        return Qt::Key(QChar::toUpper(char32_t(id)));
    }
    // Numbers in the special range count only when the Qt::Key enum has them; valueToKey() gives
    // null for the rest.
    if (id == uint(Qt::Key_unknown) || !QMetaEnum::fromType<Qt::Key>().valueToKey(int(id)))
        return std::nullopt;
    return Qt::Key(id);
}

QStringList shortcutModifiers(const QString &spec)
{
    QStringList parts = spec.split(u'+');
    // split() gives at least one part even for an empty text, so there is always one to remove.
    // For "107" no modifier is left.
    parts.removeLast();
    QStringList modifiers;
    for (const QString &part : parts) {
        if (kModifierOrder.contains(part))
            modifiers.append(part);
    }
    return modifiers;
}

bool shortcutFiresWhileTyping(const QString &spec)
{
    const QStringList modifiers = shortcutModifiers(spec);
    return modifiers.contains(QStringLiteral("ctrl")) || modifiers.contains(QStringLiteral("meta"));
}

bool isModifierKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

std::optional<QString> shortcutProblem(const QString &spec)
{
    const std::optional<Qt::Key> key = shortcutKey(spec);
    static const QList<Qt::Key> navigation{Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter,
                                           Qt::Key_Tab,    Qt::Key_Space,  Qt::Key_Backspace,
                                           Qt::Key_Delete, Qt::Key_Up,     Qt::Key_Down,
                                           Qt::Key_Left,   Qt::Key_Right};
    // These keys are refused whatever modifiers are held, so this comes before the modifiers are
    // looked at.
    if (!key || isModifierKey(*key) || navigation.contains(*key))
        return QStringLiteral("shortcut_err_key");
    // The lists below matter only with Ctrl or Meta: "122", Z alone, is accepted, while "ctrl+122"
    // and "ctrl+shift+122" both give "shortcut_err_app".
    if (!shortcutFiresWhileTyping(spec))
        return std::nullopt;
    static const QList<Qt::Key> editing{Qt::Key_Z, Qt::Key_Y, Qt::Key_C,
                                        Qt::Key_V, Qt::Key_X, Qt::Key_A};
    if (editing.contains(*key))
        return QStringLiteral("shortcut_err_app");
    static const QList<Qt::Key> browser{Qt::Key_T, Qt::Key_W, Qt::Key_N,
                                        Qt::Key_L, Qt::Key_R, Qt::Key_Q};
    if (browser.contains(*key))
        return QStringLiteral("shortcut_err_browser");
    return std::nullopt;
}

QString shortcutLabel(const QString &spec, bool glyphs, const QString &controlLabel)
{
    const std::optional<Qt::Key> key = shortcutKey(spec);
    if (!key)
        return {};
    QString keyLabel = QKeySequence(*key).toString(QKeySequence::NativeText);
    if (keyLabel.size() == 1)
        keyLabel = keyLabel.toUpper();
    const QStringList modifiers = shortcutModifiers(spec);
    const QStringList prefixes =
        glyphs ? QStringList{QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⇧"),
                             QStringLiteral("⌘")}
               : QStringList{controlLabel, QStringLiteral("Alt+"), QStringLiteral("Shift+"),
                             QStringLiteral("Win+")};
    QString label;
    // Walks kModifierOrder instead of the text, so "shift+ctrl+107" is still labelled with Ctrl
    // first.
    for (qsizetype i = 0; i < kModifierOrder.size(); ++i) {
        if (modifiers.contains(kModifierOrder.at(i)))
            label += prefixes.at(i);
    }
    return label + keyLabel;
}

std::optional<QKeyCombination> shortcutActivator(const QString &spec)
{
    const std::optional<Qt::Key> key = shortcutKey(spec);
    if (!key)
        return std::nullopt;
    const QStringList modifiers = shortcutModifiers(spec);
    Qt::KeyboardModifiers held;
    held.setFlag(Qt::ControlModifier, modifiers.contains(QStringLiteral("ctrl")));
    held.setFlag(Qt::AltModifier, modifiers.contains(QStringLiteral("alt")));
    held.setFlag(Qt::ShiftModifier, modifiers.contains(QStringLiteral("shift")));
    held.setFlag(Qt::MetaModifier, modifiers.contains(QStringLiteral("meta")));
    return QKeyCombination(held, *key);
}

QString quickCaptureFallbackSpec(bool useMeta)
{
    return useMeta ? QStringLiteral("meta+107") : QStringLiteral("ctrl+107");
}

} // namespace keyboard_shortcut_utils
