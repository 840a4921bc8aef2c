/*
 * Catches key presses anywhere in the application and turns those aimed at a given scope widget's
 * window into a request to open quick capture. The event filter drops what does not concern the
 * scope, maps the pressed combination to an intent, and asks the action whether that intent may
 * run now. The intent's flag lets a key work while the user types; a refused key goes on to the
 * focused widget as ordinary input.
 */
#include "quick_capture_shortcut.h"

#include "shortcuts/keyboard_shortcut_utils.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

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

} // namespace

bool isTypingInTextField()
{
    // The focus may lie on a widget inside an editable field, so the parents are tested as well.
    for (const QWidget *widget = QApplication::focusWidget(); widget;
         widget = widget->parentWidget()) {
        if (isEditableText(widget))
            return true;
    }
    return false;
}

} // namespace quick_capture_shortcut

bool OpenQuickCaptureAction::isEnabled(const OpenQuickCaptureIntent &intent) const
{
    return intent.firesWhileTyping || !quick_capture_shortcut::isTypingInTextField();
}

void OpenQuickCaptureAction::invoke(const OpenQuickCaptureIntent &intent)
{
    Q_UNUSED(intent)
    if (onOpen)
        onOpen();
}

QuickCaptureKeys::QuickCaptureKeys(QWidget *scope, SpecSource spec, OpenQuickCaptureAction action)
    : QObject(scope)
    , _scope(scope)
    , _spec(std::move(spec))
    , _action(std::move(action))
{
    // The filter sits on the application and so sees keys before their widgets do; as a child of
    // the scope it goes away with it.
    qApp->installEventFilter(this);
}

QuickCaptureKeys *QuickCaptureKeys::install(QWidget *scope, SpecSource spec,
                                            OpenQuickCaptureAction action)
{
    return new QuickCaptureKeys(scope, std::move(spec), std::move(action));
}

bool QuickCaptureKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !_scope || !_scope->isVisible())
        return false;
    const auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != _scope->window())
        return false;
    // The window itself counts too, because Qt sends keys there when no widget has the focus.
    if (target != _scope && !_scope->isAncestorOf(target) && target != _scope->window())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat())
        return false;
    // Other modifier bits, such as the keypad's, are masked out; they would break the exact
    // comparisons below.
    const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                           Qt::ShiftModifier | Qt::MetaModifier);
    const QKeyCombination pressed(held, Qt::Key(key->key()));

    using namespace keyboard_shortcut_utils;
    std::optional<OpenQuickCaptureIntent> intent;
    if (pressed == QKeyCombination(Qt::MetaModifier, Qt::Key_K) ||
        pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_K)) {
        intent = OpenQuickCaptureIntent{true};
    } else {
        // Read at each press, so a changed setting works without installing the filter again.
        const QString spec = _spec ? _spec() : QString();
        const std::optional<QKeyCombination> own = shortcutActivator(spec);
        const QKeyCombination bound = own.value_or(QKeyCombination(Qt::Key_N));
        // Without a usable spec, plain N is the shortcut, and the empty `own` keeps its flag
        // false: an "n" typed into a field stays a letter.
        if (pressed == bound)
            intent = OpenQuickCaptureIntent{own && shortcutFiresWhileTyping(spec)};
    }
    if (!intent || !_action.isEnabled(*intent))
        return false;
    _action.invoke(*intent);
    return true;
}
