/*
 * Assembles the home page and opens its windows. Views report user actions through callbacks to
 * _controller, which holds the section, view mode and notes query, or to the open... methods,
 * which put windows on the shared _modals stack. Changes from the controller and the stores meet
 * in _refresh(), which shows the right section, hands the views their new values and starts the
 * one-time jobs: seeding, the guest's password question and the announcement. The velocity and
 * admin sections live only while shown, whereas the notes section is built at its first showing
 * and then kept. Pages also share a count per drop hub, so the last one to go stops it.
 */
#include "home/home_page.h"

#include "records/client_id.h"

#include "app_state/app_state.h"
#include "app_state/zoom_origin.h"
#include "auth/guest_account_dialog.h"
#include "auth/guest_mode_banner.h"
#include "board/store/board_store.h"
#include "capture/quick_capture_modal.h"
#include "console/admin_dashboard_section.h"
#include "detail/create_node_modal.h"
#include "file_drop/file_drop_hub.h"
#include "files/file_dialogs.h"
#include "help/announcement_dialog.h"
#include "help/announcement_gate.h"
#include "help/help_modal.h"
#include "home/home_background.h"
#include "home/home_board_area.h"
#include "home/home_keys.h"
#include "home/home_modal_stack.h"
#include "home/onboarding_demo_banner.h"
#include "home/rail/home_section_rail.h"
#include "home/section_header/home_section_header.h"
#include "home/time_rail/time_rail.h"
#include "home/top_bar/home_top_bar.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "mail/inbox/email_inbox_modal.h"
#include "notes_studio/formatted_note_modal.h"
#include "notes_studio/notes_studio_section.h"
#include "prompts/window_prompter.h"
#include "services/app_info_service.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_modal.h"
#include "statistics/velocity_section.h"
#include "time/domain_clock.h"
#include "zoom/build_zoom_growth_transition.h"
#include "zoom/zoom_view_modal.h"

#include <QHash>
#include <QPaintEvent>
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

// A slot of the page holding its one view edge to edge.
void fillSlot(QWidget *slot, QWidget *view)
{
    // Qt gives a widget one layout only, so this is for a slot that has none yet; a second view
    // has to go into the existing layout.
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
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
    // The page is the timer's context object, so the call is dropped if the page is destroyed
    // first. A page that is merely hidden by then skips the work; it is not tried again.
    QTimer::singleShot(0, page, [page, work = std::move(work)] {
        if (page->isVisible())
            work();
    });
}

} // namespace

