/*
 * Shows the administrator's console or, to anyone else, a single line of text, and keeps it in
 * step with the controller. Controller changes and session changes both end in _refresh, which
 * passes the current state down: header, progress or content, error banner, then the tab body.
 * _showTab replaces the body when the tab key differs from _shownTab; _showData updates the body
 * that is there. _shownData and _shownRevenue remember the controller's loadsApplied count, so
 * loaded data is handed to most views once per load. User actions go the other way, through
 * callbacks into the controller.
 */
#include "console/admin_dashboard_section.h"

#include "app_translations.h"
#include "console/admin_announcements_card.h"
#include "console/admin_console_windows.h"
#include "console/admin_create_user_dialog.h"
#include "console/admin_delete_user_dialog.h"
#include "console/admin_guest_table.h"
#include "console/admin_header_bar.h"
#include "console/admin_metrics_row.h"
#include "console/admin_resend_confirmation_dialog.h"
#include "console/admin_revenue_section.h"
#include "console/admin_segment_switch.h"
#include "console/admin_trends_card.h"
#include "console/admin_user_table.h"
#include "framing/admin_error_banner.h"
#include "progress/ui_busy_spinner.h"
#include "session/session_store.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int consoleInsetX = 24;
// Used in the outer column and inside each tab page, so the banner, the switch and the cards stand
// equally far apart.
constexpr int consoleGap = 16;

// The page has no parent until _showTab inserts it into the column. Its margins are zero because
// that column already has the insets. _usersTab relies on the layout being a QVBoxLayout.
QWidget *consoleTabPage(const QString &objectName)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(consoleGap);
    return page;
}

// The account dialogs over the console's calls, opened in the section's window, for the entries
// the section was given none.
void consoleAccountDialogs(AdminConsoleDialogs &dialogs, QWidget *anchor, AdminConsoleCalls &calls)
{
    // Captured as a pointer, so the entries use the caller's object itself and it must live as
    // long as they can be called.
    AdminConsoleCalls *through = &calls;
    // An entry the caller has set is kept; only empty ones are filled.
    if (!dialogs.createUser)
        dialogs.createUser = [anchor, through] {
            return AdminAccountDialog::runner(
                anchor, [through] { return new AdminCreateUserDialog(*through); });
        };
    if (!dialogs.deleteUser)
        dialogs.deleteUser = [anchor, through](const AdminUser &user) {
            // The inner lambda keeps its own copy of the user, so building the dialog does not
            // depend on the caller's reference still being valid.
            return AdminAccountDialog::runner(
                anchor, [user, through] { return new AdminDeleteUserDialog(user, *through); });
        };
    if (!dialogs.resendConfirmation)
        dialogs.resendConfirmation = [anchor](const AdminUser &user) {
            return AdminAccountDialog::runner(
                anchor, [user] { return new AdminResendConfirmationDialog(user); });
        };
}

} // namespace

// The controller is a child of the section and goes with it. The widgets are created without a
// parent and get theirs from the layouts and the scroll area below.
AdminDashboardSection::AdminDashboardSection(AdminConsoleStores stores, AdminConsoleCalls &calls,
                                             AdminConsoleDialogs dialogs, QWidget *parent)
    : KitWidget(parent)
    , _controller(new AdminDashboardController(stores, calls, std::move(dialogs), this))
    , _restricted(new QLabel)
    , _console(new QWidget)
    , _header(new AdminHeaderBar({}))
    , _progress(new UiBusySpinner(28))
    , _progressPage(new QWidget)
    , _scroll(new QScrollArea)
    , _column(nullptr)
{
    setObjectName(QStringLiteral("adminDashboardSection"));
    _restricted->setObjectName(QStringLiteral("adminAccessRestricted"));
    _restricted->setTextFormat(Qt::PlainText);
    _restricted->setAlignment(Qt::AlignCenter);
    _restricted->setWordWrap(true);
    _console->setObjectName(QStringLiteral("adminConsole"));
    _progress->setObjectName(QStringLiteral("adminProgress"));

    auto *progressColumn = new QVBoxLayout(_progressPage);
    progressColumn->addStretch(1);
    progressColumn->addWidget(_progress, 0, Qt::AlignHCenter);
    progressColumn->addStretch(1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("adminContent"));
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(consoleInsetX, 20, consoleInsetX, 32);
    _column->setSpacing(consoleGap);
    // The stretch stays last and takes up the spare height, so the content keeps to the top. The
    // banner and the tab body are inserted before it by index.
    _column->addStretch(1);
    _scroll->setWidget(content);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the content's background fill on. With both fills
    // off, the colour painted in paintEvent shows through.
    content->setAutoFillBackground(false);

    auto *consoleColumn = new QVBoxLayout(_console);
    consoleColumn->setContentsMargins(0, 0, 0, 0);
    consoleColumn->setSpacing(0);
    consoleColumn->addWidget(_header);
    // The progress page and the scroll area have the same stretch, but _refresh shows just one of
    // them, which then gets all the height below the header.
    consoleColumn->addWidget(_progressPage, 1);
    consoleColumn->addWidget(_scroll, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_restricted);
    layout->addWidget(_console);

    consoleAccountDialogs(_controller->dialogs(), this, calls);
    admin_console_windows::fillDialogs(_controller->dialogs(), this, stores.urlOpener, calls);
    connect(_controller, &AdminDashboardController::changed, this,
            &AdminDashboardSection::_refresh);
    // Signing in or out changes what isAdmin answers, so the view is chosen again, and an
    // administrator who signs in late gets the first load from here.
    StateStore::subscribe(stores.session, this, StateAspect::Session, [this] { _refresh(); });
    // Sets the first texts and colours before anything is shown. No tab is built yet, so the users
    // switch is still null and is skipped.
    lookChanged();
    _refresh();
}

