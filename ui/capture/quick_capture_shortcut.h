#pragma once

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// A request to open quick capture; a plain-key shortcut must not fire while the user types.
struct OpenQuickCaptureIntent
{
    bool firesWhileTyping = false;
};

namespace quick_capture_shortcut {

// The focused widget is, or lies inside, an editable text field. Asked for a key on its way, the
// widget the key is delivered to counts too: after a dialog of another window (a file picker)
// the application's own record of the focus can lag behind the window that takes the keys.
bool isTypingInTextField(const QObject *receiver = nullptr);
// A key event sent to `receiver` is meant for the shown scope: the receiver is the scope, lies
// inside it, or is the scope's window itself (no focus).
bool reachesScope(const QObject *receiver, const QWidget *scope);
// The key with Ctrl, Alt, Shift and Meta as held; other modifiers (keypad) dropped.
QKeyCombination pressedKey(const QKeyEvent &event);
// What the pressed key asks for: Meta+K and Ctrl+K always (also while typing), else the user's
// shortcut, the plain N key when the text names none; nothing for any other key.
std::optional<OpenQuickCaptureIntent> intentFor(QKeyCombination pressed, const QString &spec);

} // namespace quick_capture_shortcut

// What opens quick capture for the intent.
class OpenQuickCaptureAction
{
public:
    explicit OpenQuickCaptureAction(std::function<void()> onOpen = {})
        : onOpen(std::move(onOpen))
    {}

    // `receiver`: the widget the key goes to, when known.
    bool isEnabled(const OpenQuickCaptureIntent &intent, const QObject *receiver = nullptr) const;
    void invoke(const OpenQuickCaptureIntent &intent);

    std::function<void()> onOpen;
};
