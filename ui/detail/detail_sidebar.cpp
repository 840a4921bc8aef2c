/*
 * Shows one node in a side panel and lets it be edited there. setInputs() takes the node and the
 * host's callbacks; another node or other kinds rebuild the content with _build(), while a mere
 * change of the record runs _refresh(), which pushes new values into the widgets already there.
 * The rows and text fields do not alter the node held here: they send a changed copy to the board
 * store through _update(), and the panel catches up when the host hands in the new record or a
 * store reports a change. Pointers to content widgets last only until the next build.
 */
#include "detail/detail_sidebar.h"

#include "attachments/file_drop_zone.h"
#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "board/store/board_store.h"
#include "board/store/relations_store.h"
#include "dates/date_picker.h"
#include "detail/detail_comments_section.h"
#include "detail/detail_connected_nodes_section.h"
#include "detail/detail_effort_menu_row.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_goal_tracker_card.h"
#include "detail/detail_header_block.h"
#include "detail/detail_parent_crumb.h"
#include "detail/detail_recurrence_editor.h"
#include "detail/detail_reminder_editor.h"
#include "detail/detail_score_chip.h"
#include "detail/detail_subnodes_section.h"
#include "detail/detail_work_on_date_editor.h"
#include "detail/file_attachment_card.h"
#include "detail/goal_task_link_dialog.h"
#include "detail/open_node_link.h"
#include "detail/toggle_done_with_prompt.h"
#include "editing/ui_inline_edit_row.h"
#include "framing/ui_backdrop_blur.h"
#include "framing/ui_section_header.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "note_images/note_formatted_images.h"
#include "note_images/store_note_images.h"
#include "note_text/description/rich_description_field.h"
#include "notes/notes_store.h"
#include "prompts/window_prompter.h"
#include "selection/ui_project_chip.h"
#include "settings/store/settings_store.h"
#include "state_bridge/zoom_origin_capture.h"
#include "time/domain_clock.h"
#include "urls/url_opener.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Keys of the two rows that are not opened through _toggle(): the deadline goes straight to the
// picker and the effort row is a widget of its own.
const QString deadlineKey = QStringLiteral("deadline");
const QString effortKey = QStringLiteral("effort");

struct Palette
{
    QColor border;
    QColor field;
    QColor text;
    QColor muted;
};

// The values are filled in by position, border, field, text, muted, so both branches must keep
// that order.
Palette paletteOf(bool dark)
{
    if (dark)
        return {QColor(0x26, 0x29, 0x3D), QColor(0x1B, 0x1E, 0x2E), QColor(0xF8, 0xFA, 0xFC),
                QColor(0x94, 0xA3, 0xB8)};
    return {QColor(0xE2, 0xE8, 0xF0), Qt::white, QColor(0x0F, 0x17, 0x2A),
            QColor(0x64, 0x74, 0x8B)};
}

QString buttonStyle(const QColor &fill, const QColor &border, const QColor &text)
{
    // The names carry the alpha: Qt::transparent becomes #00000000, where the plain name() would
    // give #000000, a solid black.
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3;"
                          " border-radius: 10px; padding: 8px 16px; font-weight: 600; }"
                          "QPushButton:focus { border-width: 2px; }")
        .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), text.name(QColor::HexArgb));
}

} // namespace

// The header's tint from the project colour, fading out towards the body.
class DetailSidebar::Wash : public QWidget
{
public:
    using QWidget::QWidget;
    // Empty while the node has no known project; then nothing is painted.
    std::optional<QColor> colour;
    bool dark = false;

    // Repaints (and with it the whole header over it) only for another tint.
    void setTint(std::optional<QColor> tint, bool darkLook)
    {
        if (tint == colour && darkLook == dark)
            return;
        colour = tint;
        dark = darkLook;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!colour)
            return;
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        // The stops are fractions of the header's height: in a header 200 high the tint is down to
        // 0.03 at 150 and gone at 200.
        gradient.setColorAt(0, kit_look::withAlpha(*colour, dark ? 0.16 : 0.12));
        gradient.setColorAt(0.75, kit_look::withAlpha(*colour, 0.03));
        gradient.setColorAt(1, Qt::transparent);
        painter.fillRect(rect(), gradient);
    }
};

