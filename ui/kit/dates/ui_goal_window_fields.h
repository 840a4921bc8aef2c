#pragma once

#include "dates/date_picker.h"
#include "look/kit_widget.h"

#include <QDate>
#include <QRectF>

#include <functional>
#include <optional>

struct GoalDateInputs
{
    bool isDark = false;
    Translator texts = Translator::english();
};

// One date of a goal's time window: a caption above a box with the date (or the caption again)
// and a clear button. A tap on the box opens the picker; nothing is stored here.
class GoalDateField : public KitWidget
{
    Q_OBJECT

public:
    using Picked = std::function<void(QDate)>;

    // Selectable days around today, counted in calendar days.
    static constexpr int daysBack = 1825;
    static constexpr int daysAhead = 3650;

    // "5.3.2026" in both languages.
    static QString shownDate(QDate date);
    // The picker's request for a stored date and today: a date outside the range opens on the
    // nearest selectable day.
    static DatePickRequest requestFor(const std::optional<QDate> &date, QDate today,
                                      const Translator &texts);

    GoalDateField(const QString &label, const std::optional<QDate> &date, GoalDateInputs options,
                  Picked onPicked, std::function<void()> onCleared, QWidget *parent = nullptr);

    void setDate(const std::optional<QDate> &date);
    void setDatePicker(DatePicker *picker) { _picker = picker; }
    // What the box shows now.
    QString boxText() const;
    // The clear button's area, empty without a date.
    QRectF clearButtonBox() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool event(QEvent *event) override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF _box() const;
    qreal _captionHeight() const;
    void _openPicker();

    QString _label;
    std::optional<QDate> _date;
    bool _isDark;
    Translator _texts;
    Picked _onPicked;
    std::function<void()> _onCleared;
    DatePicker *_picker = nullptr;
};

// Start and end of a goal's time window side by side.
class UiGoalWindowFields : public QWidget
{
    Q_OBJECT

public:
    UiGoalWindowFields(const std::optional<QDate> &start, const std::optional<QDate> &end,
                       GoalDateInputs options, GoalDateField::Picked onStartPicked,
                       GoalDateField::Picked onEndPicked, std::function<void()> onStartCleared,
                       std::function<void()> onEndCleared, QWidget *parent = nullptr);

    void setDates(const std::optional<QDate> &start, const std::optional<QDate> &end);
    void setDatePicker(DatePicker *picker);
    GoalDateField *startField() const { return _start; }
    GoalDateField *endField() const { return _end; }

private:
    GoalDateField *_start;
    GoalDateField *_end;
};
