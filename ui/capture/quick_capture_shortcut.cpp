/*
 * Turns a key press into an intent to open quick capture and decides whether that may happen.
 * pressedKey() reduces the event to a key with its modifiers, and intentFor() compares this with
 * two fixed combinations and the configured one. OpenQuickCaptureAction then blocks an intent that
 * does not fire while typing if the receiver or the focus is in an editable field.
 */
#include "capture/quick_capture_shortcut.h"

#include "shortcuts/keyboard_shortcut_utils.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quick_capture_shortcut {

namespace {

bool isEditableText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

// Climbs through the parents, because the receiver can be an inner part of a field. An object that
// is no widget gives false.
bool insideEditableText(const QObject *object)
{
    for (const QWidget *widget = qobject_cast<const QWidget *>(object); widget;
         widget = widget->parentWidget()) {
        if (isEditableText(widget))
            return true;
    }
    return false;
}

} // namespace

bool isTypingInTextField(const QObject *receiver)
{
    // Any of the three counts: a key is typing whenever one of them says so.
    return insideEditableText(receiver) || insideEditableText(QApplication::focusWidget()) ||
           insideEditableText(QGuiApplication::focusObject());
}

bool reachesScope(const QObject *receiver, const QWidget *scope)
{
    const auto *target = qobject_cast<const QWidget *>(receiver);
    if (!scope || !target || !scope->isVisible() || target->window() != scope->window())
        return false;
    // The window itself counts too, though it lies above the scope.
    return target == scope || scope->isAncestorOf(target) || target == scope->window();
}

QKeyCombination pressedKey(const QKeyEvent &event)
{
    // Other bits, such as the keypad's, are dropped, as they would spoil the exact comparison in
    // intentFor().
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                            Qt::ShiftModifier | Qt::MetaModifier);
    return QKeyCombination(held, Qt::Key(event.key()));
}

std::optional<OpenQuickCaptureIntent> intentFor(QKeyCombination pressed, const QString &spec)
{
    using namespace keyboard_shortcut_utils;
    // Checked before the configured shortcut, so these two fire while typing whatever `spec` says.
    if (pressed == QKeyCombination(Qt::MetaModifier, Qt::Key_K) ||
        pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_K))
        return OpenQuickCaptureIntent{true};
    const std::optional<QKeyCombination> own = shortcutActivator(spec);
    // A spec that yields no combination falls back to plain N, and as `own` is empty then, that N
    // does not fire while typing.
    if (pressed == own.value_or(QKeyCombination(Qt::Key_N)))
        return OpenQuickCaptureIntent{own && shortcutFiresWhileTyping(spec)};
    return std::nullopt;
}

} // namespace quick_capture_shortcut

bool OpenQuickCaptureAction::isEnabled(const OpenQuickCaptureIntent &intent,
                                       const QObject *receiver) const
{
    return intent.firesWhileTyping || !quick_capture_shortcut::isTypingInTextField(receiver);
}

void OpenQuickCaptureAction::invoke(const OpenQuickCaptureIntent &intent)
{
    Q_UNUSED(intent)
    if (onOpen)
        onOpen();
}
