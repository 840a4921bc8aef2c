// The stock controls in the kit's look, light and dark: scroll bars without arrow buttons, the
// slider in the primary colour, combo boxes as rounded fields on the surface colour.
#include "look/kit_controls_sheet.h"
#include "theme/build_app_theme.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct OpenScrollBar : QScrollBar
{
    using QScrollBar::QScrollBar;
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider o;
        initStyleOption(&o);
        return o;
    }
};

struct OpenSlider : QSlider
{
    using QSlider::QSlider;
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider o;
        initStyleOption(&o);
        return o;
    }
};

} // namespace

class TestKitControlsSheet : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qApp->setStyleSheet(QString()); }

    void stockControlsTakeTheKitLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void stockControlsTakeTheKitLook()
    {
        QFETCH(bool, dark);
        const AppTheme theme =
            build_app_theme::buildAppTheme("default", {.dark = dark}, 0xFF0284C7);
        qApp->setStyleSheet(kit_controls_sheet::sheetFor(theme, 1.0));
        QWidget page;
        page.resize(300, 300);
        auto *column = new QVBoxLayout(&page);
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("08:00"), QStringLiteral("09:00")});
        column->addWidget(combo);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
        column->addWidget(slider);
        auto *bar = new OpenScrollBar(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setFixedHeight(150);
        column->addWidget(bar);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // A thin bar without arrow buttons.
        QCOMPARE(bar->sizeHint().width(), 10);
        const QStyleOptionSlider option = bar->option();
        for (const QStyle::SubControl arrow :
             {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            QVERIFY(
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());

        // The filled part of the slider's track in the primary colour.
        const QImage sliderShot = slider->grab().toImage();
        QCOMPARE(sliderShot.pixelColor(slider->width() / 4, slider->height() / 2),
                 QColor(0xFF0284C7));

        // The combo box: the surface colour inside, a corner rounded off.
        const QImage comboShot = combo->grab().toImage();
        QCOMPARE(comboShot.pixelColor(combo->width() / 2, 3), QColor::fromRgba(theme.surface));
        QVERIFY(comboShot.pixelColor(0, 0) != QColor::fromRgba(theme.outline));
    }

    void sliderHandleStaysRound_data()
    {
        QTest::addColumn<double>("scale");
        for (const double scale : {0.8, 1.0, 1.15, 1.3, 1.35, 1.4})
            QTest::addRow("%d%%", int(std::lround(scale * 100))) << scale;
    }

    void sliderHandleStaysRound()
    {
        QFETCH(double, scale);
        const AppTheme theme = build_app_theme::buildAppTheme("default", {}, 0xFF0284C7);
        qApp->setStyleSheet(kit_controls_sheet::sheetFor(theme, scale));
        QWidget page;
        page.resize(300, 100);
        auto *column = new QVBoxLayout(&page);
        auto *slider = new OpenSlider(Qt::Horizontal);
        slider->setRange(0, 10);
        slider->setValue(5);
        column->addWidget(slider);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStyleOptionSlider option = slider->option();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        // As wide as high, and drawn as a circle: its middle filled, its corners not.
        QCOMPARE(handle.width(), handle.height());
        QCOMPARE(handle.width(), kit_controls_sheet::sliderHandle(scale).outer);
        const QImage shot = slider->grab().toImage();
        QCOMPARE(shot.pixelColor(handle.center()), QColor(0xFF0284C7));
        // Just inside the border of a square handle, the fill shows; a round one is not there.
        const int in = kit_controls_sheet::sliderHandle(scale).border + 1;
        QVERIFY(shot.pixelColor(handle.topLeft() + QPoint(in, in)) != QColor(0xFF0284C7));
        QVERIFY(shot.pixelColor(handle.bottomRight() - QPoint(in, in)) != QColor(0xFF0284C7));
    }
};

WEXO_WIDGET_TEST_MAIN(TestKitControlsSheet)
#include "tst_kit_controls_sheet.moc"