DetailSidebar::DetailSidebar(DetailStores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _stores(std::move(stores))
    , _panel(new QWidget)
    , _backdrop(new UiBackdropBlur(this, 28))
{
    setFixedWidth(panelWidth);
    // _panel and this layout stay for the panel's whole life; only _content inside them is
    // replaced by a build.
    _panelLayout = new QVBoxLayout(_panel);
    _panelLayout->setContentsMargins(1, 0, 0, 0); // room for the left border
    _panelLayout->setSpacing(0);
    _dropZone = new FileDropZone(
        _panel,
        [this](const QList<DroppedFile> &files) {
            // The node is read when the files land, so they go to the one shown then and not to
            // the one shown when the zone was made.
            if (!_inputs.node)
                return;
            node_file_actions::dropFilesOnNodeWithFeedback(_fileContext(), files, _inputs.node->id);
        },
        QString(), false, 0, nullptr, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_dropZone);
    // The board under the panel repaints from the same changes.
    for (const StateStore *store : std::initializer_list<const StateStore *>{
             &_stores.relations, &_stores.notes, &_stores.settings})
        connect(store, &StateStore::changed, this, &DetailSidebar::_refresh);
    // The host hands over the changed record from the same change, and that refreshed the
    // panel already.
    connect(&_stores.board, &StateStore::changed, this, [this] {
        // _refresh() notes the delivery count it ran at, so an equal count means this change is on
        // screen already.
        if (_refreshedAt != _stores.board.deliveries())
            _refresh();
    });
    for (const StateStore *store : std::initializer_list<const StateStore *>{
             &_stores.board, &_stores.relations, &_stores.notes, &_stores.settings})
        connect(store, &StateStore::changed, _backdrop, &UiBackdropBlur::invalidateSoon);
    // Another language or mode draws the panel's fixed texts and colours anew.
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, [this] {
        const KitLook &look = kit_look::current();
        // Other look changes keep the widgets, and with them the cursor and focus of a text field
        // in use.
        if (_content && (look.translator() != _builtTexts || look.dark != _builtDark))
            _build();
        else
            _refresh();
    });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, _backdrop,
            &UiBackdropBlur::invalidate);
    connect(&_stores.notes, &StateStore::changed, this, [this] {
        if (_subnodes)
            _subnodes->refreshUploading();
    });
    // Comes last, since it builds the content: _build() adds to _panelLayout and _refresh() writes
    // to _dropZone.
    setInputs(std::move(inputs));
}

DetailSidebar::~DetailSidebar() = default;

void DetailSidebar::setInputs(Inputs inputs)
{
    // Both comparisons need the old node, so they are made before _inputs is replaced. The second
    // compares the records' contents, not the pointers.
    const bool sameNode = _inputs.node && inputs.node && _inputs.node->id == inputs.node->id;
    const bool sameRecord = sameNode && *_inputs.node == *inputs.node;
    // The host's new callbacks are taken over even when the record is the same and nothing is
    // redrawn.
    _inputs = std::move(inputs);
    // The model needs the node before a build, because the address field takes its first text from
    // the model.
    _model.setNode(_inputs.node);
    // The board hands over another copy of the same record after each undo or reload; what
    // else the panel shows follows the stores' own changes.
    if (sameRecord && _content)
        return;
    const DetailKinds kinds = _inputs.node ? DetailKinds::of(*_inputs.node) : DetailKinds();
    // These kinds call for other widgets. The drop kind is left out because _refresh() passes it
    // to the drop zone anyway.
    const bool kindsChanged = kinds.note != _kinds.note || kinds.link != _kinds.link ||
                              kinds.file != _kinds.file || kinds.goal != _kinds.goal;
    _kinds = kinds;
    if (!sameNode || kindsChanged || !_content)
        _build();
    else
        _refresh();
}

QString DetailSidebar::_t(const QString &key) const
{
    return kit_look::current().text(key);
}

DatePicker &DetailSidebar::_picker() const
{
    // Asked at each use, so a picker set later counts from the next pick on.
    return _datePicker ? *_datePicker : CalendarDatePicker::shared();
}

Prompter &DetailSidebar::_asker() const
{
    return _prompter ? *_prompter : WindowPrompter::shared();
}

void DetailSidebar::setDatePicker(DatePicker *picker)
{
    _datePicker = picker;
    // The goal card keeps a picker of its own and has to be told; a card made later gets it in
    // _build().
    if (_goalCard)
        _goalCard->setDatePicker(picker);
}

void DetailSidebar::setFileContext(std::optional<NodeFileCalls> context)
{
    _fileContextOverride = context;
    if (_fileCard && _inputs.node)
        _fileCard->setNode(*_inputs.node);
}

NodeFileCalls DetailSidebar::_fileContext() const
{
    // Without an override the calls are made for the window the panel sits in now, or are empty
    // when the stores offer none.
    if (!_fileContextOverride)
        return _stores.files ? _stores.files(window()) : NodeFileCalls{};
    NodeFileCalls context = *_fileContextOverride;
    // Only this copy gets the panel's window. The stored override stays without one, so a panel
    // moved to another window uses that one.
    if (!context.window)
        context.window = window();
    return context;
}

void DetailSidebar::setPrompter(Prompter *prompter)
{
    _prompter = prompter;
    // The description field holds its own prompter, unlike the code that asks through _asker().
    if (_description)
        _description->setPrompter(prompter);
}

void DetailSidebar::_update(const Node &node)
{
    _stores.board.updateNode(node);
}

