#pragma once

#include "admin/admin_user.h"
#include "console/admin_table.h"
#include "console/admin_user_table_model.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class StatText;

// One account's line of the account table, as the table binds it: the account, whether it is
// the administrator's own and selected, and its actions. The table paints the rows itself.
struct AdminUserRow
{
    AdminUser user;
    bool isSelf = false;
    bool selected = false;
    std::function<void()> onToggleSelected;
    std::function<void()> onMail;
    std::function<void()> onResend;
    std::function<void()> onDelete;
    std::function<void()> onOpen;

    // The action buttons the row shows, left to right.
    enum class Action { Mail, Resend, Delete };
    QList<Action> actions() const;
    // An instant as the tables write it.
    static QString stamp(const std::optional<QDateTime> &instant, const Translator &texts)
    {
        return admin_user_table::stamp(instant, texts);
    }
};

// The accounts of the console as one card: a title bar with the number of visible accounts, the
// selection's buttons and the search field; a column header with a three-state box; one painted
// row per account the search finds. It keeps neither the search nor the selection: both come in
// with every build and every change goes out as a new value. Thousands of rows filter on each
// keystroke within a frame. Space ticks the current row, Enter opens it.
class AdminUserTable : public AdminTable
{
    Q_OBJECT

public:
    struct Inputs
    {
        QList<AdminUser> users;
        QString query;
        QString currentEmail;
        QSet<QString> selectedIds;
        std::function<void(const QSet<QString> &ids)> onSelectionChanged;
        std::function<void(const QList<AdminUser> &users)> onMail;
        std::function<void(const QString &query)> onQueryChanged;
        std::function<void(const AdminUser &user)> onResend;
        std::function<void(const AdminUser &user)> onDelete;
        std::function<void(const AdminUser &user)> onOpenDetail;
    };

    static constexpr int rowHeight = 62;
    static constexpr int checkWidth = 36;
    static constexpr int actionsWidth = 208;
    static constexpr int actionSize = 34;

    explicit AdminUserTable(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return _inputs; }

    // What the last build derived.
    const QList<qsizetype> &visibleRows() const { return _visible; }
    QList<AdminUser> visibleUsers() const;
    QList<AdminUser> selectedUsers() const { return _selected; }
    admin_user_table::Tick tick() const { return _tick; }
    // The row bound to the visible account at that position.
    AdminUserRow row(qsizetype visibleIndex) const;

    QLineEdit *searchField() const { return _search; }
    QPushButton *clearButton() const { return _clear; }
    QPushButton *mailButton() const { return _mail; }
    QLabel *countBadge() const { return _count; }

    // Where the cells stand across a row of this width: the box, the five text columns and the
    // actions, left to right.
    static QList<QRectF> columns(qreal width);
    // The action button rectangles of a row of this width, in the row's action order.
    static QList<QRectF> actionBoxes(const AdminUserRow &row, qreal width);
    // The action whose button holds the point of a row of this width, if any.
    static std::optional<AdminUserRow::Action> actionAt(const AdminUserRow &row,
                                                        const QPointF &inRow, qreal width);
    // Click targets in the rows view, for tests and keyboard use.
    QRect headerBoxRect() const;
    QRect actionRect(qsizetype visibleIndex, AdminUserRow::Action action) const;

protected:
    void lookChanged() override;
    qsizetype _rowCount() const override { return _visible.size(); }
    void _paintRow(QPainter &painter, qsizetype index, const QRectF &box) const override;
    void _paintHeaderExtra(QPainter &painter, const QRectF &header) const override;
    void _headerClicked(const QPoint &point) override;
    void _rowClicked(qsizetype index, const QPoint &point) override;
    QString _tipAt(qsizetype index, const QPoint &point) const override;
    bool _rowKey(int key, qsizetype index) override;

private:
    // The header box's click and a row's tick.
    void _selectAll();
    void _toggle(const QString &id) const;

    void _derive();
    void _texts();
    void _activateRow(qsizetype visibleIndex, bool toggle);

    Inputs _inputs;
    QStringList _haystacks;
    QList<qsizetype> _visible;
    QList<AdminUser> _selected;
    admin_user_table::Tick _tick = admin_user_table::Tick::Unticked;

    StatText *_title;
    QLabel *_count;
    QPushButton *_clear;
    QPushButton *_mail;
    QLineEdit *_search;
    QAction *_searchIcon = nullptr;
};
