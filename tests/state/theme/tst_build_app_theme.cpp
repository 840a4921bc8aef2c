/*
 * Builds app themes for combinations of background style, dark mode and grayscale and compares
 * their colours and text roles with fixed values. Tinted surfaces are the exception: the local
 * blend function works out what to expect, independently of the theme code. The last test ties the
 * shared light theme to the same builder.
 */
#include "test_registry.h"
#include "theme/build_app_theme.h"
#include "theme/themes.h"

#include <QTest>

namespace {

// Channel by channel: opacity * primary + (1 - opacity) * base, rounded, opaque.
quint32 blend(quint32 primary, double opacity, quint32 base)
{
    // The alpha bits are set at the start and the loop fills only the three colour channels, so
    // the result is opaque whatever alpha the arguments carry.
    quint32 out = 0xFF000000;
    // Example: the sky colour at 0.06 over 0xFFF8FAFC gives red 0.06 * 2 + 0.94 * 248 = 233.24,
    // green 242.92 and blue 248.82. Rounded, these are 233, 243 and 249, so the result is
    // 0xFFE9F3F9.
    for (int shift : {16, 8, 0}) {
        const double v =
            opacity * ((primary >> shift) & 0xFF) + (1 - opacity) * ((base >> shift) & 0xFF);
        out |= quint32(qRound(v)) << shift;
    }
    return out;
}

// The primary colour handed to the builder in these tests. The tinted rows blend with it too, so
// builder and expectation have to use the same value.
constexpr quint32 themeSky = 0xFF0284C7;

} // namespace

