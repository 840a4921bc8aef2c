/*
 * A line edit that passes the user's typing to a callback, while _restyle, handed to
 * kit_look::follow, sets icon, font and colours in a way that can be repeated for another look.
 */
#include "home/top_bar/home_search_field.h"

#include "icons/icon_cache.h"
#include "look/kit_look_provider.h"

#include <QAction>

HomeSearchField::HomeSearchField(const QString &key, const QString &hint, const QString &value,
                                 std::function<void(const QString &text)> onChanged,
                                 QWidget *parent)
    : QLineEdit(value, parent)
    , _key(key)
{
    setObjectName(key);
    setPlaceholderText(hint);
    // The hint is all the field says of itself: assistive technology reads it as its name.
    setAccessibleName(hint);
    setFixedHeight(34);
    setMinimumWidth(180);
    setMaximumWidth(340);
    setClearButtonEnabled(false);
    // textEdited comes only from the user's edits, so a setText from code does not reach the
    // callback.
    connect(this, &QLineEdit::textEdited, this,
            [onChanged = std::move(onChanged)](const QString &text) {
                if (onChanged)
                    onChanged(text);
            });
    kit_look::follow(this, [this](const KitLook &look) { _restyle(look); });
}

void HomeSearchField::setHint(const QString &hint)
{
    if (placeholderText() != hint) {
        setPlaceholderText(hint);
        setAccessibleName(hint);
    }
}

void HomeSearchField::_restyle(const KitLook &look)
{
    // Takes the earlier icon off first, or each restyle would show one more; any other action on
    // the field goes too.
    for (QAction *action : actions())
        removeAction(action);
    addAction(icon_cache::icon(Icon::Search, 16, look.muted), QLineEdit::LeadingPosition);
    setFont(look.font(12.5, 400));
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, look.muted);
    setPalette(palette);
    // The transparent border is as wide as the focused one, so the text does not shift on focus.
    // HexArgb keeps the fill's alpha, which a plain name() would drop.
    setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1.2px solid transparent;"
                       " border-radius: 9px; padding: 0 8px 0 2px; }"
                       "QLineEdit:focus { border: 1.2px solid %3; }")
            .arg(look.onSurface.name(), kit_look::withAlpha(look.muted, 0.08).name(QColor::HexArgb),
                 look.accent.name()));
}
