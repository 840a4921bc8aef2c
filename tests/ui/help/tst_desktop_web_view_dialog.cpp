// The in-app web view: its size in the window, the page's messages and which of them count,
// the spinner, the browser buttons and new windows, and that nothing beside it closes it.
#include "fake_web_view_backend.h"
#include "framing/kit_window_stack.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_ghost_icon_button.h"
#include "help/desktop_web_view_dialog.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "progress/ui_busy_spinner.h"
#include "test_registry.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>

namespace {

// Drives a DesktopWebViewDialog through a FakeWebViewBackend that plays the page: it stops or
// fails loads, navigates, posts messages and asks for new windows. The open helper builds the
// dialog with callbacks that collect messages and count closes, while a HelpRecordingOpener notes
// what would go to the browser. Sizes and message texts are checked as plain functions in rows.
// The last test goes through showDesktopWebView instead, where the dialog lives in a window stack
// and a coroutine waits for its end. This address is both what the dialog loads and the origin its
// messages are measured against.
const QString webViewPage = QStringLiteral("https://feedback.example.org/board");

} // namespace

class TestDesktopWebViewDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogSize_data();
    void dialogSize();
    void messageText_data();
    void messageText();
    void messagesReachTheCallerAndClose();
    void otherOriginsAreNotHeard();
    void spinnerGoesAtTheFirstStop();
    void aPageThatCannotLoadSaysSoAndTriesAgain();
    void aViewThatCannotRunSendsThePageToTheBrowser_data();
    void aViewThatCannotRunSendsThePageToTheBrowser();
    void browserButtonOpensTheFirstAddress();
    void newWindowsOpenOutsideOnlyForTheWeb();
    void aClickBesideClosesNothing();
    void showWaitsForTheClose();

private:
    // Builds and shows a new dialog, replacing an earlier one. The messages and the close count
    // carry on, since only init clears them.
    DesktopWebViewDialog &open(QSet<QString> closeOn = {});

    std::unique_ptr<HelpRecordingOpener> _opener;
    std::unique_ptr<KitLookProvider> _look;
    std::unique_ptr<DesktopWebViewDialog> _dialog;
    // Not owned: the dialog owns the backend. The pointer is good until the next call of open or
    // until cleanup.
    FakeWebViewBackend *_backend = nullptr;
    QStringList _messages;
    int _closes = 0;
};

void TestDesktopWebViewDialog::init()
{
    _opener = std::make_unique<HelpRecordingOpener>();
    _look = std::make_unique<KitLookProvider>();
    KitLookProvider::install(_look.get());
    _look->setLook(kit_looks::look(false, false));
    _messages.clear();
    _closes = 0;
}

// Takes things down in the reverse order of use, because the dialog refers to the opener and
// follows the look provider, and so must go first.
void TestDesktopWebViewDialog::cleanup()
{
    _dialog.reset();
    _look.reset();
    _opener.reset();
}

DesktopWebViewDialog &TestDesktopWebViewDialog::open(QSet<QString> closeOn)
{
    auto backend = std::make_unique<FakeWebViewBackend>();
    // Taken before the backend is moved into the dialog; afterwards the unique_ptr is empty.
    _backend = backend.get();
    DesktopWebViewDialog::Inputs options;
    options.title = QStringLiteral("What's new");
    options.url = webViewPage;
    options.closeOn = std::move(closeOn);
    options.onMessage = [this](const QString &message) { _messages << message; };
    // Hides the dialog and does not destroy it: the call comes from within the dialog, and the
    // tests still look at it afterwards.
    options.onClose = [this] {
        ++_closes;
        _dialog->hide();
    };
    _dialog = std::make_unique<DesktopWebViewDialog>(_opener.get(), std::move(options),
                                                     std::move(backend));
    _dialog->resize(1200, 800);
    _dialog->show();
    return *_dialog;
}

