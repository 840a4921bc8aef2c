/*
 * Shows the mails as a painted list under a mailbox choice and a search field. setInputs is the
 * way in: it restyles when the look changed, refills the mailbox choice when that changed, then
 * hands the mails to the EmailInboxRows model, which the row delegate reads directly. User actions
 * leave through the callbacks in _inputs, and tapping an unread mail also marks it in the
 * MailStore. Nothing is filtered here, so a new search text or account alters the list only with
 * the next setInputs. View rows index both _inputs.messages and the model's own copy, so the two
 * must be replaced together.
 */
#include "mail/inbox/email_inbox_list_pane.h"

#include "accounts/mail_store.h"
#include "icons/icon_painter.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/mail_labels.h"
#include "theme/color_utils.h"
#include "time/date_utils.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The inbox's own colour: the theme's primary, a slate tone under the monochrome preset.
QColor inboxPrimary(const KitLook &look)
{
    if (look.grayscale)
        return look.dark ? QColor(0xFF94A3B8) : QColor(0xFF475569);
    return look.accent;
}

// A circle 8 px wide with a 2 px margin all round, used as the mailbox's icon in the drop-down.
QPixmap inboxDot(const QColor &colour)
{
    QPixmap dot(12, 12);
    // A new pixmap holds undefined pixels, so it is cleared before the circle is drawn.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    return dot;
}

// A rounded chip with a text, optionally led by an icon; returns its width.
qreal inboxChip(QPainter &painter, QPointF at, const QString &text, const QColor &colour,
                const QFont &font, Icon icon, qreal maxWidth)
{
    const QFontMetricsF metrics(font);
    const qreal iconPx = icon == Icon::None ? 0 : 11;
    const qreal gap = icon == Icon::None ? 0 : 4;
    // The 12 is 6 px of padding on both sides. With an icon and a maxWidth of 100 the text gets at
    // most 100 - 12 - 11 - 4 = 73 px, and the box adds the same 27 back, so it ends at 100. A
    // shorter text gives a narrower chip.
    const qreal textWidth = std::min(metrics.horizontalAdvance(text), maxWidth - 12 - iconPx - gap);
    const QRectF box(at, QSizeF(textWidth + 12 + iconPx + gap, 18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(colour, 0.14));
    painter.drawRoundedRect(box, 6, 6);
    qreal x = box.left() + 6;
    if (icon != Icon::None) {
        icon_painter::paint(painter, icon, QRectF(x, box.center().y() - iconPx / 2, iconPx, iconPx),
                            colour);
        x += iconPx + gap;
    }
    painter.setFont(font);
    painter.setPen(colour);
    // The extra pixel, used for both the rectangle and the eliding, keeps a text that just fits
    // from being cut by rounding.
    painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, textWidth + 1));
    return box.width();
}

} // namespace

