#include "look/state_look_feed.h"

#include "app_state/app_state.h"
#include "look/kit_look_provider.h"
#include "settings/settings_store.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"

namespace {

const QString feedName = QStringLiteral("stateLookFeed");

} // namespace

namespace state_look {

KitLook lookOf(const AppState &state)
{
    const SettingsStore &settings = state.settings();
    const AppTheme &theme = settings.themeNotifier().value();
    // Until the state answers the appearance questions itself, the theme's primary role stands
    // for the chosen colour; the monochrome theme shows itself by its dark on-primary colour.
    const bool grayscale = theme.dark && theme.onPrimary == 0xFF0F172A;
    return kit_look::lookFor(theme, theme.primary, grayscale, settings.isGerman(),
                             settings.uiScale(),
                             FontManager::reportedFamily(settings.fontFamily()));
}

} // namespace state_look

void feedKitLook(AppState &state, KitLookProvider &provider)
{
    delete provider.findChild<QObject *>(feedName, Qt::FindDirectChildrenOnly);
    // The feed's connections end with the provider, the state or a later feed.
    auto *feed = new QObject(&provider);
    feed->setObjectName(feedName);
    const auto update = [&state, &provider] { provider.setLook(state_look::lookOf(state)); };
    update();
    StateStore::subscribe(state.settings(), feed, state_aspects::look, update);
    QObject::connect(&state.settings().themeNotifier(), &ThemeNotifier::valueChanged, feed, update);
}
