/*
 * Builds the pictures of the administrator's console from made-up figures, with no server behind
 * them. pages() lists the entries, and each entry's lambda builds a fresh widget from the AppState
 * and the look it is given. The overview entries open a HomePage on its admin section, refresh the
 * console and hover a day; the restricted one builds a bare AdminDashboardSection whose admin test
 * says no. Both kinds draw on one FixtureConsoleCalls object, made on first use and shared by the
 * pictures.
 */
#include "screens/console_gallery.h"

#include "console/admin_dashboard_section.h"
#include "console/admin_trends_card.h"
#include "home/home_page.h"
#include "home/rail/home_section_rail.h"
#include "screens/board_gallery.h"
#include "screens/fixture_console_calls.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"

#include <cmath>

namespace console_gallery {

namespace {

// A quarter of a year of a small product's use, ending on a fixed day so the pictures stay put.
AdminDashboardMetrics consoleGalleryMetrics()
{
    AdminDashboardMetrics metrics;
    metrics.totalUsers = 248;
    metrics.activeUsers24h = 31;
    metrics.activeUsers7d = 87;
    metrics.activeUsers30d = 142;
    metrics.totalNodes = 18342;
    metrics.nodesAdded24h = 96;
    metrics.nodesAdded7d = 712;
    metrics.nodesAdded30d = 2954;
    metrics.nodesChanged24h = 341;
    metrics.nodesChanged7d = 2210;
    metrics.nodesChanged30d = 8730;
    // The series runs forward to this day: i = 0 gives 14 February 2025 and i = 119 the day
    // itself.
    const QDate last(2025, 6, 13);
    for (int i = 0; i < 120; ++i) {
        AdminDailyPoint point;
        point.day = QDateTime(last.addDays(i - 119), QTime(0, 0));
        // One seven-day wave drives the three activity series, so they rise and fall together. At
        // i = 119 it is back at zero, which leaves 14 + 17.85, rounded to 32 active users.
        const double week = std::sin(i * 2 * M_PI / 7);
        // The wave takes at most 1.5 from the base of 2, so the count stays positive. Dividing by
        // 40.0 keeps the growth fractional: at i = 119 it adds 2.975.
        point.registered = qint64(std::lround(2 + 1.5 * std::sin(i * 0.7) + i / 40.0));
        point.activeUsers = qint64(std::lround(14 + i * 0.15 + 6 * week));
        point.itemsCreated = qint64(std::lround(40 + i * 0.4 + 18 * week));
        point.itemsChanged = qint64(std::lround(90 + i * 1.1 + 35 * week + 20 * std::sin(i * 0.3)));
        metrics.daily.append(point);
    }
    return metrics;
}

// The address is derived from the id; a guest gets a null string instead.
AdminUser consoleGalleryUser(const char *id, const char *name, bool guest)
{
    AdminUser user;
    user.id = QString::fromLatin1(id);
    user.name = QString::fromUtf8(name);
    user.email = guest ? QString() : user.id + QStringLiteral("@example.org");
    user.isGuest = guest;
    return user;
}

// Answers at once with the figures above; the server keeps no billing data.
FixtureConsoleCalls makeConsoleGalleryCalls()
{
    FixtureConsoleCalls calls;
    calls.metrics = [] { return std::optional<AdminDashboardMetrics>(consoleGalleryMetrics()); };
    calls.users = [] {
        return QList<AdminUser>{consoleGalleryUser("lena", "Lena Berger", false),
                                consoleGalleryUser("jonas", "Jonas Wolf", false),
                                consoleGalleryUser("guest-1", "", true)};
    };
    calls.revenue = [] {
        AdminRevenueSummary summary;
        summary.configured = false;
        return summary;
    };
    return calls;
}

FixtureConsoleCalls &consoleGalleryCalls()
{
    // Lives until the program ends, so a page may keep the pointer or reference it is handed.
    static FixtureConsoleCalls calls = makeConsoleGalleryCalls();
    return calls;
}

// The home page on its admin section, the console loaded and a day hovered in both charts.
QWidget *consoleGalleryOverview(AppState &state, bool dark)
{
    board_gallery::fill(state);
    const ScreenStores stores = ScreenStores::of(state);
    stores.settings.setDarkMode(dark);
    stores.session.setProfileEmail(QStringLiteral("admin@example.org"));
    HomePage::Inputs services;
    services.adminCalls = &consoleGalleryCalls();
    auto *page = new HomePage(state, services);
    // Page and rail each hold their own admin test, so both are set, and before the section is
    // shown.
    page->controller().isAdmin = [] { return true; };
    page->sectionRail()->setAdminTest([] { return true; });
    page->controller().showAdmin();
    AdminDashboardSection *console = page->adminConsole();
    console->controller().refresh();
    // The fixture's coroutines finish without suspending, so the refresh has its answers at hand
    // before the hover.
    console->trendsCard()->hover(21);
    return page;
}

QWidget *consoleGalleryRestricted(AppState &state, bool dark)
{
    const ScreenStores stores = ScreenStores::of(state);
    stores.settings.setDarkMode(dark);
    auto *section = new AdminDashboardSection({stores.session, stores.messages, stores.urlOpener},
                                              consoleGalleryCalls());
    section->setAdminTest([] { return false; });
    return section;
}

} // namespace

// The two overview entries build the same page and differ only in name and size.
QList<ScreenEntry> pages()
{
    const QString at = QStringLiteral("/home-page");
    return screen_looks::inBothLooks({
        {QStringLiteral("admin-overview"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return consoleGalleryOverview(state, dark);
         },
         QSize(1440, 1180)},
        {QStringLiteral("admin-overview-narrow"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return consoleGalleryOverview(state, dark);
         },
         QSize(880, 1500)},
        {QStringLiteral("admin-restricted"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return consoleGalleryRestricted(state, dark);
         },
         QSize(900, 600)},
    });
}

} // namespace console_gallery
