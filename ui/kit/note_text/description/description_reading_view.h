#pragma once

#include "translator.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class DescriptionFormatButton;
class QScrollArea;
class UiFormattedText;

// The description at rest: the formatted text, or the placeholder row when the text is blank, in
// a box that a click (or Enter or Space once focused) turns into the editor. Framed it is filled,
// bordered and at least its minimum height; its content scrolls beyond the maximum or when it
// fills its parent, and otherwise the box grows with it and never scrolls. Sizes are logical
// pixels with the text scale.
class DescriptionReadingView : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString text;
        QString placeholder;
        qreal fontSize = 13;
        bool expands = false;
        bool allowExpand = false;
        bool framed = true;
        qreal minimumHeight = 0;
        std::optional<qreal> maximumHeight;
        Translator texts;
    };

    struct Look
    {
        QColor muted;
        QColor border;
        QColor fill;
        QColor accent;
    };

    DescriptionReadingView(std::function<void()> onTap, std::function<void()> onExpand,
                           QWidget *parent = nullptr);

    void setContent(const Content &content);
    void setLook(const Look &look);

    // What shows: the formatted text (none while the placeholder shows) and the expand button.
    UiFormattedText *formattedText() const { return _formatted; }
    bool showsPlaceholder() const;
    DescriptionFormatButton *expandButton() const { return _expand; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int _inset() const;
    int _rightInset() const;
    int _clamped(int height) const;
    void _placeScroll();
    void _placeExpandButton();

    std::function<void()> _onTap;
    Content _content;
    Look _look;
    QScrollArea *_scroll;
    QWidget *_body;
    UiFormattedText *_formatted;
    QWidget *_placeholder;
    DescriptionFormatButton *_expand;
};
