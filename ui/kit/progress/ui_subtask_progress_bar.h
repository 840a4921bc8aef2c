/*
 * A fixed-height widget whose counts are given once, at construction, and whose derived drawing
 * values can be read through parts().
 */
#pragma once

#include "look/kit_widget.h"

// A thin bar of done subtasks out of all, with "done/total" after it.
class UiSubtaskProgressBar : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        qreal fraction = 0;
        QColor fill;
        QColor track;
        QColor text;
        QString label;
    };
    static Parts partsFor(int done, int total, bool isDark, const KitLook &look);

    UiSubtaskProgressBar(int done, int total, bool isDark, QWidget *parent = nullptr);

    const Parts &parts() const { return _parts; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    int _done;
    int _total;
    bool _isDark;
    // Derived from the three fields above and the look; refreshed in lookChanged.
    Parts _parts;
};
