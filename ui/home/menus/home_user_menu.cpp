/*
 * Draws the signed-in user's avatar or initial as a button and opens the account menu, whose rows
 * end in choose(). Session changes refresh the tooltip and go through _followAvatar(), which loads
 * an image when the address has changed. Loading, confirming and signing out are coroutines during
 * which the widget may be destroyed, so they test a QPointer before they touch it again. Names,
 * labels and the initial come from model(), worked out anew on each call.
 */
#include "home/menus/home_user_menu.h"

#include "app_translations.h"
#include "attachments/kit_image_loader.h"
#include "home/menus/home_popup_menu.h"
#include "home/menus/home_user_menu_row.h"
#include "look/ui_log.h"
#include "messages/state_messages.h"
#include "prompts/prompter.h"
#include "prompts/window_prompter.h"
#include "session/session_store.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int userMenuAvatar = 26;

// A line of the pop-up that cannot be chosen: the header, a separator or the version.
void addUserMenuLine(QMenu *menu, QWidget *line)
{
    auto *action = new QWidgetAction(menu);
    // The action takes ownership of the line and the menu owns the action, so both go when the
    // menu does.
    action->setDefaultWidget(line);
    action->setEnabled(false);
    menu->addAction(action);
}

QWidget *userMenuSeparator(const KitLook &look)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("userMenuSeparator"));
    line->setFixedHeight(9);
    line->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the border from spreading to other widgets.
    line->setStyleSheet(QStringLiteral("QWidget#userMenuSeparator { border: none;"
                                       " border-top: 1px solid %1; margin-top: 4px; }")
                            .arg(look.divider.name()));
    return line;
}

QLabel *userMenuLabel(const QString &text, const QFont &font, const QColor &colour, int width)
{
    auto *label = new QLabel;
    // Names and addresses come from the session; as plain text, a name such as <b>x</b> is shown
    // as typed and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // The text is cut to the width here, as a label does not elide by itself; the label holds the
    // shortened text.
    label->setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

} // namespace

HomeUserMenu::HomeUserMenu(SessionStore &session, StateMessages &messages,
                           std::function<void(const QString &key)> onOpenSettings, Inputs inputs,
                           QWidget *parent)
    : KitWidget(parent)
    , _session(session)
    , _messages(messages)
    , _onOpenSettings(std::move(onOpenSettings))
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("homeUserMenu"));
    setTappable(true);
    setFixedSize(38, 36);
    StateStore::subscribe(session, this, StateAspect::Session, [this] {
        _followAvatar();
        setToolTip(model().name);
        update();
    });
    // Loads the avatar of a session that already exists when the button is made.
    _followAvatar();
    setToolTip(model().name);
}

void HomeUserMenu::lookChanged()
{
    // The name of a guest is in the language of the moment.
    setToolTip(model().name);
}

HomeUserMenuModel HomeUserMenu::model() const
{
    HomeUserMenuModel::Facts facts;
    // The inputs may be left unset: without isGuest the user counts as signed in, without version
    // the version text is empty.
    facts.guest = _inputs.isGuest && _inputs.isGuest();
    facts.texts = look().translator();
    facts.displayName = _session.displayName();
    facts.email = _session.userEmail();
    facts.version = _inputs.version ? _inputs.version() : QString();
    facts.dark = look().dark;
    facts.grayscale = look().grayscale;
    return HomeUserMenuModel::of(facts);
}

QColor HomeUserMenu::initialColour() const
{
    return _imageFailed ? HomeUserMenuModel::failedImageInitialColour() : model().initialColour;
}

QSize HomeUserMenu::sizeHint() const
{
    return QSize(38, 36);
}

