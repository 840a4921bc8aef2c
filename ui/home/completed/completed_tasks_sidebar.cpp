/*
 * Builds the panel's widgets once in the constructor, then keeps them current through two methods:
 * _restyle() sets fixed texts, fonts and colours, and _build() sets the count, the rows and the
 * empty state. Typing and board changes run _build(); a look change runs both. _build() fetches
 * the nodes, filters them by _searchQuery and reuses row widgets by node id through _rows, while
 * _nodesById lets the row callbacks find the node of the latest build. Actions leave through the
 * callbacks in _inputs, the two bulk ones after an awaited question.
 */
#include "home/completed/completed_tasks_sidebar.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "framing/ui_backdrop_blur.h"
#include "home/completed/completed_task_row.h"
#include "home/completed/completed_tasks_model.h"
#include "home/list/list_buttons.h"
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "prompts/window_prompter.h"
#include "settings/store/settings_store.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Members initialise in the order the header declares them, so _list must stay declared before
// _listColumn, whose layout is installed on it. The child widgets start without a parent and get
// one when a layout or the scroll area takes them in.
CompletedTasksSidebar::CompletedTasksSidebar(BoardStore &board, SettingsStore &settings,
                                             const StateStore &under, Inputs inputs,
                                             QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _settings(settings)
    , _inputs(std::move(inputs))
    , _badge(new QWidget)
    , _title(new QLabel)
    , _count(new QLabel)
    , _headerClose(new DetailGlyphButton(Icon::Close, Qt::gray, QString(),
                                         [this] {
                                             if (_inputs.onClose)
                                                 _inputs.onClose();
                                         },
                                         {.size = QSize(32, 32), .iconPx = 18, .radius = 8}))
    , _search(new QLineEdit)
    , _clearSearch(nullptr)
    , _scroll(new QScrollArea)
    , _list(new QWidget)
    , _listColumn(new QVBoxLayout(_list))
    , _empty(new QWidget)
    , _emptyIcon(new QLabel)
    , _emptyTitle(new QLabel)
    , _emptyText(new QLabel)
    , _reopenAll(new QPushButton)
    , _clearAll(new QPushButton)
    , _close(new QPushButton)
    , _backdrop(new UiBackdropBlur(this, 28))
{
    setObjectName(QStringLiteral("completedTasksSidebar"));
    // The board under the panel repaints from the state's changes.
    connect(&under, &StateStore::changed, _backdrop, &UiBackdropBlur::invalidate);
    connect(&_settings, &StateStore::changed, _backdrop, &UiBackdropBlur::invalidate);
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    // The one free pixel on the left is for the divider that paintEvent() draws there; a child
    // reaching x = 0 could cover it.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget;
    header->setFixedHeight(60);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 0, 14, 0);
    headerRow->setSpacing(10);
    _badge->setFixedSize(30, 30);
    headerRow->addWidget(_badge);
    _title->setTextFormat(Qt::PlainText);
    headerRow->addWidget(_title);
    _count->setObjectName(QStringLiteral("completedCount"));
    _count->setAlignment(Qt::AlignCenter);
    // Fixed in both directions, the label keeps to its text's size, so its rounded background
    // stays a small pill around the number.
    _count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    headerRow->addWidget(_count, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    _headerClose->setObjectName(QStringLiteral("completedHeaderClose"));
    headerRow->addWidget(_headerClose);
    column->addWidget(header);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(20, 4, 20, 12);
    _search->setObjectName(QStringLiteral("completedSearch"));
    _search->setClearButtonEnabled(false);
    // This action must be the first one added: _restyle() finds the search icon again through
    // actions().first().
    _search->addAction(icon_cache::icon(Icon::Search, 16, Qt::gray), QLineEdit::LeadingPosition);
    _clearSearch = _search->addAction(icon_cache::icon(Icon::Close, 16, Qt::gray),
                                      QLineEdit::TrailingPosition);
    _clearSearch->setVisible(false);
    // Clearing the field emits textChanged, so the query, this icon and the rows update by the
    // same path as typing.
    connect(_clearSearch, &QAction::triggered, this, [this] { _search->clear(); });
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Kept as typed: filter() trims its own copy, and the empty state quotes the query. It
        // must be set before _build(), which reads the member.
        _searchQuery = text;
        _clearSearch->setVisible(!text.isEmpty());
        _build();
    });
    searchRow->addWidget(_search);
    column->addLayout(searchRow);

    _listColumn->setContentsMargins(20, 0, 20, 12);
    _listColumn->setSpacing(8);
    // Takes the spare height so that a few rows stay at the top. _build() inserts rows by index in
    // front of it, so it remains the last item.
    _listColumn->addStretch(1);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list follows the viewport's width, which suits rows whose height depends on their width
    // and a panel without sideways scrolling.
    _scroll->setWidgetResizable(true);
    _scroll->setWidget(_list);
    _scroll->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);

    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->setContentsMargins(32, 0, 32, 0);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(12);
    _emptyTitle->setTextFormat(Qt::PlainText);
    emptyColumn->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(6);
    _emptyText->setTextFormat(Qt::PlainText);
    _emptyText->setWordWrap(true);
    _emptyText->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(_emptyText);
    // With 1 part of the spare height above and 2 below, the block sits above the middle: 300
    // spare pixels split into 100 and 200.
    emptyColumn->addStretch(2);
    // Takes the same place as the scroll area, with the same stretch; _build() shows one of the
    // two and hides the other.
    column->addWidget(_empty, 1);

    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("completedFooter"));
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 16);
    footerRow->setSpacing(6);
    for (QPushButton *button : {_reopenAll, _clearAll, _close})
        button->setCursor(Qt::PointingHandCursor);
    _reopenAll->setObjectName(QStringLiteral("completedReopenAll"));
    _clearAll->setObjectName(QStringLiteral("completedClearAll"));
    _close->setObjectName(QStringLiteral("completedClose"));
    footerRow->addWidget(_reopenAll);
    footerRow->addWidget(_clearAll);
    footerRow->addStretch(1);
    footerRow->addWidget(_close);
    column->addWidget(footer);
    // The returned task is dropped here. QCoro starts a task at once and lets it run on without
    // its handle, so the question still gets its answer.
    connect(_reopenAll, &QPushButton::clicked, this, [this] { _showReopenAllConfirmDialog(); });
    connect(_clearAll, &QPushButton::clicked, this, [this] { _showClearAllConfirmDialog(); });
    connect(_close, &QPushButton::clicked, this, [this] {
        if (_inputs.onClose)
            _inputs.onClose();
    });

    StateStore::subscribe(_board, this,
                          StateAspect::Nodes | StateAspect::Comments | StateAspect::Projects,
                          [this] { _build(); });
    kit_look::follow(this, [this](const KitLook &) {
        // Both are needed: _restyle() touches neither the rows nor the empty state's icon and
        // texts, which take their colours and language in _build().
        _restyle();
        _build();
    });
}

