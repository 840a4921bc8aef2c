#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One option of a settings card, painted: an optional radio mark, up to three colour dots, a
// title and a line below it. Selected, it shows the accent: a 1.4 border, an accent fill (15 %
// dark, 10 % light), the title bold in the accent and the filled mark; otherwise a neutral 0.8
// border and a plain fill. A tap, Enter or Space choose it.
class SettingsDesignOptionTile : public KitWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString title = {};
        QString line = {};
        bool radio = false;
        QList<QColor> dots = {};
        // The family the title and line are written in; the look's when empty.
        QString family = {};
        qreal titlePx = 12;
        qreal linePx = 10;
        bool centred = false;
    };

    explicit SettingsDesignOptionTile(Content content, QWidget *parent = nullptr);

    void setContent(Content content);
    const Content &content() const { return _content; }
    void setSelected(bool selected, const QColor &accent);
    bool isSelected() const { return _selected; }
    // The least height; a title that needs more (a larger text scale) gets it.
    void setFixedTileHeight(int height);

    std::function<void()> onTapped;

    // As wide as its title and line need at the current text scale, and as high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void lookChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QFont _font(qreal px, int weight) const;

    Content _content;
    int _tileHeight = 0;
    bool _selected = false;
    QColor _accent;
};
