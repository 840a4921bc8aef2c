/*
 * Builds the account page as a column of cards and keeps it in step with its controller. The cards
 * are created once; edits and clicks go to the controller, and a change in the controller, the
 * session or the look runs _refresh(), which writes texts, colours, busy states and messages back
 * into the widgets. The builders fill _cards and _fieldLabels, and _refresh() reads _cards by
 * position, so the build order counts. Deleting the account goes through a separate dialog that
 * shares the calls and reports to the section when it closes.
 */
#include "settings_window/account/settings_account_section.h"

#include "files/file_dialogs.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "session/session_store.h"
#include "settings_window/account/guest_account_settings_card.h"
#include "settings_window/account/settings_account_avatar.h"
#include "settings_window/account/settings_account_button.h"
#include "settings_window/account/settings_account_calls.h"
#include "settings_window/account/settings_account_card.h"
#include "settings_window/account/settings_account_controller.h"
#include "settings_window/account/settings_account_delete_dialog.h"
#include "settings_window/account/settings_account_message_box.h"
#include "settings_window/account/settings_export_card.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Without any dialogs installed a picker answers as cancelled and a save as cancelled.
class SettingsAccountNoDialogs : public FileDialogs
{
public:
    QCoro::Task<std::optional<OpenedFile>> openFile(std::optional<TypeGroup>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<QString> saveFile(QString, std::optional<TypeGroup>) override
    {
        co_return QString();
    }
};

// Takes the dialogs passed in first, then the program's shared ones, and last the ones that always
// answer as cancelled. Callers therefore get a usable reference in every case. The fallback is
// static so that the reference stays valid after the return.
FileDialogs &settingsAccountDialogs(FileDialogs *given)
{
    static SettingsAccountNoDialogs none;
    if (given)
        return *given;
    if (FileDialogs *shared = FileDialogs::shared())
        return *shared;
    return none;
}

} // namespace