class TestBuildAppTheme : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a style, the two mode flags and the expected page, surface and border
    // colours. Slate looks the same with and without grayscale, and an unknown style such as
    // "paper" still gets a full set of colours.
    void surfaces_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<quint32>("page");
        QTest::addColumn<quint32>("surface");
        QTest::addColumn<quint32>("border");
        const quint32 w = 0xFFFFFFFF, b = 0xFF000000;
        QTest::newRow("colour light true_black")
            << "true_black" << false << false << w << w << 0xFFE2E8F0u;
        // In a light tinted theme only the page and the border take on the primary colour, and the
        // surface stays white. The dark tinted theme blends all three.
        QTest::newRow("colour light tinted")
            << "tinted" << false << false << blend(themeSky, 0.06, 0xFFF8FAFC) << w
            << blend(themeSky, 0.14, 0xFFE2E8F0);
        QTest::newRow("colour light slate")
            << "slate" << false << false << 0xFFF1F5F9u << w << 0xFFCBD5E1u;
        QTest::newRow("colour light default")
            << "default" << false << false << 0xFFF6F6F2u << w << 0xFFDFDFD8u;
        QTest::newRow("colour dark true_black")
            << "true_black" << true << false << b << 0xFF0E0F14u << 0xFF20222Du;
        QTest::newRow("colour dark tinted")
            << "tinted" << true << false << blend(themeSky, 0.12, 0xFF07080E)
            << blend(themeSky, 0.16, 0xFF111420) << blend(themeSky, 0.25, 0xFF202436);
        QTest::newRow("colour dark slate")
            << "slate" << true << false << 0xFF0F172Au << 0xFF1E293Bu << 0xFF334155u;
        QTest::newRow("colour dark unknown")
            << "paper" << true << false << 0xFF0A0C14u << 0xFF131520u << 0xFF242738u;
        QTest::newRow("mono light true_black")
            << "true_black" << false << true << w << w << 0xFFE4E4E7u;
        QTest::newRow("mono light slate")
            << "slate" << false << true << 0xFFF1F5F9u << w << 0xFFCBD5E1u;
        // With grayscale the tinted style uses fixed greys, so no trace of the primary colour
        // passed in is left in its surfaces.
        QTest::newRow("mono light tinted")
            << "tinted" << false << true << 0xFFF4F4F5u << w << 0xFFE4E4E7u;
        QTest::newRow("mono dark true_black")
            << "true_black" << true << true << b << 0xFF101012u << 0xFF222226u;
        QTest::newRow("mono dark slate")
            << "slate" << true << true << 0xFF0F172Au << 0xFF1E293Bu << 0xFF334155u;
        QTest::newRow("mono dark tinted")
            << "tinted" << true << true << 0xFF090A0Eu << 0xFF14151Bu << 0xFF24252Du;
        QTest::newRow("mono dark default")
            << "default" << true << true << 0xFF0E0E10u << 0xFF18181Bu << 0xFF27272Au;
    }

    void surfaces()
    {
        QFETCH(QString, style);
        QFETCH(bool, dark);
        QFETCH(bool, mono);
        QFETCH(quint32, page);
        QFETCH(quint32, surface);
        QFETCH(quint32, border);
        // The sky colour is passed in the monochrome cases as well, which lets the check of the
        // primary colour show that it gets replaced.
        const AppTheme t =
            build_app_theme::buildAppTheme(style, {.grayscale = mono, .dark = dark}, themeSky);
        QCOMPARE(t.pageBackground, page);
        QCOMPARE(t.surface, surface);
        // Cards share the surface colour, and dividers share the outline colour, in every row.
        QCOMPARE(t.cardColor, surface);
        QCOMPARE(t.outline, border);
        QCOMPARE(t.dividerColor, border);
        QCOMPARE(t.dark, dark);
        // Monochrome replaces the primary colour; on primary is dark only for mono dark.
        const quint32 primary = mono ? (dark ? 0xFFE2E8F0 : 0xFF1E293B) : themeSky;
        QCOMPARE(t.primary, primary);
        QCOMPARE(t.onPrimary, mono && dark ? 0xFF0F172Au : 0xFFFFFFFFu);
        // From here on the colours depend on dark mode alone; neither the style nor grayscale
        // changes them.
        QCOMPARE(t.onSurface, dark ? 0xFFF8FAFCu : 0xFF1E293Bu);
        QCOMPARE(t.error, dark ? 0xFFF87171u : 0xFFDC2626u);
        // Separate from pageBackground, which varies with the style: a dark slate page is
        // 0xFF0F172A while this stays 0xFF121212.
        QCOMPARE(t.background, dark ? 0xFF121212u : 0xFFFFFFFFu);
    }

    // The font family is the optional last argument, and leaving it out gives Inter. Between the
    // modes a role such as bodySmall keeps its first two values, 11 and 400, and changes only its
    // colour.
    void textRolesFollowModeAndFamily()
    {
        const AppTheme light = build_app_theme::buildAppTheme("default", {}, themeSky, "Lora");
        const AppTheme dark = build_app_theme::buildAppTheme("default", {.dark = true}, themeSky);
        QCOMPARE(light.fontFamily, QStringLiteral("Lora"));
        QCOMPARE(dark.fontFamily, QStringLiteral("Inter"));
        QCOMPARE(light.displayLarge, (TextRole{28, 600, 0xFF0F172A}));
        QCOMPARE(light.bodyMedium, (TextRole{13, 400, 0xFF334155}));
        QCOMPARE(light.bodySmall, (TextRole{11, 400, 0xFF64748B}));
        QCOMPARE(light.labelMedium, (TextRole{12, 500, 0xFF334155}));
        QCOMPARE(dark.bodySmall, (TextRole{11, 400, 0xFF94A3B8}));
        QCOMPARE(dark.labelSmall, (TextRole{10, 500, 0xFF94A3B8}));
        QCOMPARE(dark.titleMedium, (TextRole{15, 600, 0xFFF8FAFC}));
    }

    // The shared theme must equal a light colour build with the default style and the default
    // font.
    void lightThemeIsTheDefaultBuild()
    {
        QCOMPARE(themes::lightTheme(), build_app_theme::buildAppTheme("default", {}, themeSky));
        // Equal addresses show that each call returns a reference to one object and does not build
        // a new theme.
        QCOMPARE(&themes::lightTheme(), &themes::lightTheme());
    }
};

WEXO_TEST_GUILESS_MAIN(TestBuildAppTheme)
#include "tst_build_app_theme.moc"