void DetailSidebar::_build()
{
    // Kept so that the look handler can tell whether the fixed texts and colours built below still
    // hold.
    _builtTexts = kit_look::current().translator();
    _builtDark = kit_look::current().dark;
    // Deletes at once and takes every widget below it along, so the pointers that follow would
    // dangle if they were not reset. On the first build there is nothing to delete.
    delete _content;
    _rows.clear();
    _topButtons.clear();
    _addressField = nullptr;
    _workOnEditor = nullptr;
    _reminderEditor = nullptr;
    _recurrenceEditor = nullptr;
    _effortRow = nullptr;
    _description = nullptr;
    // An empty optional differs from every text, even the empty one, so the next _refresh() sets
    // the field once in any case.
    _describedBody.reset();
    _goalCard = nullptr;
    _fileCard = nullptr;
    _subnodes = nullptr;
    _connectionsDivider = nullptr;
    _connections = nullptr;
    _comments = nullptr;
    _content = new QWidget(_panel);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _panelLayout->addWidget(_content);
    // Without a node the content stays blank. These pointers are otherwise assigned further down,
    // so they have to be cleared here before leaving.
    if (!_inputs.node) {
        _wash = nullptr;
        _crumb = nullptr;
        _scoreChip = nullptr;
        _headerBlock = nullptr;
        _body = nullptr;
        _deleteButton = _doneButton = nullptr;
        return;
    }
    const Node &node = *_inputs.node;
    const Palette palette = paletteOf(kit_look::current().dark);

    // The header's layout sits on the wash itself, which puts the bar and the title over the tint.
    _wash = new Wash(_content);
    auto *header = new QVBoxLayout(_wash);
    header->setContentsMargins(0, 0, 0, 8);
    header->setSpacing(0);
    _buildTopBar(header);
    // The block passes the node it shows, but the toggle works on the record the board holds now.
    // If that is gone the lookup gives null, which _toggleDone() ignores.
    _headerBlock = new DetailHeaderBlock(_stores.board, node, [this](const Node &shown) {
        _toggleDone(_stores.board.findNodeById(shown.id));
    });
    auto *block = new QHBoxLayout;
    // The title's edit box ends where the body's content does (its inset of 16 beside the
    // scroll bar), not in the panel's margin.
    block->setContentsMargins(12, 0, 16 + style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    block->addWidget(_headerBlock);
    header->addLayout(block);
    column->addWidget(_wash);

    _body = new QScrollArea(_content);
    _body->setFrameShape(QFrame::NoFrame);
    _body->setWidgetResizable(true);
    _body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("detailSections"));
    _body->viewport()->setAutoFillBackground(false);
    auto *body = new QVBoxLayout(sections);
    body->setContentsMargins(16, 16, 16, 24);
    body->setSpacing(20);
    _buildRows(body);
    // Which sections exist is settled here once. _refresh() only fills them, apart from the
    // connections, which it also shows and hides.
    const DetailRows rows = this->rows();
    if (rows.goalSection) {
        body->addWidget(new UiSectionDivider);
        auto *goal = new QVBoxLayout;
        goal->setSpacing(8);
        goal->addWidget(new UiSectionHeader(_t(QStringLiteral("facet_goal_upper")), palette.muted));
        _goalCard = new DetailGoalTrackerCard(_stores.board, node);
        if (_datePicker)
            _goalCard->setDatePicker(_datePicker);
        goal->addWidget(_goalCard);
        body->addLayout(goal);
    }
    // A file gets the attachment card in place of the text field. Both depend on the description
    // flag, so with that off neither is built.
    if (rows.descriptionSection && rows.fileSection) {
        body->addWidget(new UiSectionDivider);
        auto *file = new QVBoxLayout;
        file->setSpacing(8);
        file->addWidget(new UiSectionHeader(_t(QStringLiteral("facet_file_upper")), palette.muted));
        // The card asks for the context when it needs it, so an override or a window that came
        // later is taken into account.
        _fileCard = new FileAttachmentCard(node, [this] { return _fileContext(); });
        file->addWidget(_fileCard);
        body->addLayout(file);
    } else if (rows.descriptionSection) {
        body->addWidget(new UiSectionDivider);
        auto *description = new QVBoxLayout;
        description->setSpacing(8);
        description->addWidget(new UiSectionHeader(
            _t(QStringLiteral("create_node_description_notes")), palette.muted));
        RichDescriptionField::Inputs inputs;
        inputs.text = node.body.value_or(QString());
        // Every edit goes through the model to the board at once; there is no separate step that
        // saves the text.
        inputs.onChanged = [this](const QString &text) {
            _model.setBodyText(text);
            _save();
        };
        inputs.placeholder = _t(QStringLiteral("desc_placeholder"));
        inputs.minLines = 5;
        inputs.fontSize = 13;
        inputs.allowExpand = true;
        inputs.framed = false;
        inputs.urlOpener = _stores.urlOpener;
        // A note's body is the note editor's: read as that, and kept as it is when edited here.
        if (_kinds.note) {
            // Made on the first note and then kept: its parent is the panel and not _content, so
            // it outlives a rebuild.
            if (!_noteImages)
                _noteImages = new NoteFormattedImages(_stores.noteImages, this);
            inputs.noteBody = true;
            inputs.images = _noteImages;
        }
        _description = new RichDescriptionField(inputs);
        _description->setPrompter(_prompter);
        description->addWidget(_description);
        body->addLayout(description);
    }
    _buildSections(body);
    body->addStretch(1);
    // The layout must be in place on the content before the scroll area takes it over, or the
    // content would not show.
    _body->setWidget(sections);
    // After setWidget, which fills the content with the window colour: the panel's own fill
    // shows through, the same under the header and the body.
    sections->setAutoFillBackground(false);
    // The stretch gives the body all the height the header and footer leave, and it scrolls within
    // that.
    column->addWidget(_body, 1);
    _buildFooter(column);
    // The rows have no values yet and the sections know little more than the node, so this first
    // refresh fills them.
    _refresh();
}

