/*
 * Shows a node's sub-items as a header with add buttons above a column of rows, and passes clicks
 * on to the callbacks in its inputs. setInputs compares new inputs with the old ones and picks the
 * cheapest update: nothing, a refresh of single rows, or a full build. _rows and _rowWidgets run
 * parallel by index and have to be replaced together. Buttons keep a record's id rather than the
 * record and look it up in _rows when clicked, which lets a widget outlive many copies of its
 * record.
 */
#include "detail/detail_subnodes_section.h"

#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_quick_add_button.h"
#include "editing/kit_labels.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_section_header.h"
#include "icons/icon_view.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"
#include "notes/notes_store.h"
#include "state_bridge/zoom_origin_capture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row without a circle would also get the open icon, but _makeRow asks for one only when the row
// is task-like, and such rows have a circle state.
Icon circleIcon(const DetailSubnodeRow &row)
{
    return row.circle == DetailSubnodeRow::Circle::Done   ? Icon::CheckCircle
           : row.circle == DetailSubnodeRow::Circle::Held ? Icon::PauseCircle
                                                          : Icon::Circle;
}

QFont titleFont(const KitLook &look, const DetailSubnodeRow &row)
{
    QFont font = look.font(13, 500);
    font.setStrikeOut(row.done);
    // A finished link is struck out instead of underlined, never both.
    font.setUnderline(!row.done && row.link);
    return font;
}

} // namespace

DetailSubnodesSection::DetailSubnodesSection(NotesStore &notes, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _notes(notes)
    , _inputs(std::move(inputs))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    _build();
}

QString DetailSubnodesSection::_t(const QString &key) const
{
    return kit_look::current().text(key);
}

// A callback in the inputs takes precedence over the notes store, which answers when none is
// given.
bool DetailSubnodesSection::_uploading() const
{
    return _inputs.uploading ? _inputs.uploading() : _notes.isUploadingFile();
}

void DetailSubnodesSection::setInputs(Inputs inputs)
{
    // Copies of the same records (an undo, a reload) build no rows anew. Of the node itself
    // the section shows only whether it is a goal: its score, which moves with every change
    // elsewhere on the board, builds nothing.
    const auto same = [](const NodePtr &a, const NodePtr &b) {
        return a == b || (a && b && *a == *b);
    };
    // All comparisons have to run before _inputs is overwritten below, since they read the old
    // values. Two missing nodes count as the same.
    const bool sameNode = _inputs.node == inputs.node ||
                          (_inputs.node && inputs.node && _inputs.node->id == inputs.node->id &&
                           _inputs.node->isGoal() == inputs.node->isGoal());
    // The form with both end iterators also returns false for lists of different length, so an
    // added or removed item is noticed.
    const bool sameList = std::equal(_inputs.subnodes.cbegin(), _inputs.subnodes.cend(),
                                     inputs.subnodes.cbegin(), inputs.subnodes.cend(), same);
    _inputs = std::move(inputs);
    // Texts and colours are fixed in the widgets when they are made, so a change of language or of
    // dark mode needs a full build even if the records are equal.
    if (!sameNode || _builtTexts != kit_look::current().translator() ||
        _builtDark != kit_look::current().dark)
        _build();
    else if (!sameList)
        _refreshRows();
    // Runs even when nothing was rebuilt, because the upload state is not part of the comparisons
    // above.
    refreshUploading();
}

void DetailSubnodesSection::refreshUploading()
{
    // A goal's header has no file button, and neither does a section without a node; value() then
    // gives null and there is nothing to update.
    if (DetailQuickAddButton *file = _quickAdds.value(QStringLiteral("file"))) {
        const bool uploading = _uploading();
        if (file->isBusy() != uploading) {
            file->setBusy(uploading);
            file->setToolTip(
                _t(uploading ? QStringLiteral("file_uploading") : QStringLiteral("file_add")));
        }
    }
}

QString DetailSubnodesSection::headerText() const
{
    return _headerText;
}

QString DetailSubnodesSection::emptyText() const
{
    return _emptyText;
}

