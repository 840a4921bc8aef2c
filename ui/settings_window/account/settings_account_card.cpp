/*
 * Builds and paints the box around the account cards and holds colour and label helpers for the
 * section. The layout is set up at construction: a heading row, hidden until it gets a title,
 * above a body layout for the card's content. applyLook stores the look, and both painting and the
 * heading style read that stored copy later.
 */
#include "settings_window/account/settings_account_card.h"

#include "icons/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SettingsAccountCard::SettingsAccountCard(Icon icon, bool danger, QWidget *parent)
    : QWidget(parent)
    , _danger(danger)
    , _headingRow(new QWidget)
    , _icon(new IconView(icon, 18))
    , _heading(new QLabel)
    , _body(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *row = new QHBoxLayout(_headingRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The icon and the label are created without a parent. Adding them to a layout that is
    // installed on a widget hands them to that widget, which then deletes them.
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    row->addWidget(_heading, 1, Qt::AlignVCenter);
    _heading->setTextFormat(Qt::PlainText);
    column->addWidget(_headingRow);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(10);
    column->addLayout(_body);
    _headingRow->setVisible(false);
}

void SettingsAccountCard::setTitle(const QString &title)
{
    _heading->setText(title);
    _headingRow->setVisible(!title.isEmpty());
}

QColor SettingsAccountCard::accentOf(const KitLook &look)
{
    return look.grayscale ? look.accent : look.primary;
}

QColor SettingsAccountCard::onColourOf(const QColor &fill)
{
    // HSL lightness is the mean of the largest and smallest channel: a grey of 204 gives 0.8 and
    // dark text, one of 128 gives about 0.5 and white.
    return fill.lightnessF() > 0.7 ? QColor(0xFF0F172A) : QColor(Qt::white);
}

void SettingsAccountCard::styleLabel(QLabel *label, const KitLook &look, qreal pixels, int weight,
                                     const QColor &colour)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(look.font(pixels, weight));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

void SettingsAccountCard::applyLook(const KitLook &look)
{
    if (_styled && _look == look)
        return;
    _styled = true;
    // Must be stored before _styleHeading runs, which reads the member and takes no parameter.
    _look = look;
    _icon->setColor(_danger ? look.danger : accentOf(look));
    _styleHeading();
    update();
}

void SettingsAccountCard::_styleHeading()
{
    QFont font = _look.font(11, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    _heading->setFont(font);
    QPalette colours = _heading->palette();
    colours.setColor(QPalette::WindowText, _look.muted);
    _heading->setPalette(colours);
}

void SettingsAccountCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's style polishes the label when it first shows, which can undo its font.
    _styleHeading();
}

void SettingsAccountCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill =
        _danger ? kit_look::withAlpha(_look.danger, _look.dark ? 0.08 : 0.05) : _look.card;
    const QColor border = _danger ? kit_look::withAlpha(_look.danger, 0.3) : _look.divider;
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1 px border on whole pixels: at a width of 100 the lines run
    // at 0.5 and 99.5 and fill the first and last columns.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
