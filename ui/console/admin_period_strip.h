#pragma once

#include "look/kit_widget.h"

#include <QStringList>

// A small muted title over three equal columns, one per period (24 hours, 7 days, 30 days):
// the period's caption, then its figure in a colour and, when given, a smaller muted figure
// after two blanks, cut with an ellipsis when too long.
class AdminPeriodStrip : public KitWidget
{
    Q_OBJECT

public:
    // The periods, always in this order.
    static const QStringList &periods();

    AdminPeriodStrip(const QString &title, const QStringList &values, const QColor &color,
                     const QStringList &subValues, QWidget *parent = nullptr);

    void setContent(const QString &title, const QStringList &values, const QColor &color,
                    const QStringList &subValues);
    const QString &title() const { return _title; }
    // Three entries each, missing ones empty.
    const QStringList &values() const { return _values; }
    const QStringList &subValues() const { return _subValues; }
    // The periods' captions in the look's language.
    QStringList captions() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    QString _title;
    QStringList _values;
    QColor _color;
    QStringList _subValues;
};
