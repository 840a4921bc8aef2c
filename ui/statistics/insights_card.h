#pragma once

#include "look/kit_widget.h"
#include "statistics/statistics_stores.h"
#include "store/state_aspects.h"

#include <QString>

class QVBoxLayout;
class StatText;

// The frame of an insights card: title, an optional subtitle at its right, and the content.
class InsightsCard : public KitWidget
{
    Q_OBJECT

public:
    InsightsCard(const QString &title, const QString &subtitle, QWidget *child,
                 QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QWidget *child() const { return _child; }
    // The former content goes.
    void setContent(const QString &title, const QString &subtitle, QWidget *child);

protected:
    // Builds the content now, and again whenever a store notes one of the aspects or the look
    // changes; what is shown stays as built in between, so a repaint computes nothing.
    void follow(const StatisticsStores &stores, StateAspects aspects);
    virtual void rebuild() {}

    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    QVBoxLayout *_column;
    StatText *_title;
    StatText *_subtitle;
    QWidget *_child = nullptr;
};
