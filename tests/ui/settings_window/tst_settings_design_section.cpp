// The design section and its glow card as a user meets them: what is selected and shown for the
// stored look, and what a tap, a key or the slider changes. Device state only.
#include "appearance/hsl_color.h"
#include "await_task.h"
#include "device_state.h"
#include "fed_kit_look.h"
#include "look/kit_look_provider.h"
#include "selection/ui_swatch_row.h"
#include "selection/ui_switch.h"
#include "settings/row_sync/row_save_queue.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_design_cards.h"
#include "settings_window/settings_design_model.h"
#include "settings_window/settings_design_option_tile.h"
#include "settings_window/settings_design_section.h"
#include "settings_window/settings_glow_card.h"
#include "widget_test_environment.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using test_support::awaitTask;
using test_support::DeviceState;

namespace {

// Lets the state's one change per turn reach the cards.
void settleDesign()
{
    // The second pass gives a turn to work that handlers queued during the first one.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The whole row is one widget, so the click is aimed through swatchRect at the row's current
// width. A rectangle worked out for another width could hit a neighbouring swatch.
void tapSwatch(UiSwatchRow *row, int index)
{
    QTest::mouseClick(row, Qt::LeftButton, {}, row->swatchRect(index, row->width()).center());
    settleDesign();
}

void tapTile(SettingsDesignOptionTile *tile)
{
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    settleDesign();
}

// Gives the index of the first selected tile, or -1 when none is. It stops at the first hit, so a
// second selected tile would go unnoticed.
int selectedTile(const QList<SettingsDesignOptionTile *> &tiles)
{
    for (int i = 0; i < tiles.size(); ++i) {
        if (tiles.at(i)->isSelected())
            return i;
    }
    return -1;
}

// Builds the expected colour through HslColor and back to ARGB, so any rounding on that way is
// part of the expected value.
QRgb turnedBy(QRgb colour, double degrees)
{
    return HslColor::fromArgb(colour).turned(degrees).toArgb();
}

// The scale's row wait on a clock only the test moves.
struct DesignScaleClock
{
    qint64 now = 0;
    // Each entry pairs the absolute time at which it falls due, in ms on this clock, with its
    // callback.
    QList<QPair<qint64, std::function<void()>>> shots;

    // Moves the time forward and runs what has fallen due, in the order it was added. An entry
    // leaves the list before it runs, so its callback may add new ones. The index stays put after
    // a removal because the next entry has slid into that place.
    void advance(qint64 ms)
    {
        now += ms;
        for (qsizetype i = 0; i < shots.size();) {
            if (shots.at(i).first <= now) {
                const std::function<void()> run = shots.takeAt(i).second;
                run();
            } else {
                ++i;
            }
        }
    }
};

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every case starts
// with a newly built device state, look and section.
class TestSettingsDesignSection : public QObject
{
    Q_OBJECT

private:
    // The look and the section are built on this state, so it has to outlive both.
    std::unique_ptr<DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<SettingsDesignSection> _section;

    SettingsStore &settings() { return _device->state->settings(); }
    SettingsThemePaletteCard *palette() { return _section->paletteCard(); }
    SettingsGlowCard *glow() { return _section->glowCard(); }
    SettingsScaleCard *scale() { return _section->scaleCard(); }

private slots:
    void init()
    {
        // English is stored up front because the tests compare shown text, such as "1 tones" and
        // "Appearance reset to default".
        _device = std::make_unique<DeviceState>(
            [](Preferences &prefs) { prefs.setString("app_language", "en"); });
        _look = std::make_unique<test_support::FedKitLook>(*_device->state);
        _section = std::make_unique<SettingsDesignSection>(settings(), _device->state->messages());
        _section->resize(720, 2600);
        _section->show();
        // The section has to be on screen before a test starts, since several tests check
        // isVisible, which is false for a child of a hidden window.
        QVERIFY(QTest::qWaitForWindowExposed(_section.get()));
    }
    void cleanup()
    {
        // Takes things down in the reverse order of init: the section goes while the settings it
        // refers to still exist.
        _section.reset();
        _look.reset();
        _device.reset();
    }

    void defaultsSelectTheFirstSwatchAndTheDefaultTiles()
    {
        QCOMPARE(settings().themePreset(), "ocean");
        QCOMPARE(palette()->swatches()->selected(), 0);
        QVERIFY(!palette()->grayscaleTile()->isSelected());
        QCOMPARE(selectedTile(_section->fontCard()->tiles()), 0);
        QCOMPARE(_section->fontCard()->badge()->text(), "Inter");
        QCOMPARE(selectedTile(_section->backgroundCard()->tiles()), 0);
        QCOMPARE(scale()->badge()->text(), "100%");
        // Chip 1 stands for 100%; later tests show chip 2 to be 1.12 and chip 3 to be 1.3.
        QCOMPARE(selectedTile(scale()->chips()), 1);
    }

    void greyscaleSelectsItsTileAndNoSwatch()
    {
        tapTile(palette()->grayscaleTile());
        QVERIFY(settings().isGrayscale());
        QVERIFY(palette()->grayscaleTile()->isSelected());
        QCOMPARE(palette()->swatches()->selected(), -1);
        // Even with the primary colour set to a swatch's value.
        QCOMPARE(SettingsDesignCard::accentOf(kit_look::current()).rgba(), QRgb(0xFF1E293B));
        // The greyscale accent depends on the mode: the dark slate of light mode gives way to a
        // pale one. The look is read again only after settling.
        settings().setDarkMode(true);
        settleDesign();
        QCOMPARE(SettingsDesignCard::accentOf(kit_look::current()).rgba(), QRgb(0xFFE2E8F0));
        QVERIFY(palette()->modeSwitch()->isOn());
    }

    void theSelectedSwatchTappedAgainMakesTheLookCustom()
    {
        // Swatch 0 is already selected under the "ocean" preset. Tapping it keeps the colour but
        // moves the preset to "custom", and the swatch stays selected, so the selection does not
        // hang on the preset's name.
        tapSwatch(palette()->swatches(), 0);
        QCOMPARE(settings().themePreset(), "custom");
        QCOMPARE(settings().primaryColor(), QRgb(0xFF0284C7));
        QCOMPARE(palette()->swatches()->selected(), 0);
        tapSwatch(palette()->swatches(), 12);
        QCOMPARE(settings().primaryColor(), QRgb(0xFF8B5CF6));
        QCOMPARE(palette()->swatches()->selected(), 12);
    }

    void fontAndBackgroundTilesSetTheirIds()
    {
        tapTile(_section->fontCard()->tiles().at(5));
        QCOMPARE(settings().fontFamily(), "Lora");
        QCOMPARE(selectedTile(_section->fontCard()->tiles()), 5);
        QCOMPARE(_section->fontCard()->badge()->text(), "Lora");
        tapTile(_section->backgroundCard()->tiles().at(3));
        QCOMPARE(settings().bgStyle(), "slate");
        // A stored style outside the table selects no tile.
        settings().setBgStyle("neon");
        settleDesign();
        QCOMPARE(selectedTile(_section->backgroundCard()->tiles()), -1);
    }

    // The slider counts stops of 0.05 from 0.8, so stop 6 is 1.1 and stop 11 is 1.35. A stored
    // 1.12 lies 6.4 stops up and shows at 6, while 1.38 would lie beyond the last stop and is held
    // at 11. A chip value of -1 means that no chip is selected.
    void scaleBadgeAndChips_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("slider");
        QTest::newRow("1.12: the large chip") << 1.12 << "112%" << 2 << 6;
        // Shares slider stop 6 with 1.12 but selects no chip: chips go by the stored scale, not by
        // the slider's stop.
        QTest::newRow("1.1: no chip") << 1.1 << "110%" << -1 << 6;
        QTest::newRow("0.8") << 0.8 << "80%" << -1 << 0;
        QTest::newRow("1.35") << 1.35 << "135%" << -1 << 11;
        QTest::newRow("1.38: the slider at its end") << 1.38 << "138%" << -1 << 11;
    }
    void scaleBadgeAndChips()
    {
        QFETCH(double, stored);
        QFETCH(QString, badge);
        QFETCH(int, chip);
        QFETCH(int, slider);
        settings().setUiScale(stored);
        settleDesign();
        QCOMPARE(scale()->badge()->text(), badge);
        QCOMPARE(selectedTile(scale()->chips()), chip);
        // The slider can only show the nearest stop. If moving it here were taken for user input,
        // a stored 1.12 would turn into 1.1.
        QCOMPARE(scale()->slider()->value(), slider);
        // Showing the value changed nothing.
        QCOMPARE(settings().uiScale(), stored);
    }

    void chipsSetTheirScale()
    {
        tapTile(scale()->chips().at(3));
        QCOMPARE(settings().uiScale(), 1.3);
        QCOMPARE(scale()->badge()->text(), "130%");
        QCOMPARE(selectedTile(scale()->chips()), 3);
    }

    // Eleven stops dragged: each applies at once, the row is written once, 500 ms after the last.
    void draggingTheSliderWritesTheRowOnce()
    {
        DesignScaleClock clock;
        // Replaces the timer behind the row's wait. A 500 ms wait asked for at time 600 is noted
        // as due at 1100 and runs only when advance reaches it.
        settings().setSingleShot(
            [&clock](std::chrono::milliseconds delay, std::function<void()> run) {
                clock.shots.append({clock.now + delay.count(), std::move(run)});
            });
        QSignalSpy saves(&settings().rowSaveQueue(), &RowSaveQueue::saveFinished);
        QList<double> applied;
        StateStore::subscribe(settings(), this, StateAspect::Appearance,
                              [&] { applied.append(settings().uiScale()); });
        QSlider *slider = scale()->slider();
        slider->setFocus();
        // Home goes to stop 0, so that eleven presses of Right cover stops 1 to 11. This move
        // causes a save of its own, which is waited out and counted as the first; the list of
        // applied values is then cleared.
        QTest::keyClick(slider, Qt::Key_Home);
        settleDesign();
        clock.advance(600);
        QTRY_COMPARE(saves.count(), 1);
        applied.clear();
        for (int stop = 1; stop <= 11; ++stop) {
            QTest::keyClick(slider, Qt::Key_Right);
            // Checked before settling: the setting has to change within the key press itself.
            QCOMPARE(settings().uiScale(), settings_design_model::scaleAt(stop));
            // Settling after each stop delivers its change separately. Without it, several stops
            // could merge into one notification and the count of 11 would fail.
            settleDesign();
            clock.advance(100);
        }
        QCOMPARE(applied.size(), 11);
        QCOMPARE(applied.last(), 1.35);
        // The device preference already holds the last value while the row still waits to be
        // written.
        QCOMPARE(_device->prefs.getDouble("theme_ui_scale"), std::optional<double>(1.35));
        // The presses come at 600, 700 and so on up to 1600, and the clock now stands at 1700. The
        // last wait ends at 2100, so 399 ms leads to 2099 with no new save, and 1 ms more brings
        // it. Waits begun by earlier stops must not have written anything.
        clock.advance(399);
        settleDesign();
        QCOMPARE(saves.count(), 1);
        clock.advance(1);
        QTRY_COMPARE(saves.count(), 2);
        QCOMPARE(scale()->badge()->text(), "135%");
    }

    void resetFromGreyscaleReturnsToOcean()
    {
        // Moves away from the defaults first, so that the checks after the click can tell a reset
        // from a look that never changed.
        tapTile(palette()->grayscaleTile());
        settings().setUiScale(1.3);
        settings().setFontFamily("Poppins");
        QSignalSpy snacks(&_device->state->messages(), &StateMessages::snackBar);
        QTest::mouseClick(_section->resetCard()->resetButton(), Qt::LeftButton);
        // Without a backend the reset ends, and shows its notice, within the click.
        QTRY_COMPARE(snacks.count(), 1);
        settleDesign();
        QCOMPARE(settings().themePreset(), "ocean");
        QCOMPARE(settings().primaryColor(), QRgb(0xFF0284C7));
        QCOMPARE(palette()->swatches()->selected(), 0);
        QVERIFY(!palette()->grayscaleTile()->isSelected());
        QCOMPARE(scale()->badge()->text(), "100%");
        QCOMPARE(snacks.first().at(0).toString(), "Appearance reset to default");
        QCOMPARE(snacks.first().at(3).toInt(), 2000);
    }

    void chipLabelsFitAtEveryScale_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("width");
        QTest::newRow("100% in 600") << 1.0 << 600;
        QTest::newRow("130% in 520") << 1.3 << 520;
        QTest::newRow("135% in 500") << 1.35 << 500;
        // Goes past the slider's last stop of 1.35, as a stored scale may.
        QTest::newRow("140% in 500") << 1.4 << 500;
    }
    // The scale chips and the glow presets are as wide as their labels need, in the bold face
    // of a selected chip, with the room around the label that the chip keeps.
    void chipLabelsFitAtEveryScale()
    {
        QFETCH(double, stored);
        QFETCH(int, width);
        settings().setUiScale(stored);
        settleDesign();
        _section->resize(width, 2600);
        settleDesign();
        // All of it inside the width the window gives, nothing pushed out at the side.
        QCOMPARE(_section->width(), width);
        QList<SettingsDesignOptionTile *> chips = scale()->chips();
        chips += glow()->presetChips();
        // Pins the number of chips, so that the loop below cannot pass by checking too few.
        QCOMPARE(chips.size(), 4 + 8);
        for (SettingsDesignOptionTile *chip : std::as_const(chips)) {
            const SettingsDesignOptionTile::Content &content = chip->content();
            // Measured at weight 700 even for chips that are not selected, so a label still fits
            // once its chip is chosen.
            const QFontMetricsF metrics(chip->look().font(content.titlePx, 700));
            const bool centred = content.centred && content.dots.isEmpty();
            // A centred chip without dots needs 18 px beyond its text. Others need 26 px, 13 more
            // for each dot and another 3, which makes 55 px for two dots.
            const qreal room = centred ? 2 * (1 + 8) : 2 * (1 + 12) + content.dots.size() * 13 + 3;
            QVERIFY2(metrics.horizontalAdvance(content.title) + room <= chip->width(),
                     qPrintable(content.title));
            QVERIFY2(chip->height() >= metrics.height() + 8, qPrintable(content.title));
            QVERIFY(chip->isVisible());
        }
    }

