#pragma once

#include "look/kit_widget.h"
#include "translator.h"

#include <optional>

struct GoalProgressBarInputs
{
    bool behind = false; // shown in the warning colour until complete
    bool isDark = false;
    Translator texts = Translator::english();
};

// A goal's progress as a bar with a pace marker and its percent after it.
class UiGoalProgressBar : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        qreal progress = 0;
        std::optional<qreal> pace; // clamped; none without a time window
        int percent = 0;
        QColor fill;
        QColor text;
        QColor track;
        QColor marker;
        QString percentText;
        QString tooltip; // empty without a pace
    };
    static Parts partsFor(qreal progress, std::optional<qreal> pace, GoalProgressBarInputs options,
                          const KitLook &look);
    // The marker's box in a bar of the given size: 1.5 wide, its right edge at the pace.
    static QRectF markerBox(qreal pace, const QSizeF &bar);

    UiGoalProgressBar(qreal progress, std::optional<qreal> pace, GoalProgressBarInputs options,
                      qreal height = 6, QWidget *parent = nullptr);

    // New values repaint the bar only when they differ from the shown ones.
    void setValues(qreal progress, std::optional<qreal> pace, GoalProgressBarInputs options);
    const Parts &parts() const { return _parts; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _rebuild();

    qreal _progress;
    std::optional<qreal> _pace;
    GoalProgressBarInputs _options;
    qreal _barHeight;
    Parts _parts;
};
