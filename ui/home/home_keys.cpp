/*
 * Watches the whole application's key presses and takes those that belong to the home page before
 * the focused widget sees them. The filter drops events outside the page or under an open window,
 * then offers the key to quick capture, undo or redo, and Escape in turn; the first that returns
 * true consumes it. A false from all three lets the key travel on as usual.
 */
#include "home/home_keys.h"

#include "board/store/history_store.h"
#include "note_text/description/description_editor_field.h"
#include "settings/store/settings_store.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Looks upward from both the receiver and the focused widget, since the receiver may be an object
// that is no widget and so has no parents to climb.
bool inDescriptionEditor(const QObject *receiver)
{
    for (const QObject *start :
         {receiver, static_cast<const QObject *>(QApplication::focusWidget())}) {
        for (const QWidget *widget = qobject_cast<const QWidget *>(start); widget;
             widget = widget->parentWidget()) {
            if (qobject_cast<const DescriptionEditorField *>(widget))
                return true;
        }
    }
    return false;
}

// Compares the modifiers exactly: Ctrl+Shift+Z does not match Key_Z alone, which keeps undo and
// redo apart.
bool isOneOf(QKeyCombination pressed, Qt::Key key, Qt::KeyboardModifiers extra = {})
{
    return pressed == QKeyCombination(Qt::ControlModifier | extra, key) ||
           pressed == QKeyCombination(Qt::MetaModifier | extra, key);
}

} // namespace

// The page owns this object, while the settings and history are held by reference and must outlive
// it.
HomeKeys::HomeKeys(QWidget *page, const SettingsStore &settings, HistoryStore &history,
                   OpenQuickCaptureAction quickCapture, std::function<bool()> windowOpen,
                   std::function<bool()> escape)
    : QObject(page)
    , _page(page)
    , _settings(settings)
    , _history(history)
    , _action(std::move(quickCapture))
    , _windowOpen(std::move(windowOpen))
    , _onEscape(std::move(escape))
{
    // Before the focused widget: a line edit would take Ctrl+K and Ctrl+Z for itself.
    qApp->installEventFilter(this);
}

bool HomeKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress ||
        !quick_capture_shortcut::reachesScope(watched, _page) || (_windowOpen && _windowOpen()))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    return _quickCapture(key, watched) || _undoOrRedo(key, watched) || _escape(key, watched);
}

bool HomeKeys::_escape(const QKeyEvent &key, const QObject *receiver)
{
    // A text field's Escape is its own (an inline title discards its edit with it).
    if (quick_capture_shortcut::pressedKey(key) != QKeyCombination(Qt::Key_Escape) ||
        quick_capture_shortcut::isTypingInTextField(receiver) || !_onEscape)
        return false;
    return _onEscape();
}

bool HomeKeys::_quickCapture(const QKeyEvent &key, const QObject *receiver)
{
    // A held key opens quick capture once; undo and redo have no such check and do repeat.
    if (key.isAutoRepeat())
        return false;
    const QKeyCombination pressed = quick_capture_shortcut::pressedKey(key);
    const std::optional<OpenQuickCaptureIntent> intent =
        quick_capture_shortcut::intentFor(pressed, _settings.quickCaptureShortcut());
    if (!intent || !_action.isEnabled(*intent, receiver))
        return false;
    // The first test asks for Ctrl or Meta and nothing more, so Ctrl+K stays with the editor here
    // but Ctrl+Shift+K does not.
    if (inDescriptionEditor(receiver) && isOneOf(pressed, pressed.key()) &&
        QList<Qt::Key>{Qt::Key_B, Qt::Key_I, Qt::Key_U, Qt::Key_K}.contains(pressed.key()))
        return false;
    _action.invoke(*intent);
    return true;
}

bool HomeKeys::_undoOrRedo(const QKeyEvent &key, const QObject *receiver)
{
    const QKeyCombination pressed = quick_capture_shortcut::pressedKey(key);
    const bool undo = isOneOf(pressed, Qt::Key_Z);
    const bool redo = isOneOf(pressed, Qt::Key_Y) || isOneOf(pressed, Qt::Key_Z, Qt::ShiftModifier);
    if ((!undo && !redo) || quick_capture_shortcut::isTypingInTextField(receiver))
        return false;
    // Without a step to restore, the result is false and the key is passed on.
    if (undo && _history.canUndo())
        _history.undo();
    else if (redo && _history.canRedo())
        _history.redo();
    else
        return false;
    return true;
}
