#pragma once

#include "console/admin_console_dialogs.h"
#include "framing/admin_dialog_frame.h"
#include "look/kit_widget.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

class AdminConsoleCalls;
class UiBusySpinner;
class QLabel;
class QPushButton;

// The base of the console's dialogs: one AdminDialogFrame in the kit's look, the shared style of
// labels, fields and buttons, and the way the console shows them over its window and waits for
// their answer. A dialog ends with finished(result); dismissed otherwise it answers none.
class AdminConsoleDialog : public KitWidget
{
    Q_OBJECT

public:
    // The roles of the dialogs' buttons, as their object names' style.
    enum class ButtonRole { Primary, Danger, Muted, Accent, Outlined };

    explicit AdminConsoleDialog(QWidget *parent = nullptr);

    AdminDialogFrame *frame() const { return _frame; }

    // Shows the dialog that make builds over the window that anchor lies in and answers how it
    // ended; none when it cannot show there or was dismissed.
    static AdminDialogRun runner(QPointer<QWidget> anchor,
                                 std::function<AdminConsoleDialog *()> make);

    // A button of the role.
    static QPushButton *button(ButtonRole role, const QString &objectName);
    // A hidden spinner centred in the button, standing in for its text while busy.
    static UiBusySpinner *centredSpinner(QPushButton *button);
    // A small semi-bold muted label over a field.
    static QLabel *fieldLabel();
    // The label above its field, and an optional note under it, in one column.
    static QWidget *labelled(QLabel *label, QWidget *field, QWidget *below = nullptr);

signals:
    void finished(bool result);

protected:
    // Builds the frame from the content; the frame's close button always ends with false.
    void setFrame(AdminDialogFrame::Content content);
    // Texts and colours again, after the look changed.
    virtual void refresh() = 0;
    void lookChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    AdminDialogFrame *_frame = nullptr;
    QList<QPointer<UiBusySpinner>> _spinners;
};

// A scrolling column as tall as what it holds, up to a share of the main window's height.
class AdminDialogScroll : public QScrollArea
{
    Q_OBJECT

public:
    AdminDialogScroll(QWidget *content, qreal windowShare, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int _cap() const;

    qreal _share;
};