// The controller is built from the member _inputs, because the parameter has been moved from by
// then. This relies on _inputs being declared before _controller in the class. calls must be set,
// since it is dereferenced here; files and guestAccount may be null.
SettingsAccountSection::SettingsAccountSection(Stores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _session(stores.session)
    , _inputs(std::move(inputs))
    , _controller(new SettingsAccountController(stores.session, stores.messages, *_inputs.calls,
                                                settingsAccountDialogs(_inputs.files),
                                                _inputs.goToAuth, this))
    , _account(new QWidget)
{
    setObjectName(QStringLiteral("settingsAccountSection"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Without the guest calls no card is made and _guestCard stays null, which _refresh() checks
    // for.
    if (_inputs.guestAccount) {
        _guestCard = new GuestAccountSettingsCard(*_inputs.guestAccount);
        outer->addWidget(_guestCard);
    }
    auto *column = new QVBoxLayout(_account);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Profile, details, password and danger add themselves to _cards in this order. _refresh()
    // sets the titles by index, so a card placed between them would shift the titles.
    column->addWidget(_buildProfile());
    column->addWidget(_buildDetails());
    column->addWidget(_buildPassword());
    // The export card is not in _cards and _refresh() does not touch it.
    _export = new SettingsExportCard(stores.workspaces, stores.exporter,
                                     settingsAccountDialogs(_inputs.files));
    column->addWidget(_export);
    column->addWidget(_buildDanger());
    outer->addWidget(_account);
    outer->addStretch(1);

    // The view reads most values through the controller but the picture's address straight from
    // the session, so it listens to both.
    connect(_controller, &SettingsAccountController::changed, this,
            &SettingsAccountSection::_refresh);
    StateStore::subscribe(stores.session, this, StateAspect::Session, [this] { _refresh(); });
    // Translated texts come from the look just as the colours do, so a new look needs the full
    // refresh and not only a repaint.
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

SettingsAccountSection::~SettingsAccountSection() = default;

// The label starts empty. Noting it with its key lets _refresh() set the text and style again
// whenever the look changes. The caller has to place it in a layout, which gives it a parent.
QLabel *SettingsAccountSection::_fieldLabel(const QString &key)
{
    auto *label = new QLabel;
    _fieldLabels.append({label, key});
    return label;
}

// Makes a field without colours; _refresh() adds the style sheet. The dots are only a placeholder
// for an empty password field and say nothing about a stored password.
QLineEdit *SettingsAccountSection::_field(bool password)
{
    auto *field = new QLineEdit;
    field->setFixedHeight(38);
    if (password) {
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(QStringLiteral("••••••••"));
    }
    return field;
}

// Creates the widgets without their texts, which _refresh() fills in. Tapping the picture and
// pressing the upload button start the same controller call.
QWidget *SettingsAccountSection::_buildProfile()
{
    auto *card = new SettingsAccountCard(Icon::Person);
    card->setObjectName(QStringLiteral("settingsAccountProfile"));
    _cards.append(card);
    _avatar = new SettingsAccountAvatar;
    _avatar->onTap = [this] { _controller->pickAndUploadAvatar(); };
    _name = new QLabel;
    _email = new QLabel;
    for (QLabel *label : {_name, _email}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    _upload = new SettingsAccountButton(SettingsAccountButton::Kind::Filled, Icon::ArrowUp);
    _upload->setObjectName(QStringLiteral("settingsAccountUpload"));
    _remove = new SettingsAccountButton(SettingsAccountButton::Kind::Outlined, Icon::Delete);
    _remove->setObjectName(QStringLiteral("settingsAccountRemoveImage"));
    connect(_upload, &QPushButton::clicked, this, [this] { _controller->pickAndUploadAvatar(); });
    connect(_remove, &QPushButton::clicked, this, [this] { _controller->removeAvatar(); });
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(_avatar, 0, Qt::AlignTop);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(_name);
    who->addWidget(_email);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addWidget(_upload);
    buttons->addWidget(_remove);
    buttons->addStretch(1);
    who->addLayout(buttons);
    row->addLayout(who, 1);
    card->body()->addLayout(row);
    return card;
}

// Both fields start with the controller's values. After that _refresh() leaves the name text alone
// and rewrites the email only when it differs from the controller's.
QWidget *SettingsAccountSection::_buildDetails()
{
    auto *card = new SettingsAccountCard(Icon::Edit);
    card->setObjectName(QStringLiteral("settingsAccountDetails"));
    _cards.append(card);
    _nameField = _field(false);
    _nameField->setObjectName(QStringLiteral("settingsAccountName"));
    _nameField->setText(_controller->name());
    _emailField = _field(false);
    _emailField->setObjectName(QStringLiteral("settingsAccountEmail"));
    _emailField->setText(_controller->email());
    _emailField->setPlaceholderText(QStringLiteral("alex@example.com"));
    // textEdited fires for typing but not for setText(), so a value that _refresh() writes into a
    // field does not come back to the controller as an edit. textChanged would send it back.
    connect(_nameField, &QLineEdit::textEdited, _controller, &SettingsAccountController::setName);
    connect(_emailField, &QLineEdit::textEdited, _controller, &SettingsAccountController::setEmail);
    card->body()->addWidget(_fieldLabel(QStringLiteral("settings_account_full_name")));
    card->body()->addWidget(_nameField);
    card->body()->addWidget(_fieldLabel(QStringLiteral("field_email")));
    card->body()->addWidget(_emailField);
    _accountMessage = new SettingsAccountMessageBox;
    _accountMessage->setObjectName(QStringLiteral("settingsAccountMessage"));
    card->body()->addWidget(_accountMessage);
    _save = new SettingsAccountButton(SettingsAccountButton::Kind::Filled, Icon::Check);
    _save->setObjectName(QStringLiteral("settingsAccountSave"));
    _signOut = new SettingsAccountButton(SettingsAccountButton::Kind::Outlined, Icon::Logout);
    _signOut->setObjectName(QStringLiteral("settingsAccountSignOut"));
    connect(_save, &QPushButton::clicked, this, [this] { _controller->saveAccountChanges(); });
    connect(_signOut, &QPushButton::clicked, this, [this] { _controller->signOut(); });
    // Enter goes through the button and not straight to the controller. click() does nothing on a
    // disabled button, so Enter cannot start a second save while one is running.
    connect(_nameField, &QLineEdit::returnPressed, _save, &QPushButton::click);
    connect(_emailField, &QLineEdit::returnPressed, _save, &QPushButton::click);
    auto *row = new QHBoxLayout;
    row->addWidget(_save);
    row->addStretch(1);
    row->addWidget(_signOut);
    card->body()->addLayout(row);
    return card;
}

// The fields hand each edit to the controller, and _refresh() compares them with its values
// afterwards. That is how the controller can empty them from its side.
QWidget *SettingsAccountSection::_buildPassword()
{
    auto *card = new SettingsAccountCard(Icon::Lock);
    card->setObjectName(QStringLiteral("settingsAccountPassword"));
    _cards.append(card);
    _passwordHint = new QLabel;
    _passwordHint->setWordWrap(true);
    card->body()->addWidget(_passwordHint);
    _newPasswordField = _field(true);
    _newPasswordField->setObjectName(QStringLiteral("settingsAccountNewPassword"));
    _confirmPasswordField = _field(true);
    _confirmPasswordField->setObjectName(QStringLiteral("settingsAccountConfirmPassword"));
    // The eyes start without an icon, because the right one depends on the controller's flag and
    // the look's colour; _refresh() sets it.
    _newEye = _newPasswordField->addAction(QIcon(), QLineEdit::TrailingPosition);
    _confirmEye = _confirmPasswordField->addAction(QIcon(), QLineEdit::TrailingPosition);
    connect(_newPasswordField, &QLineEdit::textEdited, _controller,
            &SettingsAccountController::setNewPassword);
    connect(_confirmPasswordField, &QLineEdit::textEdited, _controller,
            &SettingsAccountController::setConfirmPassword);
    // The click only tells the controller. The echo mode and the icon follow in _refresh(), so
    // both come from the same flag and cannot disagree.
    connect(_newEye, &QAction::triggered, _controller,
            &SettingsAccountController::toggleShowNewPassword);
    connect(_confirmEye, &QAction::triggered, _controller,
            &SettingsAccountController::toggleShowConfirmPassword);
    card->body()->addWidget(_fieldLabel(QStringLiteral("settings_account_new_password")));
    card->body()->addWidget(_newPasswordField);
    card->body()->addWidget(_fieldLabel(QStringLiteral("settings_account_confirm_new_password")));
    card->body()->addWidget(_confirmPasswordField);
    _passwordMessage = new SettingsAccountMessageBox;
    _passwordMessage->setObjectName(QStringLiteral("settingsAccountPasswordMessage"));
    card->body()->addWidget(_passwordMessage);
    _updatePassword = new SettingsAccountButton(SettingsAccountButton::Kind::Filled, Icon::Lock);
    _updatePassword->setObjectName(QStringLiteral("settingsAccountUpdatePassword"));
    _reset = new SettingsAccountButton(SettingsAccountButton::Kind::Outlined, Icon::Mail);
    _reset->setObjectName(QStringLiteral("settingsAccountSendReset"));
    connect(_updatePassword, &QPushButton::clicked, this,
            [this] { _controller->updatePassword(); });
    connect(_reset, &QPushButton::clicked, this, [this] { _controller->sendPasswordResetEmail(); });
    // Only the second field submits on Enter; in the first one the repeated password is usually
    // still to be typed.
    connect(_confirmPasswordField, &QLineEdit::returnPressed, _updatePassword, &QPushButton::click);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(_updatePassword);
    row->addWidget(_reset);
    row->addStretch(1);
    card->body()->addLayout(row);
    return card;
}

// The heading of this card is a label in its body, not a card title, so _refresh() sets titles
// only for the three cards before it.
QWidget *SettingsAccountSection::_buildDanger()
{
    auto *card = new SettingsAccountCard(Icon::Delete, true);
    card->setObjectName(QStringLiteral("settingsAccountDanger"));
    _cards.append(card);
    auto *icon = new IconView(Icon::Delete, 22);
    // No member points to the icon; _refresh() looks it up by this name to colour it, so the two
    // strings must match.
    icon->setObjectName(QStringLiteral("settingsAccountDangerIcon"));
    _dangerTitle = new QLabel;
    _dangerText = new QLabel;
    for (QLabel *label : {_dangerTitle, _dangerText})
        label->setWordWrap(true);
    _delete = new SettingsAccountButton(SettingsAccountButton::Kind::Filled, Icon::Delete);
    _delete->setObjectName(QStringLiteral("settingsAccountDelete"));
    connect(_delete, &QPushButton::clicked, this, &SettingsAccountSection::confirmDeleteAccount);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(_dangerTitle);
    texts->addWidget(_dangerText);
    row->addLayout(texts, 1);
    card->body()->addLayout(row);
    // The alignment keeps the button at its own width; without it the layout would stretch it
    // across the card.
    card->body()->addWidget(_delete, 0, Qt::AlignLeft);
    return card;
}

// Opens the dialog and leaves at once; the answer comes through the callback. The section may be
// gone by then, for example when its window was closed during the deletion, so the callback holds
// a guarded pointer and does nothing in that case. If the section lies in no window stack, no
// dialog opens and the callback is not called.
void SettingsAccountSection::confirmDeleteAccount()
{
    const QPointer<SettingsAccountSection> self(this);
    SettingsAccountDeleteDialog::open(this, _inputs.calls, kit_look::current().translator(),
                                      [self](bool deleted) {
                                          if (deleted && self)
                                              self->_controller->accountDeleted();
                                      });
}

// Brings every part of the page in line with the controller, the session and the look. Values flow
// only from there into the widgets, so it can run as often as needed and in any state of the
// operations.
void SettingsAccountSection::_refresh()
{
    const bool guest = _controller->isGuest();
    if (_guestCard)
        _guestCard->setVisible(guest);
    // The guest card and the account column exclude each other. A guest without a guest card sees
    // an empty section.
    _account->setVisible(!guest);
    // The hidden cards are not updated for a guest. They catch up in the first refresh after the
    // guest has become a user.
    if (guest)
        return;

    const KitLook look = kit_look::current();
    const QColor accent = SettingsAccountCard::accentOf(look);
    const SettingsAccountController &c = *_controller;
    const bool german = look.german;
    for (SettingsAccountCard *card : _cards)
        card->applyLook(look);
    // The indexes follow the build order in the constructor: 0 is the profile, 1 the details, 2
    // the password.
    _cards.at(0)->setTitle(look.text(QStringLiteral("settings_account_user_profile_avatar")));
    _cards.at(1)->setTitle(look.text(QStringLiteral("settings_account_edit_account_details")));
    _cards.at(2)->setTitle(look.text(QStringLiteral("settings_account_security_password")));

    // Profile.
    _avatar->setFacts(_session.avatarUrl().value_or(QString()), c.initial(), accent,
                      c.isUploadingAvatar());
    _name->setText(c.shownName());
    SettingsAccountCard::styleLabel(_name, look, 16, 700, look.onSurface);
    _email->setText(c.shownEmail());
    SettingsAccountCard::styleLabel(_email, look, 13, 400, look.secondaryText());
    // These labels are written out here and not taken from the catalogue, so every language other
    // than German shows the English text.
    _upload->setText(
        c.isUploadingAvatar()
            ? (german ? QStringLiteral("Wird hochgeladen...") : QStringLiteral("Uploading..."))
            : (german ? QStringLiteral("Bild hochladen") : QStringLiteral("Upload Image")));
    // Filled buttons get their fill and a matching colour for what lies on it; the outlined ones
    // are given a single colour.
    _upload->applyLook(look, accent, SettingsAccountCard::onColourOf(accent));
    _upload->setBusy(c.isUploadingAvatar());
    _upload->setEnabled(!c.isUploadingAvatar());
    _remove->setText(look.text(QStringLiteral("settings_account_remove_image")));
    _remove->applyLook(look, look.danger);
    _remove->setVisible(c.hasAvatar());
    // Locked during an upload, so that the old picture is not removed while a new one is on its
    // way.
    _remove->setEnabled(!c.isUploadingAvatar());

    // Fields: the labels, the look, and the password fields emptied after a change.
    for (const auto &[label, key] : std::as_const(_fieldLabels)) {
        label->setText(look.text(key));
        SettingsAccountCard::styleLabel(label, look, 12.5, 600, look.muted);
    }
    // The first arg() call fills %1 to %3 at once, and each later call replaces the lowest number
    // left: the font size goes to %4 and the accent to %5. Changing the order of the calls would
    // put values in the wrong places. The colours are written with their alpha, since the
    // background is nearly transparent: 0.04 of the text colour in a dark look, 0.02 in a light
    // one.
    const QString fieldStyle =
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 10px; font-size: %4px; }"
                       "QLineEdit:focus { border-color: %5; }")
            .arg(kit_look::withAlpha(look.onSurface, look.dark ? 0.04 : 0.02).name(QColor::HexArgb),
                 look.onSurface.name(QColor::HexArgb), look.border().name(QColor::HexArgb))
            .arg(look.scaled(13.5))
            .arg(accent.name(QColor::HexArgb));
    for (QLineEdit *field : {_nameField, _emailField, _newPasswordField, _confirmPasswordField}) {
        // Setting a style sheet makes Qt restyle the field even if the text is the same, so this
        // is done only after a real change.
        if (field->styleSheet() != fieldStyle)
            field->setStyleSheet(fieldStyle);
    }
    _nameField->setPlaceholderText(look.text(QStringLiteral("settings_account_e_g_alex_smith")));
    // Back to the address that counts when a change waits for its link.
    if (_emailField->text() != c.email())
        _emailField->setText(c.email());
    // setText() moves the cursor to the end and drops the undo history, so it runs only when the
    // controller holds something else, such as an empty password after a successful change.
    if (_newPasswordField->text() != c.newPassword())
        _newPasswordField->setText(c.newPassword());
    if (_confirmPasswordField->text() != c.confirmPassword())
        _confirmPasswordField->setText(c.confirmPassword());
    // Each field has its own flag: showing one password leaves the other masked.
    _newPasswordField->setEchoMode(c.showNewPassword() ? QLineEdit::Normal : QLineEdit::Password);
    _confirmPasswordField->setEchoMode(c.showConfirmPassword() ? QLineEdit::Normal
                                                               : QLineEdit::Password);
    // The icon stands for what a click will do: the crossed eye while the password is readable,
    // the open eye while it is masked.
    _newEye->setIcon(
        icon_cache::icon(c.showNewPassword() ? Icon::EyeOff : Icon::Eye, 18, look.muted));
    _confirmEye->setIcon(
        icon_cache::icon(c.showConfirmPassword() ? Icon::EyeOff : Icon::Eye, 18, look.muted));

    // Details.
    _accountMessage->setVisible(c.accountMessage().has_value());
    // With no message the box keeps its last text but stays hidden.
    if (c.accountMessage())
        _accountMessage->show(*c.accountMessage(), c.accountHasError(), look);
    // One flag drives the label, the spinner and the enabled state, so the button cannot look idle
    // while a save runs.
    _save->setText(look.text(c.isSavingDetails()
                                 ? QStringLiteral("settings_account_saving")
                                 : QStringLiteral("settings_account_save_changes")));
    _save->applyLook(look, accent, SettingsAccountCard::onColourOf(accent));
    _save->setBusy(c.isSavingDetails());
    _save->setEnabled(!c.isSavingDetails());
    _signOut->setText(look.text(QStringLiteral("home_user_menu_sign_out")));
    _signOut->applyLook(look, look.muted);

    // Password.
    _passwordHint->setText(look.text(QStringLiteral("settings_account_set_new_password_at")));
    SettingsAccountCard::styleLabel(_passwordHint, look, 12.5, 400, look.muted);
    // The password card has its own message and error flag, so its outcome does not replace the
    // one shown under the details.
    _passwordMessage->setVisible(c.passwordMessage().has_value());
    if (c.passwordMessage())
        _passwordMessage->show(*c.passwordMessage(), c.passwordHasError(), look);
    _updatePassword->setText(look.text(c.isUpdatingPassword()
                                           ? QStringLiteral("settings_account_updating")
                                           : QStringLiteral("settings_account_update_password")));
    _updatePassword->applyLook(look, accent, SettingsAccountCard::onColourOf(accent));
    _updatePassword->setBusy(c.isUpdatingPassword());
    _updatePassword->setEnabled(!c.isUpdatingPassword());
    // Sending the link has a flag of its own, separate from the password update, so either button
    // can be busy while the other stays usable.
    _reset->setText(look.text(c.isSendingReset()
                                  ? QStringLiteral("settings_account_sending")
                                  : QStringLiteral("settings_account_send_reset_link_email")));
    _reset->applyLook(look, accent);
    _reset->setBusy(c.isSendingReset());
    _reset->setEnabled(!c.isSendingReset());

    // Danger zone.
    if (auto *icon = findChild<IconView *>(QStringLiteral("settingsAccountDangerIcon")))
        icon->setColor(look.danger);
    _dangerTitle->setText(look.text(QStringLiteral("settings_account_delete_account_permanently")));
    SettingsAccountCard::styleLabel(_dangerTitle, look, 15, 700, look.danger);
    _dangerText->setText(
        look.text(QStringLiteral("settings_account_permanently_wipes_account_all")));
    SettingsAccountCard::styleLabel(_dangerText, look, 13, 400, look.secondaryText());
    // This button has no busy state, because the deletion runs in the dialog, which shows its own
    // progress. The text uses the same catalogue key as the heading above it.
    _delete->setText(look.text(QStringLiteral("settings_account_delete_account_permanently")));
    _delete->applyLook(look, look.danger, SettingsAccountCard::onColourOf(look.danger));
}
