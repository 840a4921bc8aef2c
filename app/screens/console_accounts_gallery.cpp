/*
 * Builds the admin console's revenue and users pages and the account dialogs from made-up accounts
 * and payments. pages pairs each name with a picture value; when a page is wanted, its builder
 * makes the console section on one of three shared sets of canned calls, refreshes it and brings
 * it to the wanted tab and selection. A dialog picture fills and submits its dialog first, then
 * opens it over the users page on a later turn of the event loop. Revenue and account dates end on
 * a fixed day, while the guests' times follow the running clock.
 */
#include "screens/console_accounts_gallery.h"

#include "console/admin_create_user_dialog.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_delete_user_dialog.h"
#include "console/admin_resend_confirmation_dialog.h"
#include "console/admin_revenue_section.h"
#include "framing/kit_window_stack.h"
#include "screens/fixture_console_calls.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace console_accounts_gallery {

namespace {

// net has figures from transactions including net amounts, derived has gross amounts only, and
// unset stands for revenue that is not configured.
enum class RevenuePicture { net, derived, unset };

// A small product's payments since the first of November a year and a half ago.
AdminRevenueSummary accountsGalleryRevenue(RevenuePicture picture)
{
    AdminRevenueSummary summary;
    // Returns before any figure is filled in, so the rest of the summary keeps its defaults.
    if (picture == RevenuePicture::unset) {
        summary.configured = false;
        return summary;
    }
    const bool net = picture == RevenuePicture::net;
    summary.fromTransactions = net;
    summary.monthlySubscriptions = 38;
    summary.yearlySubscriptions = 14;
    summary.lifetimePasses = 6;
    summary.endingSubscriptions = 3;
    // A yearly plan counts with a twelfth of its price: 38 * 499 = 18962 plus 69860 / 12 = 5821,
    // rounded down, makes 24783 cents. The net picture takes 78 percent of that, 19330.
    summary.mrrCents = 38 * 499 + 14 * 4990 / 12;
    summary.netMrrCents = net ? summary.mrrCents * 78 / 100 : 0;
    const QDate first(2024, 1, 8);
    const QDate last(2025, 6, 13);
    qint64 gross = 0;
    qint64 netTotal = 0;
    QMap<QDate, AdminRevenueMonth> months;
    // Both ends count, so i runs from 0 to 522 and gives 523 daily points without gaps, days
    // without payments included.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const qint64 i = first.daysTo(day);
        // The remainders spread payments over the days without chance, so the curve is the same on
        // every run. Day 0 meets all three: 499 + 4990 + 9900 = 15389. The last term is a whole
        // division that adds 499 a day for each 120 days passed: day 120 has 499 + 499 = 998, and
        // from day 480 on the daily base is 1996.
        const qint64 paid = (i % 3 == 0 ? 499 : 0) + (i % 11 == 0 ? 4990 : 0) +
                            (i % 29 == 0 ? 9900 : 0) + 499 * (i / 120);
        AdminRevenuePoint point;
        point.day = QDateTime(day, QTime(0, 0));
        point.grossCents = paid;
        point.netCents = net ? paid * 78 / 100 : 0;
        gross += point.grossCents;
        netTotal += point.netCents;
        // Running totals, so they are taken after this day's amounts have been added.
        point.cumulativeGrossCents = gross;
        point.cumulativeNetCents = netTotal;
        summary.daily.append(point);
        const QDate month(day.year(), day.month(), 1);
        // The first day of a month creates its entry and later days add to it; the key is always
        // the first of the month.
        AdminRevenueMonth &entry = months[month];
        entry.month = QDateTime(month, QTime(0, 0));
        entry.grossCents += point.grossCents;
        entry.netCents += point.netCents;
        // The last 30 days with today included: 522 - 29 = 493, so days 493 to 522 count.
        if (first.daysTo(day) >= first.daysTo(last) - 29) {
            summary.gross30dCents += point.grossCents;
            summary.net30dCents += point.netCents;
        }
    }
    // QMap keeps its keys sorted, so the months come out from oldest to newest.
    summary.months = months.values();
    summary.grossTotalCents = gross;
    summary.netTotalCents = netTotal;
    summary.taxCents = net ? gross * 16 / 100 : 0;
    // The fee is what remains after net and tax. Each day's net was rounded down on its own, and
    // taking the remainder here makes the three parts add up to the gross exactly.
    summary.feeCents = net ? gross - netTotal - summary.taxCents : 0;
    summary.refundCents = net ? 2495 : 0;
    return summary;
}

