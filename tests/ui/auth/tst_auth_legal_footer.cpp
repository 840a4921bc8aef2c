/*
 * Checks the legal links below the sign-in form, from building their addresses to handing them to
 * the browser. A recording opener is passed in through the AppState options and reaches the footer
 * from there, so a click ends in a list of strings instead of a browser. The same opener can
 * pretend to fail, which brings up the footer's written notice. Labels, addresses and notice
 * follow the language setting; after a change the tests wait for the texts, since they need not be
 * updated at once.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_legal_footer.h"
#include "auth/auth_legal_link.h"
#include "fed_kit_look.h"
#include "outside/open_external_page.h"
#include "outside/outside_addresses.h"
#include "settings/store/settings_store.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Records which way each address was handed on.
class RecordingOpener : public UrlOpener
{
public:
    // Each entry is the way taken, "default" or "external", followed by the address, in the order
    // of the calls.
    QStringList opened;
    // The result of both ways. An attempt is recorded even when this is false, so a test can tell
    // a failed opening from one never tried.
    bool succeeds = true;

    bool open(const QUrl &url) override
    {
        opened << QStringLiteral("default ") + url.toString();
        return succeeds;
    }
    bool openExternal(const QUrl &url) override
    {
        opened << QStringLiteral("external ") + url.toString();
        return succeeds;
    }
};

} // namespace

class TestAuthLegalFooter : public QObject
{
    Q_OBJECT

private slots:
    // The path words are translated along with the language part: the terms are "agb" in German
    // and "terms" in English.
    void legalUrl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German terms") << "terms" << true << "https://wexo.app/de/agb";
        QTest::newRow("English terms") << "terms" << false << "https://wexo.app/en/terms";
        QTest::newRow("English privacy") << "privacy" << false << "https://wexo.app/en/privacy";
        QTest::newRow("German imprint") << "imprint" << true << "https://wexo.app/de/impressum";
        QTest::newRow("English site") << "site" << false << "https://wexo.app/en";
        // An unknown kind leads to the German start page even when English is asked for. The known
        // kind "site" keeps the language, as the row above shows.
        QTest::newRow("missing kind, English") << "pricing" << false << "https://wexo.app/de";
    }

    void legalUrl()
    {
        QFETCH(QString, kind);
        QFETCH(bool, german);
        QFETCH(QString, expected);
        QCOMPARE(auth_legal_footer::legalUrl(kind, german), expected);
    }

    // True is returned only if the opener reported success. An address that cannot be parsed is
    // refused before the opener is asked.
    void openExternalPageAnswersWhetherItOpened()
    {
        RecordingOpener opener;
        QVERIFY(openExternalPage(&opener, QStringLiteral("mailto:hallo@wexo.app")));
        QCOMPARE(opener.opened, QStringList{"external mailto:hallo@wexo.app"});
        // The expected message has to be announced before the call. Qt Test also fails the
        // function if it never arrives, so this checks the logging too.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Could not open http://exa mple"));
        QVERIFY(!openExternalPage(&opener, QStringLiteral("http://exa mple.org/%zz")));
        opener.succeeds = false;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Could not open https://wexo.app"));
        QVERIFY(!openExternalPage(&opener, QStringLiteral("https://wexo.app"), false));
        // The two entries are the mail address and the failed site. The malformed address in
        // between left none.
        QCOMPARE(opener.opened.size(), 2);
    }

    void linksFollowTheLanguageAndOpenInTheBrowser()
    {
        // Declared first so that it is destroyed last: the state and the footer both work with
        // this pointer.
        RecordingOpener opener;
        AppState state({.urlOpener = &opener});
        state.settings().setLanguage(QStringLiteral("en"));
        test_support::FedKitLook look(state);
        AuthLegalFooter footer(false, state.urlOpener());
        footer.show();
        QStringList labels;
        for (const AuthLegalLink *link : footer.links())
            labels << link->label();
        QCOMPARE(labels, (QStringList{"Terms", "Privacy", "Legal notice"}));
        QTest::mouseClick(footer.links().first(), Qt::LeftButton);
        QCOMPARE(opener.opened, QStringList{"external https://wexo.app/en/terms"});
        state.settings().setLanguage(QStringLiteral("de"));
        // Polls because the new label may arrive only with a later event. The link is fetched from
        // the footer again on each try.
        QTRY_COMPARE(footer.links().first()->label(),
                     AppTranslations::get(QStringLiteral("legal_terms"), QStringLiteral("de")));
        // The links have to work from the keyboard as well: with the focus on one, Return opens it
        // like a click.
        footer.links().first()->setFocus();
        QTest::keyClick(footer.links().first(), Qt::Key_Return);
        QCOMPARE(opener.opened.last(), QStringLiteral("external https://wexo.app/de/agb"));
    }

    // Without a browser the footer says where the page is, in the program's language.
    void aLinkNoBrowserOpenedSaysWhereThePageIs()
    {
        RecordingOpener opener;
        opener.succeeds = false;
        AppState state({.urlOpener = &opener});
        state.settings().setLanguage(QStringLiteral("de"));
        test_support::FedKitLook look(state);
        AuthLegalFooter footer(false, state.urlOpener());
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        // The notice starts hidden and appears only after an opening has failed.
        QVERIFY(!footer.notice()->isVisible());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Could not open https://wexo.app"));
        // Index 1 is the privacy link, which explains "datenschutz" in the expected address.
        QTest::mouseClick(footer.links().at(1), Qt::LeftButton);
        QVERIFY(footer.notice()->isVisible());
        QCOMPARE(footer.notice()->text(),
                 QStringLiteral("Der Browser ließ sich nicht öffnen. Du findest die Seite unter "
                                "https://wexo.app/de/datenschutz"));
        // The address is of use only if it can be copied, so the text must be selectable with the
        // mouse.
        QVERIFY(footer.notice()->textInteractionFlags() & Qt::TextSelectableByMouse);
        // A notice already on show is translated too, not just the next one.
        state.settings().setLanguage(QStringLiteral("en"));
        QTRY_VERIFY(footer.notice()->text().startsWith(
            QStringLiteral("The browser could not be opened. You find the page at https://")));
    }

    // The introduction names the configured site, so its text and the links never disagree.
    void introNamesTheConfiguredSite()
    {
        AppState state({});
        test_support::FedKitLook look(state);
        AuthLegalFooter footer(false, state.urlOpener());
        auto *intro = footer.findChild<QLabel *>(QStringLiteral("legalIntro"));
        for (const char *language : {"de", "en"}) {
            state.settings().setLanguage(QString::fromLatin1(language));
            QTRY_VERIFY(intro->text().contains(QStringLiteral(" wexo.app")));
            // A brace left in the text would mean that a placeholder was not filled in.
            QVERIFY(!intro->text().contains(u'{'));
        }
    }

    void addressesComeFromTheEnvironment()
    {
        // A separate environment object keeps the test independent of the variables of the process
        // it runs in.
        QProcessEnvironment env;
        // Spaces around the value and the slash at its end are removed, so paths can be appended
        // without a double slash.
        env.insert(QStringLiteral("WEXO_SITE_URL"), QStringLiteral(" https://www.example.org/ "));
        env.insert(QStringLiteral("WEXO_DOCS_URL"), QStringLiteral("https://docs.example.org/"));
        env.insert(QStringLiteral("WEXO_SUPPORT_EMAIL"), QStringLiteral("help@example.org"));
        const OutsideAddresses addresses = OutsideAddresses::load(env);
        QCOMPARE(addresses.siteRoot, QStringLiteral("https://www.example.org"));
        QCOMPARE(addresses.siteName(), QStringLiteral("example.org"));
        // The docs address was given with a slash at its end, yet only one stands before "en".
        QCOMPARE(addresses.docsUrlFor(Translator::english()),
                 QStringLiteral("https://docs.example.org/en"));
        QCOMPARE(addresses.supportEmail, QStringLiteral("help@example.org"));
        // Unset values keep the product's own addresses.
        QCOMPARE(addresses.feedbackUrl, OutsideAddresses().feedbackUrl);
        QCOMPARE(OutsideAddresses::load({}).siteName(), QStringLiteral("wexo.app"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestAuthLegalFooter)
#include "tst_auth_legal_footer.moc"
