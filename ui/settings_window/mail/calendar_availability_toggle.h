#pragma once

#include <QWidget>

class AccountsStore;
class QLabel;
class UiSwitch;

// A small switch with "Count for availability": whether the source's events take up time in
// the day. Kind "m365", "google" or any other text for a CalDAV account; the whole line is
// tappable.
class CalendarAvailabilityToggle : public QWidget
{
    Q_OBJECT

public:
    CalendarAvailabilityToggle(AccountsStore &accounts, QString kind, QString accountId = {},
                               QWidget *parent = nullptr);

    bool value() const;
    UiSwitch *toggle() const { return _switch; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _refresh();
    void _set(bool use);

    AccountsStore &_accounts;
    QString _kind;
    QString _accountId;
    UiSwitch *_switch;
    QLabel *_label;
};
