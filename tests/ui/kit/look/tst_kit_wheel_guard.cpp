// A wheel turned over a page scrolls the page: a value control under the pointer takes the step
// only once the user has given it the focus.
#include "look/kit_wheel_guard.h"
#include "widget_test_environment.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// A tall page in a scroll area with one value control in the middle of it.
struct WheelPage
{
    // Owns the whole page once the constructor has handed it over; the two pointers below are
    // borrowed from it and end with it.
    QScrollArea area;
    QWidget *control = nullptr;
    QLineEdit *elsewhere = nullptr;

    // Takes over `made`: the layout makes it a child of the page and the scroll area owns the
    // page, so the control is deleted with this struct.
    explicit WheelPage(QWidget *made)
        : control(made)
    {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        elsewhere = new QLineEdit;
        column->addWidget(elsewhere);
        // The two spacings make the page over 1800 px high in an area of 400, so there is room to
        // scroll both up and down.
        column->addSpacing(600);
        column->addWidget(control);
        column->addSpacing(1200);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(320, 400);
        area.show();
        // Set after show(), since a scroll bar clamps its value to its range and the range follows
        // from the laid-out page. At 500 the control, a little below 600, is in view.
        area.verticalScrollBar()->setValue(500);
    }

    // One notch down over the control's centre, as the mouse sends it.
    void turnWheel()
    {
        const QPointF at = QRectF(control->rect()).center();
        // An angle delta of -120 is one notch towards the user. The event goes straight to the
        // control, so the real pointer position plays no part; if the control ignores it,
        // QApplication offers it to the parents, up to the scroll area.
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }
};

using Make = std::function<QWidget *()>;
using Read = std::function<QVariant(QWidget *)>;

} // namespace

// Qt Test stores table values as metatypes, so both function types need a declaration, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Read)

class TestKitWheelGuard : public QObject
{
    Q_OBJECT

private slots:
    // Installed once for the whole run, before the first control is made.
    void initTestCase() { kit_wheel_guard::install(); }

    void onlyTheFocusedControlTakesTheStep_data()
    {
        // Rows carry a function that makes the control, not the control itself, because the table
        // is filled before the first row runs. The matching reader hides which property holds the
        // value.
        QTest::addColumn<Make>("make");
        QTest::addColumn<Read>("read");
        QTest::newRow("slider") << Make([] {
            auto *slider = new QSlider(Qt::Horizontal);
            slider->setRange(80, 150);
            // 135 lies inside 80 to 150. Each row starts away from both ends of its range, so that
            // a step in either direction can show.
            slider->setValue(135);
            return slider;
        }) << Read([](QWidget *w) { return QVariant(static_cast<QSlider *>(w)->value()); });
        QTest::newRow("spin box") << Make([] {
            auto *spin = new QSpinBox;
            spin->setRange(0, 600);
            spin->setValue(30);
            return spin;
        }) << Read([](QWidget *w) { return QVariant(static_cast<QSpinBox *>(w)->value()); });
        QTest::newRow("date field") << Make([] {
            auto *date = new QDateEdit(QDate(2025, 3, 12));
            return date;
        }) << Read([](QWidget *w) { return QVariant(static_cast<QDateEdit *>(w)->date()); });
        QTest::newRow("combo box") << Make([] {
            auto *combo = new QComboBox;
            combo->addItems(
                {QStringLiteral("08:00"), QStringLiteral("09:00"), QStringLiteral("10:00")});
            // The middle one of three entries, so one step has somewhere to go both ways.
            combo->setCurrentIndex(1);
            return combo;
        }) << Read([](QWidget *w) {
            return QVariant(static_cast<QComboBox *>(w)->currentIndex());
        });
        QTest::newRow("tab bar") << Make([] {
            auto *tabs = new QTabBar;
            tabs->addTab(QStringLiteral("Hell"));
            tabs->addTab(QStringLiteral("Dunkel"));
            tabs->addTab(QStringLiteral("System"));
            tabs->setCurrentIndex(1);
            return tabs;
        }) << Read([](QWidget *w) { return QVariant(static_cast<QTabBar *>(w)->currentIndex()); });
    }

    void onlyTheFocusedControlTakesTheStep()
    {
        QFETCH(Make, make);
        QFETCH(Read, read);
        WheelPage page(make());
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        page.area.activateWindow();
        // The focus is parked on the line edit first; a control that happened to get it on show
        // would rightly take the wheel.
        page.elsewhere->setFocus();
        QTRY_VERIFY(page.elsewhere->hasFocus());
        // The wheel alone never hands it the focus.
        QVERIFY(page.control->focusPolicy() != Qt::WheelFocus);
        const QVariant before = read(page.control);
        const int scrolled = page.area.verticalScrollBar()->value();

        page.turnWheel();
        QCOMPARE(read(page.control), before);
        // Turning down raises the scroll value. An unchanged control alone would not do, as the
        // step could also have been swallowed.
        QVERIFY(page.area.verticalScrollBar()->value() > scrolled);
        QVERIFY(page.elsewhere->hasFocus());

        // Focused by the user, it takes the step and the page stays.
        page.control->setFocus();
        // A compound control may keep its focus in an inner widget, so a focused descendant counts
        // as well.
        QTRY_VERIFY(page.control->hasFocus() || page.control->isAncestorOf(qApp->focusWidget()));
        const int held = page.area.verticalScrollBar()->value();
        page.turnWheel();
        // Only a difference is asked for, since the size and direction of a step vary with the
        // control.
        QVERIFY(read(page.control) != before);
        QCOMPARE(page.area.verticalScrollBar()->value(), held);
    }
};

WEXO_WIDGET_TEST_MAIN(TestKitWheelGuard)
#include "tst_kit_wheel_guard.moc"