// Creates the sections with the node alone. Their lists and callbacks come from
// _refreshSections(), which _build() reaches through its final _refresh().
void DetailSidebar::_buildSections(QVBoxLayout *body)
{
    body->addWidget(new UiSectionDivider);
    DetailSubnodesSection::Inputs subnodes;
    subnodes.node = _inputs.node;
    _subnodes = new DetailSubnodesSection(_stores.notes, subnodes);
    body->addWidget(_subnodes);
    _connectionsDivider = new UiSectionDivider;
    body->addWidget(_connectionsDivider);
    DetailConnectedNodesSection::Inputs connections;
    connections.node = _inputs.node;
    _connections = new DetailConnectedNodesSection(_stores.board, _stores.relations, connections);
    body->addWidget(_connections);
    body->addWidget(new UiSectionDivider);
    _comments = new DetailCommentsSection(_stores.relations, _inputs.node);
    body->addWidget(_comments);
}

void DetailSidebar::_refreshSections()
{
    // One pointer stands for all the sections here, since _buildSections() makes them together.
    if (!_subnodes)
        return;
    BoardStore &board = _stores.board;
    DetailSubnodesSection::Inputs subnodes;
    subnodes.node = _inputs.node;
    subnodes.subnodes =
        DetailSidebarModel::subnodes(*_inputs.node, board.nodes(), [&board](const Node &node) {
            return board.getContainerScoreInfo(node);
        });
    // Most of these callbacks look up the host's action when they run, so they follow a later
    // change of _inputs and do nothing if the host has none.
    subnodes.onUpdate = [this](const Node &node) { _update(node); };
    subnodes.onDelete = [this](const QString &id) {
        if (_inputs.onDelete)
            _inputs.onDelete(id);
    };
    const auto zoom = [this](const NodePtr &node) {
        if (_inputs.onZoom)
            _inputs.onZoom(node);
    };
    subnodes.onZoom = zoom;
    subnodes.onToggleDone = [this](const NodePtr &node) { _toggleDone(node); };
    subnodes.onSelect = [this](const NodePtr &node) { _select(node); };
    // Left empty when the host offers no such action, unlike its neighbours, which are set in any
    // case and test inside.
    if (_inputs.onOpenNote)
        subnodes.onOpenNote = [open = _inputs.onOpenNote](const Node &node) { open(node.id); };
    subnodes.onOpenLink = [this](const Node &node) { _openUrlInBrowser(node); };
    subnodes.onOpenFile = [this](const Node &node) {
        node_file_actions::openNodeFile(_fileContext(), node);
    };
    subnodes.onOpenCreate = [this](const Node &parent, const QString &fixedKind) {
        if (!_inputs.onOpenCreateWindow)
            return;
        // The host's own add, held by value: the panel may be gone when the window creates.
        _inputs.onOpenCreateWindow(parent, fixedKind,
                                   [onAddNode = _inputs.onAddNode](const Node &node) {
                                       if (onAddNode)
                                           onAddNode(node);
                                   });
    };
    subnodes.onAttachFile = [this](const QString &id) {
        node_file_actions::attachFileToNodeWithFeedback(_fileContext(), id);
    };
    subnodes.onLinkGoalTasks = [this](const Node &goal) {
        goal_task_link_dialog::showGoalTaskLinkDialog(this, _stores.board, goal);
    };
    _subnodes->setInputs(std::move(subnodes));

    const bool connectionsShown = rows().connectionsSection;
    // The divider goes with its section, or two lines would meet. While hidden the section gets no
    // new inputs; they are set afresh when it shows again.
    _connectionsDivider->setVisible(connectionsShown);
    _connections->setVisible(connectionsShown);
    if (connectionsShown) {
        DetailConnectedNodesSection::Inputs connections;
        connections.node = _inputs.node;
        connections.allNodes = board.nodes();
        connections.onZoom = zoom;
        connections.onSelect = [this](const NodePtr &node) { _select(node); };
        _connections->setInputs(std::move(connections));
    }
    _comments->setNode(_inputs.node);
}

