#pragma once

#include "client/result.h"
#include "console/admin_console_dialogs.h"
#include "look/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class AdminDialogFrame;
class UiBusySpinner;
class IconView;
class QLabel;
class QPushButton;

// What the console's account dialogs share: the frame 440 px wide, a muted cancel button and a
// filled primary button in a colour, the busy state (both buttons off, a small ring in place of
// the primary's text; the frame's close button stays on), the error banner and the answer. It
// closes with true when its action is done, with false through cancel or the close button. The
// primary sends the dialog's request; a refusal stays in the banner and may be tried again.
class AdminAccountDialog : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 440;

    // The dialog as the console runs it: opened in the window of the anchor, awaited until it
    // closes; none when it was dismissed (Escape, a click beside it) or there is no window.
    static AdminDialogRun runner(QWidget *anchor, std::function<AdminAccountDialog *()> make);

    AdminDialogFrame *frame() const { return _frame; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *primaryButton() const { return _primary; }
    UiBusySpinner *spinner() const { return _spinner; }
    bool isBusy() const { return _busy; }
    const QString &error() const { return _error; }
    // The answer it closed with; none while open.
    const std::optional<bool> &result() const { return _result; }

    // Sends the request unless busy or the fields say why not, and closes with true once done.
    QCoro::Task<> submit();

signals:
    void closeRequested(bool result);

protected:
    // What a dialog is: its name, title and primary caption keys, the primary's colour in the
    // look, and its views beside the title and in the body.
    struct Setup
    {
        QString objectName;
        QString titleKey;
        QString primaryKey;
        QColor KitLook::*primaryColour = &KitLook::accent;
        QWidget *leading = nullptr;
        QList<QWidget *> body;
    };

    // Builds the frame around the subclass's views.
    void _setUp(Setup setup);
    void _finish(bool result);
    // The primary's press: sends the request by default.
    virtual void _primaryPressed() { submit(); }
    // The text key of what keeps the request from going out, or "" when it may.
    virtual QString _problemKey() const { return {}; }
    // The request the primary sends; the dialog stays busy until it answers.
    virtual QCoro::Task<Result<void>> _request();
    // Texts and colours of the subclass's own views in the look's language.
    virtual void _texts() {}

    void lookChanged() override;

private:
    void _refresh();
    void _setBusy(bool busy);
    void _setError(const QString &error);

    Setup _setup;
    AdminDialogFrame *_frame = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_primary = nullptr;
    UiBusySpinner *_spinner = nullptr;
    bool _busy = false;
    QString _error;
    std::optional<bool> _result;
};
