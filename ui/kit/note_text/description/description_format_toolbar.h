#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class DescriptionFormatButton;
class QAbstractButton;
class Translator;

// The row over the description editor: bold, italic, underline and link, then (when expanding is
// allowed) the expand button, and the done button at the end. None of its buttons takes the focus.
class DescriptionFormatToolbar : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void()> onBold;
        std::function<void()> onItalic;
        std::function<void()> onUnderline;
        std::function<void()> onLink;
        std::function<void()> onDone;
        std::function<void()> onExpand; // empty: no expand button
    };

    explicit DescriptionFormatToolbar(Inputs inputs, QWidget *parent = nullptr);

    // Button colours, the done button's accent, its text size (with the text scale) and language.
    void setLook(const QColor &muted, const QColor &accent, qreal doneFontSize,
                 const Translator &texts);

    DescriptionFormatButton *button(int index) const { return _buttons.value(index); }
    qsizetype buttonCount() const { return _buttons.size(); }
    QAbstractButton *doneButton() const { return _done; }

private:
    QList<DescriptionFormatButton *> _buttons;
    QAbstractButton *_done = nullptr;
};