void TestDesktopWebViewDialog::dialogSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("expected");
    // 90 % would be 1440 x 900, so both sides hit their upper limits of 1100 and 820.
    QTest::newRow("large window, both capped") << QSize(1600, 1000) << QSize(1100, 820);
    QTest::newRow("90 % of a middle window") << QSize(1000, 700) << QSize(900, 630);
    // 90 % of 600 x 480 is 540 x 432. That still fits inside margins of 24 on each side, which
    // would allow 552 x 432.
    QTest::newRow("small window keeps its margins") << QSize(600, 480) << QSize(540, 432);
    // Here 90 % would be 270, but the margins leave only 300 - 48 = 252, and the smaller value
    // wins.
    QTest::newRow("tiny window, cut to the margins") << QSize(300, 300) << QSize(252, 252);
}

void TestDesktopWebViewDialog::dialogSize()
{
    QFETCH(QSize, window);
    QFETCH(QSize, expected);
    QCOMPARE(DesktopWebViewDialog::dialogSize(window), expected);
}

void TestDesktopWebViewDialog::messageText_data()
{
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QVariantList{QStringLiteral("done")} << "done";
    QTest::newRow("no argument") << QVariantList{} << "";
    // A script's null arrives as a QVariant holding a null pointer and must read as empty text,
    // like a missing argument.
    QTest::newRow("null") << QVariantList{QVariant::fromValue(nullptr)} << "";
    // The number is passed as a double, so 7.0 has to lose its fraction to match a message written
    // as "7".
    QTest::newRow("a script number") << QVariantList{7.0} << "7";
    QTest::newRow("a fraction") << QVariantList{2.5} << "2.5";
    QTest::newRow("only the first counts")
        << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << "a";
}

void TestDesktopWebViewDialog::messageText()
{
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(DesktopWebViewDialog::messageText(arguments), expected);
}

void TestDesktopWebViewDialog::messagesReachTheCallerAndClose()
{
    // Only "done" closes. The earlier "progress" must reach the caller and leave the dialog open.
    open({QStringLiteral("done")});
    _backend->post({QStringLiteral("progress")});
    QCOMPARE(_closes, 0);
    _backend->post({QStringLiteral("done")});
    QCOMPARE(_messages, (QStringList{"progress", "done"}));
    QCOMPARE(_closes, 1);

    // Without closing messages every message only reaches the caller; none closes.
    open();
    _backend->post({QStringLiteral("done")});
    // A call without arguments is still a message and reaches the caller as empty text.
    _backend->post({});
    // Skips the two messages collected from the first dialog.
    QCOMPARE(_messages.mid(2), (QStringList{"done", ""}));
    QCOMPARE(_closes, 1);
    QVERIFY(_dialog->isVisible());
}

// Messages count only while the page shown has the origin of the address the dialog was opened
// with: scheme, host and port must match, the path may differ.
void TestDesktopWebViewDialog::otherOriginsAreNotHeard()
{
    open({QStringLiteral("done")});
    // The same site on another path still counts.
    _backend->navigate(QStringLiteral("https://feedback.example.org/roadmap"));
    _backend->post({QStringLiteral("hello")});
    QCOMPARE(_messages, QStringList{"hello"});
    // Each address breaks one part of the origin: another host, http instead of https, another
    // port. The posted "done" would close the dialog if it were heard.
    for (const char *elsewhere :
         {"https://evil.example.net/board", "http://feedback.example.org/board",
          "https://feedback.example.org:8443/board"}) {
        // The fake sends the address it currently shows along with each message, so navigating
        // first is what changes the sender.
        _backend->navigate(QString::fromLatin1(elsewhere));
        _backend->post({QStringLiteral("done")});
    }
    QCOMPARE(_messages, QStringList{"hello"});
    QCOMPARE(_closes, 0);
}

