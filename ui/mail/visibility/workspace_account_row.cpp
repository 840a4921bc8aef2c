/*
 * Lays out one account as a single line: icon, a column of two elided labels, then the widgets the
 * caller passes in. Text, colours and fonts are set once in the constructor, so a new look or a
 * new name needs a new row.
 */
#include "mail/visibility/workspace_account_row.h"

#include "icons/icon_view.h"
#include "mail/pieces/integration_pieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WorkspaceAccountRow::WorkspaceAccountRow(Icon icon, QRgb colour, const QString &title,
                                         const QString &subtitle, const QList<QWidget *> &trailing,
                                         const KitLook &look, QWidget *parent)
    : QWidget(parent)
    , _title(new IntegrationElidedLabel("workspaceAccountTitle"))
    , _subtitle(new IntegrationElidedLabel("workspaceAccountSubtitle"))
{
    setObjectName(QStringLiteral("workspaceAccountRow"));
    integration_pieces::styleLabel(_title, look, 13, 600, look.onSurface);
    integration_pieces::styleLabel(_subtitle, look, 11, 400, look.secondaryText());
    _title->setFullText(title);
    _subtitle->setFullText(subtitle);
    // A subtitle that repeats the title is hidden as well as an empty one: title and subtitle both
    // "Work" show one line.
    _subtitle->setVisible(!subtitle.isEmpty() && subtitle != title);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(_title);
    names->addWidget(_subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(new IconView(icon, 15, QColor::fromRgba(colour)), 0, Qt::AlignVCenter);
    // The names take all the spare width through their stretch of 1, which pushes the trailing
    // widgets to the end of the row.
    row->addLayout(names, 1);
    // Adding them to this layout makes the row their parent, so they are deleted with it.
    for (QWidget *view : trailing)
        row->addWidget(view, 0, Qt::AlignVCenter);
}
