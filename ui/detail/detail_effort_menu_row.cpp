/*
 * Shows a node's effort as an inline row and changes it through a menu that is built anew for each
 * opening. Presets, the remove entry and the custom field all lead to apply(), which may wait for
 * a question about the parent before it hands a changed copy to onUpdate; the row's cross calls
 * onUpdate directly. The node is fetched from the inputs when a step needs it, and a null node
 * ends that step. The row's text changes only through setValue().
 */
#include "detail/detail_effort_menu_row.h"

#include "board/store/board_store.h"
#include "detail/detail_effort_custom_entry.h"
#include "detail/maybe_prompt_remove_parent_duration.h"
#include "editing/ui_inline_edit_row.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "look/kit_popup.h"
#include "selection/kit_menu_row.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int effortEntryHeight = 34;
constexpr int effortNoteHeight = 30;
constexpr int effortDividerHeight = 8;

// One entry of the effort menu: a preset (bold with a check when it is the node's effort), the
// muted "no effort", the disabled note or the divider.
class EffortMenuEntry : public KitMenuRow
{
public:
    // Choice is the only kind whose action is enabled; the other two are there to be seen.
    enum class Kind { Choice, Note, Divider };

    // The kind settles the height: 34 for a choice, 8 for the divider, 30 for the note. The width
    // of 200 - 2 = 198 leaves room for the menu's one pixel border on either side.
    EffortMenuEntry(Kind kind, const QString &label, bool marked, bool muted, QColor accent,
                    QWidgetAction *action, QMenu *menu)
        : KitMenuRow(action, menu,
                     kind == Kind::Choice    ? effortEntryHeight
                     : kind == Kind::Divider ? effortDividerHeight
                                             : effortNoteHeight,
                     DetailEffortMenuRow::menuMinWidth - 2, kind == Kind::Choice)
        , _kind(kind)
        , _label(label)
        , _marked(marked)
        , _muted(muted)
        , _accent(accent)
    {
        // The label is painted by hand, so assistive tools get the text from here.
        setAccessibleName(label);
    }

    QSize sizeHint() const override
    {
        // The note wraps within the menu rather than widening it.
        if (_kind != Kind::Choice)
            return QSize(minimumWidth(), height());
        // Measured in bold even for an unmarked entry, so marking one never needs more width. The
        // 50 is the 14 margin on both sides plus the 16 check and its 6 gap: 28 + 22.
        const QFont font = look().font(13, 700);
        return QSize(int(QFontMetricsF(font).horizontalAdvance(_label)) + 50, height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (_kind == Kind::Divider) {
            // In an entry 8 high the line lies at y = 4, inset by 10 at both ends.
            painter.fillRect(QRectF(10, height() / 2.0, width() - 20, 1), look().divider);
            return;
        }
        paintHover(painter);
        const bool note = _kind == Kind::Note;
        const QFont font = look().font(note ? 11 : 13, _marked ? 700 : 400);
        painter.setFont(font);
        painter.setPen(note || _muted ? look().muted : look().onSurface);
        QRectF text = QRectF(rect()).adjusted(14, 0, -14, 0);
        // The check takes its room from the text: in a row 198 wide the text runs from 14 to 184,
        // the check covers 168 to 184, and the text then ends at 162.
        if (_marked) {
            const qreal px = 16;
            icon_painter::paint(painter, Icon::Check,
                                QRectF(text.right() - px, (height() - px) / 2, px, px), _accent);
            text.setRight(text.right() - px - 6);
        }
        if (note)
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, _label);
        else
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(font).elidedText(_label, Qt::ElideRight, text.width()));
    }

private:
    Kind _kind;
    QString _label;
    bool _marked;
    // Matters for choices only, as a note is painted muted either way.
    bool _muted;
    QColor _accent;
};

} // namespace

DetailEffortMenuRow::DetailEffortMenuRow(DetailEditorInputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const Translator texts = kit_look::current().translator();
    // Created without a parent; adding it to the column below makes this widget its owner.
    _row = new UiInlineEditRow(Icon::Timer, texts(QStringLiteral("create_node_effort")));
    _row->setObjectName(QStringLiteral("effort"));
    _row->setPlaceholder(texts(QStringLiteral("detail_prop_add")));
    _row->setOnTap([this] { openMenu(); });
    // The cross removes the effort at once: no question about the parent.
    _row->setOnClear([this] {
        if (const NodePtr node = _inputs.node())
            _inputs.onUpdate(DetailEffortModel::withEffort(*node, 0));
    });
    column->addWidget(_row);
}

void DetailEffortMenuRow::setValue(const QString &text)
{
    _row->setValue(text);
}

void DetailEffortMenuRow::openMenu()
{
    // Without a node there is no menu and the tap does nothing. popup() returns at once, so the
    // choice arrives later through the entries' callbacks.
    if (QMenu *menu = makeMenu())
        menu->popup(_row->mapToGlobal(QPoint(menuShift, _row->line()->height())));
}

