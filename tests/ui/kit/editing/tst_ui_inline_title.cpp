// The click-to-edit title: what it reports on Enter, on a click elsewhere and on Escape, and
// how a done title looks.
#include "editing/ui_inline_title.h"
#include "kit_looks.h"
#include "look/kit_motion.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// Runs the title through its cycle of being shown, clicked, edited and left again. A scene holds
// the title above a second line edit that can take the focus away, and gathers the texts the title
// reports. The title compares the edited text with its current value and reports a difference, but
// does not take the new text over itself: that is left to the owner. Tests of editing therefore
// call build(), then startEditing(), then usually retype(), before leaving the field in one of the
// ways under test.
class TestUiInlineTitle : public QObject
{
    Q_OBJECT

private:
    struct Scene
    {
        QWidget window;
        UiInlineTitle *title = nullptr;
        QLineEdit *elsewhere = nullptr;
        // In order of arrival, so that a second report for the same edit would show.
        QStringList reported;
    };

    // The callback keeps a reference to the scene, which therefore has to outlive the title's use
    // of it.
    void build(Scene &scene, const QString &value, bool done = false)
    {
        auto *column = new QVBoxLayout(&scene.window);
        scene.title = new UiInlineTitle(
            value, [&scene](const QString &text) { scene.reported.append(text); },
            QStringLiteral("Title"), 17, done);
        scene.elsewhere = new QLineEdit;
        column->addWidget(scene.title);
        column->addWidget(scene.elsewhere);
        scene.window.resize(400, 200);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    }

    // Clicks the title and waits for its field to take the focus.
    static void startEditing(Scene &scene)
    {
        QTest::mouseClick(scene.title, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(scene.title->isEditing());
        // Waits for the focus because leaving the field is one of the things that save. A field
        // that never had the focus could not lose it.
        QTRY_VERIFY(scene.title->field()->hasFocus());
    }

    static void retype(Scene &scene, const QString &text)
    {
        // Selecting everything makes the first typed character replace the old text. The keys are
        // sent one by one, as typing would, and not set on the field.
        scene.title->field()->selectAll();
        QTest::keyClicks(scene.title->field(), text);
    }

private slots:
    void initTestCase() { kit_motion::setEnabled(false); }

    void enterReports_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("trimmed") << "  Plan the move  " << QStringList{"Plan the move"};
        // A title cannot be emptied this way: blanks alone trim down to nothing and are dropped
        // without a report.
        QTest::newRow("blanks only") << "   " << QStringList{};
        QTest::newRow("the same text") << "Pack boxes" << QStringList{};
        // The text is trimmed before it is compared, so added blanks alone are no change.
        QTest::newRow("the same text with blanks") << " Pack boxes " << QStringList{};
    }

    void enterReports()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, reported);
        Scene scene;
        build(scene, QStringLiteral("Pack boxes"));
        startEditing(scene);
        QCOMPARE(scene.title->field()->text(), QStringLiteral("Pack boxes"));
        // The text is fully selected from the start, so a user can type over it at once.
        QCOMPARE(scene.title->field()->selectedText(), QStringLiteral("Pack boxes"));
        retype(scene, typed);
        QTest::keyClick(scene.title->field(), Qt::Key_Return);
        QVERIFY(!scene.title->isEditing());
        QCOMPARE(scene.reported, reported);
        // Holds even for the row that reported "Plan the move": the title keeps showing its old
        // value until the owner sets the new one.
        QCOMPARE(scene.title->shown().text, QStringLiteral("Pack boxes"));
    }

    void escapeRestoresAndTheNextStartBeginsFromValue()
    {
        Scene scene;
        build(scene, QStringLiteral("Pack boxes"));
        startEditing(scene);
        retype(scene, QStringLiteral("Something else"));
        QTest::keyClick(scene.title->field(), Qt::Key_Escape);
        QVERIFY(!scene.title->isEditing());
        QVERIFY(scene.reported.isEmpty());
        startEditing(scene);
        // The second start takes its text from the value, so the words dropped by Escape do not
        // come back.
        QCOMPARE(scene.title->field()->text(), QStringLiteral("Pack boxes"));
        // Leaving by Escape took the focus away without a report.
        QTest::keyClick(scene.title->field(), Qt::Key_Escape);
        QVERIFY(scene.reported.isEmpty());
    }

    void clickingElsewhereSavesLikeEnter()
    {
        Scene scene;
        build(scene, QStringLiteral("Pack boxes"));
        startEditing(scene);
        retype(scene, QStringLiteral("Pack all boxes"));
        // The click moves the focus to the other field, and it is this loss of focus that ends the
        // editing.
        QTest::mouseClick(scene.elsewhere, Qt::LeftButton);
        QTRY_VERIFY(!scene.title->isEditing());
        QCOMPARE(scene.reported, QStringList{"Pack all boxes"});
    }

    void enterThenFocusLossReportsOnce()
    {
        Scene scene;
        build(scene, QStringLiteral("Pack boxes"));
        startEditing(scene);
        retype(scene, QStringLiteral("Pack all boxes"));
        QTest::keyClick(scene.title->field(), Qt::Key_Return);
        // Enter has already saved and closed the field. The focus then moves on as well, and since
        // a loss of focus also saves, the edit could be reported twice.
        scene.elsewhere->setFocus();
        QTRY_VERIFY(scene.elsewhere->hasFocus());
        QCOMPARE(scene.reported, QStringList{"Pack all boxes"});
    }

    void aValueArrivingWhileEditingLeavesTheTextAlone()
    {
        Scene scene;
        build(scene, QStringLiteral("Pack boxes"));
        startEditing(scene);
        retype(scene, QStringLiteral("New words"));
        // The new value equals the typed text. Compared with "Pack boxes", the value at the start
        // of the edit, Enter would have reported a change.
        scene.title->setValue(QStringLiteral("New words"));
        QCOMPARE(scene.title->field()->text(), QStringLiteral("New words"));
        QTest::keyClick(scene.title->field(), Qt::Key_Return);
        // The comparison uses the value current at that moment.
        QVERIFY(scene.reported.isEmpty());
    }

    void aDoneTitleIsStruckWhileShownAndPlainWhileEdited()
    {
        Scene scene;
        build(scene, QStringLiteral("Pack boxes"), true);
        const KitLook &look = scene.title->look();
        QVERIFY(scene.title->shown().struck);
        QCOMPARE(scene.title->shown().colour, look.muted);
        startEditing(scene);
        // The strike and the muted colour belong to the shown title. While it is edited, the text
        // appears in the ordinary colour, which the field gets through its style sheet.
        QVERIFY(!scene.title->field()->font().strikeOut());
        QVERIFY(scene.title->field()->styleSheet().contains(look.onSurface.name()));
    }

    void anEmptyTitleShowsThePlaceholder()
    {
        const KitLook look = kit_looks::light();
        // Empty and done together: the placeholder stands in for the text and is struck through
        // like a real title.
        const auto parts = UiInlineTitle::partsFor(QString(), QStringLiteral("Title"), true, look);
        QCOMPARE(parts.text, QStringLiteral("Title"));
        QCOMPARE(parts.colour, look.muted);
        QVERIFY(parts.struck);
        const auto plain =
            UiInlineTitle::partsFor(QStringLiteral("Pack"), QStringLiteral("Title"), false, look);
        // With a text and not done, neither reason for the muted colour applies.
        QCOMPARE(plain.colour, look.onSurface);
        QVERIFY(!plain.struck);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiInlineTitle)
#include "tst_ui_inline_title.moc"