// The views are built before any signal is connected, because _refresh() uses _rail, _topBar and
// _sectionHeader without a null check. The callbacks hold `state` by reference, so it must outlive
// the page and its windows.
HomePage::HomePage(AppState &state, Inputs services, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _inputs(services)
    , _controller(state)
    , _modals(new HomeModalStack(this))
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
    // Settled here once, since the listener count, the destructor and the zoom window all use this
    // same pointer.
    if (!_inputs.dropHub)
        _inputs.dropHub = &FileDropHub::instance();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_railSlot);
    // The admin slot and the section column both stretch, but _refresh() shows only one of them at
    // a time, so that one gets all the room beside the rail.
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
    // Given its layout now, because _showVelocitySection() adds a fresh section to it at each
    // showing and does not check for one.
    auto *velocity = new QVBoxLayout(_velocitySlot);
    velocity->setContentsMargins(0, 0, 0, 0);
    _body->addWidget(_notesSlot);
    NotesStudioSection::Inputs notes;
    // Looked up again by id, so the controller gets the board's present node rather than the copy
    // the notes section passed.
    notes.onOpenTaskInBoard = [this](const Node &node) {
        _controller.openTaskInBoard(_state.board().findNodeById(node.id));
    };
    notes.onOpenNote = [this](const Node &note) { openNoteWindow(note.id); };
    // Kept for _refresh() to run when the notes are first shown; `notes` is captured by value
    // because it ends with this constructor.
    _makeNotesStudio = [this, &state, notes] {
        fillSlot(_notesSlot, new NotesStudioSection(NotesStudioStores::of(state), notes));
    };
    if (_inputs.guestAccount) {
        auto *bannerRow = new QVBoxLayout(_guestBannerSlot);
        bannerRow->setContentsMargins(0, 0, 0, 0);
        _guestBanner =
            new GuestModeBanner(state.session(), *_inputs.guestAccount, _guestBannerSlot);
        bannerRow->addWidget(_guestBanner);
    }

    _boardArea->rail()->onOpenSettings = [this](const QString &key) { openSettingsModal(key); };

    HomeSectionRail::Inputs rail;
    rail.section = _controller.section();
    rail.viewMode = _controller.viewMode();
    rail.onShowBoard = [this] { _controller.showBoard(); };
    rail.onShowList = [this] { _controller.showList(); };
    rail.onShowNotes = [this] { _controller.showNotes(); };
    rail.onShowInsights = [this] { _controller.showInsights(); };
    rail.onShowAdmin = [this] { _controller.showAdmin(); };
    rail.onOpenSettings = [this](const QString &key) { openSettingsModal(key); };
    rail.onOpenHelp = [this] { _openHelpModal(); };
    // Works on a copy: the default for onCreateAccount reaches only the menu, and _inputs.account
    // stays as the caller gave it.
    HomeUserMenu::Inputs account = _inputs.account;
    if (!account.onCreateAccount)
        account.onCreateAccount = [this] { openGuestAccountDialog(); };
    _rail = new HomeSectionRail(state.settings(), state.session(), state.messages(),
                                std::move(rail), std::move(account), _railSlot);
    fillSlot(_railSlot, _rail);

    HomeTopBar::Inputs top;
    top.onOpenSettings = [this](const QString &key) { openSettingsModal(key); };
    top.onOpenInbox = [this] { openEmailInboxModal(); };
    // `true` marks the opening as coming from the button, which the controller is told at both
    // opening and closing.
    top.onQuickCapture = [this] { openQuickCaptureModal(std::nullopt, true); };
    top.onCreateForm = [this] { _openCreateForm(); };
    top.onNewNote = [this] { createNewNoteInNotesStudio(); };
    top.onNotesQueryChanged = [this](const QString &text) { _controller.setNotesQuery(text); };
    _topBar = new HomeTopBar({state.settings(), state.workspaces(), state.board(), state.accounts(),
                              state, state.syncCoordinator()},
                             std::move(top), _topBarSlot);
    fillSlot(_topBarSlot, _topBar);

    HomeSectionHeader::Inputs header;
    header.onToggleCompleted = [this] { _controller.toggleCompleted(); };
    header.onOpenSettings = [this](const QString &key) { openSettingsModal(key); };
    _sectionHeader = new HomeSectionHeader(
        {state.board(), state.filters(), state.settings(), state.capacity(), state.completion()},
        std::move(header), _sectionHeaderSlot);
    fillSlot(_sectionHeaderSlot, _sectionHeader);

    _demoBanner = new OnboardingDemoBanner(state.session(), _boardArea->bannerSlot());
    // The area keeps this slot hidden until it holds a view. The _refresh() at the end of this
    // constructor passes the area its inputs, and that makes it look at the slot again.
    _boardArea->bannerSlot()->layout()->addWidget(_demoBanner);

    // No pointer is kept: the page is the parent and deletes it. The two callbacks silence the
    // keys while a window is open and let Escape close the detail panel.
    new HomeKeys(
        this, state.settings(), state.history(),
        OpenQuickCaptureAction([this] { openQuickCaptureModal(); }),
        [this] { return _modals->isOpen(); }, [this] { return _boardArea->closePanel(); });
    // Set only now, when all that _refresh() touches has been built.
    _controller.onChanged = [this] { _refresh(); };
    connect(&state.settings(), &StateStore::changed, this, &HomePage::_refresh);
    StateStore::subscribe(state.session(), this, StateAspect::Session | StateAspect::Onboarding,
                          [this] { _refresh(); });
    StateStore::subscribe(state.board(), this, StateAspect::Nodes | StateAspect::Selection,
                          [this] { _refresh(); });
    StateStore::subscribe(state.notices(), this, StateAspect::Session, [this] { _refresh(); });
    // The backdrop's scaffold colour is the look's, which follows the settings at the end of
    // their turn.
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, [this] {
        // Many look changes leave the backdrop alone, so a repaint is asked for only when the
        // colours differ from those last painted.
        if (_paintedBackground != _currentBackground())
            update();
    });
    // Counted before the hub starts, so the destructor of an older page already sees this one.
    ++pagesListening()[_inputs.dropHub];
    _inputs.dropHub->start();
    _refresh();
}

