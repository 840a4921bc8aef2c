#pragma once

#include "home/top_bar/home_top_bar_model.h"
#include "look/kit_widget.h"

#include <QPointer>

class SyncCoordinator;

// The wifi-off square while offline or while writes wait, with their count; nothing otherwise.
class SyncStatusBadge : public KitWidget
{
    Q_OBJECT

public:
    // No coordinator (no sync at all): the badge stays empty.
    explicit SyncStatusBadge(SyncCoordinator *sync, QWidget *parent = nullptr);

    const SyncBadgeModel &model() const { return _model; }
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _follow();

    QPointer<SyncCoordinator> _sync;
    SyncBadgeModel _model;
};
