#include "state_bridge/state_look_feed.h"

#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"

namespace {

const QString feedName = QStringLiteral("stateLookFeed");

} // namespace

namespace state_look {

KitLook lookOf(const SettingsStore &settings)
{
    const KitAppearance appearance{.primary = settings.primaryColor(),
                                   .accent = settings.primaryAccentColor(),
                                   .danger = settings.dangerColor(),
                                   .warning = settings.warningColor(),
                                   .success = settings.successColor(),
                                   .goal = settings.getFacetColor(QStringLiteral("goal")),
                                   .note = settings.getFacetColor(QStringLiteral("note")),
                                   .grayscale = settings.isGrayscale()};
    return kit_look::lookFor(settings.themeNotifier().value(), appearance,
                             Translator(settings.isGerman()), settings.uiScale(),
                             FontManager::reportedFamily(settings.fontFamily()));
}

} // namespace state_look

void feedKitLook(SettingsStore &settings, KitLookProvider &provider)
{
    delete provider.findChild<QObject *>(feedName, Qt::FindDirectChildrenOnly);
    // The feed's connections end with the provider, the settings or a later feed.
    auto *feed = new QObject(&provider);
    feed->setObjectName(feedName);
    const auto update = [&settings, &provider] { provider.setLook(state_look::lookOf(settings)); };
    update();
    StateStore::subscribe(settings, feed, state_aspects::look, update);
    QObject::connect(&settings.themeNotifier(), &ThemeNotifier::valueChanged, feed, update);
}
