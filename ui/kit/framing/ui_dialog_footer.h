#pragma once

#include "look/kit_widget.h"

#include <functional>

// The footer of the create dialog: cancel at the start, the primary action at the end.
class UiDialogFooter : public KitWidget
{
    Q_OBJECT

public:
    struct Colours
    {
        QColor bar;
        QColor line;
        QColor primaryFill;
        QColor primaryText;
        QColor cancelText;
    };
    static Colours coloursFor(const KitLook &look);

    UiDialogFooter(const QString &primaryLabel, std::function<void()> onPrimary,
                   const QString &primaryTooltip, std::function<void()> onCancel,
                   QWidget *parent = nullptr);

    // The two buttons, for owners that place focus and for tests.
    QWidget *cancelButton() const { return _cancel; }
    QWidget *primaryButton() const { return _primary; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_cancel;
    QWidget *_primary;
};
