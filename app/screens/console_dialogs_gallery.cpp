/*
 * Builds the console's announcements tab and the dialogs that lie over it: account detail,
 * announcement editor, a partly failed bulk mail and the version dialog. pages lists a maker
 * function for each dialog; dialogsGalleryOver builds the console first and runs the maker on a
 * later turn of the event loop, once the page can lie in a window. Console and dialogs share one
 * static set of canned calls. The fixture dates count back from one fixed day, so the pictures
 * don't change with the calendar.
 */
#include "screens/console_dialogs_gallery.h"

#include "console/admin_announcement_dialog.h"
#include "console/admin_compose_mail.h"
#include "console/admin_compose_mail_dialog.h"
#include "console/admin_confirm_dialog.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_user_detail_dialog.h"
#include "framing/kit_window_stack.h"
#include "screens/fixture_console_calls.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cmath>

namespace console_dialogs_gallery {

namespace {

const QDate dialogsGalleryToday(2025, 6, 13);

// Counts back from the fixed day: 3, 9, 5 gives 10 June 2025 at 9:05, and 40, 14, 30 gives 4 May
// at 14:30.
QDateTime dialogsGalleryAt(int daysAgo, int hour, int minute)
{
    return QDateTime(dialogsGalleryToday.addDays(-daysAgo), QTime(hour, minute));
}

// Three stages: active with both languages and a link, inactive with German text only, and a draft
// that has no publishing date. The complete one has to stay first, because the editor picture
// takes the first entry.
QList<AppAnnouncement> dialogsGalleryAnnouncements()
{
    AppAnnouncement week;
    week.id = QStringLiteral("ann-week");
    week.title = QStringLiteral("Neue Wochenansicht");
    week.titleEn = QStringLiteral("New week view");
    week.body = QStringLiteral("Plane deine Woche auf einen Blick.\n\n- Termine und Aufgaben");
    week.bodyEn = QStringLiteral("Plan your week at a glance.\n\n- Meetings and tasks");
    week.linkUrl = QStringLiteral("https://wexo.app/blog/week-view");
    week.linkLabel = QStringLiteral("Zum Artikel");
    week.isActive = true;
    week.publishedAt = dialogsGalleryAt(3, 9, 5);
    week.seenCount = 87;
    AppAnnouncement survey;
    survey.id = QStringLiteral("ann-survey");
    survey.title = QStringLiteral("Kurze Umfrage zur Planung am Morgen");
    survey.isActive = false;
    survey.publishedAt = dialogsGalleryAt(40, 14, 30);
    survey.seenCount = 131;
    AppAnnouncement draft;
    draft.id = QStringLiteral("ann-draft");
    draft.title = QStringLiteral("Notizen mit Bildern");
    return {week, survey, draft};
}

// The figures have to agree with each other, as they stand side by side. The kinds add up to the
// total, 158 + 9 + 31 + 12 + 4 = 214, and open and done tasks to the task count, 41 + 117 = 158. A
// seven-day figure is never above its thirty-day one.
AdminUserDetail dialogsGalleryDetail()
{
    AdminUserDetail detail;
    detail.workspaces = 2;
    detail.projects = 6;
    detail.itemsTotal = 214;
    detail.itemsByKind = {{QStringLiteral("task"), 158},
                          {QStringLiteral("goal"), 9},
                          {QStringLiteral("note"), 31},
                          {QStringLiteral("link"), 12},
                          {QStringLiteral("file"), 4}};
    detail.tasksOpen = 41;
    detail.tasksDone = 117;
    detail.tasksDone7d = 19;
    detail.tasksDone30d = 63;
    detail.itemsCreated7d = 24;
    detail.itemsCreated30d = 88;
    detail.subtasks = 37;
    detail.recurring = 8;
    detail.withReminder = 14;
    detail.withDeadline = 22;
    // 3400 * 1024 bytes.
    detail.fileBytes = 3481600;
    detail.comments = 17;
    detail.calendarAccounts = 1;
    detail.googleConnections = 1;
    detail.mailsSent = 3;
    detail.language = QStringLiteral("de");
    detail.timeZone = QStringLiteral("Europe/Berlin");
    detail.enableCalendar = true;
    detail.enableNotesStudio = true;
    detail.emailOverdueDigest = true;
    detail.hintsSeen = 5;
    detail.providers = {QStringLiteral("email"), QStringLiteral("google")};
    // Runs from 29 days ago down to today, so the list has 30 entries, oldest first.
    for (int i = 29; i >= 0; --i) {
        AdminUserDay day;
        day.day = dialogsGalleryAt(i, 0, 0);
        // A wave that repeats every seven days and starts at 0 on the oldest day.
        const double week = std::sin((29 - i) * 2 * M_PI / 7);
        // The last term adds a slow rise: the oldest day gets 3, today 3 + 1.56 + 2.9, rounded to
        // 7. The waves in these three lines are smaller than their base values, so no count falls
        // below zero.
        day.created = qint64(std::lround(3 + 2 * week + (29 - i) / 10.0));
        day.changed = qint64(std::lround(8 + 4 * week + 2 * std::sin(i * 0.9)));
        day.completed = qint64(std::lround(2 + 1.5 * std::sin(i * 0.6 + 1)));
        detail.daily.append(day);
    }
    return detail;
}

// Answers at once; a bulk mail reaches all but two.
FixtureConsoleCalls makeDialogsGalleryCalls()
{
    FixtureConsoleCalls calls;
    calls.users = [] {
        QList<AdminUser> users;
        // Only id and address are set; the other fields keep their defaults.
        for (int i = 0; i < 240; ++i) {
            AdminUser user;
            user.id = QStringLiteral("user-%1").arg(i);
            user.email = user.id + QStringLiteral("@example.org");
            users.append(user);
        }
        return users;
    };
    calls.announcements = dialogsGalleryAnnouncements;
    // Takes no account, so any user's detail shows the same figures.
    calls.userDetail = dialogsGalleryDetail;
    // The number after the prefix is how many recipients were missed. The mail picture has five,
    // so three count as reached.
    calls.sendEmailFailure = AdminComposeMail::partialPrefix + QStringLiteral("2");
    return calls;
}

// Made on first use and kept until the program ends, so dialogs opened later can still use it.
// Every page gets this same object.
FixtureConsoleCalls &dialogsGalleryCalls()
{
    static FixtureConsoleCalls calls = makeDialogsGalleryCalls();
    return calls;
}

// The console on its announcements tab.
AdminDashboardSection *dialogsGalleryConsole(AppState &state, bool dark)
{
    const ScreenStores stores = ScreenStores::of(state);
    stores.settings.setDarkMode(dark);
    auto *section = new AdminDashboardSection({stores.session, stores.messages, stores.urlOpener},
                                              dialogsGalleryCalls());
    section->setAdminTest([] { return true; });
    section->controller().setTab(QStringLiteral("announcements"));
    section->controller().refresh();
    return section;
}

// The console with the dialog opened over it as the program opens it, once it lies in its
// window.
QWidget *dialogsGalleryOver(AppState &state, bool dark, std::function<QWidget *()> make)
{
    AdminDashboardSection *section = dialogsGalleryConsole(state, dark);
    // The maker runs inside the timer, so the dialog is built after the console has set the dark
    // mode, and only if a window stack is found. The section is the context object: if it is
    // destroyed first, nothing runs.
    QTimer::singleShot(0, section, [section, make] {
        if (KitWindowStack *windows = KitWindowStack::of(section))
            windows->open(make(), {});
    });
    return section;
}

QWidget *dialogsGalleryDetailDialog()
{
    AdminUser user;
    user.id = QStringLiteral("lena");
    user.name = QStringLiteral("Lena Berger");
    user.email = QStringLiteral("lena.berger@example.org");
    user.createdAt = dialogsGalleryAt(120, 8, 14);
    user.lastActiveAt = dialogsGalleryAt(0, 7, 52);
    user.lastSignInAt = dialogsGalleryAt(2, 18, 3);
    return new AdminUserDetailDialog(user, dialogsGalleryCalls());
}

QWidget *dialogsGalleryEditor()
{
    AppAnnouncement week = dialogsGalleryAnnouncements().first();
    return new AdminAnnouncementDialog(week, dialogsGalleryCalls(), {});
}

QWidget *dialogsGalleryMail()
{
    QList<AdminUser> recipients;
    // The empty names stand for recipients without a name, which the "{name}" in the message has
    // to cope with.
    for (const char *name : {"Lena Berger", "Jonas Wolf", "", "Mia Hoffmann", ""}) {
        AdminUser user;
        user.name = QString::fromUtf8(name);
        // The size before appending is the recipient's own index, so ids run from id-0 to id-4 and
        // the nameless ones become guest2 and guest4.
        user.id = QStringLiteral("id-%1").arg(recipients.size());
        user.email = user.name.isEmpty()
                         ? QStringLiteral("guest%1@example.org").arg(recipients.size())
                         : user.name.section(u' ', 0, 0).toLower() + QStringLiteral("@example.org");
        recipients.append(user);
    }
    auto *dialog = new AdminComposeMailDialog(recipients, dialogsGalleryCalls());
    dialog->subjectField()->setText(QStringLiteral("Neu: die Wochenansicht"));
    dialog->messageField()->setPlainText(
        QStringLiteral("Hallo {name},\n\nab heute planst du deine Woche auf einen Blick."));
    // Sent only after subject and message are filled in. The answer comes at once, so the dialog
    // opens with the partial result in place.
    dialog->mail().send();
    return dialog;
}

} // namespace

QList<ScreenEntry> pages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{{QStringLiteral("admin-announcements"), at,
                               [](AppState &state, AppRouter &, bool dark) -> QWidget * {
                                   return dialogsGalleryConsole(state, dark);
                               },
                               QSize(1100, 700)}};
    // Functions rather than finished dialogs: each run makes a new one, so the light and the dark
    // page don't share a widget.
    const QList<QPair<QString, std::function<QWidget *()>>> dialogs{
        {QStringLiteral("admin-user-detail"), dialogsGalleryDetailDialog},
        {QStringLiteral("admin-announcement-editor"), dialogsGalleryEditor},
        {QStringLiteral("admin-mail-partial"), dialogsGalleryMail},
        {QStringLiteral("admin-version"),
         [] { return new AdminVersionDialog(QStringLiteral("2.4.0"), dialogsGalleryCalls()); }}};
    for (const auto &[name, make] : dialogs)
        list.append({name, at,
                     [make](AppState &state, AppRouter &, bool dark) {
                         return dialogsGalleryOver(state, dark, make);
                     },
                     QSize(1100, 1100)});
    return screen_looks::inBothLooks(list);
}

} // namespace console_dialogs_gallery
