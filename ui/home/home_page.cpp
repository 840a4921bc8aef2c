#include "home/home_page.h"

#include "app_state/app_state.h"
#include "board/board_store.h"
#include "capture/quick_capture_modal.h"
#include "file_drop/file_drop_hub.h"
#include "help/announcement_dialog.h"
#include "help/help_modal.h"
#include "home/home_background.h"
#include "home/home_board_area.h"
#include "home/home_keys.h"
#include "home/home_modal_host.h"
#include "look/kit_look.h"
#include "look/state_look_feed.h"
#include "services/app_info_service.h"
#include "session/session_store.h"
#include "settings/settings_store.h"
#include "time/domain_clock.h"

#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget *emptySlot(const char *name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Home pages alive per hub: the window makes the next page before the last one goes, and
// that one's end must not stop the listening the new one started.
QHash<FileDropHub *, int> &pagesListening()
{
    static QHash<FileDropHub *, int> pages;
    return pages;
}

// After the current frame, and only while the page is still shown.
template<typename Work> void afterFrame(QWidget *page, Work work)
{
    QTimer::singleShot(0, page, [page, work = std::move(work)] {
        if (page->isVisible())
            work();
    });
}

} // namespace

HomePage::HomePage(AppState &state, Services services, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _services(services)
    , _controller(state)
    , _modals(new HomeModalHost(this))
    , _railSlot(emptySlot("sectionRailSlot", this))
    , _adminSlot(emptySlot("adminSlot", this))
    , _column(emptySlot("sectionColumn", this))
    , _topBarSlot(emptySlot("topBarSlot", _column))
    , _guestBannerSlot(emptySlot("guestBannerSlot", _column))
    , _sectionHeaderSlot(emptySlot("sectionHeaderSlot", _column))
    , _body(new QStackedWidget(_column))
    , _velocitySlot(emptySlot("velocitySlot", _body))
    , _notesSlot(emptySlot("notesSlot", _body))
    , _boardArea(new HomeBoardArea(state, {}, _body))
{
    setObjectName(QStringLiteral("homePage"));
    // The page takes the focus when first shown, so its keys work before any click.
    setFocusPolicy(Qt::ClickFocus);
    if (!_services.dropHub)
        _services.dropHub = &FileDropHub::instance();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_railSlot);
    row->addWidget(_adminSlot, 1);
    row->addWidget(_column, 1);
    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_topBarSlot);
    column->addWidget(_guestBannerSlot);
    column->addWidget(_sectionHeaderSlot);
    column->addWidget(_body, 1);
    _body->addWidget(_boardArea);
    _body->addWidget(_velocitySlot);
    _body->addWidget(_notesSlot);

    new HomeKeys(
        this, state, OpenQuickCaptureAction([this] { _openQuickCaptureModal(); }),
        [this] { return _modals->isOpen(); }, [this] { return _boardArea->closePanel(); });
    _controller.onChanged = [this] { _refresh(); };
    connect(&state, &AppState::changed, this, &HomePage::_refresh);
    connect(&state.settings(), &StateStore::changed, this, &HomePage::_refresh);
    ++pagesListening()[_services.dropHub];
    _services.dropHub->start();
    _refresh();
}

HomePage::~HomePage()
{
    if (--pagesListening()[_services.dropHub] > 0)
        return;
    pagesListening().remove(_services.dropHub);
    _services.dropHub->stop();
}

QWidget *HomePage::shownBody() const
{
    return _body->currentWidget();
}

void HomePage::_openQuickCaptureModal(std::optional<Node> draft, bool fromButton)
{
    if (_modals->isOpen())
        return;
    _controller.quickCaptureOpened(fromButton);
    AppState &state = _state;
    QuickCaptureModal::Callbacks callbacks;
    callbacks.onCreate = [&state](const Node &node) {
        state.board().addNode(node, {.selectAfterAdd = false, .spotlight = true});
    };
    // Closes only this window: one opened over it closes its own way.
    const auto self = std::make_shared<QPointer<QWidget>>();
    callbacks.onClose = [modals = QPointer<HomeModalHost>(_modals), self] {
        if (modals && *self)
            modals->close(*self);
    };
    // The create form arrives with its own change; until then the switch stays off.
    HomeModalHost::Options options;
    options.ownBarrier = true;
    options.onClosed = [this, fromButton] { _controller.quickCaptureClosed(fromButton); };
    auto *window = new QuickCaptureModal(state, callbacks, std::move(draft));
    *self = window;
    _modals->open(window, std::move(options));
}

