#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <QColor>
#include <QWidget>

class SettingsStore;
class IconView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The box every settings card of these sections shares: radius 12, a 1 px border, 16 px inside,
// and a heading row of an 18 px icon in the card accent and a short upper-case title. Subclasses
// fill body() and restyle themselves in refreshLook(), which runs whenever the look or the
// language changes.
class SettingsDesignCard : public QWidget
{
    Q_OBJECT

public:
    SettingsDesignCard(SettingsStore &settings, Icon icon, QWidget *parent = nullptr);

    // The primary colour, or the fixed greys of the monochrome preset.
    static QColor accentOf(const KitLook &look);
    static QString cssColour(const QColor &colour);

    QColor accent() const { return accentOf(look()); }
    const KitLook &look() const;
    QString text(const char *key) const;
    QLabel *titleLabel() const { return _title; }

protected:
    void setTitle(const QString &title);
    QVBoxLayout *body() const { return _body; }
    QHBoxLayout *header() const { return _header; }
    virtual void refreshLook() {}
    // The heading's look, then refreshLook(); subclasses call it once they are built.
    void refreshCard();
    // A label's font and text colour in one call.
    void styleLabel(QLabel *label, qreal pixels, int weight, const QColor &colour) const;
    // The heading's filled button in the card accent, with a plus.
    void styleAddButton(QPushButton *button, const QString &label) const;
    // A pill with the text in the colour on a tint of it.
    static void styleBadge(QLabel *badge, const QColor &colour, const QFont &font);
    // A row's edit or delete button.
    static QToolButton *rowIconButton(QWidget *parent, const char *name);
    // A row's 12 px dot in the colour.
    static QLabel *colourDot(const QColor &colour, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

    // What the cards show and change; the look comes from the look provider.
    SettingsStore &_settings;

private:
    IconView *_icon;
    QLabel *_title;
    QHBoxLayout *_header;
    QVBoxLayout *_body;
};
