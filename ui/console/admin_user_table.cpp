/*
 * Turns a list of accounts, a search text and a set of selected ids into painted, clickable rows.
 * setInputs stores what the console hands in, and _derive works out from it the visible positions,
 * the selected accounts and the header box's state. Those positions index into _inputs.users, so
 * they hold only until that list is replaced. Painting and hit testing take their cells from
 * columns and their buttons from actionBoxes. A click, key or edit changes no selection or query
 * here: it calls a callback in _inputs, and the table follows when setInputs is called again.
 */
#include "console/admin_user_table.h"

#include "console/admin_console_look.h"
#include "console/admin_table_paint.h"
#include "icons/icon_cache.h"
#include "statistics/stat_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace table = admin_user_table;

QList<AdminUserRow::Action> AdminUserRow::actions() const
{
    // The order here is the order of the buttons on screen. An unconfirmed account of someone else
    // gets Mail, Resend, Delete; the administrator's own confirmed account gets Mail alone, so it
    // offers no way to delete itself.
    QList<Action> shown{Action::Mail};
    if (!user.emailConfirmed)
        shown.append(Action::Resend);
    if (!isSelf)
        shown.append(Action::Delete);
    return shown;
}

namespace {

QList<AdminTableColumn> userColumns()
{
    using Column = AdminTableColumn;
    // Painting, clicks and tooltips address these columns by position: the first is the box, 1 to
    // 5 are the texts and the last holds the actions. Inserting or moving one means changing those
    // indices too.
    return {Column::fixed(AdminUserTable::checkWidth),
            Column::flexible(3, QStringLiteral("admin_user_name_email")),
            Column::flexible(2, QStringLiteral("admin_user_email_status")),
            Column::flexible(2, QStringLiteral("admin_user_created")),
            Column::flexible(2, QStringLiteral("admin_user_last_active")),
            Column::flexible(2, QStringLiteral("admin_user_items")),
            Column::fixed(AdminUserTable::actionsWidth, QStringLiteral("admin_user_actions"),
                          Qt::AlignRight)};
}

} // namespace

AdminUserTable::AdminUserTable(Inputs inputs, QWidget *parent)
    : AdminTable(QStringLiteral("adminUserRows"), userColumns(), rowHeight,
                 QStringLiteral("admin_no_users_found"), parent)
    , _title(new StatText({}, {.size = 15, .weight = 700, .color = QColor()}))
    , _count(new QLabel)
    , _clear(new QPushButton)
    , _mail(new QPushButton)
    , _search(new QLineEdit)
{
    setObjectName(QStringLiteral("adminUserTable"));
    _count->setObjectName(QStringLiteral("adminUserCount"));
    _count->setTextFormat(Qt::PlainText);
    _count->setAlignment(Qt::AlignCenter);
    _count->setFixedHeight(20);
    _clear->setObjectName(QStringLiteral("adminMailClear"));
    _clear->setCursor(Qt::PointingHandCursor);
    _clear->setFlat(true);
    _mail->setObjectName(QStringLiteral("adminMailSelected"));
    _mail->setCursor(Qt::PointingHandCursor);
    _mail->setFixedHeight(36);
    _search->setObjectName(QStringLiteral("adminUserSearch"));
    _search->setFixedSize(240, 36);
    _search->setClearButtonEnabled(true);
    _searchIcon = _search->addAction(QIcon(), QLineEdit::LeadingPosition);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(rowInset + 2, 14, rowInset, 14);
    bar->setSpacing(10);
    bar->addWidget(_title);
    bar->addWidget(_count, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(_clear);
    bar->addWidget(_mail);
    bar->addWidget(_search);
    _setBar(bar);

    // The three handlers look up their callback in _inputs when they fire, so later inputs bring
    // new callbacks without reconnecting. An unset callback makes the control do nothing.
    connect(_clear, &QPushButton::clicked, this, [this] {
        if (_inputs.onSelectionChanged)
            _inputs.onSelectionChanged({});
    });
    connect(_mail, &QPushButton::clicked, this, [this] {
        if (_inputs.onMail)
            _inputs.onMail(_selected);
    });
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (_inputs.onQueryChanged)
            _inputs.onQueryChanged(text);
    });
    // setInputs returns early when the inputs equal the default ones, for instance an empty list
    // with no query, so the count and the mail button's text are filled by the explicit _derive
    // below.
    setInputs(std::move(inputs));
    _texts();
    _derive();
}