DetailConnectedNodesSection *DetailSidebar::connectionsSection() const
{
    // isHidden() reads the widget's own flag, so a section counts as present even while the panel
    // itself is not on screen.
    return _connections && !_connections->isHidden() ? _connections : nullptr;
}

void DetailSidebar::_select(const NodePtr &node)
{
    // A host with its own handling of a selection takes it over completely; the board's selection
    // changes only without one.
    if (_inputs.onSelectNode)
        _inputs.onSelectNode(node);
    else
        _stores.board.selectNode(node);
}

void DetailSidebar::_buildTopBar(QVBoxLayout *header)
{
    const Node &node = *_inputs.node;
    auto *bar = new QWidget;
    bar->setFixedHeight(48);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(8);
    _crumb =
        new DetailParentCrumb(_stores.board, node, [this](NodePtr parent) { _select(parent); });
    _crumb->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(_crumb, 1);
    _scoreChip = new DetailScoreChip(_stores.board, node);
    row->addWidget(_scoreChip);
    row->addStretch(0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const QColor muted = paletteOf(kit_look::current().dark).muted;
    // The text key is also the object name by which topButton() finds a button, so it must occur
    // only once in the bar.
    const auto add = [&](Icon icon, QColor colour, const QString &key,
                         std::function<void()> onTap) {
        auto *button = new DetailGlyphButton(icon, colour, _t(key), std::move(onTap));
        button->setObjectName(key);
        _topButtons.append(button);
        buttons->addWidget(button);
    };
    const QString id = node.id;
    // The kind buttons are fixed at build time. That is enough because setInputs() rebuilds when
    // the note, file or link kind changes.
    if (_kinds.note)
        add(Icon::Note, kit_look::current().facetColor(QStringLiteral("note")),
            QStringLiteral("detail_open_notes_studio"), [this] {
                if (_inputs.node && _inputs.onOpenNote)
                    _inputs.onOpenNote(_inputs.node->id);
            });
    if (_kinds.file)
        add(Icon::PaperClip, kit_look::current().facetColor(QStringLiteral("file")),
            QStringLiteral("file_open"), [this] {
                if (_inputs.node)
                    node_file_actions::openNodeFile(_fileContext(), *_inputs.node);
            });
    if (_kinds.link)
        add(Icon::OpenExternal, kit_look::current().facetColor(QStringLiteral("link")),
            QStringLiteral("detail_open_browser"), [this] {
                if (_inputs.node)
                    _openUrlInBrowser(*_inputs.node);
            });
    // Takes the way through _handleZoomSubnode(), which records where the zoom starts before the
    // host acts. The node is read at the click.
    add(Icon::OpenInFull, muted, QStringLiteral("detail_open_zoom_view"),
        [this] { _handleZoomSubnode(_inputs.node); });
    add(Icon::Close, muted, QStringLiteral("detail_close_sidebar"), [this] {
        if (_inputs.onClose)
            _inputs.onClose();
    });
    row->addLayout(buttons);
    header->addWidget(bar);
}

void DetailSidebar::_buildRows(QVBoxLayout *body)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new UiSectionHeader(_t(QStringLiteral("create_node_properties")),
                                          paletteOf(kit_look::current().dark).muted));
    column->addSpacing(6);
    // Registers each row under its key, which is how _refreshRows() finds it to set the value and
    // the open state.
    const auto add = [&](const QString &key, Icon icon, const QString &labelKey) {
        auto *row = new UiInlineEditRow(icon, _t(labelKey));
        row->setObjectName(key);
        row->setPlaceholder(_t(QStringLiteral("detail_prop_add")));
        _rows.insert(key, row);
        column->addWidget(row);
        return row;
    };
    if (_kinds.link) {
        UiInlineEditRow *link =
            add(DetailSidebarModel::linkKey, Icon::Link, QStringLiteral("detail_prop_link"));
        link->setOnTap([this] { _toggle(DetailSidebarModel::linkKey); });
        _addressField = new QPlainTextEdit;
        _addressField->setObjectName(QStringLiteral("address"));
        _addressField->setPlaceholderText(_t(QStringLiteral("create_node_link_url_hint")));
        // Filled before textChanged is connected, so putting the stored address in does not count
        // as an edit and writes nothing back.
        _addressField->setPlainText(_model.bodyText());
        // Tab moves on to the next control instead of putting a tab into the address.
        _addressField->setTabChangesFocus(true);
        const int lineHeight = _addressField->fontMetrics().lineSpacing();
        // Room for two lines and 14 pixels more: with a line spacing of 16 the field is 46 high.
        _addressField->setFixedHeight(2 * lineHeight + 14);
        connect(_addressField, &QPlainTextEdit::textChanged, this, [this] {
            _model.setBodyText(_addressField->toPlainText());
            _save();
        });
        link->setEditor(_addressField);
    }
    UiInlineEditRow *work =
        add(DetailSidebarModel::workKey, Icon::Calendar, QStringLiteral("detail_prop_work_on"));
    work->setOnTap([this] {
        // With no date yet there is nothing to edit, so the tap goes to the picker. Once there is
        // a date, taps open and close the editor.
        if (_inputs.node && !_inputs.node->dueDate)
            _pick(true);
        else
            _toggle(DetailSidebarModel::workKey);
    });
    work->setOnClear([this] {
        if (!_inputs.node)
            return;
        _update(DetailSidebarModel::clearedWorkOn(*_inputs.node));
        // Without a date the editor has no use. Closing it changes only the model, which no store
        // reports, so the rows are refreshed by hand.
        _model.closeEditor(DetailSidebarModel::workKey);
        _refreshRows();
    });
    UiInlineEditRow *deadline =
        add(deadlineKey, Icon::Flag, QStringLiteral("create_node_deadline_2"));
    deadline->setOnTap([this] { _pick(false); });
    deadline->setOnClear([this] {
        if (_inputs.node)
            _update(DetailSidebarModel::clearedDeadline(*_inputs.node));
    });
    _workOnEditor = new DetailWorkOnDateEditor(_editorInputs(), true);
    work->setEditor(_workOnEditor);
    UiInlineEditRow *reminder =
        add(DetailSidebarModel::reminderKey, Icon::Clock, QStringLiteral("detail_reminder"));
    reminder->setOnTap([this] { _toggle(DetailSidebarModel::reminderKey); });
    _reminderEditor = new DetailReminderEditor(_editorInputs());
    reminder->setEditor(_reminderEditor);
    _effortRow = new DetailEffortMenuRow(_editorInputs());
    // The effort widget goes into the column, but the row inside it is registered, so
    // _refreshRows() sets its value like that of the others.
    _rows.insert(effortKey, _effortRow->row());
    column->addWidget(_effortRow);
    UiInlineEditRow *repeat =
        add(DetailSidebarModel::repeatKey, Icon::Repeat, QStringLiteral("detail_repeat"));
    repeat->setOnTap([this] { _toggle(DetailSidebarModel::repeatKey); });
    _recurrenceEditor = new DetailRecurrenceEditor(_editorInputs());
    repeat->setEditor(_recurrenceEditor);
    body->addLayout(column);
}

