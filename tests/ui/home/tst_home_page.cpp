// The home page as a user meets it: its keys from every focus, quick capture over the board,
// undo and redo, and the drop listener that lives as long as the page.
#include "app_state/app_state.h"
#include "capture/quick_capture_modal.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_modal_host.h"
#include "home/home_page.h"
#include "home/murta_grid.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QTest>

class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quickCaptureKeys();
    void quickCaptureAddsTheEntry();
    void emptyBoardButtonOpensQuickCapture();
    void undoAndRedo();
    void undoInTextFieldsAndUnderWindows();
    void dropListenerLivesWithThePage();

private:
    HomePage &makePage();
    QuickCaptureModal *quickCapture() const;
    void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void closeWindow();
    QString titleOf(const QString &id) const;

    std::unique_ptr<AppState> _state;
    std::unique_ptr<FileDropHub> _hub;
    std::unique_ptr<HomePage> _page;
    QLineEdit *_field = nullptr;
};

void TestHomePage::init()
{
    _state = std::make_unique<AppState>(AppStateSeams{});
    _state->setLanguage(QStringLiteral("en"));
    _hub = std::make_unique<FileDropHub>();
}

void TestHomePage::cleanup()
{
    _page.reset();
    _hub.reset();
    _state.reset();
}

HomePage &TestHomePage::makePage()
{
    _page = std::make_unique<HomePage>(*_state, HomePage::Services{.dropHub = _hub.get()});
    // A text field inside the page, as the top bar's search will be.
    _field = new QLineEdit(_page->columnWidget());
    _field->setGeometry(10, 10, 200, 30);
    _page->resize(1200, 800);
    _page->show();
    [&] { QVERIFY(QTest::qWaitForWindowActive(_page.get())); }();
    return *_page;
}

QuickCaptureModal *TestHomePage::quickCapture() const
{
    return qobject_cast<QuickCaptureModal *>(_page->modals().window());
}

void TestHomePage::press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    target->setFocus();
    QTest::keyClick(target, key, modifiers);
}

void TestHomePage::closeWindow()
{
    QVERIFY(quickCapture());
    QTest::keyClick(quickCapture()->line(), Qt::Key_Escape);
    QVERIFY(!_page->modals().isOpen());
}

QString TestHomePage::titleOf(const QString &id) const
{
    const NodePtr node = _state->findNodeById(id);
    return node ? node->title : QString();
}

void TestHomePage::quickCaptureKeys()
{
    HomePage &page = makePage();
    QCOMPARE(QApplication::focusWidget(), &page);

    // Ctrl+K from a text field, before the field deletes to the line's end.
    _field->setText(QStringLiteral("miete"));
    _field->setCursorPosition(0);
    press(_field, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(quickCapture());
    QCOMPARE(_field->text(), QStringLiteral("miete"));
    QCOMPARE(QApplication::focusWidget(), quickCapture()->line());
    // The window's own typing is no page key.
    QTest::keyClicks(quickCapture()->line(), QStringLiteral("nnk"));
    QCOMPARE(quickCapture()->line()->text(), QStringLiteral("nnk"));
    closeWindow();
    QCOMPARE(QApplication::focusWidget(), _field);

    // The plain N key types in a field and opens from anywhere else.
    _field->clear();
    press(_field, Qt::Key_N);
    QCOMPARE(_field->text(), QStringLiteral("n"));
    QVERIFY(!page.modals().isOpen());
    press(&page, Qt::Key_N);
    QVERIFY(quickCapture());
    closeWindow();
    press(&page, Qt::Key_K, Qt::MetaModifier);
    QVERIFY(quickCapture());
    closeWindow();

    // A new shortcut works at once; with Ctrl it fires from a field too.
    _state->setQuickCaptureShortcut(QStringLiteral("ctrl+shift+112"));
    press(&page, Qt::Key_N);
    QVERIFY(!page.modals().isOpen());
    press(_field, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(quickCapture());
    closeWindow();
    QCOMPARE(_field->text(), QStringLiteral("n"));
    // Shortcut openings never count toward the hint.
    QCOMPARE(page.controller().quickCaptureButtonCount(), 0);
}

void TestHomePage::quickCaptureAddsTheEntry()
{
    HomePage &page = makePage();
    page._openQuickCaptureModal(std::nullopt, true);
    QuickCaptureModal *window = quickCapture();
    QVERIFY(window);
    // The window lies over the whole main window.
    QCOMPARE(page.modals().layer()->geometry(), page.rect());
    QCOMPARE(window->geometry(), page.rect());
    QTest::keyClicks(window->line(), QStringLiteral("Call Anna back"));
    QTest::keyClick(window->line(), Qt::Key_Return);
    QCOMPARE(_state->nodes().size(), 1);
    const Node &added = _state->nodes().at(0);
    QCOMPARE(added.title, QStringLiteral("Call Anna back"));
    QVERIFY(!_state->selectedNode());
    QCOMPARE(_state->spotlightNodeId(), added.id);
    // The window stays for the next entry.
    QCOMPARE(quickCapture(), window);
    QCOMPARE(page.controller().quickCaptureButtonCount(), 1);
}

void TestHomePage::emptyBoardButtonOpensQuickCapture()
{
    HomePage &page = makePage();
    QWidget *button = page.boardArea()->grid()->card()->createButton();
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(quickCapture());
}

void TestHomePage::undoAndRedo()
{
    HomePage &page = makePage();
    _state->_nodes(NodeList::fromNodes({Node(QStringLiteral("offer"), QStringLiteral("Offer"))}));

    // Nothing to undo: the key changes nothing.
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));

    Node renamed = *_state->findNodeById(QStringLiteral("offer"));
    renamed.title = QStringLiteral("Final offer");
    _state->updateNode(renamed);
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
    press(&page, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));
    press(&page, Qt::Key_Z, Qt::MetaModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
    // Another modifier with Z is neither.
    press(&page, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
    press(&page, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));
}

void TestHomePage::undoInTextFieldsAndUnderWindows()
{
    HomePage &page = makePage();
    _state->_nodes(NodeList::fromNodes({Node(QStringLiteral("offer"), QStringLiteral("Offer"))}));
    Node renamed = *_state->findNodeById(QStringLiteral("offer"));
    renamed.title = QStringLiteral("Final offer");
    _state->updateNode(renamed);

    // In a title field the keys undo the typing; the board keeps its step.
    _field->clear();
    _field->setFocus();
    QTest::keyClicks(_field, QStringLiteral("Final"));
    QTest::keyClick(_field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(_field->text(), QString());
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));

    // Over an open window the page's keys do nothing.
    page._openQuickCaptureModal();
    QVERIFY(quickCapture());
    QTest::keyClick(quickCapture(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(quickCapture()->line(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Final offer"));
    QVERIFY(_state->canUndo());
    closeWindow();
    press(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titleOf("offer"), QStringLiteral("Offer"));
}

void TestHomePage::dropListenerLivesWithThePage()
{
    QVERIFY(!_hub->isListening());
    makePage();
    QVERIFY(_hub->isListening());
    _page.reset();
    QVERIFY(!_hub->isListening());
}

WEXO_WIDGET_TEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
