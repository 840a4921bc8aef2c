#pragma once

#include "look/kit_motion.h"
#include "look/kit_widget.h"

#include <functional>

class QLineEdit;

// The click-to-edit title at the head of the detail panel. A click turns it into a one-line
// field holding the whole title selected; Enter or a click elsewhere saves, Escape discards.
// Only a non-blank title that differs from `value` is reported, trimmed, and at most once per
// edit.
class UiInlineTitle : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal defaultFontSize = 17;

    struct Parts
    {
        QString text;
        QColor colour;
        bool struck = false;
    };
    // What the title shows while not being edited.
    static Parts partsFor(const QString &value, const QString &placeholder, bool done,
                          const KitLook &look);

    UiInlineTitle(const QString &value, std::function<void(const QString &)> onChanged,
                  const QString &placeholder, qreal fontSize = defaultFontSize, bool done = false,
                  QWidget *parent = nullptr);

    // A new value while editing leaves the text being edited alone.
    void setValue(const QString &value);
    void setDone(bool done);

    bool isEditing() const { return _editing; }
    QLineEdit *field() const { return _field; }
    Parts shown() const;

    void start();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void hoverChanged() override;
    void lookChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _finish(bool save);

    QFont _font(bool forField) const;
    void _styleField();

    QString _value;
    std::function<void(const QString &)> _onChanged;
    QString _placeholder;
    qreal _fontSize;
    bool _done;
    QLineEdit *_field;
    bool _editing = false;
    KitTween *_hoverFill;
};
