/*
 * Draws the shared frame and heading of a settings card and leaves an empty column for the
 * caller's rows. The look is copied at construction and used for the heading and for each paint,
 * so a card does not follow later look changes.
 */
#include "settings_window/settings_card.h"

#include "editing/kit_labels.h"
#include "icons/icon_view.h"
#include "look/kit_widget.h"
#include "settings_window/settings_modal_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The greyscale and dark flags go along with the primary colour, as the accent depends on all
// three.
QColor SettingsCard::accentOf(const KitLook &look)
{
    return settings_modal_model::accentFor(look.primary.rgba(), look.grayscale, look.dark);
}

QColor SettingsCard::fillOf(const KitLook &look)
{
    return look.dark ? look.card : QColor(Qt::white);
}

SettingsCard::SettingsCard(const KitLook &look, const QColor &accent, Icon icon,
                           const QString &title, QWidget *parent)
    : QWidget(parent)
    , _look(look)
    , _body(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    heading->addWidget(new IconView(icon, 18, accent, this));
    QFont titleFont = look.font(11, 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    QLabel *titleLabel = kit_labels::plain(title, titleFont, look.muted, this);
    titleLabel->setObjectName(QStringLiteral("settingsCardTitle"));
    // A long title beside a tag breaks onto a second line instead of widening the card past
    // the window (German at the larger scales).
    titleLabel->setWordWrap(true);
    // The stretch of 1 gives the title the spare width and pushes anything added to the heading
    // row later to the right end.
    heading->addWidget(titleLabel, 1);
    _heading = heading;
    column->addLayout(heading);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(12);
    // The body layout was made without a parent; the card's column takes ownership of it here.
    column->addLayout(_body);
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitWidget::paintFrame(painter, QRectF(rect()), 12, fillOf(_look), _look.divider, 1);
}
