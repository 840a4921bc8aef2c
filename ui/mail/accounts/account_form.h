#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class AccountFormController;
class AccountFormNotice;
class AccountPasswordField;
class UiBusySpinner;
class QBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class UiSwatchRow;
struct KitLook;

// What sets one kind of account form apart in the parts every form has: the names tests and
// pictures find its widgets by, the texts of the name field, the colour and the save button,
// and its badge colours.
struct AccountFormKind
{
    const char *objectName;
    const char *hintName;
    const char *resultName;
    const char *nameInputName;
    const char *nameLabelKey;
    const char *namePlaceholderKey;
    const char *colourLabelKey;
    const char *saveKey;
    QStringList badgeColours;
};

// An account form: a hint on top, the kind's fields (the name and password inputs among them),
// the badge colour, the test result and the test, cancel and save buttons. Paints its
// controller; owns it. A kind lays out its fields and fills them on every refresh.
class AccountForm : public QWidget
{
    Q_OBJECT

public:
    AccountFormNotice *hint() const { return _hint; }
    AccountFormNotice *result() const { return _result; }

protected:
    AccountForm(AccountFormKind kind, AccountFormController *controller,
                std::function<void()> onCancel, QWidget *parent);

    // Puts the kind's fields under the hint and starts painting; the last step of a kind's
    // constructor, as painting asks the kind for its fields.
    void place(QLayout *fields);
    // The kind's own inputs, labels and hint, in the current look.
    virtual void refreshFields(const KitLook &look) = 0;

    QLabel *_nameLabel;
    QLineEdit *_name;
    QLabel *_passwordLabel;
    AccountPasswordField *_password;
    AccountFormNotice *_hint;

private:
    void _refresh();
    void _applyLook(const KitLook &look);

    AccountFormKind _kind;
    AccountFormController *_base;
    std::function<void()> _onCancel;
    QBoxLayout *_column;
    QLabel *_colourLabel;
    UiSwatchRow *_swatches;
    AccountFormNotice *_result;
    QPushButton *_test;
    UiBusySpinner *_testSpinner;
    QPushButton *_cancel;
    QPushButton *_save;
    UiBusySpinner *_saveSpinner;
};