// The rows' data: the shown mails and what their painting needs.
class EmailInboxRows : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The delegate reads these fields straight from the model instead of asking data() for them.
    // They are replaced together in show(), so that rows, selection and look belong to the same
    // state.
    QList<EmailMessage> messages;
    std::optional<QString> selectedId;
    KitLook look;
    Translator texts = Translator::german();

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: rows have no children, so a valid parent reports none.
        return parent.isValid() ? 0 : int(messages.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= messages.size())
            return {};
        const EmailMessage &message = messages.at(index.row());
        if (role == Qt::DisplayRole)
            return message.senderName + QStringLiteral(": ") + message.subject;
        // The mark a mail that could not be read carries is said as well as drawn.
        const QString mark =
            message.decodeFailed ? texts(QStringLiteral("email_inbox_decode_failed")) : QString();
        if (role == Qt::AccessibleTextRole)
            return message.senderName + QStringLiteral(": ") + message.subject +
                   (mark.isEmpty() ? QString() : QStringLiteral(" (") + mark + u')');
        // Only a mail that failed to decode has a tooltip; other rows fall through to the empty
        // value.
        if (role == Qt::ToolTipRole && !mark.isEmpty())
            return mark;
        return {};
    }

    // Same mails in the same order repaint in place, so the list keeps its scroll position.
    void show(const QList<EmailMessage> &shown, const std::optional<QString> &selected,
              const KitLook &shownLook)
    {
        // Only the ids and their order are compared. A mail that was just read or starred
        // therefore counts as the same row and is repainted through dataChanged, while one added,
        // removed or moved mail leads to a full reset.
        bool sameRows = shown.size() == messages.size();
        for (qsizetype i = 0; sameRows && i < shown.size(); ++i)
            sameRows = shown[i].id == messages[i].id;
        // The reset has to be announced before the list is replaced, since views may still hold
        // indexes into the old rows.
        if (!sameRows)
            beginResetModel();
        messages = shown;
        selectedId = selected;
        look = shownLook;
        texts = shownLook.translator();
        // The last row is size - 1, so an empty list, which has no valid index to name, sends no
        // signal.
        if (!sameRows)
            endResetModel();
        else if (!messages.isEmpty())
            emit dataChanged(index(0), index(int(messages.size()) - 1));
    }
};

