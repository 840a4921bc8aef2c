#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <QWidget>

class QVBoxLayout;

// The box every settings card shares: corners of 12, a 1 px border, 16 px inside, and a heading
// row of an 18 px icon in the accent, 8 px, and a short upper-case title (11 px, bold, spaced) in
// the muted colour. Rows go into body().
class SettingsCard : public QWidget
{
    Q_OBJECT

public:
    // The accent of the settings views: the primary colour, fixed greys in the monochrome preset.
    static QColor accentOf(const KitLook &look);
    // The card's fill: the theme's card colour in dark mode, white in light mode.
    static QColor fillOf(const KitLook &look);

    SettingsCard(const KitLook &look, const QColor &accent, Icon icon, const QString &title,
                 QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    // The heading row, for a view at its right end.
    QLayout *headingRow() const { return _heading; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitLook _look;
    QVBoxLayout *_body;
    QLayout *_heading;
};
