/*
 * Builds pages that show the mail inbox or a meeting window over a filled board. pages() lists the
 * pictures by name, and each one calls mailPicture when it is needed. That creates a
 * MailGalleryPage with a second application state of its own, fills its mailboxes where the
 * picture wants them, and queues the opening of the window for a later turn of the event loop. The
 * state passed in supplies the language and theme and drives the look, while the board, accounts
 * and mails live in the page's own state and go with it.
 */
#include "screens/mail_gallery.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state_options.h"
#include "board/store/board_store.h"
#include "home/home_board_area.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "mail/inbox/email_inbox_modal.h"
#include "mail/meetings/m365_meeting_detail_modal.h"
#include "mail/meetings/meeting_detail_modal.h"
#include "screens/board_gallery.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "theme/theme_notifier.h"
#include "time/scoped_clock.h"
#include "workspaces/workspaces_store.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace mail_gallery {

namespace {

// The zone and the day below are the base of the pinned clock and of the mail and meeting times,
// so changing the day moves them all together. The dates written out in the sample texts do not
// move with it.
const QTimeZone mailGalleryZone(QByteArrayLiteral("Europe/Berlin"));
const QDate mailGalleryDay(2026, 3, 18);

// Every mailbox shows in the picture's workspace.
class MailGalleryAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // Reads none of its arguments, so the mailboxes do not need to be assigned to the workspace
    // that the page loads.
    bool isAccountShown(const QString &, const QString &, bool,
                        const std::optional<QString> &) const override
    {
        return true;
    }
};

// The first two differ only in whether the first mail is linked to a task. The inboxEmpty picture
// opens the same window but loads no mail, and the last two need none.
enum class MailPicture { inbox, inboxLinked, inboxEmpty, meeting, event };

// Steps back on the calendar date and then applies the time, so the wall-clock time stays exact
// across a change to summer time. For example, 1 day and 16:05 give 17 March 2026, 16:05 in
// Berlin.
QDateTime mailGalleryAt(int daysAgo, QTime time)
{
    return QDateTime(mailGalleryDay.addDays(-daysAgo), time, mailGalleryZone);
}

// Copies the account's name and colour into the mail, so the account must be complete before the
// call. An account without an id yields an empty accountId. Mails start out as read, and callers
// clear the flag on those that should look new.
EmailMessage mailGalleryMail(const QString &id, const EmailAccount &account, const QString &sender,
                             const QString &address, const QString &subject, const QString &snippet,
                             const QDateTime &received)
{
    EmailMessage mail;
    mail.id = id;
    mail.accountId = account.id.value_or(QString());
    mail.accountName = account.name;
    mail.accountColor = account.color;
    mail.senderName = sender;
    mail.senderEmail = address;
    mail.recipient = QStringLiteral("lena.berg@example.org");
    mail.subject = subject;
    mail.snippet = snippet;
    mail.receivedAt = received;
    mail.isRead = true;
    return mail;
}

