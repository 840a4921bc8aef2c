#pragma once

#include "look/kit_widget.h"
#include "mail/visibility/account_visibility_model.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AccountsStore;
class WorkspacesStore;
class UiWrapLayout;
class KitTween;
class QLabel;

// The line of workspace chips under one account in the mail and calendar settings: "Visible in:"
// and a chip per workspace, ticked where the account shows. A tap shows or hides it there,
// except on the last workspace that shows it. Nothing with fewer than two workspaces.
class AccountWorkspaceChips : public QWidget
{
    Q_OBJECT

public:
    // One workspace's chip; its look moves over 140 ms between ticked and not.
    class Chip : public KitWidget
    {
    public:
        explicit Chip(std::function<void(const AccountWorkspaceChip &)> onTap,
                      QWidget *parent = nullptr);
        void setChip(const AccountWorkspaceChip &chip);
        const AccountWorkspaceChip &chip() const { return _chip; }
        QSize sizeHint() const override;

    protected:
        void paintEvent(QPaintEvent *event) override;
        void tapped(const QPointF &point) override;

    private:
        AccountWorkspaceChip _chip;
        std::function<void(const AccountWorkspaceChip &)> _onTap;
        KitTween *_share;
    };

    AccountWorkspaceChips(AccountsStore &accounts, WorkspacesStore &workspaces, QString kind,
                          QString accountId, std::optional<bool> calendar,
                          QWidget *parent = nullptr);

    QList<Chip *> chips() const { return _chips; }

private:
    void _refresh();

    AccountsStore &_accounts;
    WorkspacesStore &_workspaces;
    QString _kind;
    QString _accountId;
    std::optional<bool> _calendar;
    QLabel *_label;
    UiWrapLayout *_line;
    QList<Chip *> _chips;
};
