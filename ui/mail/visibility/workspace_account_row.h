#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <QList>
#include <QWidget>

class IntegrationElidedLabel;

// One account in the list of a workspace: its icon in the account's colour, the title, the
// subtitle below it when there is one, and the checkboxes at the end.
class WorkspaceAccountRow : public QWidget
{
    Q_OBJECT

public:
    WorkspaceAccountRow(Icon icon, QRgb colour, const QString &title, const QString &subtitle,
                        const QList<QWidget *> &trailing, const KitLook &look,
                        QWidget *parent = nullptr);

    IntegrationElidedLabel *titleLabel() const { return _title; }
    IntegrationElidedLabel *subtitleLabel() const { return _subtitle; }

private:
    IntegrationElidedLabel *_title;
    IntegrationElidedLabel *_subtitle;
};