void AdminUserTable::setInputs(Inputs inputs)
{
    // isSharedWith compares storage, not contents, which stays cheap for long lists. Since _inputs
    // keeps its own reference, a caller that edits its list detaches to new storage and is
    // noticed. An equal list in separate storage counts as changed and only costs a rebuild.
    const bool sameUsers = inputs.users.isSharedWith(_inputs.users) &&
                           inputs.users.size() == _inputs.users.size() &&
                           _haystacks.size() == inputs.users.size();
    // A rebuild of the console that changed nothing here paints nothing.
    const bool unchanged = sameUsers && inputs.query == _inputs.query &&
                           inputs.currentEmail == _inputs.currentEmail &&
                           inputs.selectedIds == _inputs.selectedIds;
    // Stored before the early return, so that new callbacks take effect even when nothing visible
    // changed.
    _inputs = std::move(inputs);
    if (unchanged)
        return;
    if (!sameUsers) {
        _haystacks.clear();
        _haystacks.reserve(_inputs.users.size());
        // as_const matters: iterating the non-const list would detach it from the caller's
        // storage, and the sharing test above would then fail on the next call with the same list.
        for (const AdminUser &user : std::as_const(_inputs.users))
            _haystacks.append(table::haystack(user));
    }
    // The field shows the console's search; typing already matches it.
    if (_search->text() != _inputs.query) {
        // setText emits textChanged, which would send the console's own query back to it through
        // onQueryChanged.
        const QSignalBlocker quiet(_search);
        _search->setText(_inputs.query);
    }
    _derive();
}

void AdminUserTable::_derive()
{
    _visible = table::visibleRows(_haystacks, table::normalisedQuery(_inputs.query));
    // Taken from all accounts, not just the visible ones, so the mail button can count more than
    // the table shows. Selected ids without an account in the list drop out.
    _selected = table::selectedUsers(_inputs.users, _inputs.selectedIds);
    _tick = table::tickOf(_inputs.users, _visible, _inputs.selectedIds);
    _count->setText(QString::number(_visible.size()));
    _clear->setVisible(!_selected.isEmpty());
    _mail->setVisible(!_selected.isEmpty());
    _mail->setText(look().text(QStringLiteral("admin_mail_write_selected"),
                               {{QStringLiteral("count"), _selected.size()}}));
    _rowsChanged();
}

QList<AdminUser> AdminUserTable::visibleUsers() const
{
    QList<AdminUser> users;
    users.reserve(_visible.size());
    for (qsizetype row : _visible)
        users.append(_inputs.users.at(row));
    return users;
}

// Maps a visible position to its account: with _visible {2, 5}, index 1 is users.at(5). The index
// must be in range, as at() does not tolerate others. The callbacks capture the account or its id
// by value, so they still mean the same account after the inputs change, but they hold this and
// must not outlive the table.
AdminUserRow AdminUserTable::row(qsizetype visibleIndex) const
{
    const AdminUser &user = _inputs.users.at(_visible.at(visibleIndex));
    AdminUserRow row;
    row.user = user;
    row.isSelf = table::isSelf(user.email, _inputs.currentEmail);
    row.selected = _inputs.selectedIds.contains(user.id);
    row.onToggleSelected = [this, id = user.id] { _toggle(id); };
    row.onMail = [this, user] {
        if (_inputs.onMail)
            _inputs.onMail({user});
    };
    row.onResend = [this, user] {
        if (_inputs.onResend)
            _inputs.onResend(user);
    };
    row.onDelete = [this, user] {
        if (_inputs.onDelete)
            _inputs.onDelete(user);
    };
    row.onOpen = [this, user] {
        if (_inputs.onOpenDetail)
            _inputs.onOpenDetail(user);
    };
    return row;
}

void AdminUserTable::_selectAll()
{
    // With no visible account the selection could not change, so none is announced.
    if (_visible.isEmpty() || !_inputs.onSelectionChanged)
        return;
    _inputs.onSelectionChanged(table::selectAll(_inputs.users, _visible, _inputs.selectedIds));
}