void DetailSidebar::_buildFooter(QVBoxLayout *column)
{
    const bool dark = kit_look::current().dark;
    const Palette palette = paletteOf(dark);
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("detailFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    // The rule names the footer, so the border does not spread to the buttons in it. The fills are
    // about 70 percent opaque in dark mode (178 of 255) and 80 in light (204), and the alpha needs
    // the long colour name.
    footer->setStyleSheet(
        QStringLiteral("#detailFooter { background: %1; border-top: 1px solid %2; }")
            .arg((dark ? QColor(0x13, 0x15, 0x22, 178) : QColor(0xF8, 0xFA, 0xFC, 204))
                     .name(QColor::HexArgb),
                 palette.border.name()));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 12);
    const QColor danger = kit_look::current().danger;
    _deleteButton = new QPushButton(_t(QStringLiteral("detail_comments_delete")));
    _deleteButton->setObjectName(QStringLiteral("delete"));
    _deleteButton->setStyleSheet(buttonStyle(Qt::transparent, danger, danger));
    _deleteButton->setCursor(Qt::PointingHandCursor);
    {
        QPixmap icon(32, 32);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        icon_painter::paint(painter, Icon::Delete, QRectF(0, 0, 32, 32), danger);
        _deleteButton->setIcon(QIcon(icon));
    }
    // Only asks the host. The panel neither deletes the node nor closes by itself.
    connect(_deleteButton, &QPushButton::clicked, this, [this] {
        if (_inputs.node && _inputs.onDelete)
            _inputs.onDelete(_inputs.node->id);
    });
    row->addWidget(_deleteButton);
    row->addStretch(1);
    const QColor primary = kit_look::current().primary;
    const QColor onPrimary =
        kit_look::current().grayscale && dark ? QColor(0x0F, 0x17, 0x2A) : QColor(Qt::white);
    _doneButton = new QPushButton(_t(QStringLiteral("detail_done")));
    _doneButton->setObjectName(QStringLiteral("done"));
    _doneButton->setStyleSheet(buttonStyle(primary, primary, onPrimary));
    _doneButton->setCursor(Qt::PointingHandCursor);
    // This button closes the panel and does not mark the node as done. There is nothing to save,
    // as edits were written when they were made.
    connect(_doneButton, &QPushButton::clicked, this, [this] {
        if (_inputs.onClose)
            _inputs.onClose();
    });
    row->addWidget(_doneButton);
    column->addWidget(footer);
}

