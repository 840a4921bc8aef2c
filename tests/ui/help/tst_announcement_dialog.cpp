// One announcement as the dialog shows it: which texts in which language, the picture, the
// buttons, and where its link leads.
#include "fake_web_view_backend.h"
#include "help/announcement_dialog.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "note_text/reading/ui_formatted_text.h"
#include "test_registry.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Tests the announcement dialog on two levels. The contentOf rows check the pure step that picks
// language, picture, link and button texts from an AppAnnouncement, with no widget involved. The
// other tests build real dialogs, click their buttons and read back what a HelpRecordingOpener was
// asked to open and how often the close callback ran. Dialogs whose texts are checked need an
// EnglishLook alive first, as they take their language from the installed look provider. The link
// label given here goes into both languages, so a row that sets one sees it whatever the language.
AppAnnouncement announcementOf(const QString &imageUrl, const QString &linkUrl,
                               const QString &linkLabel)
{
    AppAnnouncement announcement;
    announcement.id = QStringLiteral("a1");
    announcement.title = QStringLiteral("Neue Wochenansicht");
    announcement.titleEn = QStringLiteral("New week view");
    announcement.body = QStringLiteral("Plane die **Woche**.");
    announcement.bodyEn = QStringLiteral("Plan the **week**.");
    announcement.imageUrl = imageUrl;
    announcement.linkUrl = linkUrl;
    announcement.linkLabel = linkLabel;
    announcement.linkLabelEn = linkLabel;
    return announcement;
}

// The dialog made while it lives reads English.
class EnglishLook
{
public:
    // Installs the provider before setting the look. The provider is registered by address, so
    // this object has to outlive the dialog and is declared ahead of it in the tests.
    EnglishLook()
    {
        KitLookProvider::install(&_provider);
        _provider.setLook(kit_looks::look(false, false));
    }

private:
    KitLookProvider _provider;
};

} // namespace

// Lets addColumn and QFETCH carry the type inside a QVariant. The macro specialises a template and
// so must stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(AppAnnouncement)

class TestAnnouncementDialog : public QObject
{
    Q_OBJECT

private slots:
    void contentOf_data()
    {
        QTest::addColumn<AppAnnouncement>("announcement");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("closeKey");

        // Base for the rows below, which copy it and blank single fields. Without a link the close
        // button is the only one, hence the "got it" key; the link label still gets its default
        // text.
        const AppAnnouncement plain = announcementOf({}, {}, {});
        QTest::newRow("no picture, no link") << plain << false << "New week view"
                                             << "Plan the **week**."
                                             << ""
                                             << ""
                                             << "Learn more"
                                             << "announcement_got_it";
        // English texts are filled in as well, so this row would fail if they were preferred over
        // the German ones.
        QTest::newRow("German never takes the English") << plain << true << "Neue Wochenansicht"
                                                        << "Plane die **Woche**."
                                                        << ""
                                                        << ""
                                                        << "Mehr erfahren"
                                                        << "announcement_got_it";
        // Spaces and line breaks count as blank, not just an empty string; otherwise the dialog
        // would show an empty title and body instead of the German texts.
        AppAnnouncement blankEnglish = plain;
        blankEnglish.titleEn = QStringLiteral("  ");
        blankEnglish.bodyEn = QStringLiteral(" \n ");
        QTest::newRow("blank English falls back to German")
            << blankEnglish << false << "Neue Wochenansicht"
            << "Plane die **Woche**."
            << ""
            << ""
            << "Learn more"
            << "announcement_got_it";
        // With both bodies blank the fallback finds nothing either. The result must be an empty
        // string and not the three spaces, while the title stays English because each text falls
        // back by itself.
        AppAnnouncement blankBody = plain;
        blankBody.bodyEn = QStringLiteral("   ");
        blankBody.body = QStringLiteral("   ");
        QTest::newRow("blank body shows the title alone") << blankBody << false << "New week view"
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << "Learn more"
                                                          << "announcement_got_it";
        // The link comes out as "x.de": trimmed, but with no scheme added, since that happens only
        // on opening. Having a link also switches the close key to "announcement_close", and the
        // blank label gives way to "Learn more".
        QTest::newRow("blank picture and trimmed link")
            << announcementOf(QStringLiteral("   "), QStringLiteral(" x.de "), QStringLiteral("  "))
            << false << "New week view"
            << "Plan the **week**."
            << ""
            << "x.de"
            << "Learn more"
            << "announcement_close";
        // The label is trimmed too, from " Try it " to "Try it", and a given label wins over the
        // default.
        QTest::newRow("labelled link")
            << announcementOf(QStringLiteral("https://img.example.org/a.png"),
                              QStringLiteral("https://example.org"), QStringLiteral(" Try it "))
            << false << "New week view"
            << "Plan the **week**."
            << "https://img.example.org/a.png"
            << "https://example.org"
            << "Try it"
            << "announcement_close";
    }

