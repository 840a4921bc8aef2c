/*
 * Checks how a theme turns into Qt styling: one scale must drive both the font and the style
 * sheet, and applying a theme must reach the application's sheet, style and palette. The size rows
 * just compute values, while the palette test changes state shared by the whole process.
 */
#include "shell/app_style.h"
#include "theme/build_app_theme.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QTest>

class TestAppStyle : public QObject
{
    Q_OBJECT

private slots:
    void sizesArePixelsTimesTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("bodyPx");
        // The body size is 13 pixels at scale 1: 13 × 0.8 = 10.4 gives 10, and 13 × 1.4 = 18.2
        // gives 18.
        QTest::newRow("default") << 1.0 << 13;
        QTest::newRow("smallest") << 0.8 << 10;
        QTest::newRow("largest") << 1.4 << 18;
    }

    void sizesArePixelsTimesTheScale()
    {
        QFETCH(double, scale);
        QFETCH(int, bodyPx);
        const AppTheme theme = build_app_theme::buildAppTheme("default", {}, 0xFF0284C7);
        const QFont font = app_style::defaultFont(theme, QStringLiteral("Inter"), scale);
        QCOMPARE(font.pixelSize(), bodyPx);
        QCOMPARE(font.pointSize(), -1); // pixels: the desktop's font DPI does not enter
        QVERIFY(app_style::styleSheetFor(theme, scale)
                    .contains(QStringLiteral("font-size: %1px").arg(bodyPx)));
    }

    void applicationTakesThePalette()
    {
        const AppTheme dark = build_app_theme::buildAppTheme("slate", {.dark = true}, 0xFF0284C7);
        app_style::applyToApplication(dark, QStringLiteral("Inter"), 1.0);
        QVERIFY(!qApp->styleSheet().isEmpty());
        qApp->setStyleSheet(QString()); // unwraps the style the sheet wraps
        QCOMPARE(QApplication::style()->metaObject()->className(), "QFusionStyle");
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xFF0F172A));
        QCOMPARE(QApplication::palette().color(QPalette::Text), QColor(0xFFF8FAFC));
        // The accent passed to buildAppTheme comes back as the highlight colour.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0xFF0284C7));
    }
};

WEXO_WIDGET_TEST_MAIN(TestAppStyle)
#include "tst_app_style.moc"
