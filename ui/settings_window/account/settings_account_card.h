#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <QWidget>

class IconView;
class QLabel;
class QVBoxLayout;

// The box every card of the account section stands in: corners of 12, a 1 px border, 16 px of
// inner space and a heading row of an accent icon and a short upper-case title. A danger card is
// tinted with the danger colour instead.
class SettingsAccountCard : public QWidget
{
    Q_OBJECT

public:
    // Without a title the card has no heading row.
    SettingsAccountCard(Icon icon, bool danger = false, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    QLabel *heading() const { return _heading; }
    void setTitle(const QString &title);
    void applyLook(const KitLook &look);

    // The settings' accent: the user's colour itself, or the monochrome preset's neutral.
    static QColor accentOf(const KitLook &look);
    // White on a dark colour, a near-black on a light one.
    static QColor onColourOf(const QColor &fill);
    // A label in plain text at that size and weight and colour.
    static void styleLabel(QLabel *label, const KitLook &look, qreal pixels, int weight,
                           const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _styleHeading();

    bool _danger;
    bool _styled = false;
    KitLook _look;
    QWidget *_headingRow;
    IconView *_icon;
    QLabel *_heading;
    QVBoxLayout *_body;
};
