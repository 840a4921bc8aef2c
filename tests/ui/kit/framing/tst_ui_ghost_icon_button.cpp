// The ghost button's icon colour, its count and its inert state without an action.
#include "framing/ui_ghost_icon_button.h"
#include "kit_looks.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks which icon colour, count text and reaction partsFor picks from the action, the given
// colour and the count, then the live button with and without a callback. The rows all use the
// dark look, and each expected value is worked out from the row's inputs. The buttons are never
// shown, so each is resized to its hint before a click.
class TestUiGhostIconButton : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
    {
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("ownColour");
        QTest::addColumn<int>("count");
        // The expected text also says whether a count shows at all: an empty one means hidden.
        QTest::addColumn<QString>("shownCount");
        QTest::newRow("count 0 shows the icon alone") << true << false << 0 << "";
        QTest::newRow("12 after the icon in the accent") << true << false << 12 << "12";
        QTest::newRow("12 in the given colour") << true << true << 12 << "12";
        // Losing the action fades the icon but not the number: 3 stays visible, in the accent.
        QTest::newRow("without an action") << false << false << 3 << "3";
    }

    void parts()
    {
        QFETCH(bool, hasAction);
        QFETCH(bool, ownColour);
        QFETCH(int, count);
        QFETCH(QString, shownCount);
        const KitLook look = kit_looks::dark();
        const std::optional<QColor> colour =
            ownColour ? std::optional<QColor>(Qt::magenta) : std::nullopt;
        const auto parts = UiGhostIconButton::partsFor(hasAction, colour, count, look);
        QCOMPARE(parts.showCount, !shownCount.isEmpty());
        QCOMPARE(parts.countText, shownCount);
        QCOMPARE(parts.count, ownColour ? QColor(Qt::magenta) : look.accent);
        QCOMPARE(parts.reacts, hasAction);
        // A missing action is asked first, so the muted colour at 0.35 goes before a given colour;
        // only a button that reacts chooses between its own colour and onSurface.
        QCOMPARE(parts.icon, !hasAction  ? kit_look::withAlpha(look.muted, 0.35)
                             : ownColour ? QColor(Qt::magenta)
                                         : look.onSurface);
    }

    void disabledIgnoresClicks()
    {
        UiGhostIconButton inert(Icon::Filter, QStringLiteral("Filter"));
        inert.resize(inert.sizeHint());
        // Without an action the button must also stay out of the tab order, not just ignore the
        // mouse.
        QCOMPARE(inert.focusPolicy(), Qt::NoFocus);
        // There is no callback to count here, so the click only has to pass through; the counter
        // below belongs to the live button.
        QTest::mouseClick(&inert, Qt::LeftButton);
        int clicks = 0;
        UiGhostIconButton live(Icon::Filter, QStringLiteral("Filter"), [&] { ++clicks; });
        live.resize(live.sizeHint());
        QTest::mouseClick(&live, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(live.toolTip(), QStringLiteral("Filter"));
        QCOMPARE(live.sizeHint(), QSize(34, 34));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiGhostIconButton)
#include "tst_ui_ghost_icon_button.moc"