void TestDesktopWebViewDialog::spinnerGoesAtTheFirstStop()
{
    DesktopWebViewDialog &dialog = open();
    QCOMPARE(_backend->loaded, QList<QUrl>{QUrl(webViewPage)});
    QCOMPARE(dialog.titleLabel()->toolTip(), QStringLiteral("What's new"));
    QVERIFY(dialog.isLoading());
    QVERIFY(dialog.spinner()->isVisible());
    _backend->stopLoad();
    QVERIFY(!dialog.isLoading());
    QVERIFY(!dialog.spinner()->isVisible());
    // Moving on inside the page ends with another stop. The spinner belongs to the first load only
    // and must not come back.
    _backend->navigate(QStringLiteral("https://feedback.example.org/updates"));
    QVERIFY(!dialog.spinner()->isVisible());
}

void TestDesktopWebViewDialog::aPageThatCannotLoadSaysSoAndTriesAgain()
{
    using State = DesktopWebViewDialog::ViewState;
    DesktopWebViewDialog &dialog = open();
    QCOMPARE(dialog.viewState(), State::Loading);
    QVERIFY(_backend->widget()->isVisible());
    // After a failure the view gives way to the text, so the two are checked together: the
    // backend's widget hidden, the explanation visible.
    _backend->failLoad();
    QCOMPARE(dialog.viewState(), State::Failed);
    QVERIFY(!dialog.spinner()->isVisible());
    QVERIFY(!_backend->widget()->isVisible());
    QVERIFY(dialog.stateText()->isVisible());
    QCOMPARE(dialog.stateText()->text(),
             QStringLiteral("Check your internet connection and try again, or open the page in "
                            "your browser."));
    // Nothing went to the browser by itself: the user chooses.
    QVERIFY(_opener->opened.isEmpty());

    QTest::mouseClick(dialog.retryButton(), Qt::LeftButton);
    QCOMPARE(dialog.viewState(), State::Loading);
    QVERIFY(dialog.spinner()->isVisible());
    QVERIFY(_backend->widget()->isVisible());
    // The retry loads the same address a second time in the same backend; no new view is made.
    QCOMPARE(_backend->loaded, (QList<QUrl>{QUrl(webViewPage), QUrl(webViewPage)}));
    _backend->stopLoad();
    QCOMPARE(dialog.viewState(), State::Shown);
    QVERIFY(!dialog.spinner()->isVisible());
    QVERIFY(_backend->widget()->isVisible());
}

void TestDesktopWebViewDialog::aViewThatCannotRunSendsThePageToTheBrowser_data()
{
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("said");
    QTest::newRow("browser opened")
        << true << "Opened in your browser"
        << "The page cannot be shown here, so it was opened in your browser.";
    // If the browser fails too, the text names the address, so the user can still copy or type it.
    QTest::newRow("no browser either")
        << false << "The page could not be loaded"
        << "The page cannot be shown here, and the browser could not be opened. The address: " +
               webViewPage;
}

void TestDesktopWebViewDialog::aViewThatCannotRunSendsThePageToTheBrowser()
{
    QFETCH(bool, browserOpens);
    QFETCH(QString, title);
    QFETCH(QString, said);
    // The one answer holds for every request, so this decides whether the browser counts as
    // opened.
    _opener->answers = {browserOpens};
    DesktopWebViewDialog &dialog = open();
    // The page had moved on: the browser gets the address the dialog was opened with.
    _backend->navigate(QStringLiteral("https://feedback.example.org/roadmap"));
    // An engine failure differs from a failed load: retrying could not help, so the dialog hands
    // the page over by itself, offers no retry button and stays open to say what happened.
    _backend->failEngine();
    QCOMPARE(dialog.viewState(), DesktopWebViewDialog::ViewState::InBrowser);
    QCOMPARE(_opener->opened, QStringList{"external " + webViewPage});
    QVERIFY(dialog.stateText()->isVisible());
    QCOMPARE(dialog.stateTitle()->text(), title);
    QCOMPARE(dialog.stateText()->text(), said);
    QVERIFY(!dialog.retryButton()->isVisible());
    QVERIFY(dialog.isVisible());
    // A page failing afterwards changes nothing, and the browser is not asked twice.
    _backend->failLoad();
    _backend->failEngine();
    QCOMPARE(dialog.viewState(), DesktopWebViewDialog::ViewState::InBrowser);
    QCOMPARE(_opener->opened.size(), 1);
}