QMenu *DetailEffortMenuRow::makeMenu()
{
    const NodePtr node = _inputs.node();
    if (!node)
        return nullptr;
    // An earlier menu that is still open gives way to the new one.
    if (_menu)
        _menu->close();
    // The board has to be set whenever the inputs can return a node, because it is dereferenced
    // here without a check.
    BoardStore &board = *_inputs.board;
    const Translator texts = kit_look::current().translator();
    const bool dark = kit_look::current().dark;
    const KitLook look = kit_look::current();
    const QColor accent = kit_look::current().accent;
    const QColor muted = detail_editor_colours::muted(dark);
    const DetailEffortModel::Menu entries =
        DetailEffortModel::menuFor(*node, !board.getChildNodes(node->id).isEmpty(), texts);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("effortMenu"));
    // Each menu serves once: closing it deletes it with its entries, and the QPointers _menu and
    // _custom then turn null by themselves.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setWindowFlag(Qt::FramelessWindowHint);
    kit_popup::prepare(menu, 10);
    menu->setMinimumWidth(menuMinWidth);
    menu->setMaximumWidth(menuMaxWidth);
    menu->setToolTipsVisible(false);
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; padding: 4px 0; }")
                            .arg(look.card.name(), look.divider.name()));
    using Kind = EffortMenuEntry::Kind;
    // The minutes decide whether an entry acts. The note and the divider pass nullopt and get
    // neither data nor a connection, while the remove entry passes 0, which is still a value and
    // so is connected.
    const auto add = [&](Kind kind, const QString &label, bool marked, bool mutedText,
                         std::optional<qint64> minutes) {
        auto *action = new QWidgetAction(menu);
        action->setText(label);
        action->setEnabled(kind == Kind::Choice);
        if (minutes)
            action->setData(*minutes);
        action->setDefaultWidget(
            new EffortMenuEntry(kind, label, marked, mutedText, accent, action, menu));
        menu->addAction(action);
        if (minutes) {
            const qint64 chosen = *minutes;
            connect(action, &QAction::triggered, this, [this, chosen] { _choose(chosen); });
        }
    };
    if (!entries.note.isEmpty())
        add(Kind::Note, entries.note, false, true, std::nullopt);
    for (const DetailEffortModel::Preset &preset : entries.presets)
        add(Kind::Choice, preset.label, preset.marked, false, preset.minutes);
    add(Kind::Divider, QString(), false, false, std::nullopt);

    DetailEffortCustomEntry::Look entryLook;
    entryLook.texts = texts;
    entryLook.dark = dark;
    entryLook.accent = accent;
    entryLook.muted = muted;
    entryLook.text = look.onSurface;
    entryLook.font = look.font(13, 500);
    // Stays unset when the effort is a preset or there is none, which leaves the field empty with
    // its placeholder showing.
    const std::optional<qint64> initial =
        entries.customText.isEmpty() ? std::nullopt
                                     : std::optional<qint64>(entries.customText.toLongLong());
    // The menu owns the entry that holds this callback, so the callback refers to it weakly.
    // Closing comes before _choose(), so the menu is out of the way if the parent question
    // appears. The deletion on close is deferred by Qt, so the running callback is not destroyed
    // under itself.
    const QPointer<QMenu> shownMenu(menu);
    _custom = new DetailEffortCustomEntry(initial, entryLook, [this, shownMenu](qint64 minutes) {
        if (shownMenu)
            shownMenu->close();
        _choose(minutes);
    });
    auto *custom = new QWidgetAction(menu);
    custom->setDefaultWidget(_custom);
    menu->addAction(custom);
    if (entries.noneEntry)
        add(Kind::Choice, texts(QStringLiteral("detail_effort_none")), false, true, 0);
    _menu = menu;
    return menu;
}

void DetailEffortMenuRow::_choose(qint64 minutes)
{
    // The task is dropped, not awaited: apply() runs on its own after this returns, which is why
    // it watches for the row's destruction itself.
    apply(minutes);
}

QCoro::Task<> DetailEffortMenuRow::apply(qint64 minutes)
{
    const QPointer<DetailEffortMenuRow> self(this);
    const NodePtr node = _inputs.node();
    if (!node)
        co_return;
    BoardStore &board = *_inputs.board;
    // Removing an effort (0) skips the parent lookup, so it goes through without a question or a
    // wait, as does a node whose parent is not found.
    const NodePtr parent = minutes != 0 ? board.findNodeById(node->parentId) : nullptr;
    if (parent) {
        const std::optional<QString> subtaskId = node->id;
        Prompter &prompter = _inputs.prompter();
        const Node parentNode = *parent;
        co_await maybe_prompt_remove_parent_duration::maybePromptRemoveParentDuration(
            board, this, minutes, parentNode, subtaskId, prompter);
        // A row gone meanwhile hands nothing on, as a picker answered late does not.
        if (!self)
            co_return;
    }
    // Made on the node as it is now, so a change that came in while the question waited stays.
    const NodePtr current = _inputs.node();
    if (!current)
        co_return;
    _inputs.onUpdate(DetailEffortModel::withEffort(*current, minutes));
}
