/*
 * Builds the frame that settings cards share: a heading row and an empty body column for the
 * subclass to fill. A look change reported by the store or by the look provider ends in
 * refreshCard(), which restyles the heading and then calls the virtual refreshLook(). The
 * constructor does not call refreshCard() itself, because a virtual call made there would not
 * reach the subclass; the subclass calls it once its widgets exist. Colours and texts are fetched
 * from the current look at each use and are not kept here.
 */
#include "settings_window/settings_design_card.h"

#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_design_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SettingsDesignCard::SettingsDesignCard(SettingsStore &settings, Icon icon, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
    , _icon(new IconView(icon, 18, Qt::black, this))
    , _title(new QLabel(this))
    , _header(new QHBoxLayout)
    , _body(new QVBoxLayout)
{
    _title->setObjectName(QStringLiteral("settingsCardTitle"));
    _title->setTextFormat(Qt::PlainText);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    _header->setSpacing(8);
    _header->addWidget(_icon);
    _header->addWidget(_title, 1);
    // The header and body layouts are created without a parent; addLayout() hands their ownership
    // to the column.
    column->addLayout(_header);
    _body->setSpacing(10);
    _body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_body);
    // The provider carries the colours and the language; what a card selects (the background
    // style, the glow) is in the settings alone.
    StateStore::subscribe(settings, this, state_aspects::look, [this] { refreshCard(); });
    // With the card as context object, Qt drops the connection when the card is destroyed, so the
    // lambda cannot run on a dead card.
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            [this] { refreshCard(); });
}

QColor SettingsDesignCard::accentOf(const KitLook &look)
{
    return settings_design_model::cardAccent(look.primary.rgba(), look.grayscale, look.dark);
}

// Alpha is written as a fraction from 0 to 1, so opaque red becomes rgba(255,0,0,1).
QString SettingsDesignCard::cssColour(const QColor &colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF());
}

const KitLook &SettingsDesignCard::look() const
{
    return kit_look::current();
}

// Looks the key up in the language of the current look. The result does not follow a later
// language change, so shown texts are set again in refreshLook().
QString SettingsDesignCard::text(const char *key) const
{
    return look().text(QString::fromLatin1(key));
}

// Takes the translated text as it is and makes the capitals here. toUpper() can lengthen a text:
// "ß" becomes "SS".
void SettingsDesignCard::setTitle(const QString &title)
{
    _title->setText(title.toUpper());
}

// Changes a copy of the label's own palette, so roles other than the text colour keep their
// values.
void SettingsDesignCard::styleLabel(QLabel *label, qreal pixels, int weight,
                                    const QColor &colour) const
{
    label->setFont(look().font(pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The colours are written into the style sheet as fixed values, so this has to be called again
// from refreshLook() to follow a new accent.
void SettingsDesignCard::styleAddButton(QPushButton *button, const QString &label) const
{
    const KitLook kit = look();
    const QColor fill = accent();
    button->setText(label);
    button->setIcon(icon_cache::icon(Icon::Add, 16, Qt::white));
    button->setFont(kit.font(12, 600));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #ffffff; background: %1; border: none;"
                       " border-radius: 10px; padding: 6px 12px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:focus { border: 2px solid %3; }")
            .arg(cssColour(fill), cssColour(fill.darker(110)),
                 cssColour(kit_look::withAlpha(kit.onSurface, 0.35))));
}

// One colour gives both the text and, at 14 % alpha, the fill behind it. Like the add button, the
// badge keeps its colours until it is styled again.
void SettingsDesignCard::styleBadge(QLabel *badge, const QColor &colour, const QFont &font)
{
    badge->setFont(font);
    badge->setStyleSheet(
        QStringLiteral(
            "QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 8px; }")
            .arg(cssColour(colour), cssColour(kit_look::withAlpha(colour, 0.14))));
}

// The button comes without an icon; the caller sets one in the colour it needs.
QToolButton *SettingsDesignCard::rowIconButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    return button;
}

// A radius of 6 px is half the 12 px side, which turns the square label into a circle.
QLabel *SettingsDesignCard::colourDot(const QColor &colour, QWidget *parent)
{
    auto *dot = new QLabel(parent);
    dot->setFixedSize(12, 12);
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 6px;").arg(cssColour(colour)));
    return dot;
}

void SettingsDesignCard::refreshCard()
{
    const KitLook kit = look();
    _icon->setColor(accent());
    QFont font = kit.font(11, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    _title->setFont(font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, kit.muted);
    _title->setPalette(palette);
    // Runs after the heading is styled, so a subclass can still override it; setTitle() changes
    // the text and leaves the font and colour set above.
    refreshLook();
    // The frame is painted from the look and not held by a child widget, so it needs a repaint of
    // its own.
    update();
}

// Fills the whole card, so an override that paints extras has to call this first.
void SettingsDesignCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook kit = look();
    KitWidget::paintFrame(painter, QRectF(rect()), 12, kit.card, kit.border());
}
