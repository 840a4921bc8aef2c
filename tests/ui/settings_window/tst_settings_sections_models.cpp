// The rules the workspaces, projects, design and glow sections show, without widgets.
#include "records/node.h"
#include "settings_window/settings_design_model.h"
#include "settings_window/settings_glow_model.h"
#include "settings_window/settings_projects_model.h"
#include "settings_window/settings_swatch_row_palettes.h"
#include "settings_window/settings_workspaces_model.h"
#include "test_registry.h"

#include <QTest>

#include <memory>

namespace {

using Glow = settings_glow_model::Glow;

// Checks the plain functions behind the sections with hand-made values; no state, server or window
// is involved. Rules with many cases run from tables, the others compare directly. This helper
// builds a node with just the fields that counting looks at: the status, the project id and the
// older project field, which can also hold a project's id. The design cases share the seed palette
// with the glow cases, where a colour's index is its swatch and -1 means that none is selected.
NodePtr settingsSectionsNode(const QString &id, const QString &status,
                             std::optional<QString> projectId, std::optional<QString> legacy = {})
{
    auto node = std::make_shared<Node>();
    node->id = id;
    node->status = status;
    node->projectId = std::move(projectId);
    node->project = std::move(legacy);
    return node;
}

} // namespace

class TestSettingsSectionsModels : public QObject
{
    Q_OBJECT

private slots:
    void workspaceProtection_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<QList<bool>>("protectedRows");
        // With one workspace its row is protected even though no personal id is known.
        QTest::newRow("a single workspace") << QStringList{"a"} << "" << QList<bool>{true};
        // Two rules add up here: "a" is protected for being first and "b" for being the personal
        // one, which leaves only "c" free.
        QTest::newRow("the first beside another stored personal id")
            << QStringList{"a", "b", "c"} << "b" << QList<bool>{true, true, false};
        QTest::newRow("the personal one is the first")
            << QStringList{"a", "b"} << "a" << QList<bool>{true, false};
        // Without a stored id the first position alone protects, so "b" can be deleted.
        QTest::newRow("no personal id stored")
            << QStringList{"a", "b"} << "" << QList<bool>{true, false};
    }
    void workspaceProtection()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, personal);
        QFETCH(QList<bool>, protectedRows);
        QList<Workspace> workspaces;
        for (const QString &id : ids)
            workspaces.append(Workspace(id));
        // The table writes a missing id as an empty text. It is turned into nullopt so that the
        // model gets no id at all.
        const std::optional<QString> personalId =
            personal.isEmpty() ? std::nullopt : std::optional<QString>(personal);
        // The model is asked by index, row by row, so the expected list needs one value for each
        // id.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(settings_workspaces_model::isProtected(workspaces, i, personalId),
                     protectedRows.at(i));
    }

    void deleteConfirmation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("exactly") << "Studio" << true;
        // Blanks and tabs around the name are dropped before the comparison; its case is not
        // touched, as the next row shows.
        QTest::newRow("blanks around") << "  Studio \t" << true;
        QTest::newRow("another case") << "studio" << false;
        QTest::newRow("a part") << "Stud" << false;
        QTest::newRow("empty") << "" << false;
    }
    void deleteConfirmation()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QCOMPARE(settings_workspaces_model::deleteConfirmed(typed, QStringLiteral("Studio")),
                 confirmed);
    }

    void paletteSwatchesCompareTextsExactly()
    {
        // The result is the position in the palette. The text is compared as it stands, so the
        // lower-case form of the very same colour gives -1.
        QCOMPARE(settings_palettes::entitySwatchOf(QStringLiteral("#0284C7")), 0);
        QCOMPARE(settings_palettes::entitySwatchOf(QStringLiteral("#64748B")), 9);
        QCOMPARE(settings_palettes::entitySwatchOf(QStringLiteral("#0284c7")), -1);
        QCOMPARE(settings_palettes::entitySwatchOf(QStringLiteral("#123456")), -1);
        QCOMPARE(settings_palettes::seedColorPalette().size(), 15);
        QCOMPARE(settings_palettes::seedSwatchOf(0xFF0284C7), 0);
        // Seeds are compared as whole numbers, alpha included: the same blue at half opacity is no
        // longer the first swatch.
        QCOMPARE(settings_palettes::seedSwatchOf(0x800284C7), -1);
    }

    void projectCounts()
    {
        // For "p" the open ones are t1, t2 and t3, the last through the older field. The total
        // adds t4 and t5: 3 + 2 = 5. The node of project "q" stays out of both.
        const NodeList nodes(
            {settingsSectionsNode("t1", "open", "p"), settingsSectionsNode("t2", "open", "p"),
             settingsSectionsNode("t3", "open", std::nullopt, "p"),
             settingsSectionsNode("t4", "done", "p"), settingsSectionsNode("t5", "dropped", "p"),
             settingsSectionsNode("named", "open", std::nullopt, "Website"),
             settingsSectionsNode("other", "open", "q")});
        const settings_projects_model::ItemCounts counts =
            settings_projects_model::countItems(nodes, QStringLiteral("p"));
        // Three open (one through the legacy field), a done one, a dropped one in the total only;
        // the legacy field holding the name does not count.
        QCOMPARE(counts.open, 3);
        QCOMPARE(counts.total, 5);
        // The older field is matched against whatever id is passed in. Asked for "Website", the
        // count finds the node whose older field holds that text.
        QCOMPARE(settings_projects_model::countItems(nodes, QStringLiteral("Website")).total, 1);
    }

    void parseHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("hash and six digits") << "#10B981" << QRgb(0xFF10B981);
        QTest::newRow("six digits without the hash") << "10B981" << QRgb(0xFF10B981);
        QTest::newRow("lower case") << "#10b981" << QRgb(0xFF10B981);
        // Hash signs are removed wherever they stand, not just in front.
        QTest::newRow("every hash removed") << "#10#B981" << QRgb(0xFF10B981);
        // Text that is no hexadecimal number gives the fallback colour passed in by the test.
        QTest::newRow("not hexadecimal") << "teal" << QRgb(0xFF123456);
        // The digits are read behind a leading FF for the alpha. With no digits left, FF alone is
        // the number 255: full blue with alpha zero, and not the fallback.
        QTest::newRow("empty: FF alone") << "" << QRgb(0x000000FF);
    }
    void parseHex()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        // The comparison uses rgba values so that the alpha counts; the empty row differs from an
        // opaque blue in nothing else.
        QCOMPARE(settings_projects_model::parseHex(text, QColor::fromRgba(0xFF123456)).rgba(),
                 colour);
    }

    void descriptionsAreTrimmedOrNone()
    {
        // A description of nothing but blanks becomes no description, so an empty text is never
        // what gets stored for it.
        QCOMPARE(settings_projects_model::storedDescription(QStringLiteral("   \n ")),
                 std::nullopt);
        QCOMPARE(settings_projects_model::storedDescription(QStringLiteral(" Launch \n")),
                 std::optional<QString>(QStringLiteral("Launch")));
    }

    void seedSelection()
    {
        // The default primary colour selects the first swatch although the preset is "ocean";
        // the monochrome preset selects none.
        QCOMPARE(settings_design_model::selectedSeed(0xFF0284C7, false), 0);
        QCOMPARE(settings_design_model::selectedSeed(0xFF0284C7, true), -1);
        QCOMPARE(settings_design_model::selectedSeed(0xFF123456, false), -1);
        // In monochrome the seed is ignored and the last flag picks light or dark; otherwise the
        // seed is used as it is.
        QCOMPARE(settings_design_model::cardAccent(0xFF0284C7, true, true).rgba(), 0xFFE2E8F0);
        QCOMPARE(settings_design_model::cardAccent(0xFF0284C7, true, false).rgba(), 0xFF1E293B);
        QCOMPARE(settings_design_model::cardAccent(0xFF0284C7, false, true).rgba(), 0xFF0284C7);
    }

    void scaleShown_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("position");
        QTest::newRow("0.8") << 0.8 << "80%" << -1 << 0;
        QTest::newRow("0.85 compact") << 0.85 << "85%" << 0 << 1;
        // Counted in steps of 0.05 from 0.8, the scale 1.0 is at (1.0 - 0.8) / 0.05 = 4.
        QTest::newRow("1.0 default") << 1.0 << "100%" << 1 << 4;
        // 1.1 and 1.12 share stop 6, yet only 1.12 selects a chip. The chip therefore follows the
        // scale itself and not the slider's position.
        QTest::newRow("1.1 selects no chip") << 1.1 << "110%" << -1 << 6;
        QTest::newRow("1.12 selects the large chip") << 1.12 << "112%" << 2 << 6;
        QTest::newRow("1.3 max") << 1.3 << "130%" << 3 << 10;
        QTest::newRow("1.35, the last stop") << 1.35 << "135%" << -1 << 11;
        // The text shows the stored scale, while the position is held at the last stop: 0.58 /
        // 0.05 would round to 12, one past the end.
        QTest::newRow("1.38 stored: the slider at its end") << 1.38 << "138%" << -1 << 11;
    }
    void scaleShown()
    {
        QFETCH(double, scale);
        QFETCH(QString, percent);
        QFETCH(int, chip);
        QFETCH(int, position);
        QCOMPARE(settings_design_model::percentText(scale), percent);
        QCOMPARE(settings_design_model::selectedScaleChip(scale), chip);
        QCOMPARE(settings_design_model::sliderPosition(scale), position);
    }

    void sliderStopsAreTheChipValues()
    {
        QCOMPARE(settings_design_model::scaleAt(0), 0.8);
        QCOMPARE(settings_design_model::scaleAt(11), 1.35);
        // From a chip's scale to its stop and back must give the same scale. If stop 6 gave 1.1,
        // moving the slider there would leave the large chip unselected.
        for (const settings_design_model::ScaleChip &chip : settings_design_model::scaleChips())
            QCOMPARE(
                settings_design_model::scaleAt(settings_design_model::sliderPosition(chip.scale)),
                chip.scale);
    }

    void editedToneFollowsTheCount_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("after");
        QTest::newRow("3 to 2 tones moves tone 3") << 3 << 2 << 2;
        // A count of 0 switches the glow off and must not limit the selection: limiting 3 to 0
        // would leave a tone number that does not exist, and the choice would be lost when the
        // glow comes back.
        QTest::newRow("off keeps the tone") << 3 << 0 << 3;
        // Any other count is an upper limit for the selected tone: 3 with one tone left becomes 1,
        // while 1 with three tones stays 1.
        QTest::newRow("a one-tone preset from tone 3") << 3 << 1 << 1;
        QTest::newRow("raising keeps it") << 1 << 3 << 1;
        QTest::newRow("the same count") << 2 << 2 << 2;
    }
    void editedToneFollowsTheCount()
    {
        QFETCH(int, selected);
        QFETCH(int, count);
        QFETCH(int, after);
        QCOMPARE(settings_glow_model::selectedStopFor(selected, count), after);
    }

    void toneLabels()
    {
        using settings_glow_model::toneLabelKey;
        QCOMPARE(toneLabelKey(1, 1), "settings_glow_color");
        // The label depends on the count as well as the tone: tone 2 is the end of two but the
        // middle of three.
        QCOMPARE(toneLabelKey(1, 2), "settings_glow_start");
        QCOMPARE(toneLabelKey(2, 2), "settings_glow_end");
        QCOMPARE(toneLabelKey(2, 3), "settings_glow_middle");
        QCOMPARE(toneLabelKey(3, 3), "settings_glow_end");
    }

    void presetsAndPreview()
    {
        const QList<settings_glow_model::Preset> presets = settings_glow_model::presets();
        // All three tones are filled although the count is 1. The first preset still matches, so
        // the tones beyond the count play no part.
        const Glow defaults{.count = 1, .tones = {0xFF0284C7, 0xFF02C7A1, 0xFF0213C7}};
        QVERIFY(settings_glow_model::presetSelected(presets.at(0), defaults));
        QVERIFY(!settings_glow_model::presetSelected(presets.at(1), defaults));
        // The count must match: "Ocean & cyan" needs two tones.
        const Glow oceanCyan{.count = 2, .tones = {0xFF0284C7, 0xFF06B6D4, 0xFF000000}};
        QVERIFY(settings_glow_model::presetSelected(presets.at(3), oceanCyan));
        // The first tone is the same blue as in the defaults, but two tones are in use, so the
        // one-tone preset must not show as selected.
        QVERIFY(!settings_glow_model::presetSelected(presets.at(0), oceanCyan));
        for (const settings_glow_model::Preset &preset : presets) {
            // A preset colour missing from the seed palette would leave the tone editor without a
            // selected swatch. The second colour is optional and is looked up only when there is
            // one.
            QVERIFY(settings_palettes::seedSwatchOf(preset.c1) >= 0);
            QVERIFY(!preset.c2 || settings_palettes::seedSwatchOf(*preset.c2) >= 0);
        }

        const QGradientStops one = settings_glow_model::previewStops(defaults);
        // A single tone still needs two stops to make a gradient: the tone at full strength, then
        // the same tone at 15 percent.
        QCOMPARE(one.size(), 2);
        QCOMPARE(one.at(0).second.rgba(), 0xFF0284C7);
        QCOMPARE(one.at(1).second.rgb(), QColor(0xFF0284C7).rgb());
        // The alpha is compared in whole percent because QColor stores it with limited precision.
        QCOMPARE(qRound(one.at(1).second.alphaF() * 100), 15);
        const QGradientStops three = settings_glow_model::previewStops(
            {.count = 3, .tones = {0xFF111111, 0xFF222222, 0xFF333333}});
        // Three tones give four stops, one more than there are tones, just as one tone gives two.
        // They are a third apart, so the second tone is at 1/3.
        QCOMPARE(three.size(), 4);
        QCOMPARE(three.at(2).second.rgba(), 0xFF333333);
        QCOMPARE(three.at(1).first, 1.0 / 3);
    }
};

WEXO_TEST_GUILESS_MAIN(TestSettingsSectionsModels)
#include "tst_settings_sections_models.moc"