// A page with a state of its own, so that its accounts hold the picture's mailboxes; the clock
// is pinned, so the received times read the same in every picture.
class MailGalleryPage : public QWidget
{
public:
    // The clock is pinned to 10:40 before the body runs, so the state, the board and the views are
    // all created under the fixed time. The board is filled before the area that shows it is
    // built.
    MailGalleryPage(AppState &shown, bool dark)
        : _clock(QDateTime(mailGalleryDay, QTime(10, 40), mailGalleryZone), mailGalleryZone)
    {
        setObjectName(QStringLiteral("page"));
        AppStateOptions options;
        // Has to be set before the state is made from these options, so that the state creates its
        // accounts store as the subclass that shows all mailboxes.
        options.makeAccounts = AccountsStore::factory<MailGalleryAccounts>();
        _state = std::make_unique<OwnedScreenState>(options);
        const ScreenStores stores = _state->stores();
        const ScreenStores shownStores = ScreenStores::of(shown);
        // The screens read the look of the shown state, which the program feeds.
        shownStores.settings.setDarkMode(dark);
        shownStores.settings.flushChanges();
        const bool german = shownStores.settings.isGerman();
        // The page's own state does not share settings with the shown one, so language, theme and
        // mode are carried over by hand. Leaving one out could let the board differ from the look
        // around it.
        stores.settings.setLanguage(german ? QStringLiteral("de") : QStringLiteral("en"));
        stores.settings.themeNotifier().setValue(shownStores.settings.themeNotifier().value());
        stores.settings.setDarkMode(dark);
        Workspace workspace(QStringLiteral("ws-mail-gallery"),
                            german ? QStringLiteral("Agentur") : QStringLiteral("Agency"));
        stores.workspaces.setLoadedWorkspaces({workspace});
        board_gallery::fill(state());
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new HomeBoardArea(state(), {}));
    }

    // Without this, the base class would delete the child widgets only after the members, when
    // _state is already gone. Only direct children are collected, because deleting them also
    // deletes the widgets nested inside, and a full list would then hold dangling pointers.
    ~MailGalleryPage() override
    {
        // The views go before the state they read.
        qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    }

    AppState &state() { return _state->state(); }
    ScreenStores stores() { return _state->stores(); }

    // Loads two mailboxes and five mails into the page's own accounts store. The flag changes just
    // the first mail. Call it after the constructor, because the links need a task from the filled
    // board.
    void fillInbox(bool linked)
    {
        const ScreenStores stores = _state->stores();
        const bool german = stores.settings.isGerman();
        const auto text = [german](const char *de, const char *en) {
            return QString::fromUtf8(german ? de : en);
        };
        EmailAccount work;
        work.id = QStringLiteral("work");
        work.name = text("Agentur", "Agency");
        work.color = QStringLiteral("#6366F1");
        work.isActive = true;
        // Starts as a copy of the first account, so it is active too. The id, name and colour must
        // then be replaced, or the mails of the two mailboxes could not be told apart.
        EmailAccount home = work;
        home.id = QStringLiteral("home");
        home.name = text("Privat", "Personal");
        home.color = QStringLiteral("#10B981");

        EmailMessage offer = mailGalleryMail(
            "m1", work, QStringLiteral("Jonas Weber"), QStringLiteral("jonas.weber@kunde.example"),
            text("Angebot Relaunch – Rückfragen", "Relaunch offer – a few questions"),
            text("Hallo Lena, danke für das Angebot. Zwei Punkte würden wir gern klären, bevor "
                 "wir freigeben …",
                 "Hi Lena, thanks for the offer. There are two points we would like to settle "
                 "before we sign off …"),
            mailGalleryAt(0, QTime(9, 12)));
        // This mail and the invoice are the two unread ones; the other three keep the read flag
        // set by mailGalleryMail.
        offer.isRead = false;
        offer.hasAttachments = true;
        offer.bodyText = text(
            "Hallo Lena,\n\ndanke für das Angebot zum Relaunch. Zwei Punkte würden wir gern "
            "klären, bevor wir freigeben:\n\n1. Ist die Migration der alten Blogartikel "
            "enthalten?\n2. Können wir den Go-live auf Mitte Mai legen?\n\nDas Briefing hängt "
            "noch einmal an.\n\nViele Grüße\nJonas",
            "Hi Lena,\n\nthanks for the relaunch offer. There are two points we would like to "
            "settle before we sign off:\n\n1. Is moving the old blog posts included?\n2. Could "
            "the go-live be mid-May?\n\nThe briefing is attached once more.\n\nBest\nJonas");
        // In the linked picture this gives the mail the same task id as the team mail below, so
        // two mails then point at one task.
        if (linked)
            offer.relatedNodeId = _firstTaskId();
        EmailMessage invoice = mailGalleryMail(
            "m2", work, QStringLiteral("Buchhaltung"), QStringLiteral("rechnung@studio.example"),
            text("Rechnung März", "March invoice"),
            text("Anbei die Rechnung für März, fällig bis zum 31.", "Please find March's invoice "
                                                                    "attached, due by the 31st."),
            mailGalleryAt(0, QTime(7, 48)));
        invoice.isRead = false;
        invoice.isStarred = true;
        invoice.hasAttachments = true;
        EmailMessage team = mailGalleryMail(
            "m3", work, QStringLiteral("Mia Krause"), QStringLiteral("mia@studio.example"),
            text("Retro am Freitag", "Retro on Friday"),
            text("Ich habe die Punkte aus dem letzten Sprint gesammelt.",
                 "I gathered the points from the last sprint."),
            mailGalleryAt(1, QTime(16, 5)));
        // Linked in both inbox pictures, whatever the flag says, so the unlinked one still
        // contains a mail that belongs to a task.
        team.relatedNodeId = _firstTaskId();
        EmailMessage parcel = mailGalleryMail(
            "m4", home, QStringLiteral("Paketdienst"), QStringLiteral("noreply@paket.example"),
            text("Ihre Sendung kommt heute", "Your parcel arrives today"),
            text("Zustellung zwischen 14 und 16 Uhr.", "Delivery between 2 and 4 pm."),
            mailGalleryAt(3, QTime(8, 30)));
        EmailMessage club = mailGalleryMail(
            "m5", home, QStringLiteral("Laufgruppe Nord"), QStringLiteral("info@lauf.example"),
            text("Neue Strecke am Sonntag", "New route on Sunday"),
            text("Wir starten diesmal am Hafen.", "This time we start at the harbour."),
            mailGalleryAt(5, QTime(19, 20)));
        club.isStarred = true;
        stores.accounts.setLoadedAccounts(std::nullopt, QList<EmailAccount>{work, home});
        // Handed over from newest to oldest: 9:12 and 7:48 on the day itself, then 1, 3 and 5 days
        // back.
        stores.accounts.setLoadedMessages({offer, invoice, team, parcel, club});
    }