    // --- The glow card ------------------------------------------------------------------------

    void glowDefaultsAreAllSelected()
    {
        // The option's index is the number of tones, with 0 for no glow. selectedStop counts from
        // 1 while toneTiles counts from 0, so stop 3 belongs to tile 2.
        QCOMPARE(selectedTile(glow()->countOptions()), 1);
        QCOMPARE(glow()->selectedStop(), 1);
        QVERIFY(glow()->toneTiles().at(0)->isVisible());
        QVERIFY(!glow()->toneTiles().at(1)->isVisible());
        QCOMPARE(glow()->toneTiles().at(0)->content().title, "Color");
        QCOMPARE(glow()->swatches()->selected(), 0);
        QCOMPARE(selectedTile(glow()->presetChips()), 0);
        QCOMPARE(glow()->badge()->text(), "1 tones");
        // A single tone still makes a gradient of two stops, from the full colour to 15% alpha.
        // The alpha is rounded to whole percent to absorb what is lost in storing it.
        const QGradientStops stops = glow()->preview()->stops();
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops.first().second.rgba(), QRgb(0xFF0284C7));
        QCOMPARE(qRound(stops.last().second.alphaF() * 100), 15);
    }

    void anUnsetToneFollowsTheSeed()
    {
        // Only the primary colour changes here. The effective first tone follows it, yet the
        // stored tone stays empty, so the glow keeps following later choices.
        tapSwatch(palette()->swatches(), 3);
        QCOMPARE(settings().effectiveGlowColor1(), QRgb(0xFF10B981));
        QCOMPARE(glow()->swatches()->selected(), 3);
        QCOMPARE(selectedTile(glow()->presetChips()), -1);
        QCOMPARE(settings().glowColor1(), std::nullopt);
    }

    void greyscaleStoresATappedToneButSelectsNothing()
    {
        tapTile(palette()->grayscaleTile());
        QCOMPARE(glow()->swatches()->selected(), -1);
        QCOMPARE(selectedTile(glow()->presetChips()), -1);
        tapSwatch(glow()->swatches(), 6);
        QCOMPARE(settings().glowColor1(), std::optional<QRgb>(0xFFF59E0B));
        QCOMPARE(glow()->swatches()->selected(), -1);
        // Choosing a primary swatch leaves greyscale, and the tone stored meanwhile then shows as
        // selected.
        tapSwatch(palette()->swatches(), 0);
        QCOMPARE(glow()->swatches()->selected(), 6);
    }

    void theEditedToneFollowsTheCount()
    {
        tapTile(glow()->countOptions().at(3));
        tapTile(glow()->toneTiles().at(2));
        QCOMPARE(glow()->selectedStop(), 3);
        // Tone 3 no longer exists with two tones, so editing moves to the last one left. The same
        // second tile is called "Middle" when there are three.
        tapTile(glow()->countOptions().at(2));
        QCOMPARE(glow()->selectedStop(), 2);
        QCOMPARE(glow()->toneTiles().at(1)->content().title, "End");

        tapTile(glow()->countOptions().at(3));
        tapTile(glow()->toneTiles().at(2));
        // Turning the glow off hides the preview and the badge but keeps the edited tone: back at
        // three tones, the third is selected again.
        tapTile(glow()->countOptions().at(0));
        QVERIFY(!glow()->preview()->isVisible());
        QVERIFY(!glow()->badge()->isVisible());
        tapTile(glow()->countOptions().at(3));
        QCOMPARE(glow()->selectedStop(), 3);
        QVERIFY(glow()->toneTiles().at(2)->isSelected());
    }

    void aOneTonePresetFromToneThree()
    {
        tapTile(glow()->countOptions().at(3));
        tapTile(glow()->toneTiles().at(2));
        tapTile(glow()->presetChips().at(1)); // Mono amber
        QCOMPARE(settings().glowStopsCount(), 1);
        QCOMPARE(glow()->selectedStop(), 1);
        QCOMPARE(glow()->toneTiles().at(0)->content().title, "Color");
        QVERIFY(glow()->toneTiles().at(0)->isSelected());
        QVERIFY(glow()->presetChips().at(1)->isSelected());
        // Shows where a tap lands after the count fell from 3 to 1. Had editing stayed on tone 3,
        // the colour would go to a tone that is not in use.
        tapSwatch(glow()->swatches(), 12);
        QCOMPARE(settings().glowColor1(), std::optional<QRgb>(0xFF8B5CF6));
    }

    void aTwoTonePresetClearsToneThree()
    {
        tapTile(glow()->countOptions().at(3));
        tapTile(glow()->toneTiles().at(2));
        tapSwatch(glow()->swatches(), 8);
        QCOMPARE(settings().glowColor3(), std::optional<QRgb>(0xFFEF4444));
        tapTile(glow()->presetChips().at(3)); // Ocean & cyan
        QCOMPARE(settings().glowColor3(), std::nullopt);
        QCOMPARE(glow()->selectedStop(), 2);
        // With the stored third tone cleared, going back to three tones derives it, 70 degrees on
        // from the first, instead of bringing back the red chosen earlier.
        tapTile(glow()->countOptions().at(3));
        QCOMPARE(settings().effectiveGlowColor3(), turnedBy(0xFF0284C7, 70));
    }

    void threeTonesWithOnlyTheFirstSet()
    {
        // The first tone differs from the primary colour here, which shows that the missing tones
        // are turned from the first tone, by 35 and 70 degrees, and not from the primary colour.
        settings().setGlowPreset(0xFFF43F5E, std::nullopt, std::nullopt, 3);
        settleDesign();
        QCOMPARE(settings().effectiveGlowColor2(), turnedBy(0xFFF43F5E, 35));
        QCOMPARE(settings().effectiveGlowColor3(), turnedBy(0xFFF43F5E, 70));
        QCOMPARE(glow()->toneTiles().at(1)->content().dots.first().rgba(),
                 turnedBy(0xFFF43F5E, 35));
        QCOMPARE(glow()->toneTiles().at(1)->content().title, "Middle");
        // Three tones make four stops, one more than the tones, just as one tone makes two.
        QCOMPARE(glow()->preview()->stops().size(), 4);
    }
};

// The test class has Q_OBJECT in a .cpp file, so its moc file is included here, after the class.
WEXO_WIDGET_TEST_MAIN(TestSettingsDesignSection)
#include "tst_settings_design_section.moc"
