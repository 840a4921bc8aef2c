/*
 * Builds the widgets the account forms share, passes edits and clicks to the controller and
 * repaints from its state. The controller's changed signal leads to _refresh, which writes values,
 * texts, icons and button states back into the widgets. A derived constructor must finish with
 * place, which fills the column and connects both sources of repainting: the controller and the
 * look.
 */
#include "mail/accounts/account_form.h"

#include "icons/icon_cache.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/account_form_controller.h"
#include "mail/accounts/account_form_pieces.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_swatch_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int accountFormButtonIconPx = 18;

} // namespace

// Members are initialised in the order the header declares them. The name input and the hint read
// `kind` before _kind takes it by move, and later members read _kind; each spinner also needs its
// button first. Reordering the declarations would break this.
AccountForm::AccountForm(AccountFormKind kind, AccountFormController *controller,
                         std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , _nameLabel(account_form_pieces::label("name"))
    , _name(account_form_pieces::input(kind.nameInputName, QString()))
    , _passwordLabel(account_form_pieces::label("password"))
    , _password(new AccountPasswordField)
    , _hint(new AccountFormNotice(kind.hintName))
    , _kind(std::move(kind))
    , _base(controller)
    , _onCancel(std::move(onCancel))
    , _column(new QVBoxLayout(this))
    , _colourLabel(account_form_pieces::label("colour"))
    , _swatches(account_form_pieces::swatches(_kind.badgeColours))
    , _result(new AccountFormNotice(_kind.resultName))
    , _test(new QPushButton)
    , _testSpinner(account_form_pieces::buttonSpinner(_test))
    , _cancel(new QPushButton)
    , _save(new QPushButton)
    , _saveSpinner(account_form_pieces::buttonSpinner(_save))
{
    setObjectName(QString::fromLatin1(_kind.objectName));
    // As a child of the form the controller is deleted with it, which is why the controller's
    // coroutines check that it still exists after waiting.
    _base->setParent(this);
    _test->setObjectName(QStringLiteral("accountFormTest"));
    _cancel->setObjectName(QStringLiteral("accountFormCancel"));
    _save->setObjectName(QStringLiteral("accountFormSave"));
    for (QPushButton *button : {_test, _cancel, _save}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(accountFormButtonIconPx, accountFormButtonIconPx));
    }
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(14);
    // The hint goes in first so that whatever place adds later lands below it.
    _column->addWidget(_hint);
    // Hidden explicitly, so that showing the form does not show these two along with its other
    // children.
    _hint->hide();
    _result->hide();

    AccountFormController *c = _base;
    // textEdited fires for typing only, not for setText, so a value written by the program does
    // not return to the controller as an edit.
    connect(_name, &QLineEdit::textEdited, c, &AccountFormController::setName);
    connect(_password, &QLineEdit::textEdited, c, &AccountFormController::setPassword);
    connect(_password, &AccountPasswordField::eyeTapped, c,
            &AccountFormController::togglePasswordHidden);
    // The index addresses the same list the swatches were made from, so the two must keep the same
    // order.
    _swatches->onChosen = [this, c](int index) { c->chooseColour(_kind.badgeColours.at(index)); };
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(_test, &QPushButton::clicked, c, [c] { c->testConnection(); });
    connect(_save, &QPushButton::clicked, c, [c] { c->save(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (_onCancel)
            _onCancel();
    });
}

void AccountForm::place(QLayout *fields)
{
    _column->addLayout(fields);
    _column->addWidget(account_form_pieces::field(_colourLabel, _swatches));
    _column->addWidget(_result);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(_test);
    // The stretch takes the spare width, keeping the test button apart from cancel and save.
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    _column->addLayout(buttons);
    // Not connected in this class's constructor, because _refresh calls refreshFields, which has
    // no implementation until the derived object is being built.
    connect(_base, &AccountFormController::changed, this, &AccountForm::_refresh);
    kit_look::follow(this, [this](const KitLook &look) { _applyLook(look); });
}

void AccountForm::_refresh()
{
    const AccountFormController &c = *_base;
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    account_form_pieces::sync(_name, c.name());
    account_form_pieces::sync(_password, c.password());
    _password->setTextHidden(c.passwordHidden());
    _swatches->setSelected(account_form_pieces::swatchIndex(_kind.badgeColours, c.colour()));
    refreshFields(look);

    const AccountFormOutcome &outcome = c.outcome();
    if (outcome.message) {
        const QColor colour = outcome.success ? look.success : look.danger;
        _result->setNotice(outcome.success ? Icon::CheckCircle : Icon::ErrorOutline, colour,
                           QString(), outcome.text(texts), colour);
    } else {
        // A hidden widget takes no room in the layout, so the form closes up when there is nothing
        // to report.
        _result->hide();
    }

    _nameLabel->setText(texts(QString::fromLatin1(_kind.nameLabelKey)));
    _name->setPlaceholderText(texts(QString::fromLatin1(_kind.namePlaceholderKey)));
    _passwordLabel->setText(texts(c.passwordLabelKey()));
    _colourLabel->setText(texts(QString::fromLatin1(_kind.colourLabelKey)));
    _test->setText(texts(QStringLiteral("calendar_account_test_connection")));
    _cancel->setText(texts(QStringLiteral("cancel")));
    // "&" in a button's text would mark a shortcut letter.
    _save->setText(c.isSaving() ? QString()
                                : texts(QString::fromLatin1(_kind.saveKey))
                                      .replace(QLatin1Char('&'), QStringLiteral("&&")));

    // The icon gives way to the spinner while the test runs, but the text stays; the save button
    // drops both.
    _test->setIcon(c.isTesting()
                       ? QIcon()
                       : icon_cache::icon(Icon::Sync, accountFormButtonIconPx, look.onSurface));
    _testSpinner->setVisible(c.isTesting());
    _test->setEnabled(!c.isTesting());
    _save->setIcon(
        c.isSaving() ? QIcon() : icon_cache::icon(Icon::Check, accountFormButtonIconPx, Qt::white));
    _saveSpinner->setVisible(c.isSaving());
    // The two flags are independent: a running test leaves save enabled, and a running save leaves
    // test enabled.
    _save->setEnabled(!c.isSaving());
    _password->paintIcons(look.secondaryText());
}

void AccountForm::_applyLook(const KitLook &look)
{
    // These depend on the look alone, so they are set here and not on every change of the
    // controller. _refresh follows because its texts and icons depend on the look as well.
    setStyleSheet(account_form_pieces::styleSheet(look));
    _testSpinner->setColor(look.onSurface);
    _saveSpinner->setColor(Qt::white);
    _refresh();
}
