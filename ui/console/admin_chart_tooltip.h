#pragma once

#include "console/admin_chart_series.h"
#include "look/kit_widget.h"

#include <QDateTime>

// The read-out card of the admin line chart's hovered day: the weekday and date, then per
// series that has a value that day a swatch, its label and the value, with its detail line
// below when it has one. 190 wide on the card colour with a soft shadow; it takes no pointer
// input. The widget is the card with room for the shadow around it.
class AdminChartTooltip : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 190;
    // Room for the shadow on every side of the card.
    static constexpr int shadowRoom = 12;

    struct Row
    {
        QColor color;
        QString label;
        QString value;
        QString detail; // empty: no second line
        bool operator==(const Row &) const = default;
    };
    struct Content
    {
        QString title;
        QList<Row> rows;
        bool operator==(const Content &) const = default;
    };
    // What the card shows for a day; series without a value that day have no row.
    static Content contentFor(const QList<QDateTime> &days, const QList<AdminChartSeries> &series,
                              qsizetype index, const Translator &texts);

    explicit AdminChartTooltip(QWidget *parent = nullptr);

    const Content &content() const { return _content; }
    void setContent(const Content &content);
    // Places the card with its top-left corner at the point of the parent.
    void placeCard(const QPoint &topLeft);
    QRect cardGeometry() const;
    int cardHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    Content _content;
};
