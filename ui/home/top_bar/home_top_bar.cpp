/*
 * Builds the bar from the stores and keeps it in step with them. Most store changes, a new look
 * and setView lead to _rebuild, which derives a fresh HomeTopBarModel, updates the switcher and
 * the search, and then compares the result with _shown. A difference there makes new action
 * buttons and a repaint; otherwise just the undo and redo callbacks are renewed. The title and its
 * icon are painted, not laid out as widgets, so layout and paintEvent share topBarTitleWidth. The
 * stores are held by reference and have to outlive the bar.
 */
#include "home/top_bar/home_top_bar.h"

#include "accounts/accounts_store.h"
#include "accounts/mail_store.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "framing/ui_ghost_icon_button.h"
#include "home/menus/workspace_switcher.h"
#include "home/top_bar/home_create_split_button.h"
#include "home/top_bar/home_search_field.h"
#include "home/top_bar/sync_status_badge.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "shortcuts/keyboard_shortcut_utils.h"
#include "workspaces/workspaces_store.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// Width set aside for the painted icon and title. The icon takes 19 and its gap 9, which leaves
// 112 - 28 = 84 for the text before it is elided; the switcher starts at 20 + 112 + 12 = 144.
constexpr int topBarTitleWidth = 112;

} // namespace

// The inputs parameter is moved into _inputs, which the class declares before _workspaces, so the
// switcher's callback has to be read from _inputs and that order kept.
HomeTopBar::HomeTopBar(HomeTopBarStores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _inputs(std::move(inputs))
    , _workspaces(
          new WorkspaceSwitcher(stores.workspaces, stores.shell, _inputs.onOpenSettings, this))
    , _searchSlot(new QWidget(this))
    , _badge(new SyncStatusBadge(stores.sync, this))
{
    setObjectName(QStringLiteral("homeTopBar"));
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    auto *left = new QHBoxLayout;
    left->setSpacing(0);
    left->addSpacing(topBarTitleWidth + 12);
    left->addWidget(_workspaces);
    left->addStretch(1);
    row->addLayout(left, 1);
    row->addSpacing(16);
    auto *searchRow = new QHBoxLayout(_searchSlot);
    searchRow->setContentsMargins(0, 0, 0, 0);
    _searchSlot->setMinimumWidth(180);
    _searchSlot->setMaximumWidth(340);
    _searchSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(_searchSlot, 2);
    row->addSpacing(16);
    _actions = new QHBoxLayout;
    _actions->setSpacing(0);
    // _rebuildActions relies on these first two items, the stretch at index 0 and the badge at 1:
    // it clears the row from index 2 on.
    _actions->addStretch(1);
    _actions->addWidget(_badge);
    row->addLayout(_actions, 1);

    const auto rebuild = [this] { _rebuild(); };
    StateStore::subscribe(stores.settings, this,
                          StateAspect::Appearance | StateAspect::Features | StateAspect::Shortcut,
                          rebuild);
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, rebuild);
    // The board notes the remembered creation mode as one of its features.
    StateStore::subscribe(stores.board, this,
                          StateAspect::History | StateAspect::Filters | StateAspect::Features,
                          rebuild);
    StateStore::subscribe(stores.accounts, this, StateAspect::Mail, rebuild);
    // The model's facts take from this store only whether there are workspaces, so a change here
    // updates the switcher's visibility and no more.
    StateStore::subscribe(stores.workspaces, this, StateAspect::Workspaces,
                          [this] { _workspaces->setVisible(model().showsWorkspaceSwitcher); });
    // Runs last, since it needs the search slot's layout and the two fixed items of _actions.
    _rebuild();
}

void HomeTopBar::setView(const QString &section, const QString &viewMode, const QString &notesQuery)
{
    if (section == _inputs.section && viewMode == _inputs.viewMode &&
        notesQuery == _inputs.notesQuery)
        return;
    _inputs.section = section;
    _inputs.viewMode = viewMode;
    _inputs.notesQuery = notesQuery;
    _rebuild();
}