void HomeUserMenu::_followAvatar()
{
    const QString url = _session.avatarUrl().value_or(QString());
    // Session changes that keep the address keep the image too. A failed load is likewise not
    // tried again until the address changes.
    if (url == _avatarUrl)
        return;
    // Must be set before the load starts, because _loadAvatar() compares it with its own address
    // when the answer arrives.
    _avatarUrl = url;
    _image = QImage();
    _imageFailed = false;
    if (!url.isEmpty())
        _loadAvatar(url);
}

// Takes the address by value, since the coroutine outlives the caller's local string.
QCoro::Task<> HomeUserMenu::_loadAvatar(QString url)
{
    QPointer<HomeUserMenu> self(this);
    // Twice the circle's 26 px, so 52 x 52, which leaves enough pixels for a screen scale of two.
    const QSize bound(userMenuAvatar * 2, userMenuAvatar * 2);
    const std::optional<QImage> image = co_await kit_image_loader::load(QUrl(url), bound);
    // The widget may be gone, or the address may have changed meanwhile: if A is followed by B, a
    // late answer for A is dropped and B's image stays. The pointer has to be tested first.
    if (!self || self->_avatarUrl != url)
        co_return;
    if (image && !image->isNull())
        self->_image = *image;
    else
        self->_imageFailed = true;
    self->update();
}

void HomeUserMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        KitWidget::paintFrame(p, QRectF(rect()), 8, kit_look::withAlpha(look().muted, 0.1),
                              Qt::transparent);
    const QRectF circle((width() - userMenuAvatar) / 2.0, (height() - userMenuAvatar) / 2.0,
                        userMenuAvatar, userMenuAvatar);
    QPainterPath clip;
    clip.addEllipse(circle);
    // Painted under the image as well, so it backs the initial while loading and shows through
    // transparent parts of a picture.
    p.fillPath(clip, look().primary);
    if (!_image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Scaled to cover the circle.
        const QSizeF covered =
            QSizeF(_image.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(
            QRectF(circle.center() - QPointF(covered.width() / 2, covered.height() / 2), covered),
            _image);
        p.restore();
    } else {
        p.setFont(look().font(10, 700));
        p.setPen(initialColour());
        p.drawText(circle, Qt::AlignCenter, model().initial);
    }
    paintFocusFrame(p, QRectF(rect()), 8);
}

QMenu *HomeUserMenu::buildMenu()
{
    const KitLook &l = look();
    const HomeUserMenuModel shown = model();
    QMenu *menu = home_popup_menu::make(this, l, 10, 34, QStringLiteral("userMenuPopup"));
    menu->setMinimumWidth(196);
    menu->setMaximumWidth(236);
    // The greatest menu width less 36 px leaves 200 px, the width at which the labels are elided.
    const int textWidth = 236 - 12 - 12 - 12;

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("userMenuHeader"));
    auto *lines = new QVBoxLayout(header);
    lines->setContentsMargins(12, 4, 12, 4);
    lines->setSpacing(1);
    header->setMinimumHeight(40);
    auto *name = userMenuLabel(shown.name, l.font(12.5, 600), l.onSurface, textWidth);
    name->setObjectName(QStringLiteral("userMenuName"));
    lines->addWidget(name);
    if (shown.showsSecondLine) {
        auto *second = userMenuLabel(shown.secondLine, l.font(11, 400), l.muted, textWidth);
        second->setObjectName(QStringLiteral("userMenuSecondLine"));
        lines->addWidget(second);
    }
    addUserMenuLine(menu, header);
    addUserMenuLine(menu, userMenuSeparator(l));

    const auto addRow = [this, menu](Icon icon, const QString &label, const QColor &text,
                                     const QColor &iconColour, const QString &value) {
        // Closing merely schedules the menu's deletion, so this callback and its value are still
        // there for choose(), which takes its own copy.
        auto *row = new HomeUserMenuRow(icon, label, text, iconColour, [this, menu, value] {
            menu->close();
            choose(value);
        });
        row->setObjectName(QStringLiteral("userMenu_") + value);
        auto *action = new QWidgetAction(menu);
        action->setDefaultWidget(row);
        action->setData(value);
        menu->addAction(action);
    };
    // The model decides between the account rows; its value has to be one that choose() knows, or
    // the row would do nothing.
    addRow(shown.accountIcon, shown.accountLabel, l.onSurface, l.muted, shown.accountValue);
    addRow(Icon::Logout, shown.signOutLabel, l.danger, l.danger, QStringLiteral("logout"));
    // Without a version the separator is left out too, so the menu does not end in a bare line.
    if (!shown.versionLine.isEmpty()) {
        addUserMenuLine(menu, userMenuSeparator(l));
        auto *version = userMenuLabel(shown.versionLine, l.font(11, 400), l.muted, textWidth);
        version->setObjectName(QStringLiteral("userMenuVersion"));
        version->setContentsMargins(12, 0, 12, 0);
        version->setFixedHeight(26);
        addUserMenuLine(menu, version);
    }
    return menu;
}

