/*
 * Draws a button whose appearance comes from one style sheet, rebuilt from the stored look,
 * colours and busy flag. applyLook and setBusy each store their part, stop early when nothing
 * differs and otherwise go through _restyle. applyLook belongs first, since setBusy restyles with
 * whatever colours are stored.
 */
#include "settings_window/account/settings_account_button.h"

#include "icons/icon_cache.h"
#include "progress/ui_busy_spinner.h"

SettingsAccountButton::SettingsAccountButton(Kind kind, Icon icon, QWidget *parent)
    : QPushButton(parent)
    , _kind(kind)
    , _iconKind(icon)
    , _spinner(new UiBusySpinner(14, this))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(36);
    _spinner->hide();
}

void SettingsAccountButton::applyLook(const KitLook &look, const QColor &colour,
                                      const QColor &onColour)
{
    // Refreshes come for every change of the section; a look that stayed restyles nothing.
    if (_styled && _look == look && _colour == colour && _onColour == onColour)
        return;
    // Until this is set the comparison above cannot end the call, so the first look is applied
    // even if it equals the default values.
    _styled = true;
    _look = look;
    _colour = colour;
    _onColour = onColour;
    _restyle();
}

// Changes the look alone: the button stays enabled or disabled as it was, so blocking clicks is up
// to the caller.
void SettingsAccountButton::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    _restyle();
}

void SettingsAccountButton::_restyle()
{
    const QColor text = _kind == Kind::Filled ? _onColour : _colour;
    const QColor fill = _kind == Kind::Filled ? _colour : QColor(Qt::transparent);
    const QColor border = _kind == Kind::Outlined ? _colour : QColor(Qt::transparent);
    const int pixels = _look.scaled(13);
    // The spinner stands where the icon stood, so the label does not move.
    if (_iconKind != Icon::None && !_busy)
        setIcon(icon_cache::icon(_iconKind, 16, text));
    else
        setIcon(QIcon());
    // Busy gives 34: the margin of 14, the spinner's 14 and a gap of 6.
    const int lead = _busy || _iconKind != Icon::None ? 34 : 14;
    // Each arg call fills the lowest markers left, so the order must follow the numbers. Colours
    // are written with their alpha, as a plain name would turn transparent into solid black.
    // Scaling fill and border by their own alpha keeps a transparent one transparent when
    // disabled.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 14px 0 %4px; font-size: %5px;"
                       " font-weight: 600; text-align: left; }"
                       "QPushButton:disabled { color: %6; background: %7; border-color: %8; }"
                       "QPushButton:focus { border: 2px solid %9; }")
            .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb),
                 border.name(QColor::HexArgb))
            .arg(_iconKind != Icon::None && !_busy ? 14 : lead)
            .arg(pixels)
            .arg(kit_look::withAlpha(text, 0.6).name(QColor::HexArgb),
                 kit_look::withAlpha(fill, fill.alphaF() * 0.6).name(QColor::HexArgb),
                 kit_look::withAlpha(border, border.alphaF() * 0.6).name(QColor::HexArgb),
                 kit_look::withAlpha(_kind == Kind::Filled ? _onColour : _colour, 0.7)
                     .name(QColor::HexArgb)));
    _spinner->setColor(text);
    _spinner->setVisible(_busy);
    _spinner->move(14, (height() - 14) / 2);
}

void SettingsAccountButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Keeps the spinner vertically centred: 11 px from the top at a height of 36.
    _spinner->move(14, (height() - 14) / 2);
}
