/*
 * Asks for a workspace's name before its deletion and reports only a confirmed answer, through a
 * callback the caller sets; the deletion itself is left to that callback.
 */
#pragma once

#include "look/kit_widget.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The question before a workspace goes for good: the user types its name, and only then the
// delete button turns on.
class SettingsWorkspacesDeleteDialog : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 420;

    // All wording comes from the caller; the dialog adds only the name, as the field's
    // placeholder.
    struct Texts
    {
        QString title = {};
        QString text = {};
        QString typeName = {};
        QString cancel = {};
        QString confirm = {};
    };

    SettingsWorkspacesDeleteDialog(QString name, Texts texts, QColor danger,
                                   QWidget *parent = nullptr);

    // Called after the dialog has closed, never on cancel; may stay empty.
    std::function<void()> onConfirmed;

    QLineEdit *confirmField() const { return _field; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *deleteButton() const { return _delete; }
    // Hides the non-virtual QWidget::close(), so a call through a QWidget pointer does not come
    // here.
    void close();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    void _restyle();

    QString _name;
    QColor _danger;
    QLabel *_title;
    QLabel *_text;
    QLabel *_typeName;
    QLineEdit *_field;
    QPushButton *_cancel;
    QPushButton *_delete;
};
