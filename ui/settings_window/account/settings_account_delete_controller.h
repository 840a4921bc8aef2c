#pragma once

#include "translator.h"
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class SettingsAccountCalls;

// The deletion dialog without its widgets: it lives while the dialog is open. The confirm button
// is the whole confirmation; while the deletion runs neither button reacts, and a failure keeps
// the dialog open with the error so the user can try again or cancel.
class SettingsAccountDeleteController : public QObject
{
    Q_OBJECT

public:
    SettingsAccountDeleteController(SettingsAccountCalls &calls, const Translator &texts,
                                    QObject *parent = nullptr);

    bool isDeleting() const { return _isDeleting; }
    const std::optional<QString> &errorText() const { return _errorText; }

    void cancel();
    QCoro::Task<> confirm();

signals:
    void changed();
    // True once the account is gone, false when cancelled.
    void closeRequested(bool result);

private:
    SettingsAccountCalls &_calls;
    Translator _texts;
    bool _isDeleting = false;
    std::optional<QString> _errorText;
};
