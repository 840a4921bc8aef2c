// The help window's state without widgets: card sizes, pages and drag, the copy flag on a
// hand-driven clock, the documentation's address and key, and the support mail's way out.
#include "fake_web_view_backend.h"
#include "help/help_modal_controller.h"
#include "outside/outside_addresses.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps every copied text in order, so repeated copies can be counted.
class HelpTestClipboard : public HelpClipboard
{
public:
    QStringList texts;
    void setText(const QString &text) override { texts << text; }
};

// Delayed work waits here until the test moves the clock on.
class HelpManualDelays
{
public:
    // Stores the work with its due time, for example 1500 + 2000 = 3500. The returned function
    // points back to this object, so the clock must outlive the controller that uses it. The
    // QObject argument is ignored: work is not dropped when that object dies.
    HelpModalController::Delay delay()
    {
        return [this](int ms, QObject *, std::function<void()> work) {
            _pending.push_back({_now + ms, std::move(work)});
        };
    }
    // Jumps straight to the new time, then runs what is due, in the order it was added and not by
    // due time. Each piece is moved out and erased before it runs, so it runs once. Such work must
    // not ask for another delay, since adding to the vector could invalidate the iterator.
    void advance(int ms)
    {
        _now += ms;
        for (auto it = _pending.begin(); it != _pending.end();) {
            if (it->first <= _now) {
                auto work = std::move(it->second);
                it = _pending.erase(it);
                work();
            } else {
                ++it;
            }
        }
    }

private:
    int _now = 0;
    std::vector<std::pair<int, std::function<void()>>> _pending;
};

} // namespace

class TestHelpModalController : public QObject
{
    Q_OBJECT

private slots:
    // The hub wants 720 by 600, the documentation 920 by 680. A window of 900 by 650 leaves 16
    // free on each side, which gives 900 - 32 = 868 and 650 - 32 = 618. In a narrow or low window
    // that margin goes: 400 wide or 380 high is filled completely, each direction on its own.
    void cardSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("hub");
        QTest::addColumn<QSize>("docs");
        QTest::newRow("1280 × 800") << QSize(1280, 800) << QSize(720, 600) << QSize(920, 680);
        QTest::newRow("900 × 650") << QSize(900, 650) << QSize(720, 600) << QSize(868, 618);
        QTest::newRow("400 wide fills the width")
            << QSize(400, 800) << QSize(400, 600) << QSize(400, 680);
        QTest::newRow("380 high fills the height")
            << QSize(1280, 380) << QSize(720, 380) << QSize(920, 380);
    }

    void cardSize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, hub);
        QFETCH(QSize, docs);
        QCOMPARE(HelpModalController::cardSize(QStringLiteral("hub"), window), hub);
        QCOMPARE(HelpModalController::cardSize(QStringLiteral("docs"), window), docs);
    }

    // Drags add up: 30 + 5 = 35 and -12 + 2 = -10. The four signals are two drags and two page
    // changes. No opener is needed, as nothing is sent outside.
    void pagesKeepTheDragOffset()
    {
        HelpTestClipboard clipboard;
        HelpModalController help(QStringLiteral("hub"), clipboard, nullptr);
        QSignalSpy changes(&help, &HelpModalController::changed);
        help.drag({30, -12});
        help.drag({5, 2});
        help.openDocs();
        QVERIFY(help.showsDocs());
        help.backToHub();
        QCOMPARE(help.activeView(), QStringLiteral("hub"));
        QCOMPARE(help.dragOffset(), QPointF(35, -10));
        QCOMPARE(changes.size(), 4);
        QCOMPARE(HelpModalController(QStringLiteral("docs"), clipboard, nullptr).activeView(),
                 QStringLiteral("docs"));
    }

    // A second copy at 1500 ms reaches the clipboard but does not prolong the flag, which ends at
    // 1500 + 499 + 1 = 2000.
    void copiedFlagEndsTwoSecondsAfterTheFirstCopy()
    {
        HelpTestClipboard clipboard;
        HelpManualDelays clock;
        HelpModalController help(QStringLiteral("hub"), clipboard, nullptr, clock.delay());
        help.copyEmailAddress();
        QVERIFY(help.emailCopied());
        clock.advance(1500);
        help.copyEmailAddress();
        QVERIFY(help.emailCopied());
        clock.advance(499);
        QVERIFY(help.emailCopied());
        clock.advance(1); // 2 s after the first press
        QVERIFY(!help.emailCopied());
        // Goes on to 4000, past 3500, where a delay started by the second copy would have ended.
        // The flag must stay off.
        clock.advance(2000);
        QVERIFY(!help.emailCopied());
        const QString address = OutsideAddresses::current().supportEmail;
        QCOMPARE(clipboard.texts, (QStringList{address, address}));
    }

    // The key stays equal for the same language and changes with the language or a reload. A
    // reload can thus be noticed even though the language is the same.
    void docsFollowTheLanguageAndReload()
    {
        HelpTestClipboard clipboard;
        HelpModalController help(QStringLiteral("docs"), clipboard, nullptr);
        const QString docs = OutsideAddresses::current().docsUrl;
        QCOMPARE(help.docsAddress(Translator::german()), docs);
        QCOMPARE(help.docsAddress(Translator::english()), docs + QStringLiteral("/en"));
        const QString german = help.docsViewKey(Translator::german());
        QVERIFY(german != help.docsViewKey(Translator::english()));
        QCOMPARE(help.docsViewKey(Translator::german()), german);
        help.reloadDocs();
        QVERIFY(help.docsViewKey(Translator::german()) != german);
    }

    void buttonsOpenOutside()
    {
        HelpTestClipboard clipboard;
        HelpRecordingOpener opener;
        HelpModalController help(QStringLiteral("hub"), clipboard, &opener);
        const OutsideAddresses &addresses = OutsideAddresses::current();
        QVERIFY(help.openDocsWebsite(Translator::english()));
        QVERIFY(help.openSupportWebsite());
        help.sendSupportEmail();
        // The subject is percent-encoded, each space as %20. Unlike the web pages, the mail link
        // goes out by the "default" way.
        QCOMPARE(opener.opened, (QStringList{"external " + addresses.docsUrl + "/en",
                                             "external " + addresses.supportUrl,
                                             "default mailto:" + addresses.supportEmail +
                                                 "?subject=Support%20Request%20-%20Wexo"}));
        // A mail link that opened must not copy the address as well.
        QVERIFY(!help.emailCopied());
    }

    void mailFallsBackToThePlainLinkThenTheClipboard()
    {
        HelpTestClipboard clipboard;
        HelpRecordingOpener opener;
        HelpManualDelays clock;
        HelpModalController help(QStringLiteral("hub"), clipboard, &opener, clock.delay());
        const QString address = OutsideAddresses::current().supportEmail;
        // The subject refused, the plain address taken.
        opener.answers = {false, true};
        // The first try, with the subject, gets false; the second, the bare address by the
        // "external" way, gets true. The clipboard is therefore left alone.
        help.sendSupportEmail();
        QCOMPARE(opener.opened.last(), "external mailto:" + address);
        QVERIFY(clipboard.texts.isEmpty());
        // No mail program at all: the address goes to the clipboard and "Copied" shows.
        opener.answers = {false};
        // The single false holds for both tries, so only the clipboard is left.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Could not open mailto:"));
        help.sendSupportEmail();
        QCOMPARE(clipboard.texts, QStringList{address});
        QVERIFY(help.emailCopied());
    }
};

WEXO_TEST_GUILESS_MAIN(TestHelpModalController)
#include "tst_help_modal_controller.moc"
