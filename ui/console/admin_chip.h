#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

// A fully rounded pill with an optional small icon and a semi-bold text: active in the accent
// colour on a tint of it, inactive in the muted colour on a neutral tint.
class AdminChip : public KitWidget
{
    Q_OBJECT

public:
    AdminChip(const QString &text, bool active, Icon icon = Icon::None, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    bool isActive() const { return _active; }
    Icon icon() const { return _icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    QString _text;
    bool _active;
    Icon _icon;
};
