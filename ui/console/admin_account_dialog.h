#pragma once

#include "console/admin_console_dialogs.h"
#include "look/kit_widget.h"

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
// closes with true when its action is done, with false through cancel or the close button.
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

signals:
    void closeRequested(bool result);

protected:
    // The subclass gives its title, leading view, body and primary key; it builds the frame.
    void _setUp(const QString &objectName, QWidget *leading, const QList<QWidget *> &body);
    void _setBusy(bool busy);
    void _setError(const QString &error);
    void _finish(bool result);
    // The primary's colour, title and caption keys, from the subclass.
    virtual QColor _primaryColour() const = 0;
    virtual QString _titleKey() const = 0;
    virtual QString _primaryKey() const = 0;
    virtual void _primaryPressed() = 0;
    // Texts and colours of the subclass's own views in the look's language.
    virtual void _texts() {}

    void lookChanged() override;

private:
    void _refresh();

    AdminDialogFrame *_frame = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_primary = nullptr;
    UiBusySpinner *_spinner = nullptr;
    bool _busy = false;
    QString _error;
    std::optional<bool> _result;
};
