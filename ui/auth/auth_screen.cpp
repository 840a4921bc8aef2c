/*
 * Lays out the sign-in form and mirrors the state of a form controller in its widgets. Input flows
 * one way: typing, clicks and the Return key call the controller, which holds mode, texts,
 * messages and busy flags. Its change signal then leads to _refresh, which reads the whole state
 * again and sets each text and visibility from it. A change of settings takes the same path, while
 * a change of look first rebuilds the style sheet and then refreshes. One card serves the four
 * modes by hiding the groups a mode does not use.
 */
#include "auth/auth_screen.h"

#include "auth/auth_calls.h"
#include "auth/auth_legal_footer.h"
#include "auth/auth_notice_box.h"
#include "brand/wexo_logo.h"
#include "client/backend_client.h"
#include "framing/ui_scroll_indicator.h"
#include "icons/icon_cache.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "progress/ui_busy_spinner.h"
#include "router/app_router.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 460;
constexpr int buttonHeight = 44;
constexpr int authIconPx = 18;
// The keys of the two segments, used both to build the track and to translate a selection into a
// mode.
const QString signInKey = QStringLiteral("signIn");
const QString signUpKey = QStringLiteral("signUp");

// Makes a flat button that looks like a link. The "role" property is what the style sheet in
// _applyLook matches, and it is set before that sheet is applied because a property changed later
// would not restyle the button by itself. The maximum size policy keeps the clickable area no
// wider than the text needs.
QPushButton *textButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("role", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

// Writes the colour as #AARRGGBB, so its transparency survives in the style sheet: black at alpha
// 128 becomes "#80000000".
QString css(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

// A pending password recovery starts the form at the new password instead of at sign-in. Calls
// must not be null, as the controller is given a reference to what it points to. Members are
// initialized in the order of their declaration, so _calls has to precede _controller, _card has
// to precede its column and text buttons, and _submit its spinner.
AuthScreen::AuthScreen(SettingsStore &settings, UrlOpener *opener, AppRouter &router,
                       std::unique_ptr<AuthCalls> calls, BackendClient *client, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
    , _router(router)
    , _calls(std::move(calls))
    , _controller(new AuthFormController(
          settings, *_calls, router.recoveryPending() ? Mode::setNewPassword : Mode::signIn, this))
    , _card(new QFrame)
    , _column(new QVBoxLayout(_card))
    , _title(new QLabel)
    , _languageChip(new QPushButton)
    , _subtitle(new QLabel)
    , _errorBox(new AuthNoticeBox(AuthNoticeBox::Tone::error))
    , _infoBox(new AuthNoticeBox(AuthNoticeBox::Tone::info))
    , _resend(textButton(QStringLiteral("resend"), _card))
    , _emailGroup(new QWidget)
    , _passwordGroup(new QWidget)
    , _forgot(textButton(QStringLiteral("forgotPassword"), _card))
    , _confirmationGroup(new QWidget)
    , _submit(new QPushButton)
    , _spinner(new UiBusySpinner(20, _submit))
    , _back(textButton(QStringLiteral("backToSignIn"), _card))
    , _guest(textButton(QStringLiteral("tryWithoutAccount"), _card))
    , _footer(new AuthLegalFooter(kit_look::current().dark, opener))
{
    setObjectName(QStringLiteral("authPage"));
    _card->setObjectName(QStringLiteral("authCard"));
    _card->setFixedWidth(cardWidth);
    _card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    _column->setContentsMargins(28, 28, 28, 24);
    _column->setSpacing(14);

    // Header: logo, the title of the reset steps, the language chip.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new WexoLogo(30), 0, Qt::AlignVCenter);
    _title->setObjectName(QStringLiteral("authTitle"));
    _title->setTextFormat(Qt::PlainText);
    // The title asks for no width of its own and takes what the header has left, so a long
    // translation is shortened by _elideTitle instead of pushing the language chip out.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The room for the title is known only once the layout has sized it, and the filter cuts the
    // text again at each resize.
    _title->installEventFilter(this);
    header->addWidget(_title, 1);
    // Keeps the chip at the right edge while the title is hidden, as it is for sign-in and
    // sign-up.
    header->addStretch();
    _languageChip->setObjectName(QStringLiteral("languageChip"));
    _languageChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _languageChip->setFixedHeight(24);
    _languageChip->setCursor(Qt::PointingHandCursor);
    header->addWidget(_languageChip, 0, Qt::AlignVCenter);
    _column->addLayout(header);

    _subtitle->setObjectName(QStringLiteral("authSubtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    _column->addWidget(_subtitle);
    // Must come right after the header and the subtitle, because the first track is inserted at
    // the fixed index 2.
    _buildSegments();
    _column->addWidget(_errorBox);
    _column->addWidget(_infoBox);
    _resend->setIcon(QIcon());
    _column->addWidget(_resend, 0, Qt::AlignLeft);

    auto *emailColumn = new QVBoxLayout(_emailGroup);
    _email = _addInput(emailColumn, &_emailLabel);
    _email->setObjectName(QStringLiteral("email"));
    _email->setPlaceholderText(QStringLiteral("name@example.com"));
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // The icon is empty here, like those of the eyes below; _applyIcons fills them, as they depend
    // on the colours and on what is obscured.
    _emailIcon = _email->addAction(QIcon(), QLineEdit::LeadingPosition);
    _column->addWidget(_emailGroup);

    auto *labelRow = new QWidget;
    auto *passwordColumn = new QVBoxLayout(_passwordGroup);
    _password = _addInput(passwordColumn, &_passwordLabel, labelRow);
    // The row has no layout until _addInput has given it one, so this cannot move above that call.
    labelRow->layout()->addWidget(_forgot);
    _password->setObjectName(QStringLiteral("password"));
    _passwordEye = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
    _passwordEye->setObjectName(QStringLiteral("passwordEye"));
    _column->addWidget(_passwordGroup);

    auto *confirmationColumn = new QVBoxLayout(_confirmationGroup);
    _confirmation = _addInput(confirmationColumn, &_confirmationLabel);
    _confirmation->setObjectName(QStringLiteral("confirmation"));
    _confirmationEye = _confirmation->addAction(QIcon(), QLineEdit::TrailingPosition);
    _confirmationEye->setObjectName(QStringLiteral("confirmationEye"));
    _column->addWidget(_confirmationGroup);

    _submit->setObjectName(QStringLiteral("authSubmit"));
    _submit->setFixedHeight(buttonHeight);
    _submit->setCursor(Qt::PointingHandCursor);
    // The spinner sits in a layout inside the button, in the middle, where the label stands when
    // the form is not busy.
    auto *spinnerRow = new QHBoxLayout(_submit);
    spinnerRow->addWidget(_spinner, 0, Qt::AlignCenter);
    _column->addSpacing(4);
    _column->addWidget(_submit);
    _column->addWidget(_back, 0, Qt::AlignHCenter);
    _column->addWidget(_guest, 0, Qt::AlignHCenter);
    _column->addSpacing(4);
    _column->addWidget(_footer);

    // The card centred in a scrollable area over the page's gradient.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("authScrollContent"));
    auto *centred = new QGridLayout(content);
    centred->setContentsMargins(24, 32, 24, 32);
    centred->addWidget(_card, 0, 0, Qt::AlignCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("authScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport, which lets the grid centre the card in a large window;
    // in a small one the content keeps its minimum size and scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The kit's thin indicator instead of the stock bars when the window is small.
    new UiScrollIndicator(scroll);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(_languageChip, &QPushButton::clicked, &_settings, &SettingsStore::toggleLanguage);
    connect(_resend, &QPushButton::clicked, _controller,
            [this] { _controller->resendConfirmation(); });
    connect(_forgot, &QPushButton::clicked, _controller,
            [this] { _controller->switchMode(Mode::forgotPassword); });
    connect(_back, &QPushButton::clicked, _controller,
            [this] { _controller->switchMode(Mode::signIn); });
    connect(_guest, &QPushButton::clicked, _controller, &AuthFormController::tryWithoutAccount);
    // The lambda drops the checked flag that clicked carries, so submit is called without it.
    connect(_submit, &QPushButton::clicked, _controller, [this] { _controller->submit(); });
    // These signals also fire when _refresh sets a text from code, so the controller then receives
    // its own value back.
    connect(_email, &QLineEdit::textChanged, _controller, &AuthFormController::setEmail);
    connect(_password, &QLineEdit::textChanged, _controller, &AuthFormController::setPassword);
    connect(_confirmation, &QLineEdit::textChanged, _controller,
            &AuthFormController::setConfirmation);
    // Return does not always submit: _enter asks the controller what it means in the given field.
    connect(_email, &QLineEdit::returnPressed, this,
            [this] { _enter(AuthFormController::Field::email); });
    connect(_password, &QLineEdit::returnPressed, this,
            [this] { _enter(AuthFormController::Field::password); });
    connect(_confirmation, &QLineEdit::returnPressed, this,
            [this] { _enter(AuthFormController::Field::confirmation); });
    connect(_passwordEye, &QAction::triggered, _controller,
            &AuthFormController::toggleObscurePassword);
    connect(_confirmationEye, &QAction::triggered, _controller,
            &AuthFormController::toggleObscureConfirmation);

    connect(_controller, &AuthFormController::changed, this, &AuthScreen::_refresh);
    connect(_controller, &AuthFormController::navigationRequested, this,
            [this](const QString &location) { _router.go(location); });
    // Clears the flag from which the constructor chose the first mode, once the new password is
    // stored.
    connect(_controller, &AuthFormController::passwordSaved, this,
            [this] { _router.setRecoveryPending(false); });
    // Brings a new language into the form: _refresh sets the texts again and replaces the segment
    // track.
    connect(&_settings, &StateStore::changed, this, &AuthScreen::_refresh);
    kit_look::follow(this, [this](const KitLook &) { _applyLook(); });
    // Without a ready client there is nothing to hear; the form works all the same.
    if (client)
        connect(client, &BackendClient::authStateChanged, _controller,
                &AuthFormController::onAuthState);
    // The first full fill of the form. It ends in _refresh, which touches nearly every widget, so
    // all of them must exist by now.
    _applyLook();
}

// Defined here because destroying the held AuthCalls needs its complete type, which this file
// includes.
AuthScreen::~AuthScreen() = default;

// Adds a label and an input to the column and returns the input; the label comes back through the
// pointer. With a labelRow, the label is put into that row and the caller can add more beside it;
// without one it stands alone. The new widgets get their parent from the column's layout, so the
// column must already belong to a widget.
QLineEdit *AuthScreen::_addInput(QVBoxLayout *column, QLabel **label, QWidget *labelRow)
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    *label = new QLabel;
    (*label)->setProperty("role", QStringLiteral("fieldLabel"));
    (*label)->setTextFormat(Qt::PlainText);
    if (labelRow) {
        auto *row = new QHBoxLayout(labelRow);
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch gives the label the free width and pushes whatever the caller adds to the
        // right end.
        row->addWidget(*label, 1);
        column->addWidget(labelRow);
    } else {
        column->addWidget(*label);
    }
    auto *input = new QLineEdit;
    input->setClearButtonEnabled(false);
    column->addWidget(input);
    return input;
}

// Creates the sign-in and sign-up switch, or replaces it after a change of language. The position
// is read before the old track is deleted, since a deleted widget can no longer be found in the
// column. On the first call there is no track, and 2 is the place behind header (0) and subtitle
// (1).
void AuthScreen::_buildSegments()
{
    // The track keeps its labels: a new language builds a new one in the same place.
    const int at = _segments ? _column->indexOf(_segments) : 2;
    delete _segments;
    const KitLook &look = kit_look::current();
    // Remembered so that _refresh can tell when the labels are out of date and leaves the track
    // alone otherwise.
    _segmentsLanguage = look.translator().languageCode();
    const bool signUp = _controller->mode() == Mode::signUp;
    _segments = new UiSegmentedTrack(
        {signInKey, signUpKey},
        {look.text(QStringLiteral("auth_sign")), look.text(QStringLiteral("auth_sign_up"))},
        signUp ? signUpKey : signInKey, [this](const QString &key) {
            _controller->switchMode(key == signUpKey ? Mode::signUp : Mode::signIn);
        });
    _segments->setObjectName(QStringLiteral("modeSwitch"));
    _column->insertWidget(at, _segments, 0, Qt::AlignLeft);
}

// Carries out what the controller decides for Return in a field: move on to the next input,
// submit, or do nothing. The rules stay in the controller; this method only knows the widgets.
void AuthScreen::_enter(AuthFormController::Field field)
{
    switch (_controller->enterAction(field)) {
    case AuthFormController::EnterAction::none:
        break;
    case AuthFormController::EnterAction::focusPassword:
        _password->setFocus();
        break;
    case AuthFormController::EnterAction::focusConfirmation:
        _confirmation->setFocus();
        break;
    case AuthFormController::EnterAction::submit:
        _controller->submit();
        break;
    }
}

// Copies the controller's state, the language and the look into the widgets. It keeps no record of
// what changed, so it can run at any time and as often as needed once the constructor has built
// the form.
void AuthScreen::_refresh()
{
    const AuthFormController &c = *_controller;
    const Mode mode = c.mode();
    const bool signInOrUp = mode == Mode::signIn || mode == Mode::signUp;
    const bool resetStep = mode == Mode::forgotPassword || mode == Mode::setNewPassword;
    const KitLook &look = kit_look::current();

    // Only the two reset steps have a title; an empty one makes _elideTitle hide the label.
    _titleText = mode == Mode::forgotPassword   ? look.text(QStringLiteral("auth_reset_password"))
                 : mode == Mode::setNewPassword ? look.text(QStringLiteral("auth_set_new_password"))
                                                : QString();
    _elideTitle();
    _languageChip->setText(_settings.isGerman() ? QStringLiteral("DE") : QStringLiteral("EN"));
    static const QMap<Mode, QString> subtitles{
        {Mode::signIn, QStringLiteral("auth_welcome_back")},
        {Mode::signUp, QStringLiteral("auth_create_account")},
        {Mode::forgotPassword, QStringLiteral("auth_enter_email_receive_password")},
        {Mode::setNewPassword, QStringLiteral("auth_create_new_secure_password")},
    };
    _subtitle->setText(look.text(subtitles.value(mode)));

    if (_segmentsLanguage != look.translator().languageCode())
        _buildSegments();
    // Needed even without a rebuild, because the mode can change elsewhere, for example through
    // the button back to sign-in.
    _segments->setSelectedKey(mode == Mode::signUp ? signUpKey : signInKey);
    // Hidden rather than removed, so the track keeps its index in the column for the next rebuild.
    _segments->setVisible(signInOrUp);

    _errorBox->setColor(look.danger);
    _errorBox->setText(c.error());
    _infoBox->setColor(look.success);
    _infoBox->setText(c.info());
    // A space apart from their icons.
    _resend->setText(QStringLiteral(" ") + look.text(QStringLiteral("auth_confirm_mail_resend")));
    _resend->setVisible(c.showsResend());
    _resend->setEnabled(!c.isResending());

    // The groups follow the mode: sign-in shows email and password, sign-up adds the confirmation,
    // the forgotten password needs only the email, and setting a new one shows password and
    // confirmation without the email.
    _emailGroup->setVisible(mode != Mode::setNewPassword);
    _emailLabel->setText(look.text(QStringLiteral("field_email")));
    _passwordGroup->setVisible(mode != Mode::forgotPassword);
    _passwordLabel->setText(look.text(mode == Mode::setNewPassword
                                          ? QStringLiteral("settings_account_new_password")
                                          : QStringLiteral("auth_password")));
    _forgot->setText(look.text(QStringLiteral("auth_forgot_password")));
    _forgot->setVisible(mode == Mode::signIn);
    _confirmationGroup->setVisible(mode == Mode::signUp || mode == Mode::setNewPassword);
    _confirmationLabel->setText(look.text(QStringLiteral("auth_confirm_password")));
    const QString hidden = QStringLiteral("••••••••");
    _password->setPlaceholderText(hidden);
    _confirmation->setPlaceholderText(hidden);
    // Assistive technology reads the fields by their labels; without a description of their
    // own it would read the hint's dots.
    _email->setAccessibleName(_emailLabel->text());
    _password->setAccessibleName(_passwordLabel->text());
    _confirmation->setAccessibleName(_confirmationLabel->text());
    const QString rule = look.text(QStringLiteral("auth_password_must_at_least"));
    _password->setAccessibleDescription(rule);
    _confirmation->setAccessibleDescription(rule);
    // The controller may have emptied the inputs; typing never gets here out of step.
    if (_password->text() != c.password())
        _password->setText(c.password());
    // Written only on a difference. Setting the text each time would move the cursor to the end
    // while someone types in the middle.
    if (_confirmation->text() != c.confirmation())
        _confirmation->setText(c.confirmation());
    _password->setEchoMode(c.obscurePassword() ? QLineEdit::Password : QLineEdit::Normal);
    _confirmation->setEchoMode(c.obscureConfirmation() ? QLineEdit::Password : QLineEdit::Normal);

    static const QMap<Mode, QString> actions{
        {Mode::signIn, QStringLiteral("auth_sign")},
        {Mode::signUp, QStringLiteral("auth_create_account_btn")},
        {Mode::forgotPassword, QStringLiteral("auth_send_reset_link")},
        {Mode::setNewPassword, QStringLiteral("auth_save_new_password")},
    };
    // While busy the label makes room for the spinner, and the disabled button takes the paler
    // fill from the style sheet.
    _submit->setText(c.isBusy() ? QString() : look.text(actions.value(mode)));
    _submit->setEnabled(!c.isBusy());
    _spinner->setVisible(c.isBusy());
    _back->setText(QStringLiteral(" ") + look.text(QStringLiteral("auth_back_sign")));
    _back->setVisible(resetStep);
    _guest->setText(look.text(QStringLiteral("auth_try_without_account")));
    _guest->setVisible(signInOrUp);
    _guest->setEnabled(!c.isBusy());
    _footer->setDark(look.dark);
    // Comes with every refresh because the eye icons and their names depend on whether the
    // passwords are obscured.
    _applyIcons();
}

// Fetches the icons again in the current colours, since an icon is requested for a fixed colour
// and does not follow the look. An eye stands for what a press will do: while the password is
// obscured it is the open eye, named as showing the password.
void AuthScreen::_applyIcons()
{
    const KitLook &look = kit_look::current();
    const QColor muted = look.secondaryText();
    const AuthFormController &c = *_controller;
    _emailIcon->setIcon(icon_cache::icon(Icon::Mail, authIconPx, muted));
    _passwordEye->setIcon(
        icon_cache::icon(c.obscurePassword() ? Icon::Eye : Icon::EyeOff, authIconPx, muted));
    _confirmationEye->setIcon(
        icon_cache::icon(c.obscureConfirmation() ? Icon::Eye : Icon::EyeOff, authIconPx, muted));
    // The icons' buttons are named by their actions: what a press does, in the current language.
    _emailIcon->setText(look.text(QStringLiteral("field_email")));
    const auto eyeText = [&look](bool obscured) {
        return look.text(obscured ? QStringLiteral("auth_show_password")
                                  : QStringLiteral("auth_hide_password"));
    };
    _passwordEye->setText(eyeText(c.obscurePassword()));
    _passwordEye->setToolTip(_passwordEye->text());
    _confirmationEye->setText(eyeText(c.obscureConfirmation()));
    _confirmationEye->setToolTip(_confirmationEye->text());
    _resend->setIcon(icon_cache::icon(Icon::Mail, 16, look.accent));
    _back->setIcon(icon_cache::icon(Icon::ArrowBack, 16, look.accent));
}

// Rebuilds the style sheet from the current look, then refreshes the rest. The sheet is set on the
// screen and reaches the children through their object names, types and "role" properties.
void AuthScreen::_applyLook()
{
    const KitLook &look = kit_look::current();
    const AppTheme &theme = look.theme;
    // The theme holds packed colours; fromRgba keeps their alpha, which building a QColor straight
    // from the number would drop.
    const QColor onAccent = QColor::fromRgba(theme.onPrimary);
    const QColor accentFill = QColor::fromRgba(theme.primary);
    // Each arg call fills the lowest markers still open, so the order of the values counts: the
    // first call fills %1 to %8, the second %9 to %14 and the last %15. A new marker in between
    // shifts all the values after it.
    setStyleSheet(
        QStringLiteral(
            // The page's gradient shows through the scrolling area.
            "QScrollArea#authScroll, QWidget#authScrollContent { background: transparent; }"
            "QFrame#authCard { background: %1; border: 1px solid %2; border-radius: 20px; }"
            "QLabel#authTitle { color: %3; font-size: %4px; font-weight: 700; }"
            "QLabel#authSubtitle { color: %5; font-size: %6px; }"
            "QLabel[role=\"fieldLabel\"] { color: %3; font-size: %7px; font-weight: 600; }"
            "QLineEdit { background: %8; color: %3; border: 1px solid %9; border-radius: 10px;"
            " padding: 8px 6px; font-size: %6px; selection-background-color: %10; }"
            "QLineEdit:focus { border: 1px solid %10; }"
            "QPushButton#authSubmit { background: %11; color: %12; border: none;"
            " border-radius: 10px; font-size: %6px; font-weight: 600; }"
            "QPushButton#authSubmit:focus { border: 2px solid %15; }"
            "QPushButton#authSubmit:disabled { background: %13; }"
            "QPushButton[role=\"text\"] { background: transparent; border: none; color: %10;"
            " padding: 4px 6px; font-size: %7px; font-weight: 600; }"
            "QPushButton[role=\"text\"]:hover, QPushButton[role=\"text\"]:focus"
            " { text-decoration: underline; }"
            "QPushButton[role=\"text\"]:disabled { color: %5; }"
            "QPushButton#languageChip { background: %14; color: %3; border: 1px solid %9;"
            " border-radius: 11px; padding: 0 10px; font-size: %7px; font-weight: 700; }"
            "QPushButton#languageChip:focus { border: 1px solid %10; }")
            .arg(css(look.card), css(look.divider), css(look.onSurface), look.scaledPx(17),
                 css(look.secondaryText()), look.scaledPx(14), look.scaledPx(12),
                 css(look.scaffold))
            .arg(css(look.border()), css(look.accent), css(accentFill), css(onAccent),
                 css(kit_look::withAlpha(accentFill, 0.6)), css(look.track()))
            // The focus of the filled button: a ring of its own text colour inside its edge.
            .arg(css(kit_look::withAlpha(onAccent, 0.7))));
    // The spinner turns on the filled button and therefore takes the colour of the button's text.
    _spinner->setColor(onAccent);
    _refresh();
    // The page's gradient is painted by hand and not by the sheet, so it needs a repaint of its
    // own.
    update();
}

// Cuts the title to its present width. The full text stays in _titleText, so a wider window can
// bring it back, and the tooltip offers it only while the label shows less. Setting the text here
// does not start a loop of resizes, as the label's width does not depend on its text.
void AuthScreen::_elideTitle()
{
    _title->setVisible(!_titleText.isEmpty());
    const int width = _title->width();
    _title->setText(width > 0 ? _title->fontMetrics().elidedText(_titleText, Qt::ElideRight, width)
                              : _titleText);
    _title->setToolTip(_title->text() == _titleText ? QString() : _titleText);
}

bool AuthScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _title && event->type() == QEvent::Resize)
        _elideTitle();
    // The event is only observed; the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Sets the focus on the first showing only, so that showing the screen again does not take it from
// the field in use.
void AuthScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_focusedOnce)
        return;
    _focusedOnce = true;
    // Typing right after the start goes into the form's first field.
    QWidget *first = _emailGroup->isHidden() ? static_cast<QWidget *>(_password) : _email;
    // The password comes first when a new one is being set, because the email group is hidden
    // then. The test reads the group's own hidden flag, which does not depend on whether its
    // parents are on screen yet.
    first->setFocus(Qt::OtherFocusReason);
}

// Fills the page with a gradient from the plain background at the top left to a lightly tinted one
// at the bottom right. It reads the look afresh, so a repaint is enough after a change.
void AuthScreen::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    QPainter p(this);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, look.scaffold);
    QColor tinted = look.scaffold;
    const qreal share = look.dark ? 0.16 : 0.10;
    // Mixes each channel by share: in light mode a background red of 1.0 and an accent red of 0.2
    // give 1.0 × 0.9 + 0.2 × 0.1 = 0.92. The two weights add up to 1, so the result stays between
    // both colours.
    tinted.setRgbF(tinted.redF() * (1 - share) + look.accent.redF() * share,
                   tinted.greenF() * (1 - share) + look.accent.greenF() * share,
                   tinted.blueF() * (1 - share) + look.accent.blueF() * share);
    gradient.setColorAt(1, tinted);
    p.fillRect(rect(), gradient);
}
