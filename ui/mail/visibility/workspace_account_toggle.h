#pragma once

#include "look/kit_widget.h"
#include "mail/visibility/account_visibility_model.h"

class AccountsStore;

// The label and a compact checkbox in the accent colour: whether the workspace shows the account
// in one view. Label and box are one tappable area; on the last workspace showing the account it
// is disabled and reacts to nothing.
class WorkspaceAccountToggle : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int boxSide = 30;

    WorkspaceAccountToggle(AccountsStore &accounts, QString label, QString kind, QString accountId,
                           QString workspaceId, std::optional<bool> calendar,
                           QWidget *parent = nullptr);

    const WorkspaceAccountCheckState &value() const { return _value; }
    const WorkspaceAccountCheck &check() const { return _check; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    void _refresh();

    AccountsStore &_accounts;
    QString _labelKey;
    WorkspaceAccountCheck _check;
    QString _workspaceId;
    WorkspaceAccountCheckState _value;
};