// With page A open the count is 1; building page B makes it 2; A's end brings it to 1 and the hub
// goes on listening; B's end brings it to 0, which removes the entry and stops the hub.
HomePage::~HomePage()
{
    if (--pagesListening()[_inputs.dropHub] > 0)
        return;
    pagesListening().remove(_inputs.dropHub);
    _inputs.dropHub->stop();
}

QWidget *HomePage::shownBody() const
{
    return _body->currentWidget();
}

namespace {

// A close action that closes only its own window: one opened over it closes its own way.
struct HomeWindowCloser
{
    QPointer<HomeModalStack> modals;
    // Closers are copied into a window's inputs before that window exists. All copies share this
    // cell, so filling it once the window is made reaches each of them.
    std::shared_ptr<QPointer<QWidget>> window = std::make_shared<QPointer<QWidget>>();

    void operator()() const
    {
        // Does nothing once the stack or the window is gone, so a late or repeated close is
        // harmless.
        if (modals && *window)
            modals->close(*window);
    }
};

} // namespace

void HomePage::openQuickCaptureModal(std::optional<Node> draft, bool fromButton)
{
    // Nothing is queued: a request made while a window is open is dropped.
    if (_modals->isOpen())
        return;
    // Paired with quickCaptureClosed() in onClosed below, with the same flag, so the controller
    // hears of both ends however the window closes.
    _controller.quickCaptureOpened(fromButton);
    AppState &state = _state;
    QuickCaptureModal::Inputs inputs;
    inputs.onCreate = [&state](const Node &node) {
        state.board().addNode(node, {.selectAfterAdd = false, .spotlight = true});
    };
    const HomeWindowCloser close{_modals};
    inputs.onClose = close;
    // close() has to come first, because openCreateNodeModal() without a parent gives up while the
    // stack is open. The draft typed so far goes along as `handed`.
    inputs.onSwitchToForm = [this, close](const Node &handed) {
        close();
        _state.board().setLastCreateMode(QStringLiteral("form"));
        openCreateNodeModal(handed);
    };
    HomeModalStack::Options options;
    options.ownBarrier = true;
    options.onClosed = [this, fromButton] { _controller.quickCaptureClosed(fromButton); };
    auto *window = new QuickCaptureModal(state.board(), state.filters(), state.settings(), inputs,
                                         std::move(draft));
    *close.window = window;
    _modals->open(window, std::move(options));
}

void HomePage::openCreateNodeModal(std::optional<Node> draft, std::optional<Node> parent,
                                   std::optional<QString> fixedFacet,
                                   std::function<void(const Node &node)> onCreate)
{
    // A new child may be asked for from a window already open (a panel inside it); a new root
    // node only from the page itself.
    if (!parent && _modals->isOpen())
        return;
    AppState &state = _state;
    CreateNodeModal::Inputs inputs;
    inputs.draft = std::move(draft);
    // A caller's own onCreate replaces the default, so the new node is then not added to the board
    // here; that is up to the caller.
    if (onCreate)
        inputs.onCreate = std::move(onCreate);
    else
        inputs.onCreate = [&state](const Node &node) {
            state.board().addNode(node, {.selectAfterAdd = false, .spotlight = true});
        };
    const HomeWindowCloser close{_modals};
    inputs.onClose = close;
    // A new child is made where its parent is shown, not in quick capture.
    if (!parent && !fixedFacet)
        inputs.onSwitchToQuickCapture = [this, close](const Node &handed) {
            // Closed first for the same reason as in the switch the other way:
            // openQuickCaptureModal() returns at once while a window is open.
            close();
            _state.board().setLastCreateMode(QStringLiteral("quick"));
            openQuickCaptureModal(handed);
        };
    inputs.parent = std::move(parent);
    inputs.fixedFacet = std::move(fixedFacet);
    auto *window = new CreateNodeModal(DetailStores::of(state), std::move(inputs));
    *close.window = window;
    HomeModalStack::Options options;
    options.ownBarrier = true;
    // A question the form still waits for creates nothing once the window has gone.
    options.onClosed = [window = QPointer<CreateNodeModal>(window)] {
        if (window)
            window->dismiss();
    };
    _modals->open(window, std::move(options));
}

