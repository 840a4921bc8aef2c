#include "statistics/insights_card.h"

#include "statistics/stat_text.h"
#include "store/state_store.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

InsightsCard::InsightsCard(const QString &title, const QString &subtitle, QWidget *child,
                           QWidget *parent)
    : KitWidget(parent)
    , _column(new QVBoxLayout(this))
    , _title(new StatText(title, {.size = 12, .color = look().muted}))
    , _subtitle(new StatText(subtitle, {.size = 11, .color = look().muted}))
{
    _column->setContentsMargins(18, 18, 18, 18);
    _column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(_title, 1);
    head->addWidget(_subtitle);
    _column->addLayout(head);
    _column->addSpacing(8);
    setContent(title, subtitle, child);
}

QString InsightsCard::title() const
{
    return _title->text();
}

QString InsightsCard::subtitle() const
{
    return _subtitle->text();
}

void InsightsCard::setContent(const QString &title, const QString &subtitle, QWidget *child)
{
    _title->setText(title);
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
    if (_child == child)
        return;
    delete _child;
    _child = child;
    if (_child)
        _column->addWidget(_child);
}

void InsightsCard::follow(const StatisticsStores &stores, StateAspects aspects)
{
    stores.follow(this, aspects, [this] { rebuild(); });
    rebuild();
}

void InsightsCard::lookChanged()
{
    _title->setColor(look().muted);
    _subtitle->setColor(look().muted);
    rebuild();
}

void InsightsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
}