DetailRows DetailSidebar::rows() const
{
    // With no node the default rows are returned, so callers need no check of their own.
    if (!_inputs.node)
        return {};
    const Node &node = *_inputs.node;
    // Everything is worked out anew on each call and nothing is kept, so the rows are right after
    // any store change. One refresh comes here twice, for the rows and for the sections.
    const ContainerScoreInfo info = _stores.board.getContainerScoreInfo(node);
    DetailFacts facts;
    facts.nextStepEstimate = info.nextStepEstimate;
    facts.totalEstimate = _stores.board.totalEstimateMinutes(node);
    facts.edgeCount = _stores.relations.getEdgesForNode(node.id).size();
    // Today comes from the domain clock, as it does for the pickers in _pick(), so both agree on
    // the day.
    facts.today = DomainClock::now().date();
    facts.texts = kit_look::current().translator();
    return DetailSidebarModel::rowsFor(node, facts);
}

void DetailSidebar::_refresh()
{
    // Stores also report changes while no node is shown. With a node and content the build has
    // made the header widgets, so they are used below without a check.
    if (!_inputs.node || !_content)
        return;
    // Noted for the board handler in the constructor, which skips a delivery that has already been
    // drawn.
    _refreshedAt = _stores.board.deliveries();
    const Node &node = *_inputs.node;
    _crumb->setNode(node);
    _scoreChip->setNode(node);
    _headerBlock->setNode(node);
    // The same text is read and laid out once, not with every change of the board.
    if (_description && _describedBody != node.body.value_or(QString())) {
        _describedBody = node.body.value_or(QString());
        _description->setText(*_describedBody);
    }
    if (_goalCard)
        _goalCard->setNode(node);
    if (_fileCard)
        _fileCard->setNode(node);
    // The project itself is looked up before its colour, so a key without a matching project gives
    // no tint.
    const std::optional<Project> project = UiProjectChip::projectById(
        _stores.board.projects().projects(), UiProjectChip::projectKeyOf(node));
    _wash->setTint(
        project ? std::optional<QColor>(QColor::fromRgba(
                      _stores.board.projects().getProjectColor(UiProjectChip::projectKeyOf(node))))
                : std::nullopt,
        kit_look::current().dark);
    _dropZone->setDropEnabled(_kinds.drop);
    _dropZone->setLabel(kit_look::current().text(QStringLiteral("file_drop_attach_to"),
                                                 {{QStringLiteral("title"), node.title}}));
    _refreshRows();
    _refreshSections();
}

void DetailSidebar::_refreshRows()
{
    const DetailRows rows = this->rows();
    const auto set = [this](const QString &key, const QString &value) {
        // A row that was not built, such as the link row of a node that is no link, comes back as
        // null and is skipped.
        if (UiInlineEditRow *row = _rows.value(key)) {
            row->setValue(value);
            // The open state lives in the model and survives a rebuild of the same node's widgets
            // as far as the model keeps it. A row without an editor stays closed whatever the
            // model says.
            row->setExpanded(_model.isOpen(key) && row->editor());
        }
    };
    set(DetailSidebarModel::linkKey, rows.linkValue);
    set(DetailSidebarModel::workKey, rows.workOn);
    set(deadlineKey, rows.deadline);
    set(DetailSidebarModel::reminderKey, rows.reminder);
    set(effortKey, rows.effort);
    set(DetailSidebarModel::repeatKey, rows.repeat);
    if (UiInlineEditRow *deadline = _rows.value(deadlineKey))
        deadline->setValueColor(
            rows.deadlineDanger ? std::optional<QColor>(kit_look::current().danger) : std::nullopt);
    if (UiInlineEditRow *reminder = _rows.value(DetailSidebarModel::reminderKey))
        reminder->setVisible(rows.reminderRow);
    // Each editor redraws only what changed of the node.
    if (_workOnEditor)
        _workOnEditor->refresh();
    if (_reminderEditor)
        _reminderEditor->refresh();
    if (_recurrenceEditor)
        _recurrenceEditor->refresh();
}

DetailEditorInputs DetailSidebar::_editorInputs()
{
    DetailEditorInputs editorInputs;
    editorInputs.board = &_stores.board;
    editorInputs.settings = &_stores.settings;
    // The node as the state holds it now, so a copy made after a picker or a question keeps
    // what a reload brought meanwhile.
    editorInputs.node = [this]() -> NodePtr {
        return _inputs.node ? _stores.board.findNodeById(_inputs.node->id) : nullptr;
    };
    editorInputs.onUpdate = [this](const Node &node) { _update(node); };
    // Picker and prompter are asked for at the time of use, so one set later reaches the editors
    // without a rebuild.
    editorInputs.picker = [this]() -> DatePicker & { return _picker(); };
    editorInputs.prompter = [this]() -> Prompter & { return _asker(); };
    return editorInputs;
}

