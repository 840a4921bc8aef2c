/*
 * Builds pictures of the board area with its time rail, over a private app state pinned to one
 * moment of one day. The page takes language and theme from the shown state, sets dark mode on
 * both, and fills its own state with a workspace, a board and meetings; the board area is created
 * only after that. One entry point then starts a calendar sync that stays pending, the other
 * schedules the opening of the range picker. The page owns both clock and state, so its views have
 * to be deleted before them.
 */
#include "screens/rail_gallery.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state_options.h"
#include "board/store/board_store.h"
#include "home/home_board_area.h"
#include "home/time_rail/time_rail.h"
#include "look/kit_look_provider.h"
#include "screens/board_gallery.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "theme/theme_notifier.h"
#include "time/scoped_clock.h"
#include "workspaces/workspaces_store.h"

#include <QCoro/QCoroTimer>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace rail_gallery {

namespace {

// Shared by the meetings and the pinned clock, so the distance between the now line and the
// meetings stays fixed wherever the program runs.
const QTimeZone railGalleryZone(QByteArrayLiteral("Europe/Berlin"));
const QDate railGalleryDay(2026, 3, 18);

// Calendars whose meetings are the picture's and whose Microsoft 365 sync never ends.
class RailGalleryAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // Filled from outside once the store exists, because the store is made by a factory. Writing
    // it informs nobody; a notify has to follow.
    QList<Meeting> shown;

    QList<Meeting> serverMeetings() const override { return shown; }
    bool _hasM365Connection() const override { return true; }
    QCoro::Task<> requestM365SyncManual() override
    {
        // The timer lives in the coroutine frame and holds the sync suspended for an hour. If this
        // returned at once, the sync would be over before the picture is taken.
        QTimer never;
        never.start(std::chrono::hours(1));
        co_await never;
    }
};

// Both times fall on the gallery day, so a meeting cannot run past midnight and its end must be
// later than its start.
Meeting railGalleryMeeting(const QString &id, const QString &title, QTime start, QTime end,
                           const QString &colour, bool tentative = false)
{
    Meeting m;
    m.id = id;
    m.title = title;
    m.startTime = QDateTime(railGalleryDay, start, railGalleryZone);
    m.endTime = QDateTime(railGalleryDay, end, railGalleryZone);
    m.color = colour;
    m.isTentative = tentative;
    return m;
}

// A page with a state of its own, so that its calendars can hold the picture's meetings; the
// clock is pinned, so the now line stands where the picture wants it.
class RailGalleryPage : public QWidget
{
public:
    RailGalleryPage(AppState &shown, bool dark, int railStart, int railEnd)
        : _clock(QDateTime(railGalleryDay, QTime(10, 40), railGalleryZone), railGalleryZone)
    {
        AppStateOptions options;
        // Has to be set before the state is created, since the cast further down relies on this
        // factory having made the accounts store.
        options.makeAccounts = AccountsStore::factory<RailGalleryAccounts>();
        _state = std::make_unique<OwnedScreenState>(options);
        AppState &state = _state->state();
        const bool german = ScreenStores::of(shown).settings.isGerman();
        ScreenStores::of(state).settings.setLanguage(german ? QStringLiteral("de")
                                                            : QStringLiteral("en"));
        ScreenStores::of(state).settings.themeNotifier().setValue(
            ScreenStores::of(shown).settings.themeNotifier().value());
        ScreenStores::of(state).settings.setDarkMode(dark);
        // The screens read the look of the shown state, which the program feeds.
        ScreenStores::of(shown).settings.setDarkMode(dark);
        // Done here so that the changes are through before the board area is built, which happens
        // after this constructor has returned.
        ScreenStores::of(shown).settings.flushChanges();
        ScreenStores::of(state).settings.features().setEnableCalendar(true);
        // The hours go in with the workspace, so the picture writes no device settings.
        Workspace workspace(QStringLiteral("ws-rail-gallery"),
                            german ? QStringLiteral("Agentur") : QStringLiteral("Agency"));
        workspace.workStartHour = 8;
        workspace.workEndHour = 18;
        workspace.railStartHour = railStart;
        workspace.railEndHour = railEnd;
        ScreenStores::of(state).workspaces.setLoadedWorkspaces({workspace});
        board_gallery::fill(state);
        const auto text = [german](const char *de, const char *en) {
            return QString::fromUtf8(german ? de : en);
        };
        // Valid only because the options above name RailGalleryAccounts as the type to create.
        auto &accounts = static_cast<RailGalleryAccounts &>(ScreenStores::of(state).accounts);
        // Workshop, design, call and lunch all overlap between 12:15 and 12:30, which gives the
        // cluster of four. The pinned 10:40 falls in the gap between stand-up and workshop, and
        // the workout at 19:00 lies outside the work hours of 8 to 18.
        accounts.shown = {
            railGalleryMeeting("standup", QStringLiteral("Daily Stand-up"), QTime(9, 0),
                               QTime(9, 15), QStringLiteral("#0EA5E9")),
            railGalleryMeeting("workshop", text("Workshop Angebot", "Offer workshop"), QTime(11, 0),
                               QTime(13, 0), QStringLiteral("#7C3AED")),
            railGalleryMeeting("design", text("Design-Review", "Design review"), QTime(11, 30),
                               QTime(12, 30), QStringLiteral("#DB2777")),
            railGalleryMeeting("call", text("Kundentelefonat", "Client call"), QTime(12, 0),
                               QTime(12, 45), QStringLiteral("#059669")),
            railGalleryMeeting("lunch", text("Mittagessen Lena", "Lunch with Lena"), QTime(12, 15),
                               QTime(13, 0), QStringLiteral("#F59E0B")),
            railGalleryMeeting("maybe", text("Team-Retro (offen)", "Team retro (maybe)"),
                               QTime(15, 0), QTime(16, 0), QStringLiteral("#6366F1"), true),
            railGalleryMeeting("gym", text("Training", "Workout"), QTime(19, 0), QTime(20, 0),
                               QStringLiteral("#14B8A6"))};
        ScreenStores::of(state).accounts.notify(state_aspects::accounts);
    }