namespace {

// Paints a whole mail row by hand in four lines, at fixed offsets from the top of the row. A
// change to these offsets has to fit EmailInboxListPane::rowHeight, because the height does not
// follow the content.
class EmailInboxRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The same height for each row is what allows the list to use uniform item sizes.
        return QSize(option.rect.width(), EmailInboxListPane::rowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The cast is unchecked and holds only while the view's model is an EmailInboxRows itself;
        // a proxy model in between would break it.
        const auto *rows = static_cast<const EmailInboxRows *>(index.model());
        const EmailMessage &message = rows->messages.at(index.row());
        const KitLook &look = rows->look;
        const QColor primary = inboxPrimary(look);
        const QRectF row = option.rect;
        // Without a selection the optional is empty and equals no id, so no row is highlighted.
        const bool selected = rows->selectedId == message.id;
        // The view uses one painter for its rows, so pen, brush, font and render hint are put back
        // at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Selection comes before hover, so a selected row under the mouse keeps its selected tint.
        if (selected) {
            painter->fillRect(row, kit_look::withAlpha(primary, look.dark ? 0.16 : 0.09));
            painter->fillRect(QRectF(row.left(), row.top(), 3, row.height()), primary);
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(row, kit_look::withAlpha(look.onSurface, 0.04));
        }
        painter->fillRect(QRectF(row.left(), row.bottom(), row.width(), 1), look.divider);

        const qreal left = row.left() + 14;
        const qreal right = row.right() - 12;
        const qreal top = row.top() + 9;
        const QColor strong = look.onSurface;

        // Line 1: unread dot, sender, time.
        if (!message.isRead) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(primary);
            painter->drawEllipse(QPointF(left + 3, top + 9), 3.5, 3.5);
        }
        const QFont timeFont = look.font(11, 500);
        const QString time =
            date_utils::formatEmailDate(message.receivedAt, rows->texts.isGerman());
        // The time is measured first because the sender gets whatever width it leaves.
        const qreal timeWidth = QFontMetricsF(timeFont).horizontalAdvance(time);
        painter->setFont(timeFont);
        painter->setPen(look.muted);
        painter->drawText(QRectF(right - timeWidth, top, timeWidth + 1, 18),
                          Qt::AlignRight | Qt::AlignVCenter, time);
        // The 12 px are kept for the unread dot even on read mails, so the texts of all rows start
        // at the same edge.
        const qreal textLeft = left + 12;
        const QFont senderFont = look.font(13, message.isRead ? 500 : 700);
        // In a row from 0 to 340 the right edge is 328 and the text starts at 26; a time 40 px
        // wide leaves 328 - 40 - 8 - 26 = 254 for the sender. The lower bound of 0 keeps a very
        // narrow row from giving a negative width.
        const qreal senderWidth = std::max<qreal>(0, right - timeWidth - 8 - textLeft);
        painter->setFont(senderFont);
        painter->setPen(strong);
        painter->drawText(
            QRectF(textLeft, top, senderWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(senderFont).elidedText(message.senderName, Qt::ElideRight, senderWidth));

        // Line 2: subject; line 3: snippet.
        const qreal textWidth = std::max<qreal>(0, right - textLeft);
        const QFont subjectFont = look.font(12.5, message.isRead ? 500 : 700);
        painter->setFont(subjectFont);
        painter->setPen(strong);
        painter->drawText(
            QRectF(textLeft, top + 19, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(subjectFont).elidedText(message.subject, Qt::ElideRight, textWidth));
        const QFont snippetFont = look.font(12, 400);
        painter->setFont(snippetFont);
        painter->setPen(look.muted);
        // Line breaks and runs of spaces become single spaces, so the snippet stays on its one
        // line.
        const QString snippet = message.snippet.simplified();
        painter->drawText(
            QRectF(textLeft, top + 37, textWidth, 17), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(snippetFont).elidedText(snippet, Qt::ElideRight, textWidth));

        // Line 4: account chip, on-board chip, attachment and star.
        const QFont chipFont = look.font(10.5, 600);
        // The marks are laid out from the right edge inwards, and each one moves this position by
        // its 15 px and a 6 px gap. With right at 328 a star covers 313 to 328 and the paper clip
        // 292 to 307, leaving 286; without a star the clip takes the edge.
        qreal markX = right;
        const qreal chipTop = top + 57;
        if (message.isStarred) {
            icon_painter::paint(*painter, Icon::Star, QRectF(markX - 15, chipTop + 1.5, 15, 15),
                                look.warning);
            markX -= 21;
        }
        if (message.hasAttachments) {
            icon_painter::paint(*painter, Icon::PaperClip,
                                QRectF(markX - 15, chipTop + 1.5, 15, 15), look.muted);
            markX -= 21;
        }
        const QColor accountColour =
            QColor::fromRgba(color_utils::hexToAccentColor(message.accountColor));
        qreal x = textLeft;
        // The account chip may use 55% of the space before the marks, so the other chips keep some
        // room. From 26 to 286 that is 143 px, which puts the next chip at 175 at the latest.
        x += inboxChip(*painter, QPointF(x, chipTop), message.accountName, accountColour, chipFont,
                       Icon::None, std::max<qreal>(40, (markX - textLeft) * 0.55)) +
             6;
        if (message.decodeFailed) {
            x += inboxChip(*painter, QPointF(x, chipTop),
                           rows->texts(QStringLiteral("email_inbox_decode_failed")), look.danger,
                           chipFont, Icon::Warning, std::max<qreal>(40, markX - x - 6)) +
                 6;
        }
        // Last in the line, so its width is not needed. It starts after the failure chip if there
        // is one, otherwise right after the account chip.
        if (message.relatedNodeId) {
            inboxChip(*painter, QPointF(x, chipTop),
                      rows->texts(QStringLiteral("email_inbox_list_canvas")), look.success,
                      chipFont, Icon::Check, std::max<qreal>(40, markX - x - 6));
        }
        painter->restore();
    }
};

} // namespace

