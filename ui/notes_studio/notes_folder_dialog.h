#pragma once

#include "look/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The notes studio's three folder dialogs in one frame: creating a folder, renaming one (both
// with a name field that answers an empty or taken name itself) and deleting one. The primary
// button (or Enter in the field) awaits the folder operation; only when the dialog is still
// open afterwards does `onDone` run with the name and the dialog close.
class NotesFolderDialog : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;

    enum class Mode { Create, Rename, Delete };

    struct Inputs
    {
        Mode mode = Mode::Create;
        // The folder renamed or deleted.
        QString folderName;
        // Delete: the notes it holds, as its entry shows them.
        int noteCount = 0;
        // The folder list a new name is checked against.
        QStringList folders;
        // The folder operation with the checked name.
        std::function<QCoro::Task<>(QString name)> operation;
        std::function<void(const QString &name)> onDone;
        // Cancel, or the end after onDone: the opener closes the dialog.
        std::function<void()> onClose;
    };

    explicit NotesFolderDialog(Inputs inputs, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return _field; }
    QLabel *errorLabel() const { return _error; }
    QLabel *titleLabel() const { return _title; }
    QLabel *textLabel() const { return _text; }
    QPushButton *primaryButton() const { return _primary; }
    QPushButton *cancelButton() const { return _cancel; }
    bool isWorking() const { return _working; }

    // The primary action, as the button and Enter run it; completes after the operation.
    QCoro::Task<> submit();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    void _restyle();

    Inputs _inputs;
    QLabel *_title;
    QLabel *_text = nullptr;
    QLineEdit *_field = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_cancel;
    QPushButton *_primary;
    bool _working = false;
};