    // Members are destroyed before the QWidget base deletes its children, so without this the
    // views would outlive the state.
    ~RailGalleryPage() override
    {
        // The views go before the state they read.
        qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    }

    AppState &state() { return _state->state(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit_look::current().scaffold);
    }

private:
    // Declared before the state on purpose: members are built in this order and destroyed in
    // reverse, so the state lives entirely under the pinned clock.
    ScopedClock _clock;
    std::unique_ptr<OwnedScreenState> _state;
};

// Hands the board area back through the pointer, which must not be null. The layout makes the page
// its parent, so the caller must not delete it.
RailGalleryPage *makeRailGalleryPage(AppState &shown, bool dark, int railStart, int railEnd,
                                     HomeBoardArea **area)
{
    auto *page = new RailGalleryPage(shown, dark, railStart, railEnd);
    page->setObjectName(QStringLiteral("page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    *area = new HomeBoardArea(page->state(), {});
    column->addWidget(*area);
    return page;
}

} // namespace

// The range of 7 to 21 takes in the evening workout. The sync starts once the area exists and is
// still running when the page is returned.
QWidget *rail(AppState &state, bool dark)
{
    HomeBoardArea *area = nullptr;
    RailGalleryPage *page = makeRailGalleryPage(state, dark, 7, 21, &area);
    ScreenStores::of(page->state()).accounts.syncAllCalendars();
    return page;
}

QWidget *range(AppState &state, bool dark, const QString &marked)
{
    HomeBoardArea *area = nullptr;
    // Values other than "work" and "custom" keep the full day of 0 to 24, which is how "full" gets
    // its range.
    const bool work = marked == QLatin1String("work");
    const bool custom = marked == QLatin1String("custom");
    // The stored range that marks the option: the full day, the work hours (8–18) or neither.
    int railStart = 0;
    int railEnd = 24;
    if (work) {
        railStart = 8;
        railEnd = 18;
    } else if (custom) {
        railStart = 7;
        railEnd = 21;
    }
    makeRailGalleryPage(state, dark, railStart, railEnd, &area);
    // The rail is also the timer's context object, so the call is dropped if the rail is deleted
    // first.
    TimeRail *rail = area->rail();
    // Opened as a tap opens it, once the page lies in the window.
    QTimer::singleShot(0, rail, [rail] { rail->openRangePicker(); });
    // The layout made the page the area's parent, so this is the page created above.
    return area->parentWidget();
}

} // namespace rail_gallery