void HomePage::_openCreateForm()
{
    openCreateNodeModal();
}

// `key` names the section to open at, such as "email" from the inbox; without one the window opens
// at "account".
void HomePage::openSettingsModal(const std::optional<QString> &key)
{
    if (_modals->isOpen())
        return;
    const HomeWindowCloser close{_modals};
    Prompter &prompter =
        _inputs.account.prompter ? *_inputs.account.prompter : WindowPrompter::shared();
    SettingsSectionInputs services{.stores = SettingsWindowStores::of(_state),
                                   .prompter = prompter};
    // Gives the settings sections the page's own stack for the windows they open.
    services.windows = _modals;
    services.urlOpener = _state.urlOpener();
    services.fileDialogs = FileDialogs::shared();
    services.guestAccount = _inputs.guestAccount;
    // The page's own check wins, and the account menu's stands in when the page was given none.
    services.isGuestSession =
        _inputs.isGuestSession ? _inputs.isGuestSession : _inputs.account.isGuest;
    services.signOut = _inputs.account.signOut;
    services.goToAuth = _inputs.account.goToAuth;
    auto *window =
        new SettingsModal(std::move(services), close, key.value_or(QStringLiteral("account")));
    *close.window = window;
    HomeModalStack::Options options;
    options.ownBarrier = true;
    _modals->open(window, std::move(options));
}

void HomePage::openEmailInboxModal()
{
    // The inbox closes itself before the settings window opens, so the stack is free for it.
    EmailInboxModal::open(this,
                          {_state.accounts(), _state.board(), _state.notes(), _state.messages()},
                          [this] { openSettingsModal(QStringLiteral("email")); });
}

void HomePage::createNewNoteInNotesStudio()
{
    // Read once, so the three stamps of a new note are exactly equal.
    const QDateTime now = DomainClock::now().toUTC();
    Node note;
    note.id = client_id::next(QStringLiteral("note-"));
    note.title = _state.settings().tr(QStringLiteral("notes_studio_new_note"));
    note.kind = QStringLiteral("note");
    note.facets = {QStringLiteral("note")};
    note.status = QStringLiteral("open");
    note.area = QStringLiteral("General Notes");
    note.createdAt = now;
    note.updatedAt = now;
    note.touchedAt = now;
    // Saved before the note is moved into the store; after the move note.id can no longer be
    // relied on.
    const QString id = note.id;
    // The note must be on the board before its window opens, since openNoteWindow() finds it by id
    // and quietly returns when it is missing.
    _state.board().addNode(std::move(note));
    openNoteWindow(id);
}

// Has no isOpen() check, because the zoom window asks for notes while it is itself open. The
// closer then closes the note's window alone.
void HomePage::openNoteWindow(const QString &noteId)
{
    const NodePtr note = _state.board().findNodeById(noteId);
    if (!note)
        return;
    AppState &state = _state;
    const HomeWindowCloser close{_modals};
    // The window starts from a copy of the node as it is now, and saving sends the edited node
    // back through updateNode().
    auto *window = new FormattedNoteModal(
        state.board(), state.notes(), *note,
        [&state](const Node &saved) { state.board().updateNode(saved); }, close);
    *close.window = window;
    FormattedNoteModal::open(this, window);
}

void HomePage::_openCreateWindowUnder(const Node &parent, const QString &fixedKind,
                                      std::function<void(const Node &)> onCreate)
{
    // An empty kind means the user is free to choose, so "" becomes nullopt while "note" stays
    // fixed. As a parent is given, this also works with a window already open.
    openCreateNodeModal(std::nullopt, parent,
                        fixedKind.isEmpty() ? std::nullopt : std::optional<QString>(fixedKind),
                        std::move(onCreate));
}