// Read anew for each question, so a change counts from the next one; null goes back to the shared
// prompter. The object must outlive its use here.
void CompletedTasksSidebar::setPrompter(Prompter *prompter)
{
    _prompterOverride = prompter;
}

Prompter &CompletedTasksSidebar::_prompter() const
{
    return _prompterOverride ? *_prompterOverride : WindowPrompter::shared();
}

QString CompletedTasksSidebar::countText() const
{
    return _count->text();
}

QList<CompletedTaskRow *> CompletedTasksSidebar::rows() const
{
    QList<CompletedTaskRow *> shown;
    // The trailing stretch is an item without a widget; the cast of its null pointer gives null,
    // so it is skipped.
    for (int i = 0; i < _listColumn->count(); ++i)
        if (auto *row = qobject_cast<CompletedTaskRow *>(_listColumn->itemAt(i)->widget()))
            shown.append(row);
    return shown;
}

QString CompletedTasksSidebar::emptyTitle() const
{
    // isHidden() tells whether this widget itself was hidden, so the answer is also right while
    // the whole panel is not on screen; isVisible() would depend on the parents.
    return _empty->isHidden() ? QString() : _emptyTitle->text();
}

QString CompletedTasksSidebar::emptyText() const
{
    return _empty->isHidden() ? QString() : _emptyText->text();
}

