#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

class UrlOpener;

// One page of the feedback board as a row: its icon in the accent colour, the title in bold over
// a muted hint, and a chevron. A tap (or Enter) opens the page with the row's title.
class FeedbackLinkRow : public KitWidget
{
    Q_OBJECT

public:
    FeedbackLinkRow(UrlOpener *opener, Icon icon, QString title, QString hint, QString section,
                    QWidget *parent = nullptr);

    // The monochrome preset draws the block in slate; every other preset in the primary colour.
    static QColor accentFor(const KitLook &look);

    const QString &title() const { return _title; }
    const QString &section() const { return _section; }
    void setTexts(QString title, QString hint);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    UrlOpener *_opener;
    Icon _icon;
    QString _title;
    QString _hint;
    QString _section;
};