void AdminUserTable::_toggle(const QString &id) const
{
    // Works from the selection held at the time of the call, not from when the row was bound. The
    // tick changes only once the new set comes back through setInputs.
    if (_inputs.onSelectionChanged)
        _inputs.onSelectionChanged(table::toggled(_inputs.selectedIds, id));
}

void AdminUserTable::_activateRow(qsizetype visibleIndex, bool toggle)
{
    // Guards row(), which needs a valid index; a position such as -1 is ignored.
    if (visibleIndex < 0 || visibleIndex >= _visible.size())
        return;
    const AdminUserRow bound = row(visibleIndex);
    if (toggle)
        bound.onToggleSelected();
    else
        bound.onOpen();
}

bool AdminUserTable::_rowKey(int key, qsizetype index)
{
    switch (key) {
    case Qt::Key_Space:
        _activateRow(index, true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _activateRow(index, false);
        return true;
    default:
        return false;
    }
}

QList<QRectF> AdminUserTable::columns(qreal width)
{
    static const QList<AdminTableColumn> list = userColumns();
    return AdminTable::columns(list, width);
}

// Lays the buttons out from the right edge, so the last one stays flush right however many there
// are; prepend restores the order of actions(). With the edge at R, three buttons span R-110 to
// R-76, R-72 to R-38 and R-34 to R. Each starts (62 - 34) / 2 = 14 below the row's top, which
// counts as 0.
QList<QRectF> AdminUserTable::actionBoxes(const AdminUserRow &row, qreal width)
{
    const QRectF actions = columns(width).last();
    const QList<AdminUserRow::Action> shown = row.actions();
    QList<QRectF> boxes;
    qreal right = actions.right();
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        boxes.prepend(
            QRectF(right - actionSize, (rowHeight - actionSize) / 2.0, actionSize, actionSize));
        right -= actionSize + 4;
    }
    return boxes;
}

std::optional<AdminUserRow::Action> AdminUserTable::actionAt(const AdminUserRow &row,
                                                             const QPointF &inRow, qreal width)
{
    const QList<AdminUserRow::Action> shown = row.actions();
    const QList<QRectF> boxes = actionBoxes(row, width);
    // boxes and shown have the same length and order, so one index serves both. A point in the 4
    // pixel gap between two buttons finds no action.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i).contains(inRow))
            return shown.at(i);
    }
    return std::nullopt;
}

QRect AdminUserTable::headerBoxRect() const
{
    const QRectF box = columns(rowsView()->width()).first();
    // An 18 pixel box centred in the first column and the header's height, the size and column
    // _paintRow uses, so it lines up with the boxes below.
    return QRectF(box.center().x() - 9, headerHeight / 2.0 - 9, 18, 18).toAlignedRect();
}

QRect AdminUserTable::actionRect(qsizetype visibleIndex, AdminUserRow::Action action) const
{
    const AdminUserRow bound = row(visibleIndex);
    const qsizetype at = bound.actions().indexOf(action);
    // The row may not show the action, such as Delete on the own row; the rectangle is then empty.
    if (at < 0)
        return {};
    return actionBoxes(bound, rowsView()->width())
        .at(at)
        .translated(0, rowRect(visibleIndex).top())
        .toAlignedRect();
}

void AdminUserTable::_headerClicked(const QPoint &point)
{
    // Accepts clicks up to 8 pixels outside the painted box, which makes a small target easier to
    // hit.
    if (headerBoxRect().adjusted(-8, -8, 8, 8).contains(point))
        _selectAll();
}

void AdminUserTable::_rowClicked(qsizetype index, const QPoint &point)
{
    const qreal width = rowsView()->width();
    const AdminUserRow bound = row(index);
    const QPointF inRow(point.x(), point.y() - rowRect(index).top());
    // The whole first cell toggles, not just the painted box, so a near miss does not open the
    // account.
    if (columns(width).first().contains(inRow)) {
        bound.onToggleSelected();
        return;
    }
    if (const std::optional<AdminUserRow::Action> action = actionAt(bound, inRow, width)) {
        switch (*action) {
        case AdminUserRow::Action::Mail:
            bound.onMail();
            break;
        case AdminUserRow::Action::Resend:
            bound.onResend();
            break;
        case AdminUserRow::Action::Delete:
            bound.onDelete();
            break;
        }
        return;
    }
    // Reached when no button was hit: the gaps and empty space of the actions column do nothing,
    // so a click just beside Delete does not open the account.
    if (columns(width).last().contains(inRow))
        return;
    bound.onOpen();
}