UiInlineEditRow *DetailSidebar::row(const QString &key) const
{
    UiInlineEditRow *row = _rows.value(key);
    // Null both for a row that was not built and for one that is hidden, as the reminder row can
    // be.
    return row && !row->isHidden() ? row : nullptr;
}

DetailGlyphButton *DetailSidebar::topButton(const QString &tooltipKey) const
{
    for (DetailGlyphButton *button : _topButtons)
        if (button->objectName() == tooltipKey)
            return button;
    // Null when the node's kinds did not call for that button.
    return nullptr;
}

void DetailSidebar::_toggle(const QString &key)
{
    _model.toggleEditor(key);
    _refreshRows();
    // The rows are refreshed first, so that the address field is expanded by the time it gets the
    // focus.
    if (key == DetailSidebarModel::linkKey && _model.isOpen(key) && _addressField)
        _addressField->setFocus();
}

void DetailSidebar::openEditor(const QString &key)
{
    // Asking for an editor that is already open must not close it, which a plain toggle would do.
    if (!_model.isOpen(key))
        _toggle(key);
}

void DetailSidebar::_save()
{
    // Puts the model's text into a copy of the node held here, so setBodyText() has to run first.
    if (_inputs.node)
        _update(_model.savedBody(*_inputs.node));
}

void DetailSidebar::_pick(bool workOn)
{
    if (!_inputs.node)
        return;
    const QDate today = DomainClock::now().date();
    const Translator texts = kit_look::current().translator();
    // The work-on request needs no node because this way is taken only while no such date is set;
    // the deadline request gets the node.
    const DatePickRequest request =
        workOn ? DetailSidebarModel::workOnRequest(today, texts)
               : DetailSidebarModel::deadlineRequest(*_inputs.node, today, texts);
    // The answer can come after the panel is gone, and the guarded pointer is null by then.
    const QPointer<DetailSidebar> self(this);
    // The id is kept as well, since the panel may show another node when the answer comes, and the
    // day belongs to the one it was asked for.
    const QString id = _inputs.node->id;
    // An answer without a day changes nothing.
    _picker().pickDate(this, request, [self, id, workOn](std::optional<QDate> day) {
        if (self && day)
            self->_picked(id, *day, workOn);
    });
}

void DetailSidebar::_picked(const QString &id, const QDate &day, bool workOn)
{
    // The node may have been reloaded while the picker was open: change the copy held now.
    const NodePtr current = _stores.board.findNodeById(id);
    // The node may have been deleted while the picker was open; then the day is dropped.
    if (!current)
        return;
    _update(workOn ? DetailSidebarModel::withWorkOn(*current, day)
                   : DetailSidebarModel::withDeadline(*current, day));
    // The day is stored whichever node is on show, but the editor opens only if the panel still
    // shows the node it was picked for.
    if (workOn && _inputs.node && _inputs.node->id == id) {
        _model.openEditor(DetailSidebarModel::workKey);
        _refreshRows();
    }
}

void DetailSidebar::_openUrlInBrowser(const Node &node)
{
    // An opener set on the panel itself goes before the one from the stores.
    open_node_link::openNodeLink(_stores.messages, _urlOpener ? _urlOpener : _stores.urlOpener,
                                 node);
}

void DetailSidebar::_handleZoomSubnode(const NodePtr &node)
{
    if (!node || !_inputs.onZoom)
        return;
    // Has to come before the host's call, while the panel is still where the zoom starts from.
    captureZoomOrigin(this);
    _inputs.onZoom(node);
}

// The node is taken by value: a reference could dangle once the coroutine has been suspended.
QCoro::Task<> DetailSidebar::_toggleDone(NodePtr node)
{
    if (!node)
        co_return;
    if (_inputs.onToggleDone) {
        // A copy in the coroutine's own frame. While it waits, _inputs may be replaced or the
        // panel deleted, and the callback must outlive the task it started.
        const std::function<QCoro::Task<>(NodePtr)> callback = _inputs.onToggleDone;
        co_await callback(node);
        co_return;
    }
    // Without a handler from the host the panel runs the toggle itself, with any question going
    // through _asker().
    co_await toggle_done_with_prompt::toggleDoneWithPrompt(_stores.board, this, *node, _asker());
}

void DetailSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = kit_look::current().dark;
    _backdrop->paint(painter, rect(),
                     dark ? QColor(0x0F, 0x11, 0x1A, 242) : QColor(255, 255, 255, 250),
                     dark ? QColor(0x0F, 0x11, 0x1A) : QColor(Qt::white));
    // Painted after the backdrop, or it would be covered, in the one-pixel column that the panel
    // layout's left margin keeps free.
    painter.fillRect(QRect(0, 0, 1, height()), paletteOf(dark).border);
}
