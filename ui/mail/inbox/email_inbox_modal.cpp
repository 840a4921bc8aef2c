/*
 * Shows the inbox window and keeps its list and detail panes in step. The modal owns three pieces
 * of view state: the mailbox filter, the search text and the selected id. The list pane's
 * callbacks write one of them and then call _rebuild, and changes in the store or the look lead
 * there too. _rebuild reads the mails afresh, narrows them, settles the selection and pushes the
 * result into both panes, so the panes do not talk to each other. The static open puts the modal
 * into a floating frame and ties its close callbacks to that frame.
 */
#include "mail/inbox/email_inbox_modal.h"

#include "accounts/accounts_store.h"
#include "accounts/mail_store.h"
#include "framing/floating_window_frame.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "mail/inbox/email_detail_pane.h"
#include "mail/inbox/email_inbox_list_pane.h"
#include "mail/inbox/email_inbox_rules.h"
#include "mail/pieces/mail_action_button.h"
#include "mail/pieces/mail_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Shared by the header's layout and paintEvent, so the painted lines stay on the header's lower
// edge.
constexpr int inboxHeaderHeight = 56;

// Makes a 32 by 32 button without icon or text; _rebuild supplies those through setParts once the
// look is known.
MailActionButton *inboxIconButton(const char *name, std::function<void()> onPressed)
{
    auto *button = new MailActionButton(std::move(onPressed));
    button->setObjectName(QString::fromLatin1(name));
    button->setHeight(32);
    button->setFixedWidth(32);
    return button;
}

} // namespace