// Builds the widgets and connects them, but leaves the model and the mailbox choice empty even
// though inputs are passed in; they are filled by the first setInputs.
EmailInboxListPane::EmailInboxListPane(MailStore &mail, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _mail(mail)
    , _inputs(std::move(inputs))
    , _mailboxes(new QComboBox)
    , _search(new QLineEdit)
    , _searchIcon(new IconView(Icon::Search, 16))
    , _stack(new QStackedWidget)
    , _list(new QListView)
    , _rows(new EmailInboxRows(this))
    , _empty(new QWidget)
    , _emptyIcon(new IconView(Icon::Mail, 40))
    , _emptyText(mail_labels::plain("inboxEmptyText"))
{
    setObjectName(QStringLiteral("emailInboxListPane"));
    setFixedWidth(paneWidth);
    _mailboxes->setObjectName(QStringLiteral("inboxMailboxChoice"));
    _search->setObjectName(QStringLiteral("inboxSearch"));
    _list->setObjectName(QStringLiteral("inboxList"));
    _empty->setObjectName(QStringLiteral("inboxEmpty"));
    _emptyText->setAlignment(Qt::AlignCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    auto *choiceRow = new QHBoxLayout;
    choiceRow->setContentsMargins(12, 0, 12, 0);
    choiceRow->addWidget(_mailboxes);
    column->addLayout(choiceRow);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 4);
    _search->setFixedHeight(34);
    _search->setClearButtonEnabled(true);
    // Typed text starts after 26 px, clear of the search icon, which covers 9 to 25.
    _search->setTextMargins(26, 0, 0, 0);
    searchRow->addWidget(_search);
    column->addLayout(searchRow);
    // The icon becomes a child of the field before it is moved, as its position counts from the
    // field's corner. It is not in a layout, so the fixed height of 34 is what keeps it centred.
    _searchIcon->setParent(_search);
    _searchIcon->move(9, (34 - 16) / 2);

    _list->setModel(_rows);
    _list->setItemDelegate(new EmailInboxRowDelegate(_list));
    // The view then measures one row and applies that size to the others, which keeps long lists
    // quick but requires sizeHint to stay the same for all rows.
    _list->setUniformItemSizes(true);
    _list->setMouseTracking(true);
    _list->setFrameShape(QFrame::NoFrame);
    // The highlight comes from the selectedId passed to setInputs, so the view keeps no second
    // selection that could disagree with it.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->viewport()->setAutoFillBackground(false);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _stack->addWidget(_list);
    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(8);
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    _stack->addWidget(_empty);
    column->addWidget(_stack, 1);

    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (_inputs.onSearchChanged)
            _inputs.onSearchChanged(text);
    });
    // This signal comes from a user's pick and not from setCurrentIndex, so setInputs cannot
    // trigger it. The index is valid for _choices because the entries are added in that order.
    connect(_mailboxes, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= _choices.size() || !_inputs.onAccountChanged)
            return;
        _inputs.onAccountChanged(_choices.at(index).accountId);
    });
    connect(_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { _tap(index.row()); });
    connect(_list, &QListView::activated, this,
            [this](const QModelIndex &index) { _tap(index.row()); });
    _restyle();
}

EmailInboxListPane::~EmailInboxListPane() = default;

void EmailInboxListPane::_tap(int row)
{
    // An invalid index arrives as row -1 and is dropped.
    if (row < 0 || row >= _inputs.messages.size())
        return;
    // A copy, because onSelect may lead to a new setInputs that replaces the list while this mail
    // is still needed. Its isRead also stays as it was at the tap.
    const EmailMessage message = _inputs.messages.at(row);
    if (_inputs.onSelect)
        _inputs.onSelect(message.id);
    // Opening a mail reads it; it never makes a read mail unread.
    if (!message.isRead)
        _mail.toggleEmailRead(message.id);
}

