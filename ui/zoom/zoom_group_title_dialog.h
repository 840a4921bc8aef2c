#pragma once

#include "look/kit_widget.h"

#include <functional>

class QLineEdit;
class QPushButton;

// The small dialog that names a group card: a title, one focused text field and two buttons.
// The confirming button hands on the field's text as typed; both buttons close it (the owner
// closes the window on onDone).
class ZoomGroupTitleDialog : public KitWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString hint;
        QString text; // the field's starting text
        QString cancel;
        QString confirm;
    };

    explicit ZoomGroupTitleDialog(Texts texts, QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }
    QSize sizeHint() const override;

    std::function<void(const QString &typed)> onConfirm;
    std::function<void()> onDone;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _restyle();

    QLineEdit *_field;
    QPushButton *_cancel;
    QPushButton *_confirm;
    QWidget *_title;
};
