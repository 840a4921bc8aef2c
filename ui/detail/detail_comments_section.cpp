/*
 * Shows a node's comments as cards below a header and an input box, reading them from
 * RelationsStore and sending each write back to it. refresh compares a signature of language,
 * theme, edit and comments with that of the last build, and only a difference makes _rebuild
 * replace the header and the cards. The input box is created once and survives rebuilds, so a
 * half-written comment stays. The edit field is created anew each time, and _editText carries its
 * text across.
 */
#include "detail/detail_comments_section.h"

#include "board/store/board_store.h"
#include "board/store/relations_store.h"
#include "detail/detail_comments_model.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "editing/kit_labels.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_section_header.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "time/domain_clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A button takes a QIcon, so the glyph is painted into a pixmap in a fixed colour. It cannot
// follow a theme change by itself; _rebuild makes a new one.
QIcon commentsIcon(Icon icon, const QColor &colour)
{
    QPixmap pixmap(32, 32);
    // A new QPixmap holds undefined pixels, so it has to be cleared before the glyph is painted on
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    icon_painter::paint(painter, icon, QRectF(0, 0, 32, 32), colour);
    return QIcon(pixmap);
}

QString commentsFieldStyle(const KitLook &look, const QColor &fill, const QColor &border)
{
    // HexArgb keeps the alpha. With the plain #RRGGBB form the transparent fill and border of the
    // input box would turn solid black.
    return QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 8px; padding: 4px; }")
        .arg(fill.name(QColor::HexArgb), look.onSurface.name(QColor::HexArgb),
             border.name(QColor::HexArgb));
}

// The avatar: a tinted circle with one letter.
class CommentAvatar : public QWidget
{
public:
    CommentAvatar(const QString &letter, const QColor &colour)
        : _letter(letter)
        , _colour(colour)
    {
        setFixedSize(24, 24);
        setObjectName(QStringLiteral("avatar"));
        // The letter is only painted, so the accessible name is what lets assistive tools read it.
        setAccessibleName(letter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_colour, 0.18));
        painter.drawEllipse(rect());
        QFont font = this->font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(_colour);
        painter.drawText(rect(), Qt::AlignCenter, _letter);
    }

private:
    QString _letter;
    QColor _colour;
};

} // namespace