QString AdminUserTable::_tipAt(qsizetype index, const QPoint &point) const
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    const qreal width = rowsView()->width();
    const AdminUserRow bound = row(index);
    const QPointF inRow(point.x(), point.y() - rowRect(index).top());
    const QList<QRectF> cells = columns(width);
    // Buttons are asked first; the cell tests below only see points outside them.
    if (const std::optional<AdminUserRow::Action> action = actionAt(bound, inRow, width)) {
        switch (*action) {
        case AdminUserRow::Action::Mail:
            return kit.text(QStringLiteral("admin_mail_write"));
        case AdminUserRow::Action::Resend:
            return kit.text(QStringLiteral("admin_resend_confirmation"));
        case AdminUserRow::Action::Delete:
            return kit.text(QStringLiteral("admin_delete_user"));
        }
    }
    // The cell paints lastActiveAt, while its tooltip gives lastSignInAt, a separate instant.
    if (cells.at(4).contains(inRow))
        return kit.text(
            QStringLiteral("admin_last_sign_in_tooltip"),
            {{QStringLiteral("date"), AdminUserRow::stamp(bound.user.lastSignInAt, texts)}});
    if (cells.at(5).contains(inRow))
        return kit.text(QStringLiteral("admin_user_items_tooltip"),
                        {{QStringLiteral("count"), bound.user.nodesChanged24h}});
    return {};
}

void AdminUserTable::lookChanged()
{
    _texts();
    // The mail button's translated label carries the selection count and is set in _derive, so
    // _texts alone would leave it in the old language.
    _derive();
    update();
}

void AdminUserTable::_texts()
{
    const KitLook &kit = look();
    _title->setText(kit.text(QStringLiteral("admin_user_list")));
    _title->setColor(kit.onSurface);
    _clear->setText(kit.text(QStringLiteral("admin_mail_clear")));
    _search->setPlaceholderText(kit.text(QStringLiteral("admin_search_users")));
    _searchIcon->setIcon(icon_cache::icon(Icon::Search, 18, kit.muted));
    _mail->setIcon(icon_cache::icon(Icon::Mail, 16, QColor::fromRgba(kit.theme.onPrimary)));
    // The count badge is matched by the object name given in the constructor; the two must stay
    // equal.
    setStyleSheet(admin_table_paint::controlsCss(kit) +
                  QStringLiteral("QLabel#adminUserCount { background: %1; color: %2;"
                                 " border-radius: 9px; padding: 1px 8px; font-size: %3px;"
                                 " font-weight: 700; }")
                      .arg(admin_table_paint::css(admin_console_look::badgeTint(kit, kit.accent)),
                           admin_table_paint::css(kit.accent), kit.scaledPx(11)));
}

void AdminUserTable::_paintHeaderExtra(QPainter &painter, const QRectF &header) const
{
    // The box is passed as inactive when no account is visible, in step with _selectAll ignoring
    // the click.
    admin_table_paint::checkBox(painter, look(),
                                QRectF(headerBoxRect()).translated(0, header.top() - 1), _tick,
                                !_visible.isEmpty());
}

