#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

class UiBusySpinner;

// A small tinted square button for a quick add; while busy it turns a spinner and takes no tap.
class DetailQuickAddButton : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int side = 28;

    DetailQuickAddButton(Icon icon, QColor colour, const QString &tooltip,
                         std::function<void()> onTap, bool busy = false, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Icon _icon;
    QColor _colour;
    std::function<void()> _onTap;
    bool _busy = false;
    UiBusySpinner *_spinner;
};
