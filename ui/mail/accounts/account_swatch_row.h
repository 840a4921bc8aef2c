#pragma once

#include "look/kit_widget.h"

#include <QStringList>

#include <functional>

// The badge colours of an account form: circles of 26 in rows with gaps of 8. The chosen one
// (letter case ignored) has a white ring, a glow in its colour and a white check. A tap, or the
// arrow keys, choose.
class AccountSwatchRow : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int swatchSize = 26;
    static constexpr int swatchGap = 8;

    explicit AccountSwatchRow(QStringList colours, QWidget *parent = nullptr);

    void setCurrent(const QString &colour);
    const QString &current() const { return _current; }
    // The swatch of the current colour, -1 when it is none of them.
    int chosenIndex() const;
    // The swatch's box at the given width; an empty box for an index out of range.
    QRect swatchRect(int index, int width) const;

    std::function<void(const QString &colour)> onChosen;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList _colours;
    QString _current;
};