// Computed anew on each call, so paintEvent draws from the present stores and look, not from
// _shown.
HomeTopBarModel HomeTopBar::model() const
{
    const SettingsStore &settings = _stores.settings;
    const QString control = kit_look::current().text(QStringLiteral("quick_capture_mod_ctrl"));
    HomeTopBarFacts facts;
    facts.section = _inputs.section;
    facts.viewMode = _inputs.viewMode;
    facts.texts = kit_look::current().translator();
    facts.hasWorkspaces = !_stores.workspaces.workspaces().isEmpty();
    facts.emailEnabled = settings.features().enableEmail();
    facts.lastCreateMode = _stores.board.lastCreateMode();
    // Linux has no Command key: both labels take the Ctrl+ form, as the hint bubble does.
    facts.shortcutLabel =
        keyboard_shortcut_utils::shortcutLabel(settings.quickCaptureShortcut(), false, control);
    facts.fallbackLabel = keyboard_shortcut_utils::shortcutLabel(
        keyboard_shortcut_utils::quickCaptureFallbackSpec(false), false, control);
    facts.success = kit_look::current().success;
    facts.note = kit_look::current().note;
    facts.accent = kit_look::current().accent;
    return HomeTopBarModel::of(facts);
}

void HomeTopBar::_rebuild()
{
    const HomeTopBarModel shown = model();
    _workspaces->setVisible(shown.showsWorkspaceSwitcher);
    _rebuildSearch(shown);
    const KitLook &look = kit_look::current();
    // The unread count is not among the model's facts, so it is compared beside it; without it the
    // inbox button would keep an old number.
    Shown next{shown, look, _stores.accounts.mail().unreadEmailsCount()};
    // _shown is empty on the first run and so unequal, which makes the first buttons.
    if (_shown == next) {
        _followHistory();
        return;
    }
    _shown = std::move(next);
    _rebuildActions(shown);
    update();
}

// An empty function stands for nothing to undo or redo. The lambdas capture the store behind the
// reference, not the local name, so they outlast this method as long as the store lives.
void HomeTopBar::_followHistory()
{
    BoardStore &board = _stores.board;
    if (_undo)
        _undo->setOnPressed(board.history().canUndo()
                                ? std::function<void()>([&board] { board.history().undo(); })
                                : std::function<void()>());
    if (_redo)
        _redo->setOnPressed(board.history().canRedo()
                                ? std::function<void()>([&board] { board.history().redo(); })
                                : std::function<void()>());
}

// Keeps the field while its key stays the same, and with it the typed text, the cursor and the
// focus. This matters during typing: the bar subscribes to the board's filters, which each edit of
// the board search sets.
void HomeTopBar::_rebuildSearch(const HomeTopBarModel &shown)
{
    if (_search && _search->key() == shown.searchKey) {
        _search->setHint(shown.searchHint);
        return;
    }
    delete _search;
    // The slot stays in the layout even without a field, so the rest of the bar keeps its place.
    if (shown.searchKey.isEmpty())
        return;
    const bool board = shown.searchKey == QLatin1String("search-board");
    std::function<void(const QString &)> changed;
    if (board)
        changed = [this](const QString &text) { _stores.board.filters().setSearchQuery(text); };
    else
        changed = [this](const QString &text) {
            // Stored before the callback runs, so an owner that answers with setView and the same
            // query meets the early return there.
            _inputs.notesQuery = text;
            if (_inputs.onNotesQueryChanged)
                _inputs.onNotesQueryChanged(text);
        };
    _search =
        new HomeSearchField(shown.searchKey, shown.searchHint,
                            board ? _stores.board.filters().searchQuery() : _inputs.notesQuery,
                            std::move(changed), _searchSlot);
    _searchSlot->layout()->addWidget(_search);
}

