#include "console/admin_user_table.h"

#include "app_translations.h"
#include "console/admin_console_look.h"
#include "console/admin_table_paint.h"
#include "icons/icon_cache.h"
#include "statistics/stat_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace table = admin_user_table;

// The painted part of the table: the column header and the rows. Only the rows in the exposed
// area are painted, so a long list costs what is in sight.
class AdminUserRowsView : public KitWidget
{
public:
    explicit AdminUserRowsView(AdminUserTable *table)
        : _table(table)
    {
        setObjectName(QStringLiteral("adminUserRows"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const qsizetype rows = _table->_visible.size();
        const int body =
            rows == 0 ? admin_table_paint::emptyHeight : int(rows) * AdminUserTable::rowHeight;
        return {400, AdminUserTable::headerHeight + 2 + body};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        _table->_paintRows(painter, event->rect());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _table->_clickAt(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        const bool overRow = at.y() > AdminUserTable::headerHeight + 2;
        setCursor(overRow && !_table->_visible.isEmpty() ? Qt::PointingHandCursor
                                                         : Qt::ArrowCursor);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString tip = _table->_tooltipAt(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return KitWidget::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const qsizetype rows = _table->_visible.size();
        qsizetype &current = _table->_current;
        switch (event->key()) {
        case Qt::Key_Down:
            current = rows == 0 ? -1 : std::min(rows - 1, current + 1);
            break;
        case Qt::Key_Up:
            current = rows == 0 ? -1 : std::max<qsizetype>(0, current - 1);
            break;
        case Qt::Key_Space:
            _table->_activateRow(current, true);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _table->_activateRow(current, false);
            break;
        default:
            KitWidget::keyPressEvent(event);
            return;
        }
        update();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        if (_table->_current < 0 && !_table->_visible.isEmpty())
            _table->_current = 0;
        KitWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        KitWidget::focusOutEvent(event);
        update();
    }

private:
    AdminUserTable *_table;
};

QList<AdminUserRow::Action> AdminUserRow::actions() const
{
    QList<Action> shown{Action::Mail};
    if (!user.emailConfirmed)
        shown.append(Action::Resend);
    if (!isSelf)
        shown.append(Action::Delete);
    return shown;
}

AdminUserTable::AdminUserTable(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _title(new StatText({}, {.size = 15, .weight = 700, .color = QColor()}))
    , _count(new QLabel)
    , _clear(new QPushButton)
    , _mail(new QPushButton)
    , _search(new QLineEdit)
    , _rows(new AdminUserRowsView(this))
{
    setObjectName(QStringLiteral("adminUserTable"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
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
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(_rows);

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
    setInputs(std::move(inputs));
    _texts();
    _derive();
}

void AdminUserTable::setInputs(Inputs inputs)
{
    const bool sameUsers = inputs.users.isSharedWith(_inputs.users) &&
                           inputs.users.size() == _inputs.users.size() &&
                           _haystacks.size() == inputs.users.size();
    // A rebuild of the console that changed nothing here paints nothing.
    const bool unchanged = sameUsers && inputs.query == _inputs.query &&
                           inputs.currentEmail == _inputs.currentEmail &&
                           inputs.selectedIds == _inputs.selectedIds;
    _inputs = std::move(inputs);
    if (unchanged)
        return;
    if (!sameUsers) {
        _haystacks.clear();
        _haystacks.reserve(_inputs.users.size());
        for (const AdminUser &user : std::as_const(_inputs.users))
            _haystacks.append(table::haystack(user));
    }
    // The field shows the console's search; typing already matches it.
    if (_search->text() != _inputs.query) {
        const QSignalBlocker quiet(_search);
        _search->setText(_inputs.query);
    }
    _derive();
}

void AdminUserTable::_derive()
{
    const qsizetype shownBefore = _visible.size();
    _visible = table::visibleRows(_haystacks, table::normalisedQuery(_inputs.query));
    _selected = table::selectedUsers(_inputs.users, _inputs.selectedIds);
    _tick = table::tickOf(_inputs.users, _visible, _inputs.selectedIds);
    if (_current >= _visible.size())
        _current = _visible.size() - 1;
    const bool german = look().german;
    _count->setText(QString::number(_visible.size()));
    _clear->setVisible(!_selected.isEmpty());
    _mail->setVisible(!_selected.isEmpty());
    _mail->setText(AppTranslations::t(QStringLiteral("admin_mail_write_selected"), german,
                                      {{QStringLiteral("count"), _selected.size()}}));
    if (shownBefore != _visible.size() || _visible.isEmpty())
        _rows->updateGeometry();
    _rows->setFixedHeight(_rows->sizeHint().height());
    _rows->update();
}

QList<AdminUser> AdminUserTable::visibleUsers() const
{
    QList<AdminUser> users;
    users.reserve(_visible.size());
    for (qsizetype row : _visible)
        users.append(_inputs.users.at(row));
    return users;
}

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
    if (_visible.isEmpty() || !_inputs.onSelectionChanged)
        return;
    _inputs.onSelectionChanged(table::selectAll(_inputs.users, _visible, _inputs.selectedIds));
}

void AdminUserTable::_toggle(const QString &id) const
{
    if (_inputs.onSelectionChanged)
        _inputs.onSelectionChanged(table::toggled(_inputs.selectedIds, id));
}

void AdminUserTable::_activateRow(qsizetype visibleIndex, bool toggle)
{
    if (visibleIndex < 0 || visibleIndex >= _visible.size())
        return;
    const AdminUserRow bound = row(visibleIndex);
    if (toggle)
        bound.onToggleSelected();
    else
        bound.onOpen();
}

QList<QRectF> AdminUserTable::columns(qreal width)
{
    return admin_table_paint::columns(width, rowInset, checkWidth, {3, 2, 2, 2, 2}, actionsWidth);
}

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

QRect AdminUserTable::headerBoxRect() const
{
    const QRectF box = columns(_rows->width()).first();
    return QRectF(box.center().x() - 9, headerHeight / 2.0 - 9, 18, 18).toAlignedRect();
}

QRect AdminUserTable::rowRect(qsizetype visibleIndex) const
{
    return QRect(0, headerHeight + 2 + int(visibleIndex) * rowHeight, _rows->width(), rowHeight);
}

QRect AdminUserTable::actionRect(qsizetype visibleIndex, AdminUserRow::Action action) const
{
    const AdminUserRow bound = row(visibleIndex);
    const qsizetype at = bound.actions().indexOf(action);
    if (at < 0)
        return {};
    return actionBoxes(bound, _rows->width())
        .at(at)
        .translated(0, rowRect(visibleIndex).top())
        .toAlignedRect();
}

void AdminUserTable::_clickAt(const QPoint &point)
{
    if (point.y() < headerHeight + 2) {
        if (headerBoxRect().adjusted(-8, -8, 8, 8).contains(point))
            _selectAll();
        return;
    }
    const qsizetype index = (point.y() - headerHeight - 2) / rowHeight;
    if (index < 0 || index >= _visible.size())
        return;
    _current = index;
    const AdminUserRow bound = row(index);
    const QPointF inRow(point.x(), point.y() - rowRect(index).top());
    if (columns(_rows->width()).first().contains(inRow)) {
        bound.onToggleSelected();
        return;
    }
    const QList<AdminUserRow::Action> shown = bound.actions();
    const QList<QRectF> boxes = actionBoxes(bound, _rows->width());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (!boxes.at(i).contains(inRow))
            continue;
        switch (shown.at(i)) {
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
    if (columns(_rows->width()).last().contains(inRow))
        return;
    bound.onOpen();
}

QString AdminUserTable::_tooltipAt(const QPoint &point) const
{
    if (point.y() < headerHeight + 2)
        return {};
    const qsizetype index = (point.y() - headerHeight - 2) / rowHeight;
    if (index < 0 || index >= _visible.size())
        return {};
    const bool german = look().german;
    const AdminUserRow bound = row(index);
    const QPointF inRow(point.x(), point.y() - rowRect(index).top());
    const QList<QRectF> cells = columns(_rows->width());
    const QList<AdminUserRow::Action> shown = bound.actions();
    const QList<QRectF> boxes = actionBoxes(bound, _rows->width());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (!boxes.at(i).contains(inRow))
            continue;
        switch (shown.at(i)) {
        case AdminUserRow::Action::Mail:
            return AppTranslations::t(QStringLiteral("admin_mail_write"), german);
        case AdminUserRow::Action::Resend:
            return AppTranslations::t(QStringLiteral("admin_resend_confirmation"), german);
        case AdminUserRow::Action::Delete:
            return AppTranslations::t(QStringLiteral("admin_delete_user"), german);
        }
    }
    if (cells.at(4).contains(inRow))
        return AppTranslations::t(
            QStringLiteral("admin_last_sign_in_tooltip"), german,
            {{QStringLiteral("date"), AdminUserRow::_stamp(bound.user.lastSignInAt, german)}});
    if (cells.at(5).contains(inRow))
        return AppTranslations::t(QStringLiteral("admin_user_items_tooltip"), german,
                                  {{QStringLiteral("count"), bound.user.nodesChanged24h}});
    return {};
}

void AdminUserTable::lookChanged()
{
    _texts();
    _derive();
    update();
}

void AdminUserTable::_texts()
{
    const KitLook &kit = look();
    _title->setText(AppTranslations::t(QStringLiteral("admin_user_list"), kit.german));
    _title->setColor(kit.onSurface);
    _clear->setText(AppTranslations::t(QStringLiteral("admin_mail_clear"), kit.german));
    _search->setPlaceholderText(
        AppTranslations::t(QStringLiteral("admin_search_users"), kit.german));
    _searchIcon->setIcon(icon_cache::icon(Icon::Search, 18, kit.muted));
    _mail->setIcon(icon_cache::icon(Icon::Mail, 16, QColor::fromRgba(kit.theme.onPrimary)));
    setStyleSheet(admin_table_paint::controlsCss(kit) +
                  QStringLiteral("QLabel#adminUserCount { background: %1; color: %2;"
                                 " border-radius: 9px; padding: 1px 8px; font-size: %3px;"
                                 " font-weight: 700; }")
                      .arg(admin_table_paint::css(admin_console_look::badgeTint(kit, kit.accent)),
                           admin_table_paint::css(kit.accent),
                           QString::number(std::lround(11 * kit.textScale))));
}

void AdminUserTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
}

void AdminUserTable::_paintRows(QPainter &painter, const QRect &exposed) const
{
    const KitLook &kit = look();
    const qreal width = _rows->width();
    painter.save();
    // The card's rounded corners clip the last row.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, -20, width, _rows->height() + 20), 14, 14);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, width, 1), kit.divider);
    _paintHeader(painter, QRectF(0, 1, width, headerHeight));
    painter.fillRect(QRectF(0, headerHeight + 1, width, 1), kit.divider);
    const qreal top = headerHeight + 2;
    if (_visible.isEmpty()) {
        admin_table_paint::emptyText(
            painter, kit, QRectF(0, top, width, admin_table_paint::emptyHeight),
            AppTranslations::t(QStringLiteral("admin_no_users_found"), kit.german));
        painter.restore();
        return;
    }
    const qsizetype first = std::max<qsizetype>(0, qsizetype((exposed.top() - top) / rowHeight));
    const qsizetype last = std::min<qsizetype>(
        _visible.size() - 1, qsizetype(std::max(0.0, (exposed.bottom() - top) / rowHeight)));
    for (qsizetype i = first; i <= last; ++i) {
        const QRectF box(0, top + qreal(i) * rowHeight, width, rowHeight);
        painter.save();
        painter.translate(box.topLeft());
        _paintRow(painter, row(i), QRectF(0, 0, width, rowHeight));
        if (i == _current && _rows->hasFocus())
            painter.fillRect(QRectF(0, 0, 3, rowHeight), kit.accent);
        if (i + 1 < _visible.size())
            painter.fillRect(QRectF(0, rowHeight - 1, width, 1), kit.divider);
        painter.restore();
    }
    painter.restore();
}

void AdminUserTable::_paintHeader(QPainter &painter, const QRectF &box) const
{
    const KitLook &kit = look();
    painter.fillRect(box, admin_console_look::faintFill(kit));
    const QList<QRectF> cells = columns(box.width());
    const auto t = [&kit](const char *key) {
        return AppTranslations::t(QString::fromLatin1(key), kit.german);
    };
    const QStringList titles{t("admin_user_name_email"), t("admin_user_email_status"),
                             t("admin_user_created"),    t("admin_user_last_active"),
                             t("admin_user_items"),      t("admin_user_actions")};
    admin_table_paint::checkBox(painter, kit, QRectF(headerBoxRect()).translated(0, box.top() - 1),
                                _tick, !_visible.isEmpty());
    for (int i = 0; i < titles.size(); ++i) {
        const QRectF cell(cells.at(i + 1).left(), box.top(), cells.at(i + 1).width(), box.height());
        admin_table_paint::headerText(painter, kit, cell, titles.at(i),
                                      i + 1 == titles.size() ? Qt::AlignRight : Qt::AlignLeft);
    }
}

void AdminUserTable::_paintRow(QPainter &painter, const AdminUserRow &row, const QRectF &box) const
{
    namespace paint = admin_table_paint;
    const KitLook &kit = look();
    const bool german = kit.german;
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
    QRectF texts(circle.right() + 10, box.top(), name.right() - circle.right() - 16, box.height());
    if (row.isSelf) {
        const QString you = AppTranslations::t(QStringLiteral("admin_you"), german);
        const qreal used = paint::textWidth(kit, table::displayText(user), 13, 600);
        const qreal badge = paint::badgeWidth(kit, you);
        const qreal room = std::max(0.0, texts.width() - badge - 6);
        paint::badge(painter, kit,
                     QPointF(texts.left() + std::min(used, room) + 6,
                             user.name.isEmpty() ? box.center().y() - 9 : box.center().y() - 17),
                     you, kit.accent);
        if (user.name.isEmpty())
            texts.setWidth(room);
    }
    if (user.name.isEmpty()) {
        paint::line(painter, kit, texts, table::displayText(user), 13, 600, kit.onSurface);
    } else {
        paint::twoLines(painter, kit, texts, user.name, 13, 600, kit.onSurface, user.email, 11.5,
                        kit.muted);
    }

    // E-mail status chip.
    const QColor status = user.emailConfirmed ? kit.success : kit.warning;
    paint::chip(painter, kit, cells.at(2), box.center().y(),
                user.emailConfirmed ? Icon::CheckCircle : Icon::Warning,
                AppTranslations::t(user.emailConfirmed ? QStringLiteral("admin_email_confirmed")
                                                       : QStringLiteral("admin_email_unconfirmed"),
                                   german),
                status);

    paint::line(painter, kit,
                QRectF(cells.at(3).left(), box.top(), cells.at(3).width() - 8, box.height()),
                AdminUserRow::_stamp(user.createdAt, german), 12.5, 400, kit.onSurface);
    paint::line(painter, kit,
                QRectF(cells.at(4).left(), box.top(), cells.at(4).width() - 8, box.height()),
                AdminUserRow::_stamp(user.lastActiveAt, german), 12.5, 400, kit.onSurface);

    // Items: the total, the day's changes as a badge, and the last change.
    const QRectF items(cells.at(5).left(), box.top(), cells.at(5).width() - 8, box.height());
    const QString total = QString::number(user.totalNodes);
    const QString change =
        user.lastNodeChange
            ? AppTranslations::t(
                  QStringLiteral("admin_last_item_change"), german,
                  {{QStringLiteral("date"), AdminUserRow::_stamp(user.lastNodeChange, german)}})
            : AppTranslations::t(QStringLiteral("admin_no_item_change"), german);
    paint::twoLines(painter, kit, items, total, 13, 600, kit.onSurface, change, 11, kit.muted);
    if (user.nodesChanged24h > 0)
        paint::badge(painter, kit,
                     QPointF(items.left() + paint::textWidth(kit, total, 13, 600) + 6,
                             box.center().y() - 17),
                     QStringLiteral("+") + QString::number(user.nodesChanged24h), kit.success);

    // Actions.
    const QList<AdminUserRow::Action> shown = row.actions();
    const QList<QRectF> boxes = actionBoxes(row, box.width());
    for (qsizetype i = 0; i < shown.size(); ++i) {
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
