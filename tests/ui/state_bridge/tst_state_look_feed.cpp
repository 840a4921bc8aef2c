// The settings' appearance reaching the shared controls' look provider, for each kind of change.
#include "app_state/app_state.h"
#include "look/kit_look_provider.h"
#include "note_text/reading/note_text_look.h"
#include "settings/store/settings_store.h"
#include "state_bridge/state_look_feed.h"
#include "theme/build_app_theme.h"
#include "theme/theme_notifier.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// One row of the test: make applies the change to a fresh state, shows tells whether the look that
// arrived carries it.
struct Change
{
    std::function<void(AppState &)> make;
    std::function<bool(const KitLook &)> shows;
};

// The table is built once and looked up by name. The test rows carry just the name, so the
// functions need not pass through QTest's data columns.
const QHash<QString, Change> &changes()
{
    static const QHash<QString, Change> all = {
        {QStringLiteral("dark mode"),
         {[](AppState &s) { s.settings().setDarkMode(true); },
          [](const KitLook &l) { return l.dark; }}},
        {QStringLiteral("monochrome"),
         {[](AppState &s) {
              // Dark mode is set first and the preset after it. The check asks for grayscale
              // alone, while the next row pins the light variant.
              s.settings().setDarkMode(true);
              s.settings().setThemePreset();
          },
          [](const KitLook &l) { return l.grayscale; }}},
        {QStringLiteral("monochrome, light"),
         {[](AppState &s) { s.settings().setThemePreset(); },
          [](const KitLook &l) { return l.grayscale && !l.dark; }}},
        {QStringLiteral("colour unlike the theme's"),
         {[](AppState &s) {
              // The setting and the theme disagree on purpose: the primary colour is set to
              // 0xFF2E7D32, then a dark theme built from 0xFF0284C7 is put in force. The look must
              // take its darkness from the theme and its primary colour from the setting.
              s.settings().setPrimaryColor(0xFF2E7D32);
              s.settings().themeNotifier().setValue(build_app_theme::buildAppTheme(
                  QStringLiteral("default"), {.dark = true}, 0xFF0284C7));
          },
          [](const KitLook &l) { return l.primary == QColor(0xFF2E7D32) && l.dark; }}},
        {QStringLiteral("primary colour"),
         {[](AppState &s) { s.settings().setPrimaryColor(0xFF2E7D32); },
          [](const KitLook &l) { return l.primary == QColor(0xFF2E7D32); }}},
        {QStringLiteral("language"),
         {[](AppState &s) { s.settings().setLanguage(QStringLiteral("en")); },
          [](const KitLook &l) { return !l.german; }}},
        {QStringLiteral("text scale"),
         {[](AppState &s) { s.settings().setUiScale(1.2); },
          [](const KitLook &l) { return qFuzzyCompare(l.textScale, 1.2); }}},
        {QStringLiteral("theme set directly"),
         {[](AppState &s) {
              // Goes past setDarkMode and replaces the theme itself, so the feed has to follow the
              // theme notifier as well.
              s.settings().themeNotifier().setValue(build_app_theme::buildAppTheme(
                  QStringLiteral("default"), {.dark = true}, 0xFF0284C7));
          },
          [](const KitLook &l) { return l.dark && l.theme.dark; }}},
    };
    return all;
}

} // namespace

class TestStateLookFeed : public QObject
{
    Q_OBJECT

private slots:
    void everyLookChangeReachesTheProvider_data()
    {
        QTest::addColumn<QString>("change");
        // keys() has no fixed order, which does no harm because every row starts from its own
        // state.
        for (const QString &name : changes().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyLookChangeReachesTheProvider()
    {
        QFETCH(QString, change);
        AppState state({});
        KitLookProvider provider;
        feedKitLook(state.settings(), provider);
        // A state with default settings gives the same look a provider starts with, so a
        // difference found later comes from the change under test.
        QCOMPARE(provider.look(), kit_look::initialLook());
        // The spy is created after the feed is connected, so it does not count anything announced
        // during the connection.
        QSignalSpy announced(&provider, &KitLookProvider::lookChanged);

        changes()[change].make(state);
        // Delivers the pending changes at once, so the look can be checked without waiting for the
        // event loop.
        state.settings().flushChanges();
        QVERIFY(changes()[change].shows(provider.look()));
        // Besides the one property the row looks at, the whole look must equal one computed anew
        // from the settings.
        QCOMPARE(provider.look(), state_look::lookOf(state.settings()));
        // Some rows change two settings, so more than one announcement is allowed.
        QVERIFY(announced.count() >= 1);
        // The colours are the state's answers, whatever theme is in force, and the description
        // field takes its accent and markers from them.
        const SettingsStore &settings = state.settings();
        const KitLook &look = provider.look();
        QCOMPARE(look.grayscale, settings.isGrayscale());
        // fromRgba keeps the alpha part of the stored colour, which the plain QColor constructor
        // would drop.
        QCOMPARE(look.primary, QColor::fromRgba(settings.primaryColor()));
        QCOMPARE(look.accent, QColor::fromRgba(settings.primaryAccentColor()));
        QCOMPARE(look.danger, QColor::fromRgba(settings.dangerColor()));
        QCOMPARE(look.warning, QColor::fromRgba(settings.warningColor()));
        QCOMPARE(look.success, QColor::fromRgba(settings.successColor()));
        // The description field and the note editor share one look: its muted colour is the
        // state's muted text colour in every mode.
        const NoteTextLook writing = noteTextLookOf(look);
        QCOMPARE(writing.accent, look.accent);
        QCOMPARE(writing.note, QColor::fromRgba(settings.getFacetColor(QStringLiteral("note"))));
        QCOMPARE(writing.muted, QColor::fromRgba(settings.textMutedColor()));
        QCOMPARE(writing.dark, look.dark);
    }

    void aProviderFollowsOneState()
    {
        AppState first({});
        AppState second({});
        KitLookProvider provider;
        feedKitLook(first.settings(), provider);
        // Feeding the same provider again replaces its source: from here on the first state has no
        // say.
        feedKitLook(second.settings(), provider);
        first.settings().setDarkMode(true);
        first.settings().flushChanges();
        // The first state did turn dark, but the provider must not hear of it.
        QVERIFY(!provider.look().dark);
        second.settings().setLanguage(QStringLiteral("en"));
        second.settings().flushChanges();
        // The second state still gets through, which shows that the provider was moved to it and
        // not merely cut off.
        QVERIFY(!provider.look().german);
    }
};

WEXO_WIDGET_TEST_MAIN(TestStateLookFeed)
#include "tst_state_look_feed.moc"
