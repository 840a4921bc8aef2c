#pragma once

#include "look/kit_widget.h"

class AppState;

// One project of the filter menu: check box, dot, name and open top-level count. A tap ticks
// or unticks the project and the menu stays open, so several can be ticked in a row.
class HomeProjectFilterMenuRow : public KitWidget
{
    Q_OBJECT

public:
    HomeProjectFilterMenuRow(AppState &state, const QString &projectId, QWidget *parent = nullptr);

    const QString &projectId() const { return _projectId; }
    bool isSelected() const;
    QString name() const;
    int count() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    AppState &_state;
    QString _projectId;
};