// The new test may turn the answer round, so the view is chosen again at once; this can also start
// the first load.
void AdminDashboardSection::setAdminTest(std::function<bool()> isAdmin)
{
    _controller->setAdminTest(std::move(isAdmin));
    _refresh();
}

void AdminDashboardSection::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    if (_shownOnce)
        return;
    // Set before the timer is started, so hiding and showing the section again does not queue a
    // second one. The timer is bound to this and is dropped if the section is destroyed first.
    _shownOnce = true;
    // After the first frame, and only while the console is still shown.
    QTimer::singleShot(0, this, [this] {
        _firstFrameDrawn = true;
        _maybeLoad();
    });
}

// Runs on every _refresh for an administrator, so hasStarted is what keeps each change from
// starting another load. A load that failed also counts as started; trying again is left to the
// header's refresh.
void AdminDashboardSection::_maybeLoad()
{
    // Once after the first frame; later only when the administrator signed in meanwhile.
    if (_firstFrameDrawn && isVisible() && _controller->isAdmin() && !_controller->hasStarted())
        _controller->refresh();
}

void AdminDashboardSection::lookChanged()
{
    const KitLook &kit = look();
    _restricted->setText(kit.text(QStringLiteral("admin_access_restricted")));
    _restricted->setFont(kit.font(14, 500));
    QPalette palette = _restricted->palette();
    palette.setColor(QPalette::WindowText, kit.muted);
    _restricted->setPalette(palette);
    _progress->setColor(kit.accent);
    // The switch holds finished strings, so a new language reaches it only when the labels are set
    // again.
    if (_usersSwitch)
        _usersSwitch->setView(_usersSwitchLabels(), _controller->showGuests() ? 1 : 0);
    update();
}

// Can be called at any time and as often as needed, since it reads everything anew from the
// controller.
void AdminDashboardSection::_refresh()
{
    AdminDashboardController &console = *_controller;
    const bool admin = console.isAdmin();
    _restricted->setVisible(!admin);
    _console->setVisible(admin);
    // Stopping here starts no load and leaves the hidden console as it was until an administrator
    // is back.
    if (!admin)
        return;
    // Comes before the state is read, so a load started here can already show in the header and
    // the progress page.
    _maybeLoad();

    AdminHeaderBar::Inputs header;
    header.loading = console.isLoading();
    header.onRefresh = [this] { _controller->refresh(); };
    header.onAddUser = [this] { _controller->addUser(); };
    header.version = console.appVersion();
    header.onEditVersion = [this] { _controller->editVersion(); };
    header.tab = console.tab();
    header.onTabChanged = [this](const QString &key) { _controller->setTab(key); };
    _header->setInputs(std::move(header));

    // Exactly one of the two is visible. If the first load ends without metrics, loading is over
    // and the content appears, with the banner above it.
    const bool progress = console.showsProgress();
    _progressPage->setVisible(progress);
    _scroll->setVisible(!progress);

    const QString error = console.error().value_or(QString());
    // The banner is created at the first failure and always sits at index 0. Later it is only
    // hidden, never removed, so _showTab can tell from the pointer alone whether that index is
    // taken.
    if (!error.isEmpty() && !_banner) {
        _banner = new AdminErrorBanner(error);
        _banner->setObjectName(QStringLiteral("adminLoadError"));
        _column->insertWidget(0, _banner);
    }
    if (_banner) {
        _banner->setMessage(error);
        _banner->setVisible(!error.isEmpty());
    }
    // The body has to be the right one before _showData fills it, as a tab change replaces the
    // widgets it writes to.
    _showTab();
    _showData();
}

