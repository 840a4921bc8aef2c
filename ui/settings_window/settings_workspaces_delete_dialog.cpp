/*
 * Runs the typed-name confirmation from first keystroke to answer. Each edit of the field decides
 * anew whether the delete button is on, and a click on it or Return in the field ends in one
 * handler, which closes the dialog first and calls onConfirmed second. Cancel closes without
 * calling anything. Fonts and style sheet are set in one place, at construction and again whenever
 * the look changes.
 */
#include "settings_window/settings_workspaces_delete_dialog.h"

#include "framing/kit_window_stack.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_workspaces_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

SettingsWorkspacesDeleteDialog::SettingsWorkspacesDeleteDialog(QString name, Texts texts,
                                                               QColor danger, QWidget *parent)
    : KitWidget(parent)
    , _name(std::move(name))
    , _danger(std::move(danger))
    , _title(new QLabel(texts.title, this))
    , _text(new QLabel(texts.text, this))
    , _typeName(new QLabel(texts.typeName, this))
    , _field(new QLineEdit(this))
    , _cancel(new QPushButton(texts.cancel, this))
    , _delete(new QPushButton(texts.confirm, this))
{
    setObjectName(QStringLiteral("settingsWorkspacesDeleteDialog"));
    _title->setObjectName(QStringLiteral("settingsDialogTitle"));
    // The caller puts the workspace's name into these texts, so plain text keeps a name such as
    // "<b>x</b>" from being drawn as markup.
    for (QLabel *label : {_title, _text, _typeName}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    _field->setObjectName(QStringLiteral("confirmField"));
    _field->setPlaceholderText(_name);
    _cancel->setObjectName(QStringLiteral("cancel"));
    _delete->setObjectName(QStringLiteral("confirm"));
    for (QPushButton *button : {_cancel, _delete}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(36);
    }
    _delete->setEnabled(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    column->addWidget(_title);
    column->addWidget(_text);
    column->addSpacing(4);
    column->addWidget(_typeName);
    column->addWidget(_field);
    column->addSpacing(10);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_delete);
    column->addLayout(actions);
    // With the name "Work", typing "Wor" or "work" leaves the button off and " Work " turns it on;
    // a later edit can turn it off again.
    connect(_field, &QLineEdit::textChanged, this, [this](const QString &typed) {
        _delete->setEnabled(settings_workspaces_model::deleteConfirmed(typed, _name));
    });
    connect(_cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(_delete, &QPushButton::clicked, this, [this] {
        if (!_delete->isEnabled())
            return;
        // The callback is copied out before close(), so that nothing after it reads a member of a
        // dialog that may be on its way out.
        const std::function<void()> confirmed = onConfirmed;
        close();
        if (confirmed)
            confirmed();
    });
    // click() does nothing on a disabled button, so Return before the name matches has no effect.
    connect(_field, &QLineEdit::returnPressed, _delete, &QPushButton::click);
    _restyle();
}

void SettingsWorkspacesDeleteDialog::close()
{
    // The stack is asked to close the dialog only while this is its current window; in other cases
    // the dialog just hides.
    if (KitWindowStack *windows = KitWindowStack::of(this); windows && windows->window() == this)
        windows->close(this);
    else
        hide();
}

QSize SettingsWorkspacesDeleteDialog::sizeHint() const
{
    // The labels wrap, so the height is derived from the fixed width and grows with a long name.
    return {dialogWidth, layout() ? layout()->heightForWidth(dialogWidth) : 260};
}

void SettingsWorkspacesDeleteDialog::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    // Focus waits for the next turn of the event loop, after showing is done. The field is the
    // timer's context, so the call is dropped if the field is deleted first.
    QTimer::singleShot(0, _field, [field = _field] { field->setFocus(Qt::OtherFocusReason); });
}

void SettingsWorkspacesDeleteDialog::lookChanged()
{
    _restyle();
}

void SettingsWorkspacesDeleteDialog::_restyle()
{
    const KitLook &kit = look();
    _title->setFont(kit.font(17, 700));
    _text->setFont(kit.font(13, 400));
    _typeName->setFont(kit.font(12, 600));
    setStyleSheet(SettingsSwatchRowDialog::formSheet(kit, _danger));
    update();
}

void SettingsWorkspacesDeleteDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    paintFrame(painter, QRectF(rect()), 16, kit.card, kit.border());
}