void CompletedTasksSidebar::_restyle()
{
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    _title->setText(t("completed_tasks_completed_tasks"));
    _title->setFont(look.font(15, 700));
    _title->setStyleSheet(QStringLiteral("color: %1").arg(look.onSurface.name()));
    _count->setFont(look.font(11, 700));
    // HexArgb writes the opacity into the style sheet's colour; a plain name() would leave it out
    // and give a solid background.
    _count->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 9px;"
                       " padding: 1px 8px;")
            .arg(look.success.name(),
                 kit_look::withAlpha(look.success, look.dark ? 0.2 : 0.12).name(QColor::HexArgb)));
    _headerClose->setIcon(Icon::Close, look.muted, t("completed_tasks_close"));
    _search->setPlaceholderText(t("completed_tasks_search_completed_tasks"));
    _search->setFont(look.font(13, 400));
    _search->actions().first()->setIcon(icon_cache::icon(Icon::Search, 16, look.muted));
    _clearSearch->setIcon(icon_cache::icon(Icon::Close, 16, look.muted));
    _search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2;"
                                          " border-radius: 10px; padding: 7px 6px; color: %3; }"
                                          "QLineEdit:focus { border-color: %4; }")
                               .arg(kit_look::withAlpha(look.muted, 0.06).name(QColor::HexArgb),
                                    look.divider.name(), look.onSurface.name(),
                                    look.accent.name()));
    _emptyTitle->setFont(look.font(14, 700));
    _emptyTitle->setStyleSheet(QStringLiteral("color: %1").arg(look.onSurface.name()));
    _emptyText->setFont(look.font(12, 400));
    _emptyText->setStyleSheet(QStringLiteral("color: %1").arg(look.muted.name()));

    _reopenAll->setText(t("completed_tasks_reopen_all"));
    _reopenAll->setToolTip(t("completed_tasks_reopen_all_completed_tasks"));
    // Three buttons share the panel's width: the outlined ones keep their padding small.
    const QString narrow = QStringLiteral("7px 10px");
    _reopenAll->setStyleSheet(
        list_buttons::style(Qt::transparent, look.divider, look.onSurface, 8, narrow));
    list_buttons::setIcon(_reopenAll, Icon::Restore, look.success, 16);
    _clearAll->setText(t("completed_tasks_clear_all"));
    _clearAll->setToolTip(t("completed_tasks_delete_all_completed_tasks"));
    _clearAll->setStyleSheet(
        list_buttons::style(Qt::transparent, look.divider, look.onSurface, 8, narrow));
    list_buttons::setIcon(_clearAll, Icon::Sweep, look.danger, 16);
    const QColor primary = look.primary;
    _close->setText(t("completed_tasks_close"));
    _close->setStyleSheet(list_buttons::style(primary, primary, Qt::white));
    for (QPushButton *button : {_reopenAll, _clearAll, _close})
        button->setFont(look.font(12, 600));
    // The badge, the divider and the panel's fill are painted in paintEvent() from the current
    // look, so setting the children's styles alone would not refresh them.
    update();
}

void CompletedTasksSidebar::_build()
{
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    const QList<NodePtr> all = _inputs.completedTasks ? _inputs.completedTasks() : QList<NodePtr>();
    // Counts all finished nodes, not the matches: with 12 finished and 3 found, the header still
    // says 12.
    _count->setText(QString::number(all.size()));
    const QList<NodePtr> shown = completed_tasks::filter(all, _searchQuery);

    completed_tasks::RowFacts reads;
    const BoardStore *board = &_board;
    reads.holdsOpenWork = [board](const QString &id) {
        return board->completion().completedTaskHoldsOpenWork(id);
    };
    reads.tr = [texts](const QString &key, const QString &fallback) {
        // A kind without a translation of its own shows the fallback, which rowValues() makes from
        // the kind in capitals.
        return AppTranslations::contains(key) ? texts(key) : fallback;
    };
    reads.kindColour = [](const QString &kind) { return kit_look::current().facetColor(kind); };

    QHash<QString, CompletedTaskRow *> kept;
    // Filled again below with the nodes now shown, so a callback for an id that has left the list
    // finds nothing and does nothing.
    _nodesById.clear();
    // Rows leave the column and come back in the list's order.
    for (CompletedTaskRow *row : rows())
        _listColumn->removeWidget(row);
    int at = 0;
    // Relies on each id occurring once in the list, since _rows and kept hold one row per id.
    for (const NodePtr &node : shown) {
        _nodesById.insert(node->id, node);
        // take() removes the reused row from _rows, so what is left after the loop is no longer
        // shown. With rows A, B and C and a new list of C and A, only B remains to be dropped.
        CompletedTaskRow *row = _rows.take(node->id);
        if (!row) {
            row = new CompletedTaskRow(_list);
            // The callbacks are set once per widget but the row outlives many builds, so they hold
            // the id and look the node up when called. A captured node could be out of date by
            // then.
            const QString id = node->id;
            row->onToggle = [this, id] {
                if (const NodePtr n = _nodesById.value(id); n && _inputs.onToggleDone)
                    _inputs.onToggleDone(n);
            };
            row->onSelect = [this, id] {
                if (const NodePtr n = _nodesById.value(id); n && _inputs.onSelect)
                    _inputs.onSelect(n);
            };
            row->onDelete = [this, id] {
                if (_inputs.onDelete)
                    _inputs.onDelete(id);
            };
        }
        row->setInputs(node, completed_tasks::rowValues(*node, reads, texts), look);
        // The index counts up from 0, which gives the list's order and keeps every row ahead of
        // the stretch.
        _listColumn->insertWidget(at++, row);
        // A child created under a parent that is already visible stays hidden until it is shown.
        row->show();
        kept.insert(node->id, row);
    }
    // These rows have left the layout but are still children of _list, so without hide() they
    // would stay painted at their old place. deleteLater() waits for the event loop, because a
    // row's own button may have set off this build. Until then the cleared callbacks keep the row
    // from acting.
    for (CompletedTaskRow *row : std::as_const(_rows)) {
        row->onToggle = nullptr;
        row->onSelect = nullptr;
        row->onDelete = nullptr;
        row->hide();
        row->deleteLater();
    }
    _rows = kept;

    const bool empty = shown.isEmpty();
    _scroll->setVisible(!empty);
    _empty->setVisible(empty);
    if (empty) {
        const completed_tasks::EmptyState state = completed_tasks::emptyState(_searchQuery, texts);
        // Chosen here because it depends on the query: a search without matches and a list without
        // finished nodes get different icons. The pixel ratio keeps it sharp on scaled screens.
        _emptyIcon->setPixmap(icon_cache::pixmap(state.search ? Icon::SearchOff : Icon::Checklist,
                                                 40, kit_look::withAlpha(look.muted, 0.6),
                                                 devicePixelRatioF()));
        _emptyTitle->setText(state.title);
        _emptyText->setText(state.text);
    }
    // Follows the full list, not the matches. The bulk callbacks receive no query, so both buttons
    // stay while a search finds nothing, and they go only when no finished node exists.
    _reopenAll->setVisible(!all.isEmpty());
    _clearAll->setVisible(!all.isEmpty());
}