DetailCommentsSection::DetailCommentsSection(RelationsStore &relations, NodePtr node,
                                             QWidget *parent)
    : QWidget(parent)
    , _relations(relations)
    , _node(std::move(node))
    , _input(new QPlainTextEdit)
    , _send(nullptr)
    , _column(new QVBoxLayout(this))
{
    const KitLook look = kit_look::current();
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(10);
    // This host stays for the section's whole life and only its contents are replaced, which keeps
    // the header above the input box through every rebuild.
    _headerHost = new QWidget;
    _column->addWidget(_headerHost);
    auto *inputCard = new QWidget;
    inputCard->setObjectName(QStringLiteral("commentInput"));
    inputCard->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the border and background do not spread to the
    // widgets inside the card.
    inputCard->setStyleSheet(
        QStringLiteral(
            "#commentInput { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(look.card.name(QColor::HexArgb), look.border().name(QColor::HexArgb)));
    auto *inputColumn = new QVBoxLayout(inputCard);
    inputColumn->setContentsMargins(10, 8, 10, 8);
    _input->setObjectName(QStringLiteral("commentField"));
    _input->setPlaceholderText(_t(QStringLiteral("detail_comments_write_comment")));
    // Tab moves on to the next widget instead of typing a tab character into the comment.
    _input->setTabChangesFocus(true);
    _input->setFrameShape(QFrame::NoFrame);
    _input->setFont(look.font(13, 400));
    _input->setStyleSheet(commentsFieldStyle(look, Qt::transparent, Qt::transparent));
    // Measured after the font is set, since the height is counted in its lines: between two and
    // three of them plus 12 px. A line spacing of 16 gives 44 to 60 px, and longer text scrolls.
    const int line = _input->fontMetrics().lineSpacing();
    _input->setMinimumHeight(2 * line + 12);
    _input->setMaximumHeight(3 * line + 12);
    inputColumn->addWidget(_input);
    _send = new UiCompactButton(_t(QStringLiteral("detail_comments_comment")), Icon::Send,
                                [this] { _sendComment(); });
    _send->setObjectName(QStringLiteral("sendComment"));
    inputColumn->addWidget(_send, 0, Qt::AlignRight);
    _column->addWidget(inputCard);
    _rebuild();
}

QString DetailCommentsSection::_t(const QString &key) const
{
    return kit_look::current().text(key);
}

void DetailCommentsSection::setNode(NodePtr node)
{
    // Ids are compared, not pointers, because a newer copy of the same record is another object. A
    // null on either side counts as another node, and testing for it first keeps the ids from
    // being read through null.
    const bool other = !_node || !node || _node->id != node->id;
    _node = std::move(node);
    if (other) {
        _input->clear();
        _editText.clear();
        _editingCommentId.reset();
    }
    refresh();
}

QString DetailCommentsSection::_formatCommentDate(const QDateTime &at,
                                                  const Translator &texts) const
{
    return detail_comments_model::stamp(at, DomainClock::now(), texts);
}

void DetailCommentsSection::refresh()
{
    if (!_node)
        return;
    const QList<NodeComment> comments = detail_comments_model::ordered(
        _relations.getCommentsForNode(_node->id), _relations.commentsNewestFirst());
    // Has to be put together exactly as _builtSignature is in _rebuild; a field added to only one
    // of them would make every refresh rebuild. With language code en, a light theme, no edit and
    // a first comment c1 it starts "en0|c1:". The comments go in as ordered, so flipping the order
    // changes the signature too.
    QString signature = kit_look::current().translator().languageCode() +
                        QString::number(int(kit_look::current().dark)) +
                        _editingCommentId.value_or(QString());
    for (const NodeComment &comment : comments)
        signature += QLatin1Char('|') + comment.id + QLatin1Char(':') + comment.content +
                     comment.updatedAt.toString(Qt::ISODateWithMs) +
                     comment.authorName.value_or(QString());
    if (signature != _builtSignature)
        _rebuild();
}

void DetailCommentsSection::_rebuild()
{
    // Saves what is typed in the open field before its card goes, so a change to some other
    // comment does not lose it. A caller that has set _editText itself must null _edit first, or
    // the old field's text overwrites it here.
    if (_edit)
        _editText = _edit->toPlainText();
    // The Edit, Cancel and Save buttons sit in this list and reach _rebuild from their own click.
    // Deleting the list outright would destroy a button that is still handling that click.
    if (_listHost)
        detail_list::retire(_listHost);
    // These point into the widgets just given up. They stay null when the build stops early or
    // makes no such widget, and the getters hand that null on.
    _listHost = nullptr;
    _edit = nullptr;
    _orderToggle = nullptr;
    for (QWidget *child : _headerHost->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        detail_list::retire(child);
    // A widget holds only one layout, so the old one has to go before the new header layout can be
    // installed. On the first build there is none, and deleting null does nothing.
    delete _headerHost->layout();
    if (!_node)
        return;
    const Translator texts = kit_look::current().translator();
    const KitLook look = kit_look::current();
    const bool newestFirst = _relations.commentsNewestFirst();
    _shown = detail_comments_model::ordered(_relations.getCommentsForNode(_node->id), newestFirst);
    // Taken from the same list the cards are built from, so refresh compares against what is on
    // screen.
    _builtSignature = texts.languageCode() + QString::number(int(look.dark)) +
                      _editingCommentId.value_or(QString());
    for (const NodeComment &comment : _shown)
        _builtSignature += QLatin1Char('|') + comment.id + QLatin1Char(':') + comment.content +
                           comment.updatedAt.toString(Qt::ISODateWithMs) +
                           comment.authorName.value_or(QString());

    auto *header = new QHBoxLayout(_headerHost);
    header->setContentsMargins(0, 0, 0, 0);
    _headerText = texts(QStringLiteral("detail_comments_comments"),
                        {{QStringLiteral("count"), QString::number(_shown.size())}});
    header->addWidget(new UiSectionHeader(_headerText, look.muted), 1);
    // A single comment reads the same in both orders, so there is nothing to flip.
    if (_shown.size() >= 2) {
        _orderToggle =
            new QPushButton(commentsIcon(newestFirst ? Icon::ArrowDown : Icon::ArrowUp, look.muted),
                            _t(newestFirst ? QStringLiteral("detail_comments_newest_first")
                                           : QStringLiteral("detail_comments_oldest_first")));
        _orderToggle->setObjectName(QStringLiteral("commentsOrder"));
        _orderToggle->setToolTip(_t(QStringLiteral("detail_comments_reverse")));
        _orderToggle->setFlat(true);
        _orderToggle->setCursor(Qt::PointingHandCursor);
        _orderToggle->setFont(look.font(11, 600));
        _orderToggle->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }")
                .arg(look.muted.name()));
        // The click only stores the opposite of the order this build was made with. The cards turn
        // round when refresh next runs and finds the ids in another order.
        connect(_orderToggle, &QPushButton::clicked, this,
                [this, newestFirst] { _relations.setCommentsNewestFirst(!newestFirst); });
        header->addWidget(_orderToggle);
    }

    _listHost = new QWidget;
    auto *list = new QVBoxLayout(_listHost);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    if (_shown.isEmpty()) {
        QFont font = look.font(13, 400);
        font.setItalic(true);
        auto *empty =
            kit_labels::plain(_t(QStringLiteral("detail_comments_comments_yet")), font, look.muted);
        empty->setObjectName(QStringLiteral("commentsEmpty"));
        list->addWidget(empty);
    }
    const QColor accent = kit_look::current().accent;
    const QColor primary = kit_look::current().primary;
    for (const NodeComment &comment : _shown) {
        // An empty optional equals no id, so without an edit under way every card takes its
        // reading form.
        const bool editing = _editingCommentId == comment.id;
        auto *card = new QWidget;
        // card() looks the widget up by this name, and the style selector below uses it to keep
        // the border off the card's children.
        card->setObjectName(QStringLiteral("comment_") + comment.id);
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#comment_%1 { background: %2; border: %3px solid %4;"
                                           " border-radius: 12px; }")
                                .arg(comment.id, look.card.name(QColor::HexArgb),
                                     editing ? QStringLiteral("2") : QStringLiteral("1"),
                                     (editing ? accent : look.border()).name(QColor::HexArgb)));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(8);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(
            new CommentAvatar(detail_comments_model::avatarLetter(comment, texts), accent), 0,
            Qt::AlignTop);
        auto *who = new QVBoxLayout;
        who->setSpacing(1);
        auto *name = kit_labels::plain(detail_comments_model::authorName(comment, texts),
                                       look.font(13, 700), look.onSurface);
        name->setObjectName(QStringLiteral("author"));
        who->addWidget(name);
        auto *when = new QHBoxLayout;
        when->setSpacing(6);
        // The creation time is shown even for an edited comment; that it changed is told only by
        // the mark beside it.
        auto *stamp = kit_labels::plain(_formatCommentDate(comment.createdAt, texts),
                                        look.font(11, 400), look.muted);
        stamp->setObjectName(QStringLiteral("stamp"));
        when->addWidget(stamp);
        if (detail_comments_model::isEdited(comment)) {
            QFont font = look.font(10, 400);
            font.setItalic(true);
            auto *edited =
                kit_labels::plain(_t(QStringLiteral("detail_comments_edited")), font, look.muted);
            edited->setObjectName(QStringLiteral("edited"));
            when->addWidget(edited);
        }
        when->addStretch(1);
        who->addLayout(when);
        top->addLayout(who, 1);
        // The card being edited has Cancel and Save at its foot instead of these two buttons.
        if (!editing) {
            const DetailGlyphButtonStyle small{QSize(26, 26), 16, 6};
            // The id is captured by value because comment refers into _shown, which the next build
            // replaces.
            auto *edit = new DetailGlyphButton(
                Icon::Edit, look.muted, _t(QStringLiteral("detail_comments_edit")),
                [this, id = comment.id] { startEdit(id); }, small);
            edit->setObjectName(QStringLiteral("detail_comments_edit"));
            top->addWidget(edit, 0, Qt::AlignTop);
            // Deleting only tells the store; the card itself goes with the next rebuild.
            auto *remove = new DetailGlyphButton(
                Icon::Delete, look.danger, _t(QStringLiteral("detail_comments_delete")),
                [this, id = comment.id] { _relations.deleteNodeComment(id); }, small);
            remove->setObjectName(QStringLiteral("detail_comments_delete"));
            top->addWidget(remove, 0, Qt::AlignTop);
        }
        column->addLayout(top);
        if (editing) {
            // Right after startEdit this is the stored content; on a later rebuild during the same
            // edit it is what had been typed so far.
            _edit = new QPlainTextEdit(_editText);
            _edit->setObjectName(QStringLiteral("editField"));
            _edit->setPlaceholderText(_t(QStringLiteral("detail_comments_edit_comment")));
            _edit->setTabChangesFocus(true);
            _edit->setFont(look.font(13, 400));
            _edit->setStyleSheet(commentsFieldStyle(look, look.scaffold, look.border()));
            // Two to four lines plus 14 px: a line spacing of 16 gives 46 to 78 px.
            const int line = _edit->fontMetrics().lineSpacing();
            _edit->setMinimumHeight(2 * line + 14);
            _edit->setMaximumHeight(4 * line + 14);
            column->addWidget(_edit);
            auto *actions = new QHBoxLayout;
            actions->addStretch(1);
            auto *cancel = new QPushButton(_t(QStringLiteral("cancel")));
            cancel->setObjectName(QStringLiteral("cancelEdit"));
            cancel->setFlat(true);
            cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none;"
                                                 " padding: 6px 10px; }")
                                      .arg(look.muted.name()));
            connect(cancel, &QPushButton::clicked, this, &DetailCommentsSection::_cancelEdit);
            actions->addWidget(cancel);
            auto *save = new QPushButton(_t(QStringLiteral("save")));
            save->setObjectName(QStringLiteral("saveEdit"));
            save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white;"
                                               " border: none; border-radius: 8px;"
                                               " padding: 6px 14px; font-weight: 600; }")
                                    .arg(primary.name()));
            connect(save, &QPushButton::clicked, this, &DetailCommentsSection::_saveEdit);
            actions->addWidget(save);
            column->addLayout(actions);
        } else {
            auto *content = kit_labels::plain(comment.content, look.font(13, 400), look.onSurface);
            content->setObjectName(QStringLiteral("content"));
            content->setWordWrap(true);
            content->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
            column->addWidget(content);
        }
        list->addWidget(card);
    }
    // Appended last, so a new list lands below the header and the input card, which keep their
    // places in the column.
    _column->addWidget(_listHost);
    // The field is new after each build and has neither focus nor a cursor position of its own, so
    // both are set here, with the cursor behind the last character.
    if (_edit) {
        _edit->setFocus();
        _edit->moveCursor(QTextCursor::End);
    }
}

