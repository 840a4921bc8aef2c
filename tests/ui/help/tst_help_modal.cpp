// The help window as a user meets it: the hub's cards, the documentation page with its buttons,
// dragging, copying the support address, the feedback rows, and how it closes.
#include "app_state/app_state.h"
#include "await_task.h"
#include "fake_web_view_backend.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "help/desktop_web_view_dialog.h"
#include "help/feedback_link_row.h"
#include "help/help_docs_card.h"
#include "help/help_modal.h"
#include "help/help_support_card.h"
#include "help/settings_feedback_section.h"
#include "help/user_jot_service.h"
#include "look/kit_widget.h"
#include "outside/outside_addresses.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {

// Takes the place of the system clipboard. Each copy is appended and never overwritten, so a test
// can check how often something was copied as well as what.
class HelpModalClipboard : public HelpClipboard
{
public:
    QStringList texts;
    void setText(const QString &text) override { texts << text; }
};

} // namespace

// One object runs all the tests, with init() and cleanup() around each. Most tests go through
// open() and read the outcome from three recorders: _opener for addresses sent outside, _views for
// the web views made and what they loaded, _closes for requests to close. The two tests at the end
// that start from feedback rows or their service build no help window.
class TestHelpModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hubShowsTheCards();
    void docsPageLoadsInTheLanguage();
    void docsWithoutAViewSayWhereThePageWent_data();
    void docsWithoutAViewSayWhereThePageWent();
    void dragMovesTheCardAcrossPages();
    void copyShowsCopiedInBothLanguages();
    void closesFromTheBackdropAndItsButtons();
    void keysStayInTheWindowAcrossItsPages();
    void anyLookChangeRebuildsTheHub();
    void feedbackPaths_data();
    void feedbackPaths();
    void feedbackRowOpensTheBoardInTheWebView();
    void feedbackWithoutAWindowGoesToTheBrowser();

private:
    HelpModal &open();

    std::unique_ptr<HelpRecordingOpener> _opener;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<FakeWebViews> _views;
    std::unique_ptr<HelpModal> _modal;
    // Neither init() nor cleanup() empties this one, so its texts add up over the whole run.
    // copyShowsCopiedInBothLanguages compares the full list and therefore relies on no earlier
    // test having copied anything.
    HelpModalClipboard _clipboard;
    int _closes = 0;
};

// Each step needs the one before: the state gets a raw pointer to the opener, and the look is
// built on the state. English is set before any window exists because the tests compare English
// texts. The window is never handed _views, so the fakes have to be in place before open().
void TestHelpModal::init()
{
    _opener = std::make_unique<HelpRecordingOpener>();
    _state = std::make_unique<AppState>(AppStateOptions{.urlOpener = _opener.get()});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _views = std::make_unique<FakeWebViews>();
    _closes = 0;
}

// Takes things down in the reverse order of init(). The window goes first because it holds a raw
// pointer to the opener and a callback into this object. Where a test opened none, the reset does
// nothing.
void TestHelpModal::cleanup()
{
    _modal.reset();
    _views.reset();
    _look.reset();
    _state.reset();
    _opener.reset();
}

// Opens the window on its hub page. The close callback only counts, so the window stays up after a
// request to close and one test can try several ways out. 1280 by 800 is large enough for both
// pages to have their full card size. The reference is valid until cleanup() or another open().
HelpModal &TestHelpModal::open()
{
    _modal = std::make_unique<HelpModal>(
        _opener.get(), [this] { ++_closes; }, QStringLiteral("hub"), _clipboard);
    _modal->resize(1280, 800);
    _modal->show();
    return *_modal;
}