QCoro::Task<> CompletedTasksSidebar::_showReopenAllConfirmDialog()
{
    // The look is read only before the co_await. The request copies what it needs into the
    // coroutine's frame, so a look change while the question is open does not reach it.
    const KitLook &look = kit_look::current();
    ConfirmRequest request;
    request.icon = Icon::Restore;
    request.iconColor = look.success;
    request.title = look.text(QStringLiteral("completed_tasks_reopen_all_tasks"));
    request.text = look.text(QStringLiteral("completed_tasks_restore_all_completed_tasks"));
    request.declineLabel = look.text(QStringLiteral("cancel"));
    request.confirmLabel = look.text(QStringLiteral("completed_tasks_reopen_all"));
    request.confirmColor = look.success;
    // The panel can be destroyed while the question is open. The guard then turns null, and the
    // test below must check it first, because _inputs is a member of the panel.
    const QPointer<CompletedTasksSidebar> self(this);
    const ConfirmAnswer answer = co_await _prompter().confirm(this, request);
    if (self && answer == ConfirmAnswer::Confirmed && _inputs.onReopenAll)
        _inputs.onReopenAll();
}

QCoro::Task<> CompletedTasksSidebar::_showClearAllConfirmDialog()
{
    const KitLook &look = kit_look::current();
    ConfirmRequest request;
    request.icon = Icon::Sweep;
    request.iconColor = look.danger;
    request.title = look.text(QStringLiteral("completed_tasks_clear_completed_tasks"));
    request.text = look.text(QStringLiteral("completed_tasks_permanently_delete_all_completed"));
    request.declineLabel = look.text(QStringLiteral("cancel"));
    request.confirmLabel = look.text(QStringLiteral("completed_tasks_delete_all"));
    request.confirmColor = look.danger;
    // Guards the wait as in _showReopenAllConfirmDialog(): self is tested before any member is
    // read. Any answer but Confirmed leaves everything as it is.
    const QPointer<CompletedTasksSidebar> self(this);
    const ConfirmAnswer answer = co_await _prompter().confirm(this, request);
    if (self && answer == ConfirmAnswer::Confirmed && _inputs.onClearAll)
        _inputs.onClearAll();
}

void CompletedTasksSidebar::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = look.scaffold;
    // Not quite opaque: 6 percent is left for what lies under the fill.
    fill.setAlphaF(0.94f);
    _backdrop->paint(p, rect(), fill, look.scaffold);
    p.fillRect(QRect(0, 0, 1, height()), look.divider);
    const QRectF badge(QRectF(_badge->geometry()).translated(0, 0));
    // The badge's geometry is relative to the header, so only its size is used and its corner is
    // mapped into the panel's coordinates. The badge widget draws nothing itself; it reserves the
    // place in the header row.
    const QPointF origin = _badge->mapTo(this, QPoint(0, 0));
    const QRectF square(origin, badge.size());
    p.setPen(Qt::NoPen);
    p.setBrush(kit_look::withAlpha(look.success, look.dark ? 0.22 : 0.14));
    p.drawRoundedRect(square, 8, 8);
    // Seven pixels off each side of the 30 pixel square leave 16 for the icon.
    icon_painter::paint(p, Icon::Check, square.adjusted(7, 7, -7, -7), look.success);
}
