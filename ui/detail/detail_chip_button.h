#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

// A rounded chip of the property editors: an icon and a text, and optionally a small cross that
// clears what the chip shows. A tap on the cross (or Delete while focused) clears; any other
// tap, Space or Enter acts.
class DetailChipButton : public KitWidget
{
    Q_OBJECT

public:
    struct Colours
    {
        QColor fill;
        QColor border;
        QColor foreground;

        bool operator==(const Colours &) const = default;
    };
    // A chip that holds a value, in the accent colour; and the neutral one of an unset value.
    static Colours accented(const QColor &accent, bool dark);
    static Colours neutral(const QColor &muted, bool dark);

    DetailChipButton(Icon icon, std::function<void()> onTap, QWidget *parent = nullptr);

    void setContent(const QString &text, const Colours &colours, std::function<void()> onClear);
    QString text() const { return _text; }
    const Colours &colours() const { return _colours; }
    bool hasClear() const { return bool(_onClear); }
    // Where the cross sits, empty without one.
    QRectF clearBox() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Icon _icon;
    std::function<void()> _onTap;
    std::function<void()> _onClear;
    QString _text;
    Colours _colours;
};