void TestHelpModal::hubShowsTheCards()
{
    HelpModal &modal = open();
    QCOMPARE(modal.cardRect().size(), QSize(720, 600));
    QVERIFY(modal.docsCard()->isVisible());
    QVERIFY(modal.supportCard()->isVisible());
    QStringList rows;
    for (const FeedbackLinkRow *row : modal.feedbackSection()->rows())
        rows << row->section() + QStringLiteral(" ") + row->title();
    // Compared as one list, so a change in the order of the rows fails as surely as a wrong title.
    // feedbackRowOpensTheBoardInTheWebView relies on this order when it takes the last row for the
    // updates.
    QCOMPARE(rows,
             (QStringList{"feedback Give feedback", "roadmap Roadmap", "updates What's new"}));
    QVERIFY(!modal.backButton());
    QVERIFY(!modal.docsView());
    // Opening the window must not start a web view; the first is made when the documentation page
    // is shown.
    QCOMPARE(_views->made, 0);

    // The support rows open outside.
    QTest::mouseClick(modal.supportCard()->websiteRow(), Qt::LeftButton);
    // The opener records the way an address went out in front of the address: "external" for web
    // pages, "default" for the mail link.
    QCOMPARE(_opener->opened.last(), "external " + OutsideAddresses::current().supportUrl);
    // Aimed near the row's corner, since mouseClick would otherwise press its centre. Only the
    // start of the link is checked here; the controller's test compares the full address with its
    // subject.
    QTest::mouseClick(modal.supportCard()->emailRow(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(_opener->opened.last().startsWith("default mailto:"));
}

void TestHelpModal::docsPageLoadsInTheLanguage()
{
    HelpModal &modal = open();
    QTest::mouseClick(modal.docsCard()->openButton(), Qt::LeftButton);
    // The page changes after the click has returned, so the test runs the event loop until the
    // back button exists. The same holds for the other QTRY checks on pages.
    QTRY_VERIFY(modal.backButton());
    QCOMPARE(modal.cardRect().size(), QSize(920, 680));
    const QString docs = OutsideAddresses::current().docsUrl;
    QCOMPARE(_views->made, 1);
    // English has its own path, "/en"; the bare address is the German page, as the language change
    // below shows.
    QCOMPARE(_views->last->loaded, QList<QUrl>{QUrl(docs + "/en")});
    QCOMPARE(modal.reloadButton()->toolTip(), QStringLiteral("Reload"));

    // A language change loads the page in the other language, a reload loads it again, and so
    // does a return from the hub: always in the one view, whose native window a second one
    // beside it would leave the card unpainted.
    _state->settings().setLanguage(QStringLiteral("de"));
    // Waits for the count before reading last(), which would otherwise still give the previous
    // address. The loads add up as 1 on opening, 2 for the language, 3 for the reload and 4 for
    // the return from the hub.
    QTRY_COMPARE(_views->last->loaded.size(), 2);
    QCOMPARE(_views->last->loaded.last(), QUrl(docs));
    QCOMPARE(modal.reloadButton()->toolTip(), QStringLiteral("Reload"));
    // The reload shows again the page the user went on to, not the start page.
    _views->last->navigate(docs + QStringLiteral("/guide/rail"));
    QTest::mouseClick(modal.reloadButton(), Qt::LeftButton);
    QTRY_COMPARE(_views->last->loaded.size(), 3);
    QCOMPARE(_views->last->loaded.last(), QUrl(docs + QStringLiteral("/guide/rail")));
    QTest::mouseClick(modal.backButton(), Qt::LeftButton);
    QTRY_VERIFY(modal.docsCard());
    // On the hub the view is only hidden, not destroyed. That is how the count of views made can
    // still be 1 after the page is opened a second time.
    QVERIFY(!_views->last->widget()->isVisible());
    QTest::mouseClick(modal.docsCard()->openButton(), Qt::LeftButton);
    QTRY_COMPARE(_views->last->loaded.size(), 4);
    QTRY_VERIFY(_views->last->widget()->isVisible());
    QCOMPARE(_views->made, 1);

    // The button opens the start page in the current language, German by now, and not the guide
    // page the view had gone on to.
    QTest::mouseClick(modal.openDocsButton(), Qt::LeftButton);
    QCOMPARE(_opener->opened.last(), "external " + docs);
    // A link of the page that wants a new window goes to the browser.
    _views->last->askForWindow(QStringLiteral("https://example.org/guide"));
    QCOMPARE(_opener->opened.last(), QStringLiteral("external https://example.org/guide"));
}

// browserOpens is the answer the opener gives when the page is handed to the browser; it decides
// between the two notices. The address in the second text ends in "/en" because init() sets
// English.
void TestHelpModal::docsWithoutAViewSayWhereThePageWent_data()
{
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("said");
    const QString docs = OutsideAddresses::current().docsUrl + QStringLiteral("/en");
    QTest::newRow("the browser opened it")
        << true << "Opened in your browser"
        << "The page cannot be shown here, so it was opened in your browser.";
    // As root, or with a handler that finds no browser: no claim, and the address to copy.
    QTest::newRow("no browser either")
        << false << "The page could not be loaded"
        << "The page cannot be shown here, and the browser could not be opened. The address: " +
               docs;
}

void TestHelpModal::docsWithoutAViewSayWhereThePageWent()
{
    QFETCH(bool, browserOpens);
    QFETCH(QString, title);
    QFETCH(QString, said);
    // Set before the window opens, so the answer is ready when the failing view sends the page
    // outside.
    _opener->answers = {browserOpens};
    HelpModal &modal = open();
    QTest::mouseClick(modal.docsCard()->openButton(), Qt::LeftButton);
    QTRY_VERIFY(modal.docsView());
    QVERIFY(!modal.docsNoticeText());
    // The engine reports that it cannot show anything. The checks below do not wait, so the
    // address must have gone to the opener and the notice must stand when this call returns.
    _views->last->failEngine();
    QCOMPARE(_opener->opened,
             QStringList{"external " + OutsideAddresses::current().docsUrl + "/en"});
    // docsNoticeText() is null while there is no notice, hence the pointer is tested before its
    // visibility.
    QVERIFY(modal.docsNoticeText() && modal.docsNoticeText()->isVisible());
    QCOMPARE(modal.docsNoticeTitle()->text(), title);
    QCOMPARE(modal.docsNoticeText()->text(), said);
    // With no browser the text holds the only copy of the address, so the user must be able to
    // select it.
    QVERIFY(modal.docsNoticeText()->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(!modal.docsView()->widget()->isVisible());
    QTRY_VERIFY(modal.header()->isVisible());
    // A second answer replaces the notice rather than stacking another.
    _views->last->failEngine();
    // Counted by object name, which would find a leftover notice even if the window's own accessor
    // already pointed to the new one.
    QCOMPARE(modal.findChildren<QWidget *>(QStringLiteral("helpDocsNotice")).size(), 1);

    // A reload tries a fresh view in the notice's place; back on the hub nothing of it stays.
    QTest::mouseClick(modal.reloadButton(), Qt::LeftButton);
    QTRY_VERIFY(!modal.docsNoticeText());
    // After a failure the reload makes a second view, whereas reloading a working page keeps the
    // one it has. From here on _views->last is the new view, so the next failEngine() strikes that
    // one.
    QCOMPARE(_views->made, 2);
    QTRY_VERIFY(modal.docsView()->widget()->isVisible());
    _views->last->failEngine();
    QVERIFY(modal.docsNoticeText());
    QTest::mouseClick(modal.backButton(), Qt::LeftButton);
    QTRY_VERIFY(modal.docsCard());
    QVERIFY(!modal.docsNoticeText());
}

// Drags the header by (40, 25), then goes to the documentation and back. The offset must survive
// both page changes although the card takes a different size on each.
void TestHelpModal::dragMovesTheCardAcrossPages()
{
    HelpModal &modal = open();
    const QPoint hubTopLeft = modal.cardRect().topLeft();
    QWidget *header = modal.header();
    const QPointF start(header->width() / 2.0, header->height() / 2.0);
    // Taken once, before the press. The header moves with the card, so mapping the point again
    // after the move would add the drag a second time.
    const QPointF startGlobal = header->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, startGlobal, Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(header, &press);
    // A move has no button of its own; the held left button stands in the second argument, the
    // buttons that are down. The release reverses this: left is the button let go and none remains
    // down.
    QMouseEvent move(QEvent::MouseMove, start + QPointF(40, 25), startGlobal + QPointF(40, 25),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(header, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, start + QPointF(40, 25),
                        startGlobal + QPointF(40, 25), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(header, &release);
    QCOMPARE(modal.cardRect().topLeft(), hubTopLeft + QPoint(40, 25));

    modal.controller().openDocs();
    QTRY_VERIFY(modal.backButton());
    QTest::mouseClick(modal.backButton(), Qt::LeftButton);
    QTRY_VERIFY(modal.docsCard());
    QCOMPARE(modal.cardRect().size(), QSize(720, 600));
    QCOMPARE(modal.cardRect().topLeft(), hubTopLeft + QPoint(40, 25));
}

// The language change replaces the cards, so "Copied" on the new button shows that the flag lives
// outside the card. It has to be read within two seconds of the click, when the flag ends.
void TestHelpModal::copyShowsCopiedInBothLanguages()
{
    HelpModal &modal = open();
    QCOMPARE(modal.supportCard()->copyButtonText(), QStringLiteral("Copy"));
    QTest::mouseClick(modal.supportCard()->copyButton(), Qt::LeftButton);
    QCOMPARE(_clipboard.texts, QStringList{OutsideAddresses::current().supportEmail});
    QTRY_COMPARE(modal.supportCard()->copyButtonText(), QStringLiteral("Copied"));
    _state->settings().setLanguage(QStringLiteral("de"));
    // Waiting for the German heading proves that the cards have been rebuilt. Without it the next
    // line could read the old button and pass for the wrong reason.
    QTRY_COMPARE(modal.docsCard()->findChildren<QLabel *>().first()->text(),
                 QStringLiteral("Dokumentation"));
    QCOMPARE(modal.supportCard()->copyButtonText(), QStringLiteral("Copied"));
}

void TestHelpModal::anyLookChangeRebuildsTheHub()
{
    HelpModal &modal = open();
    // A QPointer turns null when its object is destroyed, so it tells a card made anew from one
    // that was merely updated.
    const QPointer<HelpSupportCard> before = modal.supportCard();
    // Neither the language nor the mode changes: the cards are still made anew in the new look.
    KitLook larger = _look->provider().look();
    larger.textScale = 1.25;
    _look->provider().setLook(larger);
    QTRY_VERIFY(!before);
    QVERIFY(modal.supportCard());
    QVERIFY(modal.supportCard()->isVisible());
}

// The first two clicks are sent to the window itself, so their position relative to cardRect()
// decides: the card's centre does nothing, while (5, 5) lies on the backdrop. Backdrop, icon and
// button then add one each, 3 in all.
void TestHelpModal::closesFromTheBackdropAndItsButtons()
{
    HelpModal &modal = open();
    QTest::mouseClick(&modal, Qt::LeftButton, {}, modal.cardRect().center());
    QCOMPARE(_closes, 0);
    QTest::mouseClick(&modal, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(_closes, 1);
    QTest::mouseClick(modal.closeIcon(), Qt::LeftButton);
    QCOMPARE(modal.closeIcon()->toolTip(), QStringLiteral("Close"));
    QTest::mouseClick(modal.closeButton(), Qt::LeftButton);
    QCOMPARE(_closes, 3);
}

void TestHelpModal::keysStayInTheWindowAcrossItsPages()
{
    // The control the keys were on goes with its page: Escape must still reach the window.
    HelpModal &modal = open();
    modal.activateWindow();
    // focusWidget() is null while no window of the application is active, so the focus checks need
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&modal));
    modal.docsCard()->openButton()->setFocus();
    // Space presses the focused button as a keyboard user would. Its page then goes away, and the
    // focus must pass to the back button instead of being lost with it.
    QTest::keyClick(modal.docsCard()->openButton(), Qt::Key_Space);
    QTRY_VERIFY(modal.backButton());
    QCOMPARE(QApplication::focusWidget(), modal.backButton());
    QTest::keyClick(modal.backButton(), Qt::Key_Space);
    QTRY_VERIFY(modal.docsCard());
    QCOMPARE(QApplication::focusWidget(), modal.docsCard()->openButton());
}

void TestHelpModal::feedbackPaths_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("path");
    QTest::newRow("the board's root, not a page named feedback") << "feedback"
                                                                 << "/";
    QTest::newRow("roadmap") << "roadmap"
                             << "/roadmap";
    QTest::newRow("updates") << "updates"
                             << "/updates";
    // A section the service does not know leads to the board's root, not to a path made from its
    // name.
    QTest::newRow("anything else") << "ideas"
                                   << "/";
}

void TestHelpModal::feedbackPaths()
{
    QFETCH(QString, section);
    QFETCH(QString, path);
    QCOMPARE(UserJotService::pathFor(section), path);
    QCOMPARE(UserJotService::pageUrl(section), OutsideAddresses::current().feedbackUrl + path);
}

void TestHelpModal::feedbackRowOpensTheBoardInTheWebView()
{
    QWidget window;
    window.resize(1280, 800);
    // The stack belongs to the plain window around the section. The row's dialog appears in it,
    // where windows.window() finds it.
    KitWindowStack windows(&window);
    auto *section = new SettingsFeedbackSection(_opener.get(), &window);
    section->setGeometry(20, 20, 500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FeedbackLinkRow *updates = section->rows().last();
    QTest::mouseClick(updates, Qt::LeftButton);
    // Not waited for: the dialog must be up when the click returns. The cast gives null for any
    // other kind of window.
    auto *dialog = qobject_cast<DesktopWebViewDialog *>(windows.window());
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->toolTip(), QStringLiteral("What's new"));
    QCOMPARE(_views->last->loaded,
             QList<QUrl>{QUrl(OutsideAddresses::current().feedbackUrl + "/updates")});
    QVERIFY(_opener->opened.isEmpty());
}

void TestHelpModal::feedbackWithoutAWindowGoesToTheBrowser()
{
    const QString roadmap = OutsideAddresses::current().feedbackUrl + "/roadmap";
    // The null QPointer means there is no window to show the board in, so it goes to the browser.
    // The task's result tells whether that worked.
    QVERIFY(test_support::awaitTask(UserJotService::openPublicPage(
        QStringLiteral("roadmap"), QPointer<QWidget>(), _opener.get(), QStringLiteral("Roadmap"))));
    QCOMPARE(_opener->opened, QStringList{"external " + roadmap});
    _opener->answers = {false};
    // Announced before the call, since QTest only matches messages that come later; the test also
    // fails if the warning never appears.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^UserJotService: could not open roadmap: "));
    QVERIFY(!test_support::awaitTask(UserJotService::openPublicPage(
        QStringLiteral("roadmap"), QPointer<QWidget>(), _opener.get(), QStringLiteral("Roadmap"))));
    QCOMPARE(_views->made, 0);
}

WEXO_WIDGET_TEST_MAIN(TestHelpModal)
#include "tst_help_modal.moc"
