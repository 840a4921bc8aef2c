#pragma once

#include "icons/icon.h"
#include "look/kit_motion.h"
#include "look/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;

// One labelled property line of a property list: icon, name, value (or a placeholder), an
// optional clear button and an indicator; the owner opens the inline editor beneath it by
// passing `expanded`. While expanded, Escape in any focused part of the row (its editor's
// fields included) calls onTap once and goes no further; other keys, and every key while
// collapsed, travel on.
class UiInlineEditRow : public KitWidget
{
    Q_OBJECT

public:
    enum class Indicator { ArrowUp, ArrowDown, Pencil };

    struct Parts
    {
        QColor fill; // transparent when neither expanded nor hovered
        bool showPlaceholder = false;
        QString shownValue;
        QColor valueColour;
        int valueWeight = 600;
        bool showClear = false;
        Indicator indicator = Indicator::Pencil;
        qreal indicatorOpacity = 0;
        QColor muted;
    };
    struct Inputs
    {
        QString value;
        QString placeholder;
        std::optional<QColor> valueColor;
        bool expanded = false;
        bool hasEditor = false;
        bool hasClear = false;
        bool hovered = false;
    };
    static Parts partsFor(const Inputs &input, const KitLook &look);

    UiInlineEditRow(Icon icon, const QString &label, QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setPlaceholder(const QString &placeholder);
    void setValueColor(std::optional<QColor> colour);
    void setExpanded(bool expanded);
    void setOnTap(std::function<void()> onTap);
    // The row takes the editor; a new one replaces (and deletes) the old.
    void setEditor(QWidget *editor);
    void setOnClear(std::function<void()> onClear);

    const QString &label() const { return _label; }
    bool isExpanded() const { return _input.expanded; }
    QWidget *editor() const { return _editor; }
    // The line's focusable part and the editor area, for owners and tests.
    QWidget *line() const { return _line; }
    QWidget *editorArea() const { return _editorArea; }
    Parts parts() const;
    // Where the clear button sits on the line, empty when it is not offered.
    QRectF clearButtonBox() const;
    // Where the label is written on the line: wide enough for the whole label at any text scale.
    QRectF labelBox() const;
    QFont labelFont() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class InlineRowLine;
    void _watch(QWidget *widget);
    void _lineHovered(bool hovered);
    void _lineTapped(const QPointF &point);
    void _refresh();
    void _placeEditor();

    Icon _icon;
    QString _label;
    Inputs _input;
    std::function<void()> _onTap;
    std::function<void()> _onClear;
    KitWidget *_line;
    QWidget *_editorArea;
    QVBoxLayout *_editorLayout;
    QPointer<QWidget> _editor;
    KitTween *_fill;
    KitTween *_indicator;
    KitTween *_open;
};
