// The quick-capture keys: the user's key leaves text fields alone, Ctrl+K and Meta+K always open.
#include "capture/quick_capture_shortcut.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class TestQuickCaptureShortcut : public QObject
{
    Q_OBJECT

    struct Scene
    {
        QWidget window;
        QLineEdit *search = new QLineEdit;
        QLineEdit *readOnly = new QLineEdit;
        QPushButton *button = new QPushButton(QStringLiteral("Board"));
        QString spec = QStringLiteral("110");
        int opened = 0;

        Scene()
        {
            readOnly->setReadOnly(true);
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(search);
            layout->addWidget(readOnly);
            layout->addWidget(button);
            QuickCaptureKeys::install(
                &window, [this] { return spec; }, OpenQuickCaptureAction([this] { ++opened; }));
            window.show();
            QApplication::setActiveWindow(&window);
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&window);
        }
        void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
        {
            target->setFocus();
            QTest::keyClick(target, key, modifiers);
        }
    };

private slots:
    void defaultKeyTypesInTextFields();
    void ownShortcutNeedsItsExactModifiers();
    void unreadableSpecFallsBackToN();
};

void TestQuickCaptureShortcut::defaultKeyTypesInTextFields()
{
    Scene scene;
    scene.press(scene.search, Qt::Key_N);
    QCOMPARE(scene.search->text(), QStringLiteral("n"));
    QCOMPARE(scene.opened, 0);
    // A read-only field takes no typing.
    scene.press(scene.readOnly, Qt::Key_N);
    QCOMPARE(scene.opened, 1);
    scene.press(scene.button, Qt::Key_N);
    QCOMPARE(scene.opened, 2);
    // Ctrl+K opens from the text field and leaves its text alone.
    scene.search->setCursorPosition(0);
    scene.press(scene.search, Qt::Key_K, Qt::ControlModifier);
    scene.press(scene.search, Qt::Key_K, Qt::MetaModifier);
    QCOMPARE(scene.opened, 4);
    QCOMPARE(scene.search->text(), QStringLiteral("n"));
    // Another modifier with N is not the shortcut.
    scene.press(scene.button, Qt::Key_N, Qt::ShiftModifier);
    QCOMPARE(scene.opened, 4);
}

void TestQuickCaptureShortcut::ownShortcutNeedsItsExactModifiers()
{
    Scene scene;
    scene.spec = QStringLiteral("ctrl+shift+112"); // Ctrl+Shift+P
    scene.press(scene.search, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(scene.opened, 0);
    scene.press(scene.search, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(scene.opened, 1);
    scene.press(scene.button, Qt::Key_N);
    QCOMPARE(scene.opened, 1);

    scene.spec = QStringLiteral("alt+116"); // Alt+T fires only outside text fields
    scene.press(scene.search, Qt::Key_T, Qt::AltModifier);
    QCOMPARE(scene.opened, 1);
    scene.press(scene.button, Qt::Key_T, Qt::AltModifier);
    QCOMPARE(scene.opened, 2);
}

void TestQuickCaptureShortcut::unreadableSpecFallsBackToN()
{
    Scene scene;
    scene.spec = QStringLiteral("ctrl+abc");
    scene.press(scene.button, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(scene.opened, 0);
    scene.press(scene.button, Qt::Key_N);
    QCOMPARE(scene.opened, 1);
    scene.press(scene.search, Qt::Key_N);
    QCOMPARE(scene.opened, 1);
}

WEXO_WIDGET_TEST_MAIN(TestQuickCaptureShortcut)
#include "tst_quick_capture_shortcut.moc"
