#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

class AdminFaintBox;
class AdminIconBadge;
class StatText;

// One figure of the console: a muted title with an icon badge, the figure large on one line
// (made smaller to fit rather than wrapped), and a footer box below. In a taller row the header
// stays at the top and the footer at the bottom.
class AdminMetricCard : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal figureSize = 30;

    // The card owns the footer.
    AdminMetricCard(Icon icon, const QString &title, const QString &value, const QColor &color,
                    QWidget *footer, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setValue(const QString &value);
    void setColor(const QColor &color);
    const QString &title() const;
    const QString &value() const { return _value; }
    QWidget *footer() const { return _footer; }
    // The figure's pixel size that fits the width: figureSize, or less for a wide figure.
    static qreal fittedSize(qreal naturalWidth, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    StatText *_title;
    AdminIconBadge *_badge;
    QWidget *_figure;
    AdminFaintBox *_footerBox;
    QWidget *_footer;
    QString _value;
};
