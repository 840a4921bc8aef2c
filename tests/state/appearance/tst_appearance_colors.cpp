/*
 * Checks the colour arithmetic behind the app's look: conversion between ARGB and HSL, turning a
 * hue, and the accent, status, glow and facet colours derived from a primary colour. The tables
 * give the inputs and the expected ARGB values; each test builds an AppearanceColors from the
 * grayscale and dark flags plus a primary, and compares what it returns with the row's columns.
 * Since expected values are exact, a change in rounding, limits or hue offsets shows up as a
 * failed row.
 */
#include "appearance/appearance_colors.h"
#include "appearance/hsl_color.h"
#include "test_registry.h"

#include <QTest>

#include <optional>

namespace {

constexpr quint32 sky = 0xFF0284C7;  // the default primary colour
// Its hue is about 346.8, so even a turn of 35 degrees passes 360.
constexpr quint32 rose = 0xFFE11D48; // a primary whose hue lies near the wrap at 360

using Glow = std::optional<quint32>;

} // namespace

// Expected colours were worked out independently (Python's colorsys, rounded to the nearest);
// the three the settings name are 0xFF21B0F9, 0xFF1C5FAD and 0xFF47ADE1.
class TestAppearanceColors : public QObject
{
    Q_OBJECT

private slots:
    void hslOfTheDefaultPrimary()
    {
        // By hand: the channels are 2, 132 and 199. Lightness is (199 + 2) / 510 = 0.3941,
        // saturation 197 / 201 = 0.9801, and with blue the largest the hue is 60 * (4 + (2 - 132)
        // / 197) = 200.406.
        const HslColor hsl = HslColor::fromArgb(sky);
        QVERIFY(qAbs(hsl.hue - 200.406) < 0.001);
        QVERIFY(qAbs(hsl.saturation - 0.9801) < 0.0001);
        QVERIFY(qAbs(hsl.lightness - 0.3941) < 0.0001);
        QCOMPARE(hsl.alpha, 1.0);
    }

    void hslRoundTrips_data()
    {
        QTest::addColumn<quint32>("argb");
        QTest::newRow("sky") << sky;
        QTest::newRow("rose") << rose;
        QTest::newRow("grey") << 0xFF71717Au;
        // White and black have equal channels, so the spread that hue and saturation are divided
        // by is zero; the conversion has to cope with that.
        QTest::newRow("white") << 0xFFFFFFFFu;
        QTest::newRow("black") << 0xFF000000u;
        // The alpha byte must survive the trip along with the colour.
        QTest::newRow("half transparent green") << 0x8000FF00u;
        // Red is the largest and green is below blue, so the raw hue is negative, about -45, and
        // has to be brought up to about 315.
        QTest::newRow("magenta, last sector") << 0xFFFF00C0u;
    }

    void hslRoundTrips()
    {
        QFETCH(quint32, argb);
        // Holds only if each channel is rounded to the nearest on the way back; cutting off the
        // fraction could lose a step.
        QCOMPARE(HslColor::fromArgb(argb).toArgb(), argb);
    }

    void turningWrapsAround()
    {
        HslColor hsl;
        hsl.hue = 340;
        // 340 + 35 = 375 becomes 15, and 340 - 350 = -10 becomes 350, so a hue stays within one
        // turn in both directions.
        QCOMPARE(hsl.turned(35).hue, 15.0);
        QCOMPARE(hsl.turned(-350).hue, 350.0);
    }

    void fixedColours_data()
    {
        QTest::addColumn<bool>("grayscale");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("accent");
        QTest::addColumn<quint32>("danger");
        QTest::addColumn<quint32>("success");
        QTest::addColumn<quint32>("warning");
        QTest::newRow("colour, light")
            << false << false << sky << 0xFFDC2626u << 0xFF059669u << 0xFFD97706u;
        QTest::newRow("colour, dark")
            << false << true << 0xFF21B0F9u << 0xFFF87171u << 0xFF34D399u << 0xFFFBBF24u;
        // Without hues the four roles share two greys: danger looks like the accent, and warning
        // like success. The blue primary has no effect.
        QTest::newRow("mono, light")
            << true << false << 0xFF1E293Bu << 0xFF1E293Bu << 0xFF64748Bu << 0xFF64748Bu;
        QTest::newRow("mono, dark")
            << true << true << 0xFFE2E8F0u << 0xFFE2E8F0u << 0xFF94A3B8u << 0xFF94A3B8u;
    }

    void fixedColours()
    {
        QFETCH(bool, grayscale);
        QFETCH(bool, dark);
        const AppearanceColors colors({.grayscale = grayscale, .dark = dark}, sky);
        // QTEST compares with the column of that name in the current row.
        QTEST(colors.primaryAccentColor(), "accent");
        QTEST(colors.dangerColor(), "danger");
        QTEST(colors.successColor(), "success");
        QTEST(colors.warningColor(), "warning");
    }

    // In dark mode the accent keeps the primary's hue and gains about 0.16 in lightness: rose goes
    // from 0.498 to 0.659. Saturation is held within limits, so the default primary's 0.980 comes
    // down to about 0.947.
    void darkAccentLimits_data()
    {
        QTest::addColumn<quint32>("primary");
        QTest::addColumn<quint32>("accent");
        QTest::newRow("rose") << rose << 0xFFEB6582u;
        QTest::newRow("zinc: saturation raised to 0.6") << 0xFF71717Au << 0xFF6464D8u;
        // A grey has no hue: its saturation is raised around hue 0.
        QTest::newRow("grey") << 0xFF808080u << 0xFFDD7575u;
        // Very light colours keep at most 0.75 lightness.
        QTest::newRow("pale sky") << 0xFFBAE6FDu << 0xFF83D2FBu;
    }