void AdminDashboardSection::_showTab()
{
    const QString &tab = _controller->tab();
    // Staying on the same tab keeps the body, and with it the state its views hold themselves.
    if (_tabBody && tab == _shownTab)
        return;
    // Leaving a tab forgets its views' own state (the trends' range and hovered day).
    if (_tabBody) {
        _column->removeWidget(_tabBody);
        // Hidden at once so that the old and new bodies are not seen together; the deletion waits
        // for the event loop.
        _tabBody->hide();
        _tabBody->deleteLater();
    }
    // These widgets go with the old page, and _showData takes a non-null pointer to mean the
    // widget is there. The revenue section and the tables are reset in _fillAccountTabs.
    _metricsRow = nullptr;
    _trendsCard = nullptr;
    _usersSwitch = nullptr;
    _announcementsCard = nullptr;
    _shownTab = tab;
    if (tab == QLatin1String("overview"))
        _tabBody = _overviewTab();
    else if (tab == QLatin1String("users"))
        _tabBody = _usersTab();
    else if (tab == QLatin1String("revenue"))
        _tabBody = consoleTabPage(QStringLiteral("adminRevenueTab"));
    else
        _tabBody = _announcementsTab();
    // Index 1 follows an existing banner, even a hidden one; otherwise the body comes first.
    // Either way it stays above the stretch.
    _column->insertWidget(_banner ? 1 : 0, _tabBody);
    // The new body was built from the current data, so _showData need not send it again: with 3
    // loads applied this becomes 3, and only a fourth passes its test.
    _shownData = _controller->loadsApplied();
    _fillAccountTabs();
}

// Adds the parts that show accounts or payments to a freshly built body. The overview and
// announcements tabs have no table slot, so for them it only clears the pointers.
void AdminDashboardSection::_fillAccountTabs()
{
    _revenueSection = nullptr;
    _userTable = nullptr;
    _guestTable = nullptr;
    AdminDashboardController *console = _controller;
    if (_shownTab == QLatin1String("revenue")) {
        _revenueSection = new AdminRevenueSection(console->revenue(), console->isSyncing(),
                                                  [console] { console->syncPaddle(); });
        _tabBody->layout()->addWidget(_revenueSection);
        _shownRevenue = console->loadsApplied();
        return;
    }
    auto *slot = _tabBody->findChild<QWidget *>(QStringLiteral("adminUsersTableSlot"));
    if (!slot)
        return;
    // Both tables start empty and get their rows from _showAccountTabs, and both exist from the
    // start, so the switch only changes which is visible.
    _userTable = new AdminUserTable({});
    _guestTable = new AdminGuestTable({});
    auto *tables = new QVBoxLayout(slot);
    tables->setContentsMargins(0, 0, 0, 0);
    tables->addWidget(_userTable);
    tables->addWidget(_guestTable);
    _showAccountTabs();
}

// Runs on every _refresh and not only after a load, because the syncing flag, the search, the
// selection and the guest switch change between loads.
void AdminDashboardSection::_showAccountTabs()
{
    AdminDashboardController *console = _controller;
    if (_revenueSection) {
        if (_shownRevenue != console->loadsApplied()) {
            _shownRevenue = console->loadsApplied();
            _revenueSection->setSummary(console->revenue());
        }
        _revenueSection->setSyncing(console->isSyncing());
    }
    if (!_userTable || !_guestTable)
        return;
    const bool guests = console->showGuests();
    _userTable->setVisible(!guests);
    _guestTable->setVisible(guests);
    if (guests) {
        // QList copies share their data until one is changed, so a table still sharing the
        // controller's list already shows these guests and is left alone.
        if (_guestTable->inputs().guests.isSharedWith(console->guests()))
            return;
        AdminGuestTable::Inputs shown;
        shown.guests = console->guests();
        shown.onOpenDetail = [console](const AdminUser &guest) { console->openDetail(guest); };
        shown.onDelete = [console](const AdminUser &guest) { console->deleteUser(guest); };
        _guestTable->setInputs(std::move(shown));
        return;
    }
    // Handed over whole each time, since the query and the selection can change while the accounts
    // stay the same.
    AdminUserTable::Inputs shown;
    shown.users = console->accounts();
    shown.query = console->query();
    shown.currentEmail = console->currentEmail();
    shown.selectedIds = console->selectedIds();
    shown.onSelectionChanged = [console](const QSet<QString> &ids) {
        console->setSelectedIds(ids);
    };
    shown.onMail = [console](const QList<AdminUser> &users) { console->composeMail(users); };
    shown.onQueryChanged = [console](const QString &query) { console->setQuery(query); };
    shown.onResend = [console](const AdminUser &user) { console->resendConfirmation(user); };
    shown.onDelete = [console](const AdminUser &user) { console->deleteUser(user); };
    shown.onOpenDetail = [console](const AdminUser &user) { console->openDetail(user); };
    _userTable->setInputs(std::move(shown));
}