protected:
    // Looks up the colour at each paint, so a repaint after a change of look picks up the new
    // background without any palette to update.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit_look::current().scaffold);
    }

private:
    // Gives the id of the first node on the board that is not a note. If there is none, it returns
    // a fixed id, so the mail still carries a link but the link leads to no task.
    QString _firstTaskId() const
    {
        for (const NodePtr &node : _state->stores().board.nodes())
            if (!node->isNote())
                return node->id;
        return QStringLiteral("task-gone");
    }

    // Declared before _state on purpose of lifetime: members are destroyed in reverse order, so
    // the state goes while the clock is still pinned.
    ScopedClock _clock;
    std::unique_ptr<OwnedScreenState> _state;
};

// Fills the mailboxes at once but leaves the window to the queued call, so the data is in place
// when the window opens. The page is returned without a parent, and the caller takes it over.
QWidget *mailPicture(AppState &shown, bool dark, MailPicture picture)
{
    auto *page = new MailGalleryPage(shown, dark);
    const bool german = page->stores().settings.isGerman();
    if (picture == MailPicture::inbox || picture == MailPicture::inboxLinked)
        page->fillInbox(picture == MailPicture::inboxLinked);
    // Opened as the program opens them, once the page lies in the window.
    QTimer::singleShot(0, page, [page, picture, german] {
        const ScreenStores stores = page->stores();
        // Lists all values and has no default, so a compiler that warns about unhandled enum
        // values will point here when a picture is added.
        switch (picture) {
        case MailPicture::inbox:
        case MailPicture::inboxLinked:
        case MailPicture::inboxEmpty:
            // One call serves three pictures, because what sets them apart is already in the
            // accounts store by now.
            EmailInboxModal::open(page,
                                  {stores.accounts, stores.board, stores.notes, stores.messages});
            break;
        case MailPicture::meeting: {
            Meeting meeting;
            meeting.id = QStringLiteral("cal-agency-review");
            meeting.title = german ? QStringLiteral("Design-Review Relaunch")
                                   : QStringLiteral("Relaunch design review");
            // Starts 50 minutes after the pinned 10:40 and lasts 45 minutes, so the meeting always
            // lies ahead in the picture. The event below, at 14:00, is ahead as well.
            meeting.startTime = QDateTime(mailGalleryDay, QTime(11, 30), mailGalleryZone);
            meeting.endTime = QDateTime(mailGalleryDay, QTime(12, 15), mailGalleryZone);
            meeting.color = QStringLiteral("#DB2777");
            meeting.isTentative = true;
            meeting.location = german ? QStringLiteral("Besprechungsraum 2, 3. OG")
                                      : QStringLiteral("Meeting room 2, 3rd floor");
            meeting.description =
                german ? QStringLiteral("Startseite und Navigation durchgehen; Entwürfe v3 "
                                        "bitte vorher ansehen.")
                       : QStringLiteral("Walk through the home page and navigation; please look "
                                        "at the v3 drafts beforehand.");
            MeetingDetailModal::open(page, stores.accounts, meeting, {});
            break;
        }
        case MailPicture::event: {
            CalendarEventItem event;
            event.id = QStringLiteral("ev-budget");
            event.source = QStringLiteral("m365");
            // Unlike the mails, the meeting and the event are handed straight to their windows and
            // are not put into a store here.
            event.subject = german ? QStringLiteral("Budgetrunde Q2") : QStringLiteral("Q2 budget");
            event.startsAt = QDateTime(mailGalleryDay, QTime(14, 0), mailGalleryZone);
            event.endsAt = QDateTime(mailGalleryDay, QTime(15, 30), mailGalleryZone);
            event.location = QStringLiteral("Teams");
            event.organizerEmail = QStringLiteral("finance@agency.example");
            event.webLink = QStringLiteral("https://outlook.office.com/calendar/item/budget");
            M365MeetingDetailModal::open(page, {stores.accounts, stores.messages, stores.urlOpener},
                                         event);
            break;
        }
        }
    });
    return page;
}

} // namespace

QList<ScreenEntry> pages()
{
    const QList<QPair<QString, MailPicture>> pictures{
        {QStringLiteral("email-inbox"), MailPicture::inbox},
        {QStringLiteral("email-inbox-linked"), MailPicture::inboxLinked},
        {QStringLiteral("email-inbox-empty"), MailPicture::inboxEmpty},
        {QStringLiteral("meeting-detail"), MailPicture::meeting},
        {QStringLiteral("m365-meeting-detail"), MailPicture::event},
    };
    QList<ScreenPicture> list;
    // The lambda copies the picture value, because it runs after this function has returned and
    // its local list is gone. It leaves the router unused.
    for (const auto &[name, picture] : pictures)
        list.append({name, QStringLiteral("/home-page"),
                     [picture](AppState &state, AppRouter &, bool dark) -> QWidget * {
                         return mailPicture(state, dark, picture);
                     }});
    return screen_looks::inBothLooks(list);
}

} // namespace mail_gallery