// Replaces the header and then the rows. The header carries the item count as finished text, which
// is why _refreshRows comes back here when the number of rows changes.
void DetailSubnodesSection::_build()
{
    if (_header)
        detail_list::retire(_header);
    // Reset before the early return below, so that a section without a node keeps no pointers to
    // retired widgets.
    _header = nullptr;
    _quickAdds.clear();
    _addButton = nullptr;
    // Remembered for setInputs, which compares them with the current look to decide on a rebuild.
    _builtTexts = kit_look::current().translator();
    _builtDark = kit_look::current().dark;
    if (!_inputs.node) {
        _buildRows();
        return;
    }
    const Node &node = *_inputs.node;
    const KitLook look = kit_look::current();
    _header = new QWidget(this);
    auto *row = new QHBoxLayout(_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _headerText =
        _builtTexts(QStringLiteral("detail_subnodes_count"),
                    {{QStringLiteral("count"), QString::number(_inputs.subnodes.size())}});
    row->addWidget(new UiSectionHeader(_headerText, look.muted), 1);
    const bool goal = node.isGoal();
    // Goals get no quick-add buttons: their one button links tasks instead of creating a child.
    if (!goal) {
        const auto quick = [&](const QString &kind, Icon icon, const QString &tooltip,
                               std::function<void()> onTap) {
            auto *button = new DetailQuickAddButton(icon, kit_look::current().facetColor(kind),
                                                    tooltip, std::move(onTap));
            button->setObjectName(QStringLiteral("quickAdd_") + kind);
            _quickAdds.insert(kind, button);
            row->addWidget(button);
        };
        quick(QStringLiteral("note"), Icon::Note, _t(QStringLiteral("facet_note")),
              [this] { _openAddSubnodeModal(QStringLiteral("note")); });
        // The same word in both languages.
        quick(QStringLiteral("link"), Icon::Link, QStringLiteral("Link"),
              [this] { _openAddSubnodeModal(QStringLiteral("link")); });
        quick(QStringLiteral("file"), Icon::AttachFile, _t(QStringLiteral("file_add")), [this] {
            // Checked again at the click, since the upload state and the inputs may have changed
            // after the button was made.
            if (_uploading() || !_inputs.node || !_inputs.onAttachFile)
                return;
            _inputs.onAttachFile(_inputs.node->id);
        });
    }
    _addButton = new UiCompactButton(
        _t(goal ? QStringLiteral("detail_link_goal_task") : QStringLiteral("detail_add_subnode")),
        Icon::Add, [this] {
            // Reads _inputs.node at the click instead of the local node reference. Newer copies of
            // the same node replace _inputs without a new header, and the reference would then
            // point to the old record.
            if (!_inputs.node)
                return;
            if (_inputs.node->isGoal()) {
                if (_inputs.onLinkGoalTasks)
                    _inputs.onLinkGoalTasks(*_inputs.node);
            } else {
                _openAddSubnodeModal();
            }
        });
    row->addWidget(_addButton);
    // Inserted at the top because the old body may still be in the column; _buildRows retires it
    // next.
    _column->insertWidget(0, _header);
    _buildRows();
    // The new file button knows nothing yet of an upload that is already running.
    refreshUploading();
}

void DetailSubnodesSection::_buildRows()
{
    if (_body)
        detail_list::retire(_body);
    _body = nullptr;
    // These widgets belong to the retired body and must not be offered for reuse.
    _rowWidgets.clear();
    _rows = detail_subnodes_model::rowsFor(_inputs.subnodes);
    if (!_inputs.node)
        return;
    const KitLook look = kit_look::current();
    _body = new QWidget(this);
    auto *list = new QVBoxLayout(_body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    _emptyText.clear();
    // The label is not a row and never enters _rowWidgets. Going from no items to some changes the
    // count, so _refreshRows rebuilds and the label goes with the old body.
    if (_rows.isEmpty()) {
        _emptyText = _t(QStringLiteral("detail_child_subnodes_attached_yet"));
        auto *empty = new QLabel(_emptyText);
        empty->setObjectName(QStringLiteral("subnodesEmpty"));
        QFont font = look.font(13, 400);
        font.setItalic(true);
        empty->setFont(font);
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, look.muted);
        empty->setPalette(palette);
        list->addWidget(empty);
    }
    // Appending in the order of _rows keeps both lists aligned by index, which _refreshRows and
    // rowButton rely on.
    for (const DetailSubnodeRow &row : std::as_const(_rows)) {
        DetailListRow *box = _makeRow(row);
        _rowWidgets.append(box);
        list->addWidget(box);
    }
    _column->addWidget(_body);
}

// Matches old and new rows by id. With A, B, C becoming C, A, D, the widgets of C and A are moved,
// D gets a new one and B's is retired, provided one new row is within maxRowsMadeInPlace.
void DetailSubnodesSection::_refreshRows()
{
    // The same number of sub-items: a row that shows the same keeps its widget, wherever it
    // moved in the list; only the rows that show something else are made anew. (A completion
    // elsewhere gives every record a new score, which no row shows, and may reorder them.)
    QList<DetailSubnodeRow> rows = detail_subnodes_model::rowsFor(_inputs.subnodes);
    if (!_body || rows.isEmpty() || rows.size() != _rows.size()) {
        _build();
        return;
    }
    QHash<QString, qsizetype> before;
    for (qsizetype index = 0; index < _rows.size(); ++index)
        before.insert(_rows.at(index).node->id, index);
    // Each row shown into a visible list lays the panel out again at once: beyond a few new
    // rows, one new list costs less. A row that only changed its title or done mark (a parent's
    // completion marks all its sub-items) takes the new look in place.
    const auto previous = [&](const DetailSubnodeRow &row) -> qsizetype {
        const auto was = before.constFind(row.node->id);
        return was == before.cend() ? -1 : *was;
    };
    // Counts first and touches nothing, so that the switch to a full build happens while the old
    // list is still whole.
    qsizetype made = 0;
    for (const DetailSubnodeRow &row : std::as_const(rows)) {
        const qsizetype was = previous(row);
        if (was < 0 || !detail_subnodes_model::sameShape(row, _rows.at(was)))
            ++made;
    }
    if (made > maxRowsMadeInPlace) {
        _build();
        return;
    }
    // The cast relies on _buildRows, which gives _body a QVBoxLayout.
    auto *list = static_cast<QVBoxLayout *>(_body->layout());
    // Deleting a layout item leaves its widget alive as a child of _body, so the widgets can be
    // added again in their new order.
    while (QLayoutItem *item = list->takeAt(0))
        delete item;
    QList<DetailListRow *> widgets;
    QSet<DetailListRow *> kept;
    for (const DetailSubnodeRow &row : std::as_const(rows)) {
        const qsizetype was = previous(row);
        DetailListRow *widget = nullptr;
        // The last test covers an id that occurs twice: the first row takes the old widget and the
        // second gets its own, so no widget stands in the list twice.
        if (was >= 0 && detail_subnodes_model::sameShape(row, _rows.at(was)) &&
            !kept.contains(_rowWidgets.at(was))) {
            widget = _rowWidgets.at(was);
            if (!detail_subnodes_model::showsTheSame(row, _rows.at(was)))
                _restyleRow(widget, row);
        } else {
            widget = _makeRow(row);
        }
        kept.insert(widget);
        list->addWidget(widget);
        widget->show();
        widgets.append(widget);
    }
    // Done after the loop, when it is known which old widgets found no place in the new list.
    for (DetailListRow *old : std::as_const(_rowWidgets))
        if (!kept.contains(old))
            detail_list::retire(old);
    // From here on clicks find the new records, since _rowOf searches _rows.
    _rows = std::move(rows);
    _rowWidgets = std::move(widgets);
}

// Changes just the circle and the title, which is enough because callers have checked sameShape
// first. Both parts are found by the object names _makeRow gave them; a row that is not task-like
// has no circle and skips that step.
void DetailSubnodesSection::_restyleRow(DetailListRow *box, const DetailSubnodeRow &row)
{
    const KitLook look = kit_look::current();
    if (auto *circle = box->findChild<DetailGlyphButton *>(QStringLiteral("circle")))
        circle->setIcon(circleIcon(row), row.done ? look.success : look.muted,
                        _t(QStringLiteral("detail_done")));
    if (auto *title = box->findChild<DetailElidedLabel *>(QStringLiteral("title")))
        title->setLook(row.node->title, row.done ? look.muted : look.onSurface,
                       titleFont(look, row));
}

// The pointer leads into _rows and is valid only until that list is replaced.
const DetailSubnodeRow *DetailSubnodesSection::_rowOf(const QString &id) const
{
    for (const DetailSubnodeRow &row : _rows)
        if (row.node->id == id)
            return &row;
    return nullptr;
}

DetailListRow *DetailSubnodesSection::_makeRow(const DetailSubnodeRow &row)
{
    // The row's buttons act on the record shown now, found by its id: a row outlives the
    // copies of its record that show the same.
    const KitLook look = kit_look::current();
    // Needs a node: _buildRows returns early without one, and _refreshRows gets this far only when
    // a body was built for one.
    const bool goalList = _inputs.node->isGoal();
    const Node &subnode = *row.node;
    const QString id = subnode.id;
    // Captures the id by value, because row belongs to a list that the next refresh replaces.
    // Gives null once the item has left the list.
    const auto current = [this, id]() -> NodePtr {
        const DetailSubnodeRow *shown = _rowOf(id);
        return shown ? shown->node : nullptr;
    };
    const QColor kindColour =
        kit_look::current().facetColor(detail_subnodes_model::firstFacet(subnode));
    const QColor border = look.border();
    const QColor fill = row.held ? kit_look::withAlpha(look.muted, look.dark ? 0.10 : 0.06)
                                 : kit_look::withAlpha(look.card, look.dark ? 0.4 : 0.7);
    auto *box =
        new DetailListRow(fill, row.held ? kit_look::withAlpha(border, 0.5) : border, [this, id] {
            if (const DetailSubnodeRow *shown = _rowOf(id))
                _tap(*shown);
        });
    box->setObjectName(QStringLiteral("subnode_") + subnode.id);
    QHBoxLayout *line = box->line();
    // Task-like rows lead with a clickable circle, others with their kind icon. A goal therefore
    // shows its kind through the badge after the title.
    if (row.taskLike) {
        auto *circle = new DetailGlyphButton(
            circleIcon(row), row.done ? look.success : look.muted,
            _t(QStringLiteral("detail_done")),
            [this, current] {
                if (const NodePtr node = current(); node && _inputs.onToggleDone)
                    _inputs.onToggleDone(node);
            },
            DetailGlyphButtonStyle{QSize(24, 24), 20, 12});
        circle->setObjectName(QStringLiteral("circle"));
        line->addWidget(circle);
    } else {
        line->addWidget(new IconView(kind_icon::forKind(detail_subnodes_model::firstFacet(subnode)),
                                     18, kindColour));
    }
    auto *title = new DetailElidedLabel(subnode.title, row.done ? look.muted : look.onSurface,
                                        titleFont(look, row));
    title->setObjectName(QStringLiteral("title"));
    line->addWidget(title, 1);
    if (row.kindBadge)
        line->addWidget(new IconView(kind_icon::forKind(detail_subnodes_model::firstFacet(subnode)),
                                     14, kindColour));
    if (!row.effort.isEmpty())
        line->addWidget(kit_labels::plain(row.effort, look.font(11, 500), look.muted));
    if (row.held)
        line->addWidget(
            kit_labels::plain(_t(QStringLiteral("detail_hold")), look.font(11, 500), look.muted));
    // The key serves both as the tooltip's text key and as the object name, and rowButton finds
    // the button by that name. Renaming a key changes both.
    const auto button = [&](Icon icon, QColor colour, const QString &key,
                            std::function<void()> onTap) {
        auto *glyph = new DetailGlyphButton(icon, colour, _t(key), std::move(onTap),
                                            DetailGlyphButtonStyle{QSize(26, 26), 16, 6});
        glyph->setObjectName(key);
        line->addWidget(glyph);
    };
    if (row.file)
        button(Icon::OpenInNew, look.muted, QStringLiteral("file_open"), [this, current] {
            if (const NodePtr node = current(); node && _inputs.onOpenFile)
                _inputs.onOpenFile(*node);
        });
    if (row.link)
        button(Icon::OpenExternal, look.muted, QStringLiteral("detail_open_link_browser"),
               [this, current] {
                   if (const NodePtr node = current(); node && _inputs.onOpenLink)
                       _inputs.onOpenLink(*node);
               });
    if (row.zoom)
        button(Icon::OpenInFull, look.muted, QStringLiteral("detail_open_zoom_view"),
               [this, current] { _handleZoomSubnode(current()); });
    // Icon and tooltip are fixed here while _remove asks again at the click. They agree because
    // setInputs rebuilds the rows when the node turns into a goal or stops being one.
    button(goalList ? Icon::LinkOff : Icon::Close, look.muted,
           goalList ? QStringLiteral("zoom_goal_unlink_task")
                    : QStringLiteral("detail_delete_subnode"),
           [this, id] {
               if (const DetailSubnodeRow *shown = _rowOf(id))
                   _remove(*shown);
           });
    return box;
}

// Gives null for an index out of range and also for a button the row does not have, such as
// "file_open" on a row that is no file.
DetailGlyphButton *DetailSubnodesSection::rowButton(int row, const QString &tooltipKey) const
{
    if (row < 0 || row >= _rowWidgets.size())
        return nullptr;
    return _rowWidgets.at(row)->findChild<DetailGlyphButton *>(tooltipKey);
}

DetailQuickAddButton *DetailSubnodesSection::quickAdd(const QString &kind) const
{
    return _quickAdds.value(kind);
}

// Takes the row by value: a callback may lead to setInputs, which replaces _rows while this
// function still uses the row.
void DetailSubnodesSection::_tap(DetailSubnodeRow row)
{
    switch (row.tap) {
    case DetailSubnodeRow::Tap::Link:
        if (_inputs.onOpenLink)
            _inputs.onOpenLink(*row.node);
        return;
    case DetailSubnodeRow::Tap::File:
        if (_inputs.onOpenFile)
            _inputs.onOpenFile(*row.node);
        return;
    case DetailSubnodeRow::Tap::Note:
        // Without a note handler a note is selected like a plain item; links and files without a
        // handler do nothing.
        if (_inputs.onOpenNote) {
            _inputs.onOpenNote(*row.node);
            return;
        }
        [[fallthrough]];
    case DetailSubnodeRow::Tap::Select:
        if (_inputs.onSelect)
            _inputs.onSelect(row.node);
        return;
    }
}

// In a goal's list the task just loses its goal through onUpdate and its record remains; under any
// other node the item is handed to onDelete by id. The copy of the row keeps the record at hand
// during the callback.
void DetailSubnodesSection::_remove(DetailSubnodeRow row)
{
    if (_inputs.node && _inputs.node->isGoal()) {
        if (_inputs.onUpdate)
            _inputs.onUpdate(detail_subnodes_model::unlinkedFromGoal(*row.node));
    } else if (_inputs.onDelete) {
        _inputs.onDelete(row.node->id);
    }
}

void DetailSubnodesSection::_openAddSubnodeModal(const QString &fixedFacet)
{
    if (_inputs.node && _inputs.onOpenCreate)
        _inputs.onOpenCreate(*_inputs.node, fixedFacet);
}

void DetailSubnodesSection::_handleZoomSubnode(const NodePtr &node)
{
    // The node is null when the row's item has left the list by the time of the click.
    if (!node || !_inputs.onZoom)
        return;
    // Captured before onZoom runs, while the section is still laid out as it was at the click.
    captureZoomOrigin(this);
    _inputs.onZoom(node);
}
