// The quick-capture keys: the user's key leaves text fields alone, Ctrl+K and Meta+K always open.
#include "capture/quick_capture_shortcut.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Follows a key press from event to opened window without a real page: pressedKey() reads the
// event, intentFor() compares it with the user's setting, and the action may still refuse the
// intent before invoke() runs the callback.
class TestQuickCaptureShortcut : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
};

// A setting is written as modifiers and a key number joined by "+". The number is the code of the
// small letter: 110 is n, 112 is p and 116 is t.
void TestQuickCaptureShortcut::keys_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // "button", "field" or "read-only": where the focus is.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("opens");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("N outside a field") << "110" << int(Qt::Key_N) << none << "button" << true;
    QTest::newRow("N types in a field") << "110" << int(Qt::Key_N) << none << "field" << false;
    QTest::newRow("a read-only field takes no typing")
        << "110" << int(Qt::Key_N) << none << "read-only" << true;
    // The setting names N here, so Ctrl+K works beside the user's own key, and also while typing.
    QTest::newRow("Ctrl+K from a field") << "110" << int(Qt::Key_K) << ctrl << "field" << true;
    QTest::newRow("Meta+K from a field")
        << "110" << int(Qt::Key_K) << int(Qt::MetaModifier) << "field" << true;
    QTest::newRow("Shift+N is another key")
        << "110" << int(Qt::Key_N) << int(Qt::ShiftModifier) << "button" << false;
    // Shift is missing, and a shortcut counts only with all its modifiers.
    QTest::newRow("own shortcut without all its modifiers")
        << "ctrl+shift+112" << int(Qt::Key_P) << ctrl << "field" << false;
    QTest::newRow("own shortcut with Ctrl fires while typing")
        << "ctrl+shift+112" << int(Qt::Key_P) << int(Qt::ControlModifier | Qt::ShiftModifier)
        << "field" << true;
    // An own shortcut replaces N instead of adding to it.
    QTest::newRow("N is no longer the key")
        << "ctrl+shift+112" << int(Qt::Key_N) << none << "button" << false;
    // Alt alone does not lift a shortcut over a text field, unlike Ctrl in the row above with
    // Ctrl+Shift+P.
    QTest::newRow("Alt+T leaves a field alone")
        << "alt+116" << int(Qt::Key_T) << int(Qt::AltModifier) << "field" << false;
    QTest::newRow("Alt+T outside a field")
        << "alt+116" << int(Qt::Key_T) << int(Qt::AltModifier) << "button" << true;
    // "abc" is no key number. The whole setting is then dropped, its Ctrl included, and plain N
    // applies, as the next two rows show.
    QTest::newRow("unreadable: not Ctrl+N")
        << "ctrl+abc" << int(Qt::Key_N) << ctrl << "button" << false;
    QTest::newRow("unreadable: plain N")
        << "ctrl+abc" << int(Qt::Key_N) << none << "button" << true;
    QTest::newRow("unreadable: N still types")
        << "ctrl+abc" << int(Qt::Key_N) << none << "field" << false;
}

void TestQuickCaptureShortcut::keys()
{
    QFETCH(QString, spec);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);

    QWidget window;
    auto *field = new QLineEdit;
    auto *readOnly = new QLineEdit;
    readOnly->setReadOnly(true);
    auto *button = new QPushButton(QStringLiteral("Board"));
    auto *layout = new QVBoxLayout(&window);
    // Adding them to the layout makes them children of the window, which deletes them at the end
    // of the test.
    for (QWidget *widget : {static_cast<QWidget *>(field), static_cast<QWidget *>(readOnly),
                            static_cast<QWidget *>(button)})
        layout->addWidget(widget);
    window.show();
    // Only an active window has a focus widget, and the result depends on where the focus is.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *target = focus == QLatin1String("field")       ? static_cast<QWidget *>(field)
                      : focus == QLatin1String("read-only") ? static_cast<QWidget *>(readOnly)
                                                            : static_cast<QWidget *>(button);
    target->setFocus();

    // The page reads a pressed key the way it arrives.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QVERIFY(quick_capture_shortcut::reachesScope(target, &window));
    int opened = 0;
    OpenQuickCaptureAction action([&opened] { ++opened; });
    const std::optional<OpenQuickCaptureIntent> intent =
        quick_capture_shortcut::intentFor(quick_capture_shortcut::pressedKey(event), spec);
    // Both checks can stop the key: no intent when it does not match, and a disabled action when
    // it must not open now.
    if (intent && action.isEnabled(*intent))
        action.invoke(*intent);
    // QTEST compares with the "opens" column of the current row, which is why that column is not
    // fetched above. Opening twice would count as not opened.
    QTEST(opened == 1, "opens");
}

WEXO_WIDGET_TEST_MAIN(TestQuickCaptureShortcut)
#include "tst_quick_capture_shortcut.moc"