// The times are worked out from the age in days, so accounts differ but stay the same on every
// run. With 120 days, 120 % 9 + 1 = 4 hours puts the last sign-in at 8:00, and 120 % 13 + 1 = 4
// steps of ten minutes put the last activity at 11:20. The added 1 keeps each of them before noon
// of the fixed day.
AdminUser accountsGalleryUser(const char *id, const char *name, const char *email, int days,
                              bool confirmed, qint64 items, qint64 changed)
{
    const QDateTime now(QDate(2025, 6, 13), QTime(12, 0));
    AdminUser user;
    user.id = QString::fromLatin1(id);
    user.name = QString::fromUtf8(name);
    user.email = QString::fromLatin1(email);
    user.createdAt = now.addDays(-days);
    user.lastSignInAt = now.addSecs(-3600 * (days % 9 + 1));
    user.lastActiveAt = now.addSecs(-600 * (days % 13 + 1));
    user.emailConfirmed = confirmed;
    user.totalNodes = items;
    user.nodesChanged24h = changed;
    // An account without items keeps its last change unset.
    if (items > 0)
        user.lastNodeChange = now.addSecs(-1800 * (days % 5 + 1));
    return user;
}

// A guest lives 168 hours, seven days, so the time left also gives the age: 15 hours left means
// created 153 hours ago. Pass no more than 168, or the creation lies in the future.
AdminUser accountsGalleryGuest(const char *id, qint64 hoursLeft, qint64 items)
{
    const QDateTime now = DomainClock::now();
    AdminUser guest;
    guest.id = QString::fromLatin1(id);
    guest.isGuest = true;
    guest.createdAt = now.addSecs(3600 * (hoursLeft - 168));
    guest.lastActiveAt = guest.createdAt->addSecs(1200);
    guest.totalNodes = items;
    // More than 150 hours left means created less than 18 hours ago, so all its items count as
    // changed within a day. With 160 left the guest is 8 hours old.
    guest.nodesChanged24h = hoursLeft > 150 ? items : 0;
    // The extra ten minutes keep the time left from dropping below the given whole hours while the
    // page is being built and drawn.
    guest.deleteAt = now.addSecs(3600 * hoursLeft + 600);
    return guest;
}

// Answers at once; creating and deleting are refused as a server would refuse them.
FixtureConsoleCalls makeAccountsGalleryCalls(RevenuePicture revenue)
{
    FixtureConsoleCalls calls;
    // The list is made anew for each request, so the guests' times are counted from the moment of
    // asking.
    calls.users = [] {
        return QList<AdminUser>{
            accountsGalleryUser("u-admin", "Admin", "admin@example.org", 400, true, 812, 14),
            accountsGalleryUser("u-lena", "Lena Berger", "lena.berger@example.org", 120, true, 356,
                                21),
            accountsGalleryUser("u-jonas", "Jonas Wolf", "jonas@wolf-design.de", 64, true, 97, 0),
            accountsGalleryUser("u-mia", "", "mia.k@example.com", 3, false, 0, 0),
            accountsGalleryUser("u-paul", "Paul Schneider", "paul.schneider@example.org", 33, true,
                                1240, 58),
            accountsGalleryUser("u-emma", "Emma Krause", "emma@krause.eu", 12, false, 18, 2),
            accountsGalleryGuest("c81f2a90-7d4e-4a6b-9f10-2b3c4d5e6f70", 15, 9),
            accountsGalleryGuest("4b7d11e2-aa01-4c55-8d2f-90ab12cd34ef", 70, 23),
            accountsGalleryGuest("e02d9c3b-5f16-4e8a-b7c1-6d5e4f3a2b10", 160, 4)};
    };
    calls.revenue = [revenue] { return accountsGalleryRevenue(revenue); };
    calls.createUserRefusal =
        QStringLiteral("A user with this email address has already been registered");
    calls.deleteUserRefusal = QStringLiteral("admin_delete_user_failed_500");
    return calls;
}

// All three sets are made on the first call and live until the program ends, so pages and dialogs
// can go on using them. Callers with the same picture share one object, and a change to it would
// reach them all.
FixtureConsoleCalls &accountsGalleryCalls(RevenuePicture revenue)
{
    static FixtureConsoleCalls net = makeAccountsGalleryCalls(RevenuePicture::net);
    static FixtureConsoleCalls derived = makeAccountsGalleryCalls(RevenuePicture::derived);
    static FixtureConsoleCalls unset = makeAccountsGalleryCalls(RevenuePicture::unset);
    return revenue == RevenuePicture::net       ? net
           : revenue == RevenuePicture::derived ? derived
                                                : unset;
}

enum class ConsolePicture { revenueNet, revenueDerived, revenueUnset, users, guests };