void HomePage::_openHelpModal()
{
    if (_modals->isOpen())
        return;
    const auto self = std::make_shared<QPointer<QWidget>>();
    auto onClose = [modals = QPointer<HomeModalHost>(_modals), self] {
        if (modals && *self)
            modals->close(*self);
    };
    auto *window = new HelpModal(_state, std::move(onClose), QStringLiteral("hub"));
    *self = window;
    HomeModalHost::Options options;
    options.ownBarrier = true;
    _modals->open(window, std::move(options));
}

void HomePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HomeBackground::of(_state.settings().glowStopsCount(), _state.settings().isDark(),
                       state_look::lookOf(_state).scaffold, _state.settings().effectiveGlowColor1(),
                       _state.settings().effectiveGlowColor2(),
                       _state.settings().effectiveGlowColor3())
        .paint(painter, rect());
}

void HomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    if (AppInfoService *appInfo = _services.appInfo)
        afterFrame(this, [appInfo] { appInfo->loadVersion(); });
}

void HomePage::_refresh()
{
    _maybeSeedDemoBoard();
    _maybeShowAnnouncement();
    const QString shown = _controller.shownSection();
    const bool admin = shown == QLatin1String("admin");
    _adminSlot->setVisible(admin);
    _column->setVisible(!admin);
    _sectionHeaderSlot->setVisible(_controller.showsSectionHeader());
    if (shown == QLatin1String("velocity"))
        _body->setCurrentWidget(_velocitySlot);
    else if (shown == QLatin1String("notes"))
        _body->setCurrentWidget(_notesSlot);
    else
        _body->setCurrentWidget(_boardArea);

    // The area follows the state itself; it needs new inputs only when the page's view changed.
    const HomeBoardArea::Inputs &shownBoard = _boardArea->inputs();
    if (shownBoard.onCreate && shownBoard.viewMode == _controller.viewMode() &&
        shownBoard.showCompleted == _controller.showCompleted()) {
        update();
        return;
    }
    HomeBoardArea::Inputs board;
    board.viewMode = _controller.viewMode();
    board.showCompleted = _controller.showCompleted();
    board.onCloseCompleted = [this] { _controller.closeCompleted(); };
    // Zoom opens nothing until its window exists.
    board.onOpenZoom = [](const NodePtr &) {};
    // Until the create window exists, the empty board's button opens quick capture.
    board.onCreate = [this] { _openQuickCaptureModal(); };
    _boardArea->setInputs(std::move(board));
    update();
}

void HomePage::_maybeSeedDemoBoard()
{
    if (_state.isLoading() || _seedScheduled)
        return;
    _seedScheduled = true;
    QTimer::singleShot(0, this, [this] {
        _seedScheduled = false;
        if (isVisible())
            _state.session().maybeSeedDemoBoard();
    });
}

void HomePage::_maybeShowAnnouncement()
{
    if (_announcementChecked || !_services.appInfo || _state.isLoading() ||
        (_services.isGuestSession && _services.isGuestSession()))
        return;
    _announcementChecked = true;
    afterFrame(this, [this] { _showNextAnnouncement(); });
}

QCoro::Task<> HomePage::_showNextAnnouncement()
{
    QPointer<HomePage> self(this);
    AppInfoService *appInfo = _services.appInfo;
    const std::optional<AppAnnouncement> next = co_await appInfo->nextAnnouncement();
    if (!next || !self || !isVisible())
        co_return;
    // Marked before it shows, so a crash while it is open does not bring it back.
    const QDateTime seenUntil = next->publishedAt.value_or(DomainClock::now());
    appInfo->markAnnouncementsSeen(seenUntil);
    const auto window = std::make_shared<QPointer<QWidget>>();
    auto onClose = [modals = QPointer<HomeModalHost>(_modals), window] {
        if (modals && *window)
            modals->close(*window);
    };
    auto *dialog = new AnnouncementDialog(_state, *next, std::move(onClose));
    *window = dialog;
    _modals->open(dialog, {});
}
