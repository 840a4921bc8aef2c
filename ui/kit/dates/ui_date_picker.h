#pragma once

#include "dates/date_pick_request.h"
#include "look/kit_widget.h"

#include <QDate>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

class MaterialLocalizations;
class QPushButton;

// The month grid's arithmetic, apart from the painting.
namespace ui_date_picker {

// The 42 days of a 6 × 7 grid for the month of `month`, starting on the week's first day
// (firstDayIndex 0 Sunday, 1 Monday); days outside that month are invalid dates.
QList<QDate> monthCells(const QDate &month, int firstDayIndex);
// Where a key moves the chosen day: arrows by a day or a week, Page Up/Down by a month (the
// day of the month kept where the month has it); kept within first..last. None for other keys.
std::optional<QDate> stepped(const QDate &day, int key, const QDate &first, const QDate &last);

} // namespace ui_date_picker

// The kit's date picker: the chosen day large, the month with arrows to the months around it,
// the weekday row starting on the language's first day, the days with today ringed and the
// chosen one filled, and Cancel / OK. Keys: arrows move the chosen day, Page Up/Down the
// month, Enter picks, Escape cancels. The answer comes once, through onAnswer.
class UiDatePicker : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int pickerWidth = 328;

    UiDatePicker(const DatePickRequest &request, const QDate &today, QWidget *parent = nullptr);

    std::function<void(std::optional<QDate>)> onAnswer;

    QDate chosen() const { return _chosen; }
    QDate shownMonth() const { return _month; }
    QString monthTitle() const;
    QStringList weekdayLabels() const;
    // The box of a day in the grid, in widget coordinates; empty when it is not shown.
    QRectF dayBox(const QDate &day) const;
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *okButton() const { return _ok; }

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void lookChanged() override;

private:
    QRectF _gridBox() const;
    QRectF _arrowBox(bool next) const;
    std::optional<QDate> _dayAt(const QPointF &point) const;
    bool _canShow(const QDate &month) const;
    void _choose(const QDate &day);
    void _showMonth(const QDate &month);
    void _answer(std::optional<QDate> day);
    void _restyle();

    DatePickRequest _request;
    const MaterialLocalizations &_texts;
    QDate _today;
    QDate _chosen;
    QDate _month;
    bool _answered = false;
    QPushButton *_cancel;
    QPushButton *_ok;
};