QWidget *DetailCommentsSection::card(const QString &commentId) const
{
    // Null when no list is built or no shown comment has this id.
    return _listHost ? _listHost->findChild<QWidget *>(QStringLiteral("comment_") + commentId)
                     : nullptr;
}

void DetailCommentsSection::_sendComment()
{
    const std::optional<QString> text = detail_comments_model::storedText(_input->toPlainText());
    // Blank text or a missing node sends nothing, and the input keeps what was typed.
    if (!text || !_node)
        return;
    _relations.addNodeComment(*text, _node->id);
    _input->clear();
}

void DetailCommentsSection::startEdit(const QString &commentId)
{
    // Only comments on screen can be edited. An unknown id changes nothing, and an edit already
    // under way goes on.
    for (const NodeComment &comment : _shown)
        if (comment.id == commentId) {
            _editingCommentId = commentId;
            _editText = comment.content;
            // When the edit moves from one comment to another, the old field is still open. Left
            // set, _rebuild would copy its text over the content just stored in _editText, and the
            // second comment would open with the first one's text.
            _edit = nullptr;
            _rebuild();
            // _rebuild has assigned a new list to _shown, so the loop's iterators and comment are
            // no longer valid and the loop must not go on.
            return;
        }
}

void DetailCommentsSection::_saveEdit()
{
    if (!_edit || !_editingCommentId)
        return;
    const std::optional<QString> text = detail_comments_model::storedText(_edit->toPlainText());
    // Saving a blank text does nothing: the field stays open and the stored comment is kept.
    if (!text)
        return;
    // The id is copied before the reset empties the optional. The edit state is cleared before the
    // store is called, so a refresh during the update would already build the card in its reading
    // form.
    const QString id = *_editingCommentId;
    _editingCommentId.reset();
    _editText.clear();
    _edit = nullptr;
    _relations.updateNodeComment(id, *text);
    // Needed even when the update leaves the comment as it was, since the card still has to leave
    // its editing form.
    _rebuild();
}

void DetailCommentsSection::_cancelEdit()
{
    _editingCommentId.reset();
    _editText.clear();
    // With _edit null, _rebuild does not read the field again, and the typed text is dropped.
    _edit = nullptr;
    _rebuild();
}
