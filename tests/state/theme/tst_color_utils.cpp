/*
 * Checks the conversion of hex text to 32-bit ARGB colours, including the fallback for text that
 * cannot be read, and the blending of one colour over another. Missing, empty and malformed text
 * all end in the fallback colour, which differs between hexToColor and hexToAccentColor.
 */
#include "test_registry.h"
#include "theme/color_utils.h"

#include <QTest>

class TestColorUtils : public QObject
{
    Q_OBJECT

private slots:
    void hexToColor_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<quint32>("expected");
        const quint32 fallback = 0xFF0284C7;
        QTest::newRow("six digits") << std::optional<QString>("#0284C7") << 0xFF0284C7u;
        QTest::newRow("no hash, lower case") << std::optional<QString>("ff8800") << 0xFFFF8800u;
        QTest::newRow("eight digits keep alpha")
            << std::optional<QString>("#80FF0000") << 0x80FF0000u;
        QTest::newRow("every hash removed") << std::optional<QString>("#12#34#56") << 0xFF123456u;
        QTest::newRow("nothing") << std::optional<QString>() << fallback;
        QTest::newRow("empty") << std::optional<QString>("") << fallback;
        // The text is not empty, so it gets past the fallback: without the hash nothing remains,
        // and the "FF" put in front is read as 0xFF. The suffix u is needed because a plain 0xFF
        // is an int and would not match the column type.
        QTest::newRow("only a hash") << std::optional<QString>("#") << 0xFFu;
        QTest::newRow("not hex") << std::optional<QString>("blue") << fallback;
        QTest::newRow("sign") << std::optional<QString>("-123456") << fallback;
        QTest::newRow("inner blank") << std::optional<QString>("#12 456") << fallback;
        // "FF" and 14 digits are 64 bits: the low 32 are kept.
        QTest::newRow("64 bits") << std::optional<QString>("00000000112233") << 0x00112233u;
        // With "FF" in front, 16 digits become 18, or 72 bits, and the number can no longer be
        // read.
        QTest::newRow("beyond 64 bits") << std::optional<QString>("0000000000112233") << fallback;
    }

    void hexToColor()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(quint32, expected);
        QCOMPARE(color_utils::hexToColor(text), expected);
    }

    // The accent variant has its own fallback. The last line passes a fallback to hexToColor
    // explicitly, which replaces the default one.
    void accentFallsBackToSky()
    {
        QCOMPARE(color_utils::hexToAccentColor(QStringLiteral("teal")), 0xFF38BDF8u);
        QCOMPARE(color_utils::hexToAccentColor(QStringLiteral("#112233")), 0xFF112233u);
        QCOMPARE(color_utils::hexToColor(QStringLiteral("x"), 0xFF000001), 0xFF000001u);
    }

    void overCompositesEachChannel()
    {
        // 0.5 of pure red over white: the red channel stays, green and blue halve, opaque.
        QCOMPARE(color_utils::over(0xFFFF0000, 0.5, 0xFFFFFFFF), 0xFFFF8080u);
        // The alpha of the upper colour is ignored: it is 0 here, yet opacity 1.0 shows the colour
        // in full.
        QCOMPARE(color_utils::over(0x00123456, 1.0, 0xFFFFFFFF), 0xFF123456u);
        QCOMPARE(color_utils::over(0xFF123456, 0.0, 0xFFABCDEF), 0xFFABCDEFu);
    }
};

WEXO_TEST_GUILESS_MAIN(TestColorUtils)
#include "tst_color_utils.moc"