void HomeTopBar::_rebuildActions(const HomeTopBarModel &shown)
{
    // Deleting a button also takes it out of the layout and clears its QPointer, so _inbox and
    // _create stay null when not made again below.
    for (QWidget *old : {static_cast<QWidget *>(_undo), static_cast<QWidget *>(_redo),
                         static_cast<QWidget *>(_inbox), static_cast<QWidget *>(_create)})
        delete old;
    // What remains past the badge is the spacing before the create button, which is no widget;
    // left in, it would add 10 pixels with each rebuild.
    while (_actions->count() > 2)
        delete _actions->takeAt(2);
    BoardStore &board = _stores.board;
    const Translator texts = kit_look::current().translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    _undo = new UiGhostIconButton(Icon::Undo, t("undo_tooltip"),
                                  board.history().canUndo()
                                      ? std::function<void()>([&board] { board.history().undo(); })
                                      : std::function<void()>(),
                                  {}, 0, this);
    _undo->setObjectName(QStringLiteral("topBarUndo"));
    _redo = new UiGhostIconButton(Icon::Redo, t("redo_tooltip"),
                                  board.history().canRedo()
                                      ? std::function<void()>([&board] { board.history().redo(); })
                                      : std::function<void()>(),
                                  {}, 0, this);
    _redo->setObjectName(QStringLiteral("topBarRedo"));
    _actions->addWidget(_undo);
    _actions->addWidget(_redo);
    if (shown.showsInbox) {
        _inbox = new UiGhostIconButton(
            Icon::MarkUnread, t("inbox_tooltip"),
            [this] {
                if (_inputs.onOpenInbox)
                    _inputs.onOpenInbox();
            },
            kit_look::current().accent, _stores.accounts.mail().unreadEmailsCount(), this);
        _inbox->setObjectName(QStringLiteral("topBarInbox"));
        _actions->addWidget(_inbox);
    }
    if (shown.create == HomeTopBarModel::Create::None)
        return;
    _actions->addSpacing(10);
    HomeCreateSplitButton::Inputs create;
    create.label = shown.createLabel;
    create.icon = shown.createIcon;
    create.tooltip = shown.createTooltip;
    if (shown.create == HomeTopBarModel::Create::NewNote) {
        // menuValues stays empty here, so the note button has no chevron.
        create.color = kit_look::current().note;
        create.onPressed = [this] {
            if (_inputs.onNewNote)
                _inputs.onNewNote();
        };
    } else {
        create.color = kit_look::current().primary;
        // The press keeps the mode the button was made with; when another mode changes the model,
        // _rebuild makes a new button.
        const bool form = shown.formMode;
        create.onPressed = [this, form] {
            const auto &open = form ? _inputs.onCreateForm : _inputs.onQuickCapture;
            if (open)
                open();
        };
        create.menuValues = shown.menuValues;
        create.menuLabels = shown.menuLabels;
        create.menuIcons = shown.menuIcons;
        create.menuHints = shown.menuHints;
        create.selectedValue = form ? QStringLiteral("form") : QStringLiteral("quick");
        create.onSelected = [this](const QString &value) { _chooseCreateMode(value); };
    }
    _create = new HomeCreateSplitButton(std::move(create), this);
    _actions->addWidget(_create);
}

// Remembers the mode and also opens it; a value other than "quick" opens the form.
void HomeTopBar::_chooseCreateMode(const QString &value)
{
    _stores.board.setLastCreateMode(value);
    const auto &open =
        value == QLatin1String("quick") ? _inputs.onQuickCapture : _inputs.onCreateForm;
    if (open)
        open();
}

void HomeTopBar::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    const HomeTopBarModel shown = model();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kit_look::withAlpha(look.card, look.dark ? 0.92 : 0.94));
    p.fillRect(QRect(0, height() - 1, width(), 1), look.divider);
    const qreal mid = height() / 2.0;
    icon_painter::paint(p, shown.titleIcon, QRectF(20, mid - 9.5, 19, 19), shown.titleColour);
    QFont font = look.font(15, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    p.setFont(font);
    p.setPen(look.onSurface);
    const qreal textWidth = topBarTitleWidth - 19 - 9;
    p.drawText(QRectF(20 + 19 + 9, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(shown.title, Qt::ElideRight, textWidth));
}