// The order matters: the look is settled first, since the mailbox labels are cut to fit the font
// that _restyle sets, and the choices come before the search for the current one.
void EmailInboxListPane::setInputs(const Inputs &inputs)
{
    _inputs = inputs;
    const KitLook look = kit_look::current();
    const Translator texts = look.translator();
    if (look != _look) {
        _look = look;
        _restyle();
    }

    const QList<email_inbox::MailboxChoice> choices =
        email_inbox::mailboxChoices(_mail.mailboxAccounts(), texts);
    // Compares everything an entry shows or reports, so a renamed or recoloured mailbox also
    // causes a refill, while an unchanged list leaves the drop-down alone.
    const auto sameChoices = [&] {
        if (choices.size() != _choices.size())
            return false;
        for (qsizetype i = 0; i < choices.size(); ++i) {
            if (choices[i].accountId != _choices[i].accountId ||
                choices[i].label != _choices[i].label || choices[i].colour != _choices[i].colour)
                return false;
        }
        return true;
    };
    if (!sameChoices()) {
        _choices = choices;
        // Clearing and adding move the current index, and the blocker keeps those steps from
        // reaching listeners as changes.
        const QSignalBlocker quiet(_mailboxes);
        _mailboxes->clear();
        const QFontMetrics metrics(_mailboxes->font());
        for (const email_inbox::MailboxChoice &choice : choices) {
            // The label is cut to the pane's width less 90 px; the full text stays available as
            // the entry's tooltip.
            const QString label = metrics.elidedText(choice.label, Qt::ElideRight, paneWidth - 90);
            if (choice.colour)
                _mailboxes->addItem(QIcon(inboxDot(QColor::fromRgba(*choice.colour))), label);
            else
                _mailboxes->addItem(label);
            _mailboxes->setItemData(_mailboxes->count() - 1, choice.label, Qt::ToolTipRole);
        }
    }
    _mailboxes->setVisible(!_choices.isEmpty());
    // An account that matches no entry leaves the first one selected.
    int current = 0;
    for (qsizetype i = 0; i < _choices.size(); ++i) {
        // An unset and an empty account id both mean all mailboxes, which is the entry without an
        // accountId.
        const bool all = !inputs.selectedAccountId || inputs.selectedAccountId->isEmpty();
        if (all ? !_choices[i].accountId : _choices[i].accountId == inputs.selectedAccountId)
            current = int(i);
    }
    // A refill leaves the first entry current, so the selected account is restored afterwards,
    // again without signals.
    if (!_choices.isEmpty() && _mailboxes->currentIndex() != current) {
        const QSignalBlocker quiet(_mailboxes);
        _mailboxes->setCurrentIndex(current);
    }

    _emptyText->setText(texts(QStringLiteral("email_inbox_list_emails_found")));
    _search->setPlaceholderText(texts(QStringLiteral("email_inbox_list_search_emails")));
    _rows->show(inputs.messages, inputs.selectedId, _look);
    _stack->setCurrentWidget(inputs.messages.isEmpty() ? _empty : static_cast<QWidget *>(_list));
}

// The rectangle is in the coordinates of the list's viewport, not of the pane; a row outside the
// model gives an empty one.
QRect EmailInboxListPane::rowRect(int row) const
{
    return _list->visualRect(_rows->index(row));
}

// Takes everything from _look, so a new look has to be stored there before the call.
void EmailInboxListPane::_restyle()
{
    const KitLook &look = _look;
    const QColor field = look.dark ? kit_look::withAlpha(look.onSurface, 0.06)
                                   : kit_look::withAlpha(look.onSurface, 0.04);
    // The background and border are written with their alpha because they may be translucent; a
    // plain name() would drop it and make the faint field tint solid.
    const QString style =
        QStringLiteral("QLineEdit, QComboBox { background: %1; color: %2; border: 1px solid "
                       "%3; border-radius: 10px; padding: 0 8px; }")
            .arg(field.name(QColor::HexArgb), look.onSurface.name(),
                 look.border().name(QColor::HexArgb));
    _search->setStyleSheet(style);
    _mailboxes->setStyleSheet(style + QStringLiteral(" QComboBox { min-height: 30px; }"));
    _search->setFont(look.font(13, 500));
    _mailboxes->setFont(look.font(13, 500));
    _searchIcon->setColor(look.muted);
    _emptyIcon->setColor(kit_look::withAlpha(look.muted, 0.7));
    _emptyText->setFont(look.font(13, 500));
    mail_labels::setColour(_emptyText, look.muted);
    // This only schedules a repaint. The rows draw with the model's own copy of the look, which
    // setInputs passes on before control returns to the event loop.
    _list->viewport()->update();
}
