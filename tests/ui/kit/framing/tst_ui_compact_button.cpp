// The compact button takes the user's colour itself, and stays readable in dark monochrome.
#include "framing/ui_compact_button.h"
#include "framing/ui_dialog_footer.h"
#include "kit_looks.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks the button's colours against four looks and its enabled state against the presence of a
// callback. The colours come from coloursFor, without a widget, and the dialog footer's primary
// button is checked beside it, so both fill with the same primary. The click test builds real
// buttons and sizes them by hand, as they are never shown.
class TestUiCompactButton : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("grayscale");
        QTest::addColumn<bool>("darkText");
        QTest::newRow("light") << false << false << false;
        QTest::newRow("dark: the primary, not the lighter accent") << true << false << false;
        QTest::newRow("monochrome light") << false << true << false;
        // The one row with dark text: neither dark nor monochrome alone turns it, only both
        // together.
        QTest::newRow("monochrome dark turns the text dark") << true << true << true;
    }

    void colours()
    {
        QFETCH(bool, dark);
        QFETCH(bool, grayscale);
        QFETCH(bool, darkText);
        const KitLook look = kit_looks::look(dark, false, grayscale);
        const auto button = UiCompactButton::coloursFor(look);
        QCOMPARE(button.background, look.primary);
        QCOMPARE(button.foreground, darkText ? look.scaffold : QColor(Qt::white));
        const auto footer = UiDialogFooter::coloursFor(look);
        QCOMPARE(footer.primaryFill, look.primary);
        // The dark text has two sources: the compact button takes the look's scaffold, the footer
        // a fixed colour.
        QCOMPARE(footer.primaryText, darkText ? kit_look::argb(0xFF0F172A) : QColor(Qt::white));
        // Gives the row "dark" its meaning: if primary and accent were equal, the comparison of
        // the background could not tell which of them was used.
        if (dark && !grayscale)
            QVERIFY(look.primary != look.accent);
    }

    void withoutAnActionItIsDisabled()
    {
        // The empty braces stand for an empty callback, and that alone must disable the button.
        UiCompactButton idle(QStringLiteral("New"), Icon::Add, {});
        QVERIFY(!idle.isEnabled());
        int presses = 0;
        UiCompactButton live(QStringLiteral("New"), Icon::Add, [&] { ++presses; });
        live.resize(live.sizeHint());
        QCOMPARE(live.sizeHint().height(), 28);
        QTest::mouseClick(&live, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiCompactButton)
#include "tst_ui_compact_button.moc"