void HomePage::_openHelpModal()
{
    if (_modals->isOpen())
        return;
    // The same late-filled cell as in HomeWindowCloser: the close callback is made before the
    // window and finds it here afterwards.
    const auto self = std::make_shared<QPointer<QWidget>>();
    auto onClose = [modals = QPointer<HomeModalStack>(_modals), self] {
        if (modals && *self)
            modals->close(*self);
    };
    auto *window = new HelpModal(_state.urlOpener(), std::move(onClose), QStringLiteral("hub"));
    *self = window;
    HomeModalStack::Options options;
    options.ownBarrier = true;
    _modals->open(window, std::move(options));
}

void HomePage::openZoomViewModal(const NodePtr &node)
{
    // Asked for before any return, so a call that opens nothing still takes its own rectangle
    // instead of leaving it for the next.
    const std::optional<QRectF> origin = ZoomOrigin::take();
    if (!node)
        return;
    // Zooming further from within the zoom window swaps its node in place. The store is told
    // first, then the window, and no second window is stacked.
    if (auto *open = qobject_cast<ZoomViewModal *>(_modals->window())) {
        _state.board().zoomNode(node);
        open->setNode(*node);
        return;
    }
    // Some other window is on top, so the request is dropped before the store learns of a zoomed
    // node.
    if (_modals->isOpen())
        return;
    _state.board().zoomNode(node);
    AppState &state = _state;
    ZoomViewModal::Inputs inputs;
    inputs.node = *node;
    inputs.onUpdate = [&state](const Node &changed) { state.board().updateNode(changed); };
    inputs.onAdd = [&state](const Node &added) {
        state.board().addNode(added, {.selectAfterAdd = false});
    };
    inputs.onDelete = [&state](const QString &id) { state.board().deleteNode(id); };
    const HomeWindowCloser close{_modals};
    // The close button's path. It clears the zoomed node before closing, so onClosed below finds
    // none and does not clear it twice; onClosed covers the other ways of closing.
    inputs.onClose = [&state, close] {
        state.board().zoomNode(nullptr);
        close();
    };
    inputs.onOpenNote = [this](const Node &note) { openNoteWindow(note.id); };
    inputs.onOpenCreateWindow = [this](const Node &parent, const QString &fixedKind,
                                       std::function<void(const Node &)> onCreate) {
        _openCreateWindowUnder(parent, fixedKind, std::move(onCreate));
    };
    inputs.backdropSource = this;
    inputs.dropHub = _inputs.dropHub;
    auto *window = new ZoomViewModal(ZoomStores::of(state), std::move(inputs));
    *close.window = window;
    HomeModalStack::Options options;
    options.ownBarrier = true;
    // However it closes, the board forgets the zoomed node before the window goes.
    options.onClosed = [&state] {
        if (state.board().zoomedNode())
            state.board().zoomNode(nullptr);
        // The zoom window's hint speaks of that window: it goes with it, not on to the board.
        state.session().dismissHint(QStringLiteral("hint_zoom_opened"));
    };
    // The tapped rectangle, from the screen into the main window the window fills.
    const QWidget *top = this->window();
    // Only the corner is mapped, the size being the same in both systems. With the main window's
    // content at (100, 50) on the screen, a 200 by 120 tile at (340, 250) becomes (240, 200),
    // still 200 by 120. Without an origin this stays empty.
    std::optional<QRectF> inWindow;
    if (origin)
        inWindow = QRectF(QPointF(top->mapFromGlobal(origin->topLeft().toPoint())), origin->size());
    options.transition =
        build_zoom_growth_transition::buildZoomGrowthTransition(QSizeF(top->size()), inWindow);
    _modals->open(window, std::move(options));
}

// Gathers every value the backdrop is drawn from, so comparing two results tells whether a repaint
// is needed.
HomeBackground HomePage::_currentBackground() const
{
    const KitLook &look = kit_look::current();
    return HomeBackground::of(_state.settings().glowStopsCount(), look.dark, look.scaffold,
                              _state.settings().effectiveGlowColor1(),
                              _state.settings().effectiveGlowColor2(),
                              _state.settings().effectiveGlowColor3());
}

void HomePage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Remembered so that later changes can be compared with what is really on the screen.
    _paintedBackground = _currentBackground();
    _backgroundCache.paint(painter, *_paintedBackground, size(), devicePixelRatioF(),
                           event->region());
}