QWidget *accountsGalleryConsole(AppState &state, bool dark, ConsolePicture picture)
{
    const ScreenStores stores = ScreenStores::of(state);
    stores.settings.setDarkMode(dark);
    // The address of the first account in the list, so the signed-in admin is also one of the
    // rows.
    stores.session.setProfileEmail(QStringLiteral("admin@example.org"));
    const RevenuePicture revenue = picture == ConsolePicture::revenueDerived
                                       ? RevenuePicture::derived
                                   : picture == ConsolePicture::revenueUnset ? RevenuePicture::unset
                                                                             : RevenuePicture::net;
    auto *section = new AdminDashboardSection({stores.session, stores.messages, stores.urlOpener},
                                              accountsGalleryCalls(revenue));
    // Stands in for the real admin check and is set before the first refresh.
    section->setAdminTest([] { return true; });
    AdminDashboardController &console = section->controller();
    // The canned calls answer at once, so the accounts are there before the code below sets a
    // query and selects rows.
    console.refresh();
    switch (picture) {
    case ConsolePicture::revenueNet:
    case ConsolePicture::revenueDerived:
    case ConsolePicture::revenueUnset:
        console.setTab(QStringLiteral("revenue"));
        if (picture == ConsolePicture::revenueNet)
            section->revenueSection()->hover(410);
        break;
    case ConsolePicture::users:
        console.setTab(QStringLiteral("users"));
        // The addresses of the three accounts selected below all contain an "e".
        console.setQuery(QStringLiteral("e"));
        console.setSelectedIds(
            {QStringLiteral("u-lena"), QStringLiteral("u-paul"), QStringLiteral("u-jonas")});
        break;
    case ConsolePicture::guests:
        console.setTab(QStringLiteral("users"));
        console.setShowGuests(true);
        break;
    }
    return section;
}

enum class AccountsDialogPicture { create, remove, resend };

QWidget *accountsGalleryDialog(AppState &state, bool dark, AccountsDialogPicture picture)
{
    // Set here as well, because the dialog is built before the console page sets it.
    ScreenStores::of(state).settings.setDarkMode(dark);
    AdminAccountDialog *dialog = nullptr;
    FixtureConsoleCalls &calls = accountsGalleryCalls(RevenuePicture::net);
    // The same values as this account's row in the list behind the dialog.
    AdminUser user = accountsGalleryUser("u-mia", "", "mia.k@example.com", 3, false, 0, 0);
    switch (picture) {
    case AccountsDialogPicture::create: {
        auto *create = new AdminCreateUserDialog(calls);
        create->emailField()->setText(QStringLiteral("lena.berger@example.org"));
        create->passwordField()->setText(QStringLiteral("a-good-password"));
        // The address belongs to an account in the list, which fits the refusal that comes back.
        // Submitting before the dialog opens means it appears with its error already showing.
        create->submit();
        dialog = create;
        break;
    }
    case AccountsDialogPicture::remove: {
        auto *remove = new AdminDeleteUserDialog(user, calls);
        remove->submit();
        dialog = remove;
        break;
    }
    case AccountsDialogPicture::resend:
        dialog = new AdminResendConfirmationDialog(user);
        break;
    }
    // Over the console, opened as the program opens it once the page lies in its window.
    auto *page = accountsGalleryConsole(state, dark, ConsolePicture::users);
    // The page is the timer's context object, so nothing runs if it is destroyed first. Without a
    // window stack around the page, no dialog opens.
    QTimer::singleShot(0, page, [page, dialog] {
        if (KitWindowStack *windows = KitWindowStack::of(page))
            windows->open(dialog, {});
    });
    return page;
}

} // namespace

QList<ScreenEntry> pages()
{
    const QString at = QStringLiteral("/home-page");
    const QList<std::pair<QString, ConsolePicture>> consoles{
        {QStringLiteral("admin-revenue-net"), ConsolePicture::revenueNet},
        {QStringLiteral("admin-revenue-derived"), ConsolePicture::revenueDerived},
        {QStringLiteral("admin-revenue-unset"), ConsolePicture::revenueUnset},
        {QStringLiteral("admin-users"), ConsolePicture::users},
        {QStringLiteral("admin-guests"), ConsolePicture::guests}};
    const QList<std::pair<QString, AccountsDialogPicture>> dialogs{
        {QStringLiteral("admin-create-user"), AccountsDialogPicture::create},
        {QStringLiteral("admin-delete-user"), AccountsDialogPicture::remove},
        {QStringLiteral("admin-resend-confirmation"), AccountsDialogPicture::resend}};
    QList<ScreenPicture> list;
    for (const auto &[name, console] : consoles) {
        // The builder runs after this function has returned and its lists are gone, so it captures
        // the value and not a reference.
        const ConsolePicture picture = console;
        list.append({name, at,
                     [picture](AppState &state, AppRouter &, bool dark) {
                         return accountsGalleryConsole(state, dark, picture);
                     },
                     QSize(1440, picture == ConsolePicture::revenueNet ||
                                         picture == ConsolePicture::revenueDerived
                                     ? 1100
                                     : 760)});
    }
    // The same net page at a smaller width, with more height to make up for it.
    list.append({QStringLiteral("admin-revenue-narrow"), at,
                 [](AppState &state, AppRouter &, bool dark) {
                     return accountsGalleryConsole(state, dark, ConsolePicture::revenueNet);
                 },
                 QSize(880, 1900)});
    for (const auto &[name, dialog] : dialogs) {
        const AccountsDialogPicture picture = dialog;
        list.append({name, at,
                     [picture](AppState &state, AppRouter &, bool dark) {
                         return accountsGalleryDialog(state, dark, picture);
                     },
                     QSize(1200, 760)});
    }
    return screen_looks::inBothLooks(list);
}

} // namespace console_accounts_gallery