// The initialisers only create the widgets and wire their callbacks; the body lays them out and
// subscribes. Texts, colours and mails are left to _rebuild, which keeps a single place that
// decides what the window shows.
EmailInboxModal::EmailInboxModal(Stores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _accounts(stores.accounts)
    , _inputs(std::move(inputs))
    , _header(new QWidget)
    , _icon(new IconView(Icon::MarkUnread, 20))
    , _title(mail_labels::plain("inboxTitle"))
    , _badge(mail_labels::plain("inboxUnreadBadge"))
    , _sync(new MailActionButton([this] { _accounts.mail().syncAllEmails(); }))
    , _manage(inboxIconButton("inboxManage",
                              [this] {
                                  if (_inputs.onManageAccounts)
                                      _inputs.onManageAccounts();
                              }))
    , _close(inboxIconButton("inboxClose",
                             [this] {
                                 if (_inputs.onClose)
                                     _inputs.onClose();
                             }))
    , _list(new EmailInboxListPane(stores.accounts.mail(),
                                   {.onSearchChanged =
                                        [this](const QString &text) {
                                            // The text is stored exactly as received;
                                            // filterMessages does the lowercasing.
                                            _search = text;
                                            _rebuild();
                                        },
                                    .onAccountChanged =
                                        [this](const std::optional<QString> &accountId) {
                                            _accountFilter = accountId;
                                            _rebuild();
                                        },
                                    .onSelect =
                                        [this](const QString &id) {
                                            // The id goes back to the list through _rebuild, so
                                            // the highlighted row and the detail pane follow the
                                            // same value.
                                            _selectedId = id;
                                            _rebuild();
                                        }}))
    , _detail(new EmailDetailPane(
          {stores.accounts.mail(), stores.board, stores.notes, stores.messages}, [this] {
              // The detail pane closes the whole window by the same route as the header's close
              // button.
              if (_inputs.onClose)
                  _inputs.onClose();
          }))
{
    setObjectName(QStringLiteral("emailInboxModal"));
    _header->setObjectName(QStringLiteral("inboxHeader"));
    _sync->setObjectName(QStringLiteral("inboxSync"));
    _sync->setHeight(32);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header->setFixedHeight(inboxHeaderHeight);
    auto *head = new QHBoxLayout(_header);
    head->setContentsMargins(18, 0, 12, 0);
    head->setSpacing(8);
    head->addWidget(_icon);
    head->addWidget(_title);
    // Keeps the badge at the size of its text, so the header's height or spare width does not
    // stretch the red pill.
    _badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    head->addWidget(_badge, 0, Qt::AlignVCenter);
    head->addStretch(1);
    head->addWidget(_sync);
    head->addWidget(_manage);
    head->addWidget(_close);
    column->addWidget(_header);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(_list);
    // The only stretch factor in this row, so extra window width goes to the mail and not to the
    // list.
    body->addWidget(_detail, 1);
    column->addLayout(body, 1);

    const auto follow = [this] { _rebuild(); };
    // A change in either aspect reruns the whole rebuild; there is no partial update to keep in
    // step with it.
    StateStore::subscribe(stores.accounts, this, StateAspect::Mail | StateAspect::Accounts, follow);
    // Inputs now as well.
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

EmailInboxModal::~EmailInboxModal() = default;

// Builds the frame first because the modal's callbacks need it, then the modal, then shows both.
// The result is null when the frame does not open, so callers have to check it.
FloatingWindowFrame *EmailInboxModal::open(QWidget *anchor, Stores stores,
                                           std::function<void()> onManageAccounts)
{
    auto *frame = new FloatingWindowFrame(email_inbox::frameOptions());
    // The callbacks live in the modal and can run when the frame has already gone; the guarded
    // pointer turns null then, where a plain one would dangle.
    QPointer<FloatingWindowFrame> guard(frame);
    Inputs inputs;
    inputs.onClose = [guard] {
        if (guard)
            guard->closeWindow();
    };
    // Wrapped only when there is something to call. An unconditional wrapper would make
    // onManageAccounts non-empty, and _rebuild would then enable the settings button with nothing
    // behind it.
    if (onManageAccounts) {
        inputs.onManageAccounts = [guard, onManageAccounts = std::move(onManageAccounts)] {
            if (guard)
                guard->closeWindow();
            onManageAccounts();
        };
    }
    auto *modal = new EmailInboxModal(stores, std::move(inputs));
    frame->setContent(modal);
    frame->setDragHandle(modal->header());
    if (!FloatingWindowFrame::open(anchor, frame))
        return nullptr;
    return frame;
}

// Runs for each search change, mailbox choice, selection and state change. It restyles if the look
// changed, refreshes the header, then filters, selects and feeds both panes, in that order because
// each step uses the result of the one before.
void EmailInboxModal::_rebuild()
{
    const AccountsStore &accounts = _accounts;
    const KitLook look = kit_look::current();
    const Translator texts = look.translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    // Fonts and style sheets are set only when the look differs from the last one applied, so
    // typing in the search field does not restyle the header. paintEvent draws with _look as well,
    // which is why a new look also asks for a repaint.
    if (look != _look) {
        _look = look;
        _icon->setColor(look.grayscale ? look.muted : look.accent);
        _title->setFont(look.font(16, 700));
        mail_labels::setColour(_title, look.onSurface);
        _badge->setFont(look.font(11, 700));
        _badge->setStyleSheet(
            QStringLiteral("color: white; background: %1; border-radius: 9px; padding: 1px 8px;")
                .arg(look.danger.name()));
        for (MailActionButton *button : {_sync, _manage, _close})
            button->setLook(look);
        update();
    }
    _title->setText(t("email_inbox_email_inbox"));
    // Counted by the store without the mailbox choice or the search, so narrowing the list leaves
    // the badge as it is.
    const int unread = accounts.mail().unreadEmailsCount();
    _badge->setVisible(unread > 0);
    _badge->setText(
        texts(QStringLiteral("email_unread_count"), {{QStringLiteral("count"), unread}}));
    const bool syncing = accounts.mail().isSyncingEmails();
    // The label and the last value both follow the sync state, so the button changes when a sync
    // begins or ends.
    _sync->setParts({syncing ? t("email_inbox_syncing") : t("email_inbox_sync"), Icon::Sync,
                     look.grayscale ? look.onSurface : look.accent,
                     MailActionButton::Style::Outlined, syncing});
    _manage->setParts({QString(), Icon::Settings, look.muted, MailActionButton::Style::Plain, false,
                       bool(_inputs.onManageAccounts)});
    _manage->setToolTip(t("email_inbox_manage_email_accounts"));
    _close->setParts({QString(), Icon::Close, look.muted, MailActionButton::Style::Plain});
    _close->setToolTip(t("completed_tasks_close"));

    const QList<EmailMessage> all = accounts.mail().emailMessages();
    const QList<EmailMessage> shown = email_inbox::filterMessages(all, _accountFilter, _search);
    // Gets the unfiltered mails as well, so a search does not take away the mail being read. With
    // mail A selected and a search that only B matches, the list shows B while the detail pane
    // still shows A.
    const email_inbox::Selection selection = email_inbox::select(shown, all, _selectedId);
    // Written back so that an automatic first choice sticks: if A was picked as the first mail and
    // a newer one later arrives above it, A stays selected.
    _selectedId = selection.selectedId;
    // Starts from a copy of the pane's present inputs to keep the callbacks set in the
    // constructor; a fresh Inputs would drop them and leave the list deaf to the user.
    EmailInboxListPane::Inputs list = _list->inputs();
    list.messages = shown;
    list.selectedAccountId = _accountFilter;
    list.selectedId = _selectedId;
    _list->setInputs(list);
    _detail->setMessage(selection.message);
}

void EmailInboxModal::paintEvent(QPaintEvent *)
{
    // A line under the header and one between the panes.
    QPainter painter(this);
    // Takes the header's own last pixel row, y = 55 of 0 to 55, so the panes below lose no height.
    painter.fillRect(QRect(0, inboxHeaderHeight - 1, width(), 1), _look.divider);
    // Starts right below the header at x = 360; in a window 720 high it is 664 pixels long.
    painter.fillRect(
        QRect(EmailInboxListPane::paneWidth, inboxHeaderHeight, 1, height() - inboxHeaderHeight),
        _look.divider);
}
