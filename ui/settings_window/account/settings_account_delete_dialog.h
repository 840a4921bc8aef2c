#pragma once

#include "look/kit_widget.h"
#include "translator.h"

#include <functional>
#include <memory>

class QLabel;
class SettingsAccountButton;
class SettingsAccountCalls;
class SettingsAccountDeleteController;
class SettingsAccountMessageBox;

// The question before an account is deleted for good. A click beside it does nothing; Escape
// cancels like its cancel button (not while the deletion runs); it closes with true once the
// account is gone.
class SettingsAccountDeleteDialog : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 420;

    // The dialog keeps the calls while it is open.
    SettingsAccountDeleteDialog(std::shared_ptr<SettingsAccountCalls> calls,
                                const Translator &texts, QWidget *parent = nullptr);

    // Over the window `from` lies in; `done` hears the result when it closes.
    static SettingsAccountDeleteDialog *open(QWidget *from,
                                             std::shared_ptr<SettingsAccountCalls> calls,
                                             const Translator &texts,
                                             std::function<void(bool)> done);

    SettingsAccountDeleteController &controller() const { return *_controller; }
    SettingsAccountButton *cancelButton() const { return _cancel; }
    SettingsAccountButton *confirmButton() const { return _confirm; }
    SettingsAccountMessageBox *errorBox() const { return _error; }
    bool result() const { return _result; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void lookChanged() override;

private:
    void _refresh();

    std::shared_ptr<SettingsAccountCalls> _calls;
    SettingsAccountDeleteController *_controller;
    Translator _texts;
    QLabel *_title;
    QLabel *_warning;
    QLabel *_text;
    SettingsAccountMessageBox *_error;
    SettingsAccountButton *_cancel;
    SettingsAccountButton *_confirm;
    bool _result = false;
};
