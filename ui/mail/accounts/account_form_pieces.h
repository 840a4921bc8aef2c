#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QFrame>
#include <QLineEdit>

class UiBusySpinner;
class IconView;
class QLabel;
class QAction;
class QPushButton;
class UiSwatchRow;
struct KitLook;

// Pieces both account forms are built from: the password input with its eye button, the boxes
// for hints, notes and test results, and the form's look.
namespace account_form_pieces {

// The style sheet of a form: labels, inputs, the outlined test button, the plain cancel button
// and the filled save button, from the kit's look.
QString styleSheet(const KitLook &look);
QLabel *label(const char *name);
QLineEdit *input(const char *name, const QString &placeholder);
// The label over its input, as one group.
QWidget *field(QLabel *label, QWidget *input);
// Sets the input's text only when it differs, so the caret stays where the user put it.
void sync(QLineEdit *input, const QString &text);
// A spinner centred in the button, hidden until the button's work runs.
UiBusySpinner *buttonSpinner(QPushButton *button);
// Puts the icon in front of the input's text (again when the look changes).
void setLeadingIcon(QLineEdit *input, Icon icon, const QColor &colour);
// The badge colours as circles of 26 in rows with gaps of 8.
UiSwatchRow *swatches(const QStringList &colours);
// The swatch of the colour (letter case ignored), -1 when it is none of them.
int swatchIndex(const QStringList &colours, const QString &colour);

} // namespace account_form_pieces

// The password input of both forms: a lock in front, an eye button behind it that shows or
// hides the text, the text hidden at first. Sensitive: no input method keeps what it types.
class AccountPasswordField : public QLineEdit
{
    Q_OBJECT

public:
    explicit AccountPasswordField(QWidget *parent = nullptr);

    QAction *eyeButton() const { return _eye; }
    void setTextHidden(bool hidden);
    void paintIcons(const QColor &colour);

signals:
    void eyeTapped();

private:
    QAction *_lock;
    QAction *_eye;
    bool _hidden = true;
    QColor _iconColour;
};

// A box tinted with one colour: an icon, an optional bold title in that colour and a text.
// Serves the setup hints, the stored-safely note and the result of a connection test.
class AccountFormNotice : public QFrame
{
    Q_OBJECT

public:
    explicit AccountFormNotice(const char *name, QWidget *parent = nullptr);

    void setNotice(Icon icon, const QColor &colour, const QString &title, const QString &text,
                   const QColor &textColour);
    QString titleText() const;
    QString bodyText() const;

private:
    IconView *_icon;
    QLabel *_title;
    QLabel *_text;
};