void HomeUserMenu::tapped(const QPointF &)
{
    // A menu that still exists is left as it is, so a second tap does not open another.
    if (_menu)
        return;
    _menu = buildMenu();
    // Beside the rail, level with the avatar.
    _menu->popup(mapToGlobal(QPoint(44, 0)));
}

// The account values are handled at once and unknown ones are ignored; just "logout" goes on to
// the steps that may wait. The value is a copy because the row that sent it is deleted with its
// menu.
QCoro::Task<> HomeUserMenu::choose(QString value)
{
    if (value == QLatin1String("account")) {
        if (_onOpenSettings)
            _onOpenSettings(QStringLiteral("account"));
        co_return;
    }
    if (value == QLatin1String("create_account")) {
        if (_inputs.onCreateAccount)
            _inputs.onCreateAccount();
        co_return;
    }
    if (value != QLatin1String("logout"))
        co_return;
    // What is needed after a wait is taken into the coroutine first, as the members go with the
    // widget. The messages are held by reference and must outlive the sign-out.
    QPointer<HomeUserMenu> self(this);
    StateMessages &messages = _messages;
    const Inputs inputs = _inputs;
    const Translator texts = look().translator();
    // A guest is asked before signing out; a user with an account goes straight on.
    if (inputs.isGuest && inputs.isGuest()) {
        ConfirmRequest request;
        request.icon = Icon::Logout;
        request.iconColor = look().danger;
        request.title = texts(QStringLiteral("guest_sign_out_title"));
        request.text = texts(QStringLiteral("guest_sign_out_body"));
        request.declineLabel = texts(QStringLiteral("guest_sign_out_cancel"));
        request.confirmLabel = texts(QStringLiteral("guest_sign_out_confirm"));
        request.confirmColor = look().danger;
        // A prompter given in the inputs takes the place of the shared window prompter.
        Prompter &prompter = inputs.prompter ? *inputs.prompter : WindowPrompter::shared();
        const ConfirmAnswer answer = co_await prompter.confirm(this, request);
        // Any answer but Confirmed ends here with the session untouched, and so does the loss of
        // the widget while the question was open.
        if (answer != ConfirmAnswer::Confirmed || !self)
            co_return;
    }
    if (inputs.signOut) {
        // From here on the sign-out runs to its end even if the button is destroyed, since it uses
        // the copied inputs.
        const Result<void> done = co_await inputs.signOut();
        // The local session ended before the backend was told, so a failure still leaves the
        // board without a signed-in user: it is only logged, and the sign-in screen follows.
        if (!done)
            messages.reportError(lcUi(), QStringLiteral("signOut"), done.error().text);
    }
    // Runs after a failed sign-out as well, but not once the widget is gone.
    if (self && inputs.goToAuth)
        inputs.goToAuth();
}

KitAccessibility HomeUserMenu::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ButtonMenu;
    facts.name = model().name;
    facts.pressable = true;
    return facts;
}