void AdminUserTable::_paintRow(QPainter &painter, qsizetype index, const QRectF &box) const
{
    namespace paint = admin_table_paint;
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    const AdminUserRow row = this->row(index);
    const AdminUser &user = row.user;
    if (row.selected)
        painter.fillRect(box, kit_look::withAlpha(kit.accent, kit.dark ? 0.14 : 0.07));
    const QList<QRectF> cells = columns(box.width());
    const QRectF check = cells.at(0);
    paint::checkBox(painter, kit, QRectF(check.center().x() - 9, box.center().y() - 9, 18, 18),
                    row.selected ? table::Tick::Ticked : table::Tick::Unticked, true);

    // Name and e-mail, with the avatar and the own row's badge.
    const QRectF name = cells.at(1);
    const qreal avatar = 30;
    const QRectF circle(name.left(), box.center().y() - avatar / 2, avatar, avatar);
    paint::avatar(painter, kit, circle, table::initial(user));
    // Starts 10 pixels after the avatar and ends 6 before the cell does: in a cell 240 wide the
    // text runs from 40 to 234, a width of 194.
    QRectF textBox(circle.right() + 10, box.top(), name.right() - circle.right() - 16,
                   box.height());
    if (row.isSelf) {
        const QString you = kit.text(QStringLiteral("admin_you"));
        const qreal used = paint::textWidth(kit, table::displayText(user), 13, 600);
        const qreal badge = paint::badgeWidth(kit, you);
        // The badge follows the text but never starts so late that it leaves the box. With a box
        // 194 wide and a badge of 40, room is 148: a text of 100 puts the badge at 106, an e-mail
        // of 300 puts it at 154, ending at 194. The lower bound of zero covers a column narrower
        // than the badge.
        const qreal room = std::max(0.0, textBox.width() - badge - 6);
        paint::badge(painter, kit,
                     QPointF(textBox.left() + std::min(used, room) + 6,
                             user.name.isEmpty() ? box.center().y() - 9 : box.center().y() - 17),
                     you, kit.accent);
        if (user.name.isEmpty())
            textBox.setWidth(room);
    }
    if (user.name.isEmpty()) {
        paint::line(painter, kit, textBox, table::displayText(user), 13, 600, kit.onSurface);
    } else {
        paint::twoLines(painter, kit, textBox, user.name, 13, 600, kit.onSurface, user.email, 11.5,
                        kit.muted);
    }

    // E-mail status chip.
    const QColor status = user.emailConfirmed ? kit.success : kit.warning;
    paint::chip(painter, kit, cells.at(2), box.center().y(),
                user.emailConfirmed ? Icon::CheckCircle : Icon::Warning,
                kit.text(user.emailConfirmed ? QStringLiteral("admin_email_confirmed")
                                             : QStringLiteral("admin_email_unconfirmed")),
                status);

    paint::line(painter, kit,
                QRectF(cells.at(3).left(), box.top(), cells.at(3).width() - 8, box.height()),
                AdminUserRow::stamp(user.createdAt, texts), 12.5, 400, kit.onSurface);
    paint::line(painter, kit,
                QRectF(cells.at(4).left(), box.top(), cells.at(4).width() - 8, box.height()),
                AdminUserRow::stamp(user.lastActiveAt, texts), 12.5, 400, kit.onSurface);

    // Items: the total, the day's changes as a badge, and the last change.
    const QRectF items(cells.at(5).left(), box.top(), cells.at(5).width() - 8, box.height());
    const QString total = QString::number(user.totalNodes);
    // A missing change gets its own phrase, because stamp would word it as an account that was
    // never active.
    const QString change =
        user.lastNodeChange
            ? kit.text(QStringLiteral("admin_last_item_change"),
                       {{QStringLiteral("date"), AdminUserRow::stamp(user.lastNodeChange, texts)}})
            : kit.text(QStringLiteral("admin_no_item_change"));
    paint::twoLines(painter, kit, items, total, 13, 600, kit.onSurface, change, 11, kit.muted);
    // Placed after the total by measuring it at size 13 and weight 600, the values it was drawn
    // with; change both together. Zero changes show no badge.
    if (user.nodesChanged24h > 0)
        paint::badge(painter, kit,
                     QPointF(items.left() + paint::textWidth(kit, total, 13, 600) + 6,
                             box.center().y() - 17),
                     QStringLiteral("+") + QString::number(user.nodesChanged24h), kit.success);

    // Actions.
    const QList<AdminUserRow::Action> shown = row.actions();
    const QList<QRectF> boxes = actionBoxes(row, box.width());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A new Action needs a case here as well as in _rowClicked and _tipAt.
        switch (shown.at(i)) {
        case AdminUserRow::Action::Mail:
            paint::iconButton(painter, boxes.at(i), Icon::Mail, kit.muted);
            break;
        case AdminUserRow::Action::Resend:
            paint::iconButton(painter, boxes.at(i), Icon::MarkUnread, kit.warning);
            break;
        case AdminUserRow::Action::Delete:
            paint::iconButton(painter, boxes.at(i), Icon::Delete, kit.danger);
            break;
        }
    }
}