void TestDesktopWebViewDialog::browserButtonOpensTheFirstAddress()
{
    DesktopWebViewDialog &dialog = open();
    QCOMPARE(dialog.openInBrowserButton()->toolTip(), QStringLiteral("Open in browser"));
    _backend->navigate(QStringLiteral("https://feedback.example.org/roadmap"));
    QTest::mouseClick(dialog.openInBrowserButton(), Qt::LeftButton);
    // The page has moved to another path, yet the button passes on the address the dialog was
    // opened with.
    QCOMPARE(_opener->opened, QStringList{"external " + webViewPage});
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    QCOMPARE(_closes, 1);
}

void TestDesktopWebViewDialog::newWindowsOpenOutsideOnlyForTheWeb()
{
    open();
    _backend->askForWindow(QStringLiteral("http://example.org/help"));
    _backend->askForWindow(QStringLiteral("https://example.org/a?b=c"));
    // Only http and https go out. A local file or an app's own scheme asked for by a page is
    // dropped without a trace in the opener.
    _backend->askForWindow(QStringLiteral("file:///etc/passwd"));
    _backend->askForWindow(QStringLiteral("wexo://x"));
    QCOMPARE(_opener->opened, (QStringList{"external http://example.org/help",
                                           "external https://example.org/a?b=c"}));
    // The dialog keeps its page.
    QCOMPARE(_backend->currentUrl(), QUrl(webViewPage));
    QCOMPARE(_backend->loaded.size(), 1);
}

void TestDesktopWebViewDialog::aClickBesideClosesNothing()
{
    DesktopWebViewDialog &dialog = open();
    // Makes sure the point really lies beside the card; otherwise the click below would prove
    // nothing.
    QVERIFY(!dialog.card()->geometry().contains(QPoint(5, 5)));
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(_closes, 0);
    QVERIFY(dialog.isVisible());
}

void TestDesktopWebViewDialog::showWaitsForTheClose()
{
    // Must exist before the dialog is shown: showDesktopWebView makes its own backend through the
    // factory, where open passes one in. The factory is reset when this goes out of scope.
    FakeWebViews views;
    QWidget window;
    window.resize(1000, 700);
    window.show();
    KitWindowStack windows(&window);
    bool done = false;
    QString heard;
    // The lambda captures nothing and takes what it needs as parameters. It is a temporary that is
    // gone once the call returns, while the coroutine's parameters live on in its frame until it
    // ends.
    [](QWidget *context, UrlOpener *opener, bool &finished, QString &message) -> QCoro::Task<> {
        // Built before the await: GCC 12 mishandles these inside it.
        const QSet<QString> closeOn{QStringLiteral("done")};
        DesktopWebViewDialog::MessageCallback onMessage = [&message](const QString &text) {
            message = text;
        };
        // Suspends here until the dialog is closed, so the flag below stays false while the dialog
        // is open.
        co_await desktop_web_view_dialog::showDesktopWebView(
            context, opener, QStringLiteral("Board"), webViewPage, closeOn, onMessage);
        finished = true;
    }(&window, _opener.get(), done, heard);
    // The task starts running as soon as it is called, so the view already exists here without any
    // waiting.
    QVERIFY(views.last);
    auto *dialog = qobject_cast<DesktopWebViewDialog *>(windows.window());
    QVERIFY(dialog);
    // 90 % of the 1000 x 700 window, the same rule as in the size rows.
    QCOMPARE(dialog->card()->size(), QSize(900, 630));
    QVERIFY(!done);
    views.last->post({QStringLiteral("done")});
    QCOMPARE(heard, QStringLiteral("done"));
    // No event loop runs between the message and this check: the message reaches the caller,
    // closes the dialog and resumes the coroutine within the one call.
    QVERIFY(done);
    // The stack may finish closing later than the coroutine, so this is polled.
    QTRY_VERIFY(!windows.isOpen());
}

WEXO_WIDGET_TEST_MAIN(TestDesktopWebViewDialog)
#include "tst_desktop_web_view_dialog.moc"