// Only the first showing counts; coming back to the page later leaves the focus alone. A child
// that already holds the page's focus keeps it.
void HomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    if (AppInfoService *appInfo = _inputs.appInfo)
        afterFrame(this, [appInfo] { appInfo->loadVersion(); });
}

// Runs after every controller change and many store changes, so each step must be cheap to repeat.
// The three _maybe... calls guard themselves with flags, and the show methods return when nothing
// changes.
void HomePage::_refresh()
{
    _maybeSeedDemoBoard();
    _maybeAskGuestPassword();
    _maybeShowAnnouncement();
    const QString shown = _controller.shownSection();
    const bool admin = shown == QLatin1String("admin");
    _adminSlot->setVisible(admin);
    _showAdminConsole(admin);
    _column->setVisible(!admin);
    _sectionHeaderSlot->setVisible(_controller.showsSectionHeader());
    // The rail is given section(), while the bodies and the top bar follow shownSection(); keep
    // the two apart when adding a section.
    _rail->setView(_controller.section(), _controller.viewMode());
    _topBar->setView(shown, _controller.viewMode(), _controller.notesQuery());
    _sectionHeader->setView(_controller.viewMode(), _controller.showCompleted());
    _showVelocitySection(shown == QLatin1String("velocity"));
    if (shown == QLatin1String("velocity"))
        _body->setCurrentWidget(_velocitySlot);
    else if (shown == QLatin1String("notes")) {
        // The maker is taken out before it runs, so it runs once, and a refresh set off while the
        // notes section is being built finds it already empty.
        if (_makeNotesStudio)
            std::exchange(_makeNotesStudio, nullptr)();
        _body->setCurrentWidget(_notesSlot);
    } else
        _body->setCurrentWidget(_boardArea);
    // Finds nothing until the notes have been shown once; from then on each refresh passes the
    // query along.
    if (auto *notes = _notesSlot->findChild<NotesStudioSection *>())
        notes->setSearchText(_controller.notesQuery());

    // The area follows the state itself; it needs new inputs only when the page's view changed.
    const HomeBoardArea::Inputs &shownBoard = _boardArea->inputs();
    // onCreate doubles as the sign that inputs were ever given: the constructor built the area
    // with empty ones, so the first refresh goes on to setInputs(). A later selection change
    // leaves view mode and showCompleted equal and returns here; toggling the completed panel does
    // not.
    if (shownBoard.onCreate && shownBoard.viewMode == _controller.viewMode() &&
        shownBoard.showCompleted == _controller.showCompleted()) {
        if (_paintedBackground != _currentBackground())
            update();
        return;
    }
    HomeBoardArea::Inputs board;
    board.viewMode = _controller.viewMode();
    board.showCompleted = _controller.showCompleted();
    board.onCloseCompleted = [this] { _controller.closeCompleted(); };
    board.onOpenZoom = [this](const NodePtr &node) { openZoomViewModal(node); };
    board.onCreate = [this] { openCreateNodeModal(); };
    board.onOpenCreateWindow = [this](const Node &parent, const QString &fixedKind,
                                      std::function<void(const Node &)> onCreate) {
        _openCreateWindowUnder(parent, fixedKind, std::move(onCreate));
    };
    board.onOpenNote = [this](const QString &noteId) { openNoteWindow(noteId); };
    _boardArea->setInputs(std::move(board));
    update();
}

// Builds the section when it comes into view and drops it when it leaves; calls that change
// nothing return at once.
void HomePage::_showVelocitySection(bool shown)
{
    if (shown == bool(_velocitySection))
        return;
    if (!shown) {
        // Leaving the canvas forgets its open weeks; a tap inside it may be what leaves it.
        _velocitySection->hide();
        _velocitySection->deleteLater();
        // Cleared right away although the deletion comes later, so showing the section again
        // before then builds a new one instead of reusing the one on its way out.
        _velocitySection = nullptr;
        return;
    }
    const StatisticsStores stores{_state.board(), _state.capacity(), _state.workspaces(),
                                  _state.accounts(), _state.settings()};
    _velocitySection = new VelocitySection(stores, [this](const Node &node) {
        _controller.openTaskInBoard(_state.board().findNodeById(node.id));
    });
    _velocitySlot->layout()->addWidget(_velocitySection);
}

