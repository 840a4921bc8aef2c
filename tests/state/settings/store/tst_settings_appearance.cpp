// The look: its setters, the theme they publish and the colours the views read.
#include "device_state.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "theme/build_app_theme.h"
#include "theme/theme_notifier.h"

#include <QSignalSpy>

using test_support::awaitTask;
using test_support::DeviceState;
using test_support::ok;
using test_support::StateFixture;

// Each test builds its own device or fixture, so no state passes from one to the next. A test
// drives the settings through their setters and then compares what came out in several places: the
// getters, the theme held by the notifier and the stored preferences. A bare DeviceState is enough
// for the look itself; the reset test signs a user up because it also reads the row on the server.
class TestSettingsAppearance : public QObject
{
    Q_OBJECT

private slots:
    void themeChangesArePublished()
    {
        DeviceState device;
        AppState &state = *device.state;
        // Two channels are watched apart: the notifier's signal counts published themes, the
        // store's signal carries its collected change notice.
        QSignalSpy theme(&state.settings().themeNotifier(), &ThemeNotifier::valueChanged);
        QSignalSpy changed(&state.settings(), &StateStore::changed);

        state.settings().setDarkMode(false); // unchanged: no rebuild, no save
        QCOMPARE(theme.count(), 0);
        // A missing key, rather than a stored false, shows that the setter did not even write the
        // default.
        QVERIFY(!device.prefs.containsKey("theme_dark"));

        state.settings().setDarkMode(true);
        // The count is read without running the event loop, so the theme has to be published
        // inside the setter call.
        QCOMPARE(theme.count(), 1);
        QVERIFY(state.settings().themeNotifier().value().dark);
        QCOMPARE(device.prefs.getBool("theme_dark"), std::optional<bool>(true));

        // Scale and glow reach the views with the next change notice, not as a new theme.
        state.settings().setUiScale(2.0);
        state.settings().setGlowStopsCount(-1);
        // Both values were out of range and are held to the nearest limit: 2.0 becomes 1.4 and -1
        // becomes 0.
        QCOMPARE(state.settings().uiScale(), 1.4);
        QCOMPARE(state.settings().glowStopsCount(), 0);
        QCOMPARE(theme.count(), 1);
        // The wait only succeeds if the signal comes during it, so the notice is delivered from
        // the event loop and not by the setters.
        QVERIFY(changed.wait(1000));
    }

    void coloursFollowTheLook()
    {
        DeviceState device;
        AppState &state = *device.state;
        QCOMPARE(state.settings().primaryAccentColor(), QRgb(0xFF0284C7));
        QCOMPARE(state.settings().getFacetColor("goal"), QRgb(0xFF1C5FAD));
        QCOMPARE(state.settings().effectiveGlowColor2(), QRgb(0xFF0211C7));
        QCOMPARE(state.settings().textMutedColor(), QRgb(0xFF64748B));
        QCOMPARE(state.settings().textPrimaryColor(), QRgb(0xFF1E293B));
        QCOMPARE(state.settings().customBgColor(), QRgb(0xFFF6F6F2));
        QCOMPARE(state.settings().customCardColor(), QRgb(0xFFFFFFFF));
        QCOMPARE(state.settings().customBorderColor(), QRgb(0xFFDFDFD8));

        state.settings().setDarkMode(true);
        QCOMPARE(state.settings().primaryAccentColor(), QRgb(0xFF21B0F9));
        // The name goes in with surrounding spaces and a capital letter and must still yield its
        // colour.
        QCOMPARE(state.settings().getFacetColor(" Task "), QRgb(0xFF47ADE1));
        QCOMPARE(state.settings().textMutedColor(), QRgb(0xFF94A3B8));
        QCOMPARE(state.settings().customBgColor(), QRgb(0xFF0A0C14));

        // Monochrome: every colour a grey, the danger colour too.
        state.settings().setThemePreset();
        // Without an argument, setThemePreset() switches to the grey look. Dark mode stays on from
        // the step above, so the greys below are those of the dark look.
        QVERIFY(state.settings().isGrayscale());
        QCOMPARE(state.settings().primaryColor(), QRgb(0xFF71717A));
        QCOMPARE(state.settings().dangerColor(), QRgb(0xFFE2E8F0));
        QCOMPARE(state.settings().noteColor(), QRgb(0xFFCBD5E1));
        QCOMPARE(state.settings().fileColor(), QRgb(0xFF8B8B93));
        QCOMPARE(state.settings().effectiveGlowColor1(), QRgb(0xFF3F3F46));
        // The published primary differs from primaryColor() in this look, 0xFFE2E8F0 against
        // 0xFF71717A, so a view gets another grey depending on which of the two it reads.
        QCOMPARE(state.settings().themeNotifier().value().primary, QRgb(0xFFE2E8F0));

        // A chosen colour leaves it, and the colours follow the new primary.
        state.settings().setPrimaryColor(0xFF0284C7);
        QVERIFY(!state.settings().isGrayscale());
        QCOMPARE(state.settings().themePreset(), "custom");
        QCOMPARE(state.settings().dangerColor(), QRgb(0xFFF87171));
        // The primary is the default one again and dark mode is still on, so the accent equals the
        // one seen before the grey look.
        QCOMPARE(state.settings().primaryAccentColor(), QRgb(0xFF21B0F9));
        QCOMPARE(state.settings().themeNotifier().value().primary, QRgb(0xFF0284C7));
    }

