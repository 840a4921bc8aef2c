#pragma once

#include "look/kit_widget.h"

// The flag and title of the goal an item counts toward, plain or in a small frame.
class UiGoalLinkBadge : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor colour;
        QColor fill;   // transparent when plain
        QColor border; // transparent when plain
        qreal iconPx = 0;
        qreal textPx = 0;
        int weight = 0;
        qreal padX = 0;
        qreal padY = 0;
        QString tooltip;
    };
    static Parts partsFor(const QString &goalTitle, bool plain, const KitLook &look);
    // The badge's size for a title, at most maxWidth wide.
    static QSizeF sizeFor(const QString &goalTitle, qreal maxWidth, bool plain,
                          const KitLook &look);
    // Draws the badge with its top left at the point; for views without child widgets.
    static void paintInto(QPainter &painter, const QPointF &topLeft, const QString &goalTitle,
                          qreal maxWidth, bool plain, const KitLook &look);

    UiGoalLinkBadge(const QString &goalTitle, qreal maxWidth, bool plain = false,
                    QWidget *parent = nullptr);

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    QString _goalTitle;
    qreal _maxWidth;
    bool _plain;
};
