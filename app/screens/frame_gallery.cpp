/*
 * Builds the home page, or a part of it, as a widget for each picture. All but the banner picture
 * go one way: fillFrame loads the stores, framePage builds a HomePage on them, and the menu
 * pictures then lay an opened menu inside that page. The data goes in before the page is built, so
 * the page starts out with it. The banner picture needs no planner data and sets only the mode.
 * Each function returns a widget without a parent, for the caller to place.
 */
#include "screens/frame_gallery.h"

#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "capacity/capacity_store.h"
#include "home/home_page.h"
#include "home/menus/home_project_filter_switcher.h"
#include "home/menus/workspace_switcher.h"
#include "home/onboarding_demo_banner.h"
#include "home/rail/home_section_rail.h"
#include "home/section_header/home_section_header.h"
#include "home/top_bar/home_top_bar.h"
#include "look/kit_look_provider.h"
#include "screens/board_gallery.h"
#include "screens/screen_stores.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "workspaces/workspaces_store.h"

#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace frame_gallery {

namespace {

// Puts the same invented planner into the state for each page picture. The ids matter beyond this
// function: the current and the personal workspace must be among those listed here, and
// projectMenu filters by the project ids.
void fillFrame(AppState &state, bool dark)
{
    board_gallery::fill(state);
    ScreenStores::of(state).settings.setDarkMode(dark);
    const bool german = ScreenStores::of(state).settings.isGerman();
    ScreenStores::of(state).workspaces.setWorkspaces(
        {Workspace(QStringLiteral("ws-personal"),
                   german ? QStringLiteral("Privat") : QStringLiteral("Personal"),
                   QStringLiteral("#10B981")),
         Workspace(QStringLiteral("ws-studio"), QStringLiteral("Studio Lena"),
                   QStringLiteral("#6366F1")),
         Workspace(QStringLiteral("ws-club"),
                   german ? QStringLiteral("Sportverein") : QStringLiteral("Sports club"),
                   QStringLiteral("#F59E0B"))});
    ScreenStores::of(state).workspaces.setPersonalWorkspaceId(QStringLiteral("ws-personal"));
    // The current workspace is a different one from the personal workspace set just above.
    ScreenStores::of(state).workspaces.setWorkspaceId(QStringLiteral("ws-studio"));
    ScreenStores::of(state).board.projects().addProject(Project(
        QStringLiteral("clients"), german ? QStringLiteral("Kunden") : QStringLiteral("Clients"),
        QStringLiteral("#0284C7")));
    ScreenStores::of(state).board.projects().addProject(
        Project(QStringLiteral("office"), QStringLiteral("Büro"), QStringLiteral("#DB2777")));
    ScreenStores::of(state).board.projects().addProject(Project(
        QStringLiteral("garden"), german ? QStringLiteral("Garten") : QStringLiteral("Garden"),
        QStringLiteral("#16A34A")));
    ScreenStores::of(state).session.setProfileEmail(QStringLiteral("lena.berger@example.org"));
    ScreenStores::of(state).session.setLoadedProfile(QStringLiteral("Lena Berger"), std::nullopt);
}

// Only the account part of the page's inputs is given; the others keep their defaults. The guest
// flag is captured by value, because the callback lives on in the page after this call has
// returned. The fixed version keeps the picture the same from release to release.
HomePage *framePage(AppState &state, bool guest = false)
{
    HomeUserMenu::Inputs account;
    account.isGuest = [guest] { return guest; };
    account.version = [] { return QStringLiteral("2.4.0"); };
    return new HomePage(state, {.account = std::move(account)});
}

// A pop-up drawn inside the page, below its button, since a picture of the window leaves
// pop-ups out.
void showMenuInside(QWidget *page, QWidget *button, QMenu *menu, QPoint offset)
{
    // Qt::Widget takes away the menu's window flags, so it becomes an ordinary child that is
    // painted, and deleted, with the page.
    menu->setParent(page, Qt::Widget);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    // Waits one turn of the event loop, since the button's place is known only once the page is
    // laid out. With the page as context, nothing runs if it is deleted first. For a button at
    // (16, 12) and an offset of (0, 38) the menu lands at (16, 50).
    QTimer::singleShot(0, page, [page, button, menu, offset] {
        menu->adjustSize();
        menu->move(button->mapTo(page, QPoint(0, 0)) + offset);
        // Changing the parent hid the menu, so it has to be shown again, then raised above its
        // siblings.
        menu->show();
        menu->raise();
    });
}

} // namespace

QWidget *grid(AppState &state, bool dark)
{
    fillFrame(state, dark);
    ScreenStores::of(state).capacity.setShowTodayCapacityOutline(true);
    ScreenStores::of(state).capacity.toggleTodayCapacityOutline();
    return framePage(state);
}

QWidget *list(AppState &state, bool dark)
{
    fillFrame(state, dark);
    HomePage *page = framePage(state);
    page->controller().showList();
    return page;
}

QWidget *workspaceMenu(AppState &state, bool dark)
{
    fillFrame(state, dark);
    HomePage *page = framePage(state);
    WorkspaceSwitcher *switcher = page->topBar()->workspaceSwitcher();
    showMenuInside(page, switcher, switcher->buildMenu(), QPoint(0, 38));
    return page;
}

QWidget *projectMenu(AppState &state, bool dark)
{
    fillFrame(state, dark);
    // Each call flips one filter, so this counts on neither project being filtered yet; the third
    // project, office, stays out.
    ScreenStores::of(state).filters.toggleProjectFilter(QStringLiteral("clients"));
    ScreenStores::of(state).filters.toggleProjectFilter(QStringLiteral("garden"));
    HomePage *page = framePage(state);
    HomeProjectFilterSwitcher *filter = page->sectionHeader()->projectFilter();
    showMenuInside(page, filter, filter->buildMenu(), QPoint(0, 38));
    return page;
}

QWidget *userMenu(AppState &state, bool dark, bool guest)
{
    fillFrame(state, dark);
    HomePage *page = framePage(state, guest);
    HomeUserMenu *menu = page->sectionRail()->userMenu();
    // Right of the button and upwards: from a button at (8, 700) the menu starts at (52, 580).
    showMenuInside(page, menu, menu->buildMenu(), QPoint(44, -120));
    return page;
}

QWidget *demoBanner(AppState &state, bool dark)
{
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The page reads the kit's look: it follows the mode now, not a turn later.
    ScreenStores::of(state).settings.flushChanges();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("demoBannerPage"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    // The palette colour shows only because the page fills its own background; it is read once,
    // after the flush above.
    palette.setColor(QPalette::Window, kit_look::current().scaffold);
    page->setPalette(palette);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 12, 20, 10);
    column->addWidget(new OnboardingDemoBanner(ScreenStores::of(state).session));
    column->addStretch(1);
    return page;
}

} // namespace frame_gallery