    void glowPresetSetsAllFour()
    {
        DeviceState device;
        AppState &state = *device.state;
        state.settings().setGlowPreset(0xFF112233, std::nullopt, 0xFF445566, 9);
        // The count of 9 is held to 3, the upper limit.
        QCOMPARE(state.settings().glowStopsCount(), 3);
        QCOMPARE(state.settings().effectiveGlowColor1(), QRgb(0xFF112233));
        QCOMPARE(state.settings().glowColor2(), std::nullopt);
        QCOMPARE(state.settings().effectiveGlowColor3(), QRgb(0xFF445566));
        // Read as 64 bits, because 0xFF445566 is 4282668390 and does not fit a signed 32-bit
        // integer.
        QCOMPARE(device.prefs.getInt64("theme_glow_c3"), std::optional<qint64>(0xFF445566));
        QVERIFY(!device.prefs.containsKey("theme_glow_c2"));
    }

    // The reset ends once its save has reached the row.
    void resetReturnsToTheDefaultsAndSavesThem()
    {
        StateFixture fx;
        fx.signUp("reset");
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        // Everything the reset covers is first moved off its default; otherwise the checks below
        // would pass without a reset.
        state.settings().setDarkMode(true);
        state.settings().setPrimaryColor(0xFFE11D48);
        state.settings().setBgStyle("slate");
        state.settings().setUiScale(1.3);
        state.settings().setGlowPreset(0xFF112233, 0xFF223344, 0xFF334455, 3);
        state.settings().features().setEnableEmail(false);

        awaitTask(state.settings().resetAppearanceToDefaults());
        QVERIFY(!state.settings().isDark());
        QCOMPARE(state.settings().themePreset(), "ocean");
        QCOMPARE(state.settings().primaryColor(), QRgb(0xFF0284C7));
        QCOMPARE(state.settings().bgStyle(), "default");
        QCOMPARE(state.settings().uiScale(), 1.0);
        QCOMPARE(state.settings().glowStopsCount(), 1);
        QCOMPARE(state.settings().glowColor1(), std::nullopt);
        QVERIFY(!state.settings().features().enableEmail()); // not part of the look
        // Comparing the whole theme also catches a field that none of the getters above shows.
        QCOMPARE(state.settings().themeNotifier().value(),
                 build_app_theme::buildAppTheme("default", {}, 0xFF0284C7));
        for (const char *key : {"theme_glow_c1", "theme_glow_c2", "theme_glow_c3"})
            QVERIFY2(!fx.prefs->containsKey(key), key);
        const std::optional<QJsonObject> row =
            ok(awaitTask(fx.service().loadUserPreferences(state.session().sessionUserId())));
        QCOMPARE(row->value("is_dark"), QJsonValue(false));
        QCOMPARE(row->value("primary_color").toInteger(), 0xFF0284C7);
        // An absent key would give an undefined value, for which isNull() is false, so the column
        // has to be present and null.
        QVERIFY(row->value("glow_c1").isNull());
    }
};

WEXO_TEST_GUILESS_MAIN(TestSettingsAppearance)
#include "tst_settings_appearance.moc"