    void darkAccentLimits()
    {
        QFETCH(quint32, primary);
        QTEST(AppearanceColors({.dark = true}, primary).primaryAccentColor(), "accent");
    }

    void glowColours_data()
    {
        QTest::addColumn<bool>("grayscale");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<Glow>("glow1");
        QTest::addColumn<Glow>("glow2");
        QTest::addColumn<Glow>("glow3");
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("second");
        QTest::addColumn<quint32>("third");
        // An empty value means the user chose no colour for that glow, which differs from choosing
        // any particular one.
        const Glow none;
        // The default primary's hue of 200.4 becomes 235.4 and 270.4; saturation and lightness
        // stay.
        QTest::newRow("none chosen: primary turned by 35 and 70 degrees")
            << false << false << none << none << none << sky << 0xFF0211C7u << 0xFF6602C7u;
        QTest::newRow("dark mode does not change them")
            << false << true << none << none << none << sky << 0xFF0211C7u << 0xFF6602C7u;
        // Rose's hue of 346.8 passes 360 on both turns: 381.8 becomes 21.8, and 416.8 becomes
        // 56.8.
        QTest::newRow("the first chosen is turned instead")
            << false << false << Glow(rose) << none << none << rose << 0xFFE1641Du << 0xFFE1D71Du;
        // The chosen alpha of 0x80 is kept. The first glow was not chosen, so it is still the
        // primary.
        QTest::newRow("chosen colours are used as they are")
            << false << false << none << Glow(0xFF112233) << Glow(0x80445566) << sky << 0xFF112233u
            << 0x80445566u;
        QTest::newRow("mono, light ignores the chosen")
            << true << false << Glow(rose) << Glow(rose) << Glow(rose) << 0xFFCBD5E1u << 0xFFE4E4E7u
            << 0xFFF4F4F5u;
        QTest::newRow("mono, dark")
            << true << true << none << none << none << 0xFF3F3F46u << 0xFF27272Au << 0xFF18181Bu;
    }

    void glowColours()
    {
        QFETCH(bool, grayscale);
        QFETCH(bool, dark);
        QFETCH(Glow, glow1);
        QFETCH(Glow, glow2);
        QFETCH(Glow, glow3);
        const AppearanceColors colors({.grayscale = grayscale, .dark = dark}, sky);
        QTEST(colors.effectiveGlowColor1(glow1), "first");
        // The first glow is passed along because the second and third are turned from it when they
        // have no colour of their own.
        QTEST(colors.effectiveGlowColor2(glow1, glow2), "second");
        QTEST(colors.effectiveGlowColor3(glow1, glow3), "third");
    }

    // A facet's colour is the primary's hue plus an offset for its kind, with saturation brought
    // to about 0.72 for these primaries. For a goal, 200.4 + 12 gives 212.4. The light and dark
    // columns share the hue and differ in lightness, about 0.39 against 0.58 for the default
    // primary.
    void facetColours_data()
    {
        QTest::addColumn<bool>("grayscale");
        QTest::addColumn<quint32>("primary");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<quint32>("dark");
        QTest::newRow("task") << false << sky << "task" << 0xFF1C7CADu << 0xFF47ADE1u;
        QTest::newRow("goal +12") << false << sky << "goal" << 0xFF1C5FADu << 0xFF478EE1u;
        QTest::newRow("note +24") << false << sky << "note" << 0xFF1C42ADu << 0xFF476FE1u;
        QTest::newRow("link +36") << false << sky << "link" << 0xFF1C25ADu << 0xFF4750E1u;
        QTest::newRow("file +48") << false << sky << "file" << 0xFF301CADu << 0xFF5C47E1u;
        QTest::newRow("unknown kind as a task")
            << false << sky << "meeting" << 0xFF1C7CADu << 0xFF47ADE1u;
        // The kind is trimmed and compared without regard to case, so this row repeats the goal's
        // colours.
        QTest::newRow("capitals and blanks")
            << false << sky << "  GoAl \t" << 0xFF1C5FADu << 0xFF478EE1u;
        // Rose's 346.8 + 48 = 394.8 becomes 34.8, an orange.
        QTest::newRow("hue wraps past 360")
            << false << rose << "file" << 0xFFCA8321u << 0xFFE8B672u;
        // In mono each kind has its own grey instead of a hue offset, and dark mode uses a lighter
        // one for each.
        QTest::newRow("mono task") << true << sky << "task" << 0xFF334155u << 0xFFE2E8F0u;
        QTest::newRow("mono goal") << true << sky << "goal" << 0xFF52525Bu << 0xFFA1A1AAu;
        QTest::newRow("mono note") << true << sky << "note" << 0xFF475569u << 0xFFCBD5E1u;
        QTest::newRow("mono link") << true << sky << "link" << 0xFF64748Bu << 0xFF94A3B8u;
        QTest::newRow("mono file, written loosely")
            << true << sky << " File" << 0xFF71717Au << 0xFF8B8B93u;
    }

    void facetColours()
    {
        QFETCH(bool, grayscale);
        QFETCH(quint32, primary);
        QFETCH(QString, kind);
        QTEST(AppearanceColors({.grayscale = grayscale}, primary).facetColor(kind), "light");
        const AppearanceColors dark({.grayscale = grayscale, .dark = true}, primary);
        QTEST(dark.facetColor(kind), "dark");
    }

    void facetColoursAreOpaque()
    {
        // The default primary with an alpha of 0x40 gives the same facet as the opaque one, so the
        // primary's alpha is dropped.
        QCOMPARE(AppearanceColors({}, 0x400284C7).facetColor("task"), 0xFF1C7CADu);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppearanceColors)
#include "tst_appearance_colors.moc"
