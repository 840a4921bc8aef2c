// Rounded pop-ups: translucent where the window system composes them, else opaque and cut to
// their rounded shape, so no clear corner ever shows black.
#include "look/kit_popup.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolTip>

// Shows a menu and a tooltip while an override decides whether the window system is said to
// compose translucent windows. With composition the menu must be translucent and carry no mask;
// without it, the pop-up must be opaque and cut by a mask that leaves out its corners. The
// override belongs to the whole process, so it has to be set before a pop-up is prepared and is
// taken back after each test.
class TestKitPopup : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and data row, also after a failed one, so a forced answer
    // never leaks into the next.
    void cleanup() { kit_popup::setTranslucencyOverride(std::nullopt); }

    // No override is in force here, so this is the answer for the platform the tests run on.
    void offscreenComposes() { QVERIFY(kit_popup::translucencyAvailable()); }

    void menuFollowsTheWindowSystem_data()
    {
        QTest::addColumn<bool>("composed");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }

    void menuFollowsTheWindowSystem()
    {
        QFETCH(bool, composed);
        kit_popup::setTranslucencyOverride(composed);
        QMenu menu;
        menu.setWindowFlag(Qt::FramelessWindowHint);
        menu.addAction(QStringLiteral("Erledigt"));
        menu.addAction(QStringLiteral("Verschieben"));
        // Preparing comes before popup(), as a window's translucency has to be settled before its
        // native window is created.
        kit_popup::prepare(&menu, 12);
        menu.popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.testAttribute(Qt::WA_TranslucentBackground), composed);
        if (composed) {
            // An empty region from mask() means that no mask is set.
            QVERIFY(menu.mask().isEmpty());
            return;
        }
        // An empty region contains no point, so waiting for the centre also waits until a mask has
        // been set at all.
        QTRY_VERIFY(menu.mask().contains(menu.rect().center()));
        const QRegion mask = menu.mask();
        // Every corner cut, the middle and the edges' centres kept; a new size, a new shape.
        const QRect box = menu.rect();
        for (const QPoint corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QVERIFY2(!mask.contains(corner),
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        QVERIFY(mask.contains(box.center()));
        QVERIFY(mask.contains(QPoint(box.center().x(), 1)));
        QVERIFY(mask.contains(QPoint(1, box.center().y())));
        menu.resize(menu.width() + 40, menu.height() + 30);
        // The old mask would pass this check too, since the new corner lies outside it. The next
        // line decides: a point 20 px in from the new corner is still beyond the old size, which
        // was 40 px narrower and 30 px lower, so only a renewed mask contains it.
        QTRY_VERIFY(!menu.mask().contains(menu.rect().bottomRight()));
        QVERIFY(menu.mask().contains(menu.rect().bottomRight() - QPoint(20, 20)));
    }

    void plainTooltipsAreCutWithoutCompositor()
    {
        kit_popup::setTranslucencyOverride(false);
        kit_popup::roundTooltips(8);
        QWidget anchor;
        anchor.resize(200, 100);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        QToolTip::showText(anchor.mapToGlobal(QPoint(20, 20)),
                           QStringLiteral("Nächster Schritt: 30 min"), &anchor);
        QWidget *tip = nullptr;
        // QTipLabel is private to Qt, so the tip is found by class name among the top-level
        // widgets. The search is repeated until the tip is visible.
        QTRY_VERIFY((tip = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    return w;
            // The cast gives both return statements the type QWidget *, which the lambda's deduced
            // return type requires.
            return static_cast<QWidget *>(nullptr);
        }()));
        QVERIFY(!tip->testAttribute(Qt::WA_TranslucentBackground));
        QTRY_VERIFY(!tip->mask().isEmpty());
        QVERIFY(!tip->mask().contains(QPoint(0, 0)));
        QVERIFY(tip->mask().contains(tip->rect().center()));
        QToolTip::hideText();
    }
};

WEXO_WIDGET_TEST_MAIN(TestKitPopup)
#include "tst_kit_popup.moc"