void HomePage::_showAdminConsole(bool shown)
{
    // Without adminCalls no console is built, and the slot stays empty even while it is shown.
    if (shown == bool(_adminConsole) || !_inputs.adminCalls)
        return;
    if (!shown) {
        _adminConsole->hide();
        _adminConsole->deleteLater();
        _adminConsole = nullptr;
        return;
    }
    _adminConsole = new AdminDashboardSection(
        {_state.session(), _state.messages(), _state.urlOpener()}, *_inputs.adminCalls);
    if (_controller.isAdmin)
        _adminConsole->setAdminTest(_controller.isAdmin);
    // The first console creates the slot's layout through fillSlot(); later ones join that layout,
    // which outlives the consoles.
    if (_adminSlot->layout())
        _adminSlot->layout()->addWidget(_adminConsole);
    else
        fillSlot(_adminSlot, _adminConsole);
}

void HomePage::_maybeSeedDemoBoard()
{
    if (_state.isLoading() || _seedScheduled)
        return;
    // Folds the refreshes of one turn into a single call. The flag is lowered again when the call
    // runs, so a later refresh can schedule another. Waiting for the next turn also keeps state
    // changes made by the seeding from re-entering the _refresh() that asked for it.
    _seedScheduled = true;
    QTimer::singleShot(0, this, [this] {
        _seedScheduled = false;
        if (isVisible())
            _state.session().maybeSeedDemoBoard();
    });
}

void HomePage::openGuestAccountDialog()
{
    // Without a guest account service the request does nothing.
    if (_inputs.guestAccount)
        GuestAccountDialog::openAccountStep(this, *_inputs.guestAccount);
}

void HomePage::_maybeAskGuestPassword()
{
    if (_askedGuestPassword || !_inputs.guestAccount ||
        !_state.session().needsPasswordAfterGuestLink())
        return;
    // Raised before the wait, since more refreshes can arrive before the frame ends and each would
    // ask again. It is not lowered, so a page asks at most once.
    _askedGuestPassword = true;
    afterFrame(this, [this] {
        // A step-1 dialog that went straight on to the password is this page's one question.
        if (GuestAccountDialog::passwordStepOpenIn(this))
            return;
        GuestAccountDialog::openPasswordStep(this, *_inputs.guestAccount);
    });
}

void HomePage::_maybeShowAnnouncement()
{
    // While any of these holds, a later refresh tries again; once all are clear, the check is made
    // a single time for this page.
    if (_announcementChecked || !_inputs.appInfo || _state.isLoading() ||
        (_inputs.isGuestSession && _inputs.isGuestSession()))
        return;
    _announcementChecked = true;
    afterFrame(this, [this] { _showNextAnnouncement(); });
}

QCoro::Task<> HomePage::_showNextAnnouncement()
{
    // The page can be destroyed while the call below is awaited. This guard turns null in that
    // case, and it is tested before isVisible(), which would otherwise run on a deleted page.
    QPointer<HomePage> self(this);
    AppInfoService *appInfo = _inputs.appInfo;
    const std::optional<AppAnnouncement> next = co_await appInfo->nextAnnouncement();
    if (!next || !self || !isVisible())
        co_return;
    // Copied out of the optional because the gate's callback may run long after this coroutine has
    // ended. An announcement without a publishing time is marked seen as of now.
    const AppAnnouncement announcement = *next;
    // It waits while a dialog or window is open, and shows once none is.
    new AnnouncementGate(this, *_modals, [this, appInfo, announcement] {
        // Marked before it shows, so a crash while it is open does not bring it back.
        appInfo->markAnnouncementsSeen(announcement.publishedAt.value_or(DomainClock::now()));
        const auto window = std::make_shared<QPointer<QWidget>>();
        auto onClose = [modals = QPointer<HomeModalStack>(_modals), window] {
            if (modals && *window)
                modals->close(*window);
        };
        auto *dialog = new AnnouncementDialog(_state.urlOpener(), announcement, std::move(onClose));
        *window = dialog;
        // Opens with default options, unlike the windows above, which set ownBarrier.
        _modals->open(dialog, {});
    });
}