QWidget *AdminDashboardSection::_overviewTab()
{
    QWidget *page = consoleTabPage(QStringLiteral("adminOverviewTab"));
    // The metrics may still be none here; _showData passes on what a later load brings.
    _metricsRow = new AdminMetricsRow(_controller->metrics());
    _trendsCard = new AdminTrendsCard(_controller->metrics());
    page->layout()->addWidget(_metricsRow);
    page->layout()->addWidget(_trendsCard);
    return page;
}

// The order must match the switch's indexes, 0 for accounts and 1 for guests. The counts cover all
// loaded users whatever the search: 15 users with 3 guests among them give 12 and 3.
QStringList AdminDashboardSection::_usersSwitchLabels() const
{
    const Translator texts = look().translator();
    return {texts(QStringLiteral("admin_users_accounts"),
                  {{QStringLiteral("count"), _controller->accounts().size()}}),
            texts(QStringLiteral("admin_users_guests"),
                  {{QStringLiteral("count"), _controller->guests().size()}})};
}

QWidget *AdminDashboardSection::_usersTab()
{
    QWidget *page = consoleTabPage(QStringLiteral("adminUsersTab"));
    _usersSwitch =
        new AdminSegmentSwitch(_usersSwitchLabels(), _controller->showGuests() ? 1 : 0,
                               [this](int index) { _controller->setShowGuests(index == 1); });
    // The cast is needed because QLayout's own addWidget takes no alignment; it holds because
    // consoleTabPage creates a QVBoxLayout.
    static_cast<QVBoxLayout *>(page->layout())->addWidget(_usersSwitch, 0, Qt::AlignLeft);
    // The account or guest table goes below the switch.
    auto *table = new QWidget;
    // _fillAccountTabs finds the slot by this name; if the two differ, the tab gets no tables.
    table->setObjectName(QStringLiteral("adminUsersTableSlot"));
    page->layout()->addWidget(table);
    return page;
}

// Used both to build the card and to update it, so the two cannot drift apart. The total leaves
// guests out.
AdminAnnouncementsCard::Inputs AdminDashboardSection::_announcementsInputs() const
{
    AdminAnnouncementsCard::Inputs inputs;
    inputs.announcements = _controller->announcements();
    inputs.totalAccounts = _controller->accounts().size();
    AdminDashboardController *console = _controller;
    inputs.onCreate = [console] { console->createAnnouncement(); };
    inputs.onEdit = [console](const AppAnnouncement &a) { console->editAnnouncement(a); };
    inputs.onPreview = [console](const AppAnnouncement &a) { console->previewAnnouncement(a); };
    inputs.onDelete = [console](const AppAnnouncement &a) { console->deleteAnnouncement(a); };
    return inputs;
}

QWidget *AdminDashboardSection::_announcementsTab()
{
    QWidget *page = consoleTabPage(QStringLiteral("adminAnnouncementsTab"));
    _announcementsCard = new AdminAnnouncementsCard(_announcementsInputs());
    page->layout()->addWidget(_announcementsCard);
    return page;
}

// The switch and the account views are updated every time, the rest only when loadsApplied has
// moved. Typing a search therefore leaves the metrics, trends and announcements untouched.
void AdminDashboardSection::_showData()
{
    if (_usersSwitch)
        _usersSwitch->setView(_usersSwitchLabels(), _controller->showGuests() ? 1 : 0);
    _showAccountTabs();
    if (_shownData == _controller->loadsApplied())
        return;
    _shownData = _controller->loadsApplied();
    if (_metricsRow)
        _metricsRow->setMetrics(_controller->metrics());
    if (_trendsCard)
        _trendsCard->setMetrics(_controller->metrics());
    if (_announcementsCard)
        _announcementsCard->setInputs(_announcementsInputs());
}

void AdminDashboardSection::paintEvent(QPaintEvent *)
{
    // Fills the whole section, including what lies behind the transparent scroll area.
    QPainter painter(this);
    painter.fillRect(rect(), look().scaffold);
}