    void contentOf()
    {
        QFETCH(AppAnnouncement, announcement);
        QFETCH(bool, german);
        const AnnouncementDialog::Content content =
            AnnouncementDialog::contentOf(announcement, Translator(german));
        // QTEST compares with the column of that name in the current row, so the strings here must
        // match the names given to addColumn.
        QTEST(content.title, "title");
        QTEST(content.body, "body");
        QTEST(content.imageUrl, "image");
        QTEST(content.linkUrl, "link");
        QTEST(content.linkLabel, "label");
        QTEST(content.closeKey, "closeKey");
    }

    void plainAnnouncementHasOneButton()
    {
        const EnglishLook english;
        int closes = 0;
        // The picture address is a single space, which must count as no picture. No opener is
        // needed because without a link there is no button that would use it.
        AnnouncementDialog dialog(nullptr, announcementOf(QStringLiteral(" "), {}, {}),
                                  [&closes] { ++closes; });
        dialog.show();
        QVERIFY(!dialog.picture());
        QVERIFY(!dialog.linkButton());
        QCOMPARE(dialog.closeButton()->text(), QStringLiteral("Got it"));
        // Plain text keeps markup in a title from being interpreted; it is shown as written.
        QCOMPARE(dialog.titleLabel()->textFormat(), Qt::PlainText);
        // The body still reports its source with the asterisks, so this compares the text handed
        // over and not its formatted look.
        QCOMPARE(dialog.body()->text(), QStringLiteral("Plan the **week**."));
        QVERIFY(dialog.sizeHint().width() <= AnnouncementDialog::maxWidth);
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
    }

    void linkOpensEveryTimeAndStays_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        // An address with an @ and no scheme becomes a mailto link and must not be taken for a
        // host name.
        QTest::newRow("a bare mail address") << "a@b.de"
                                             << "default mailto:a@b.de";
        QTest::newRow("no scheme") << "x.de"
                                   << "default https://x.de";
        QTest::newRow("a web page") << "https://example.org/news"
                                    << "default https://example.org/news";
    }

    void linkOpensEveryTimeAndStays()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        // Declared before the dialog, which holds a pointer to it, so that it is destroyed after
        // the dialog.
        HelpRecordingOpener opener;
        const EnglishLook english;
        int closes = 0;
        AnnouncementDialog dialog(&opener, announcementOf({}, link, {}), [&closes] { ++closes; });
        dialog.show();
        QCOMPARE(dialog.closeButton()->text(), QStringLiteral("Close"));
        QVERIFY(dialog.linkButton());
        QTest::mouseClick(dialog.linkButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.linkButton(), Qt::LeftButton);
        // Two clicks give two identical entries: the button stays usable after the first, and each
        // request goes through open, recorded as "default", not through openExternal.
        QCOMPARE(opener.opened, (QStringList{opened, opened}));
        QCOMPARE(closes, 0);
        QVERIFY(dialog.isVisible());
    }

    void followsTheColoursWhileOpen()
    {
        KitLookProvider provider;
        KitLookProvider::install(&provider);
        provider.setLook(kit_looks::look(false, false));
        AnnouncementDialog dialog(nullptr, announcementOf({}, {}, {}), {});
        // Taken before the look changes, while the dialog is already built. The dialog is never
        // rebuilt below, so a new accent in the style sheet can only come from following the
        // provider.
        const QString light = dialog.closeButton()->styleSheet();
        QVERIFY(light.contains(kit_looks::look(false, false).accent.name(QColor::HexArgb)));
        provider.setLook(kit_looks::look(true, true));
        QVERIFY(dialog.closeButton()->styleSheet().contains(
            kit_looks::look(true, true).accent.name(QColor::HexArgb)));
    }

    void refusedLinkIsOnlyLogged()
    {
        HelpRecordingOpener opener;
        // A single answer is never used up by the opener, so every attempt is refused.
        opener.answers = {false};
        AnnouncementDialog dialog(&opener, announcementOf({}, QStringLiteral("x.de"), {}), {});
        // Must come before the call that logs. QTest also fails the test if the expected warning
        // never arrives, so this line checks the logging as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AnnouncementDialog.openLink: "));
        dialog.openLink(QStringLiteral("x.de"));
        // One entry means the refusal led to no second attempt.
        QCOMPARE(opener.opened.size(), 1);
    }
};

WEXO_WIDGET_TEST_MAIN(TestAnnouncementDialog)
#include "tst_announcement_dialog.moc"
