#pragma once

#include <QWidget>

class AdminDialogFrame;
class AccountsStore;
class UiBusySpinner;
class GoogleCalendarPickerController;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The dialog in which the user ticks the calendars of one Google connection that reach the
// time rail. It loads the list once its first frame is drawn; Save stores the choice through
// the state without waiting, Cancel changes nothing.
class GoogleCalendarPickerDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;

    GoogleCalendarPickerDialog(GoogleCalendarPickerController *controller,
                               QWidget *parent = nullptr);

    // Opens the picker over the windows of the anchor's window.
    static GoogleCalendarPickerDialog *open(QWidget *anchor, AccountsStore &accounts,
                                            const QString &connectionId);
    // The picker's calls over the accounts.
    static GoogleCalendarPickerController *controllerOver(AccountsStore &accounts,
                                                          const QString &connectionId);

    GoogleCalendarPickerController &controller() const { return *_controller; }
    AdminDialogFrame *frame() const { return _frame; }
    QPushButton *saveButton() const { return _save; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _refresh();
    void _rebuildRows();

    GoogleCalendarPickerController *_controller;
    UiBusySpinner *_spinner;
    QLabel *_failed;
    QLabel *_hint;
    QWidget *_rows;
    QVBoxLayout *_rowColumn;
    QLabel *_warning;
    QPushButton *_cancel;
    QPushButton *_save;
    AdminDialogFrame *_frame;
    bool _started = false;
    int _shownRowsOf = -1;
};
