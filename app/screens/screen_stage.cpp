/*
 * Shows one screen entry in a main window over a state of its own. Language and scale go into the
 * settings first, then the theme, the application style and the look, and only then are router,
 * page and window made, so that they start out with the finished look. The default locale and the
 * application style apply to the whole process, so a later stage replaces those of an earlier one.
 */
#include "screens/screen_stage.h"

#include "app_state/app_state.h"
#include "look/kit_look_provider.h"
#include "router/app_router.h"
#include "settings/store/settings_store.h"
#include "shell/app_style.h"
#include "shell/main_window.h"
#include "state_bridge/state_look_feed.h"
#include "theme/build_app_theme.h"
#include "theme/color_utils.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"

#include <QCoreApplication>
#include <QLocale>

#include <optional>

namespace {

// Lets the page settle: queued loads, the first-frame starts and the state's notification.
void settle()
{
    // Handling one event can queue another, so a single pass is not enough. Work behind a longer
    // timer is still pending afterwards.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Declared in the order they are made; they go in the opposite order, the window first.
struct ScreenStage::Owned
{
    Owned()
        : state({})
    {}

    AppState state;
    KitLookProvider look;
    // Empty until the constructor body has set up the look.
    std::optional<AppRouter> router;
    // Made once the program's style is applied, as the program makes it.
    std::optional<MainWindow> window;
};

ScreenStage::ScreenStage(const ScreenEntry &screen, const QString &language, Options options)
    : _owned(std::make_unique<Owned>())
{
    Owned &p = *_owned;
    p.state.settings().setLanguage(language);
    if (options.uiScale > 0)
        p.state.settings().setUiScale(options.uiScale);
    // Every language other than "de" gets British English formats.
    QLocale::setDefault(language == QLatin1String("de")
                            ? QLocale(QLocale::German, QLocale::Germany)
                            : QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Must come before the style call below, which reads this theme back from the notifier.
    p.state.settings().themeNotifier().setValue(build_app_theme::buildAppTheme(
        QStringLiteral("default"), {.dark = screen.dark}, color_utils::defaultColor));
    app_style::applyToApplication(p.state.settings().themeNotifier().value(),
                                  FontManager::reportedFamily(p.state.settings().fontFamily()),
                                  p.state.settings().uiScale());
    KitLookProvider::install(&p.look);
    feedKitLook(p.state.settings(), p.look);
    p.router.emplace([] { return true; });
    p.router->go(screen.location);
    MainWindow &window = p.window.emplace();
    window.setPage(screen.build(p.state, *p.router));
    // The caller's size wins over the screen's. An unset QSize is -1 by -1 and so invalid, which
    // leaves the window's own size. The minimum is lifted first because Qt would otherwise clamp a
    // smaller resize to it.
    if (options.windowSize.isValid() && !options.windowSize.isEmpty()) {
        window.setMinimumSize(0, 0);
        window.resize(options.windowSize);
    } else if (screen.size.isValid()) {
        window.setMinimumSize(0, 0);
        window.resize(screen.size);
    }
    window.show();
    settle();
}

// Defaulted here because the unique_ptr needs the complete Owned type to delete it.
ScreenStage::~ScreenStage() = default;

MainWindow &ScreenStage::window() const
{
    return *_owned->window;
}
