#pragma once

#include "look/kit_widget.h"

// A small capitalised section title (the texts come in capitals from the catalogue).
class UiSectionHeader : public KitWidget
{
    Q_OBJECT

public:
    UiSectionHeader(const QString &text, const QColor &color, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont _font() const;

    QString _text;
    QColor _color;
};

// A faint 1 px line across the width, 4 px in from both sides.
class UiSectionDivider : public KitWidget
{
    Q_OBJECT

public:
    explicit UiSectionDivider(QWidget *parent = nullptr);

    static QColor colourFor(const KitLook &look);
    QSize sizeHint() const override { return QSize(40, 1); }

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
