#include "home/top_bar/home_search_field.h"

#include "app_state/app_state.h"
#include "icons/icon_cache.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QAction>

HomeSearchField::HomeSearchField(AppState &state, const QString &key, const QString &hint,
                                 const QString &value,
                                 std::function<void(const QString &text)> onChanged,
                                 QWidget *parent)
    : QLineEdit(value, parent)
    , _state(state)
    , _key(key)
{
    setObjectName(key);
    setPlaceholderText(hint);
    setFixedHeight(34);
    setMinimumWidth(180);
    setMaximumWidth(340);
    setClearButtonEnabled(false);
    connect(this, &QLineEdit::textEdited, this,
            [onChanged = std::move(onChanged)](const QString &text) {
                if (onChanged)
                    onChanged(text);
            });
    StateStore::subscribe(state.settings(), this, state_aspects::look, [this] { _restyle(); });
    _restyle();
}

void HomeSearchField::setHint(const QString &hint)
{
    if (placeholderText() != hint)
        setPlaceholderText(hint);
}

void HomeSearchField::_restyle()
{
    const KitLook look = state_look::lookOf(_state);
    for (QAction *action : actions())
        removeAction(action);
    addAction(icon_cache::icon(Icon::Search, 16, look.muted), QLineEdit::LeadingPosition);
    setFont(look.font(12.5, 400));
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, look.muted);
    setPalette(palette);
    setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1.2px solid transparent;"
                       " border-radius: 9px; padding: 0 8px 0 2px; }"
                       "QLineEdit:focus { border: 1.2px solid %3; }")
            .arg(look.onSurface.name(), kit_look::withAlpha(look.muted, 0.08).name(QColor::HexArgb),
                 look.accent.name()));
}
