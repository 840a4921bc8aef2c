#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

// A compact labelled figure of exactly the given width on a faint box: an optional small icon
// and the muted label on the first line, the bold value and an optional muted hint after two
// blanks on the second, each cut with an ellipsis.
class AdminStatTile : public KitWidget
{
    Q_OBJECT

public:
    AdminStatTile(const QString &label, const QString &value, const QString &hint, Icon icon,
                  int width, QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    const QString &value() const { return _value; }
    const QString &hint() const { return _hint; }
    Icon icon() const { return _icon; }
    // Where the label starts: after the icon, or at the inset without one.
    qreal labelLeft() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    QString _label;
    QString _value;
    QString _hint;
    Icon _icon;
};
