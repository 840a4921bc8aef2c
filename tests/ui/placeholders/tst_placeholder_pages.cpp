/*
 * Checks the not-found page through what a user can see and click. The helpers collect visible
 * texts and find buttons by their text, and the tests compare these with AppTranslations, first
 * for the way to the start page and then for a language switch while the page is open.
 */
#include "app_translations.h"
#include "look/kit_look_provider.h"
#include "placeholders/not_found_page.h"
#include "router/app_router.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// isVisible() is true only when the widget and its parents are shown, so the page must be shown
// before this is called.
QStringList visibleTexts(const QWidget &page)
{
    QStringList texts;
    for (const QLabel *label : page.findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    for (const QPushButton *button : page.findChildren<QPushButton *>())
        if (button->isVisible())
            texts << button->text();
    return texts;
}

// Returns null when no visible button has exactly this text, which lets a test use it as a
// presence check.
QPushButton *buttonWith(const QWidget &page, const QString &text)
{
    for (QPushButton *button : page.findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

} // namespace

class TestPlaceholderPages : public QObject
{
    Q_OBJECT

private slots:
    void notFoundOffersTheStartPage()
    {
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/nowhere"));
        NotFoundPage page(router);
        page.show();
        QVERIFY(visibleTexts(page).contains(AppTranslations::get("router_page_not_found", "de")));
        QTest::mouseClick(buttonWith(page, AppTranslations::get("router_to_start_page", "de")),
                          Qt::LeftButton);
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
    }

    void notFoundFollowsALanguageSwitch()
    {
        KitLookProvider provider;
        // Installed before the page is built. The provider is a local, so the previous one is put
        // back at the end, before this one is destroyed.
        KitLookProvider *before = KitLookProvider::install(&provider);
        AppRouter router([] { return true; });
        NotFoundPage page(router);
        page.show();
        // Changes only the language in a copy of the current look. The page is already showing, so
        // its texts must change in place.
        KitLook english = provider.look();
        english.german = false;
        provider.setLook(english);
        QVERIFY(visibleTexts(page).contains(AppTranslations::get("router_page_not_found", "en")));
        QVERIFY(buttonWith(page, AppTranslations::get("router_to_start_page", "en")));
        KitLookProvider::install(before);
    }
};

WEXO_WIDGET_TEST_MAIN(TestPlaceholderPages)
#include "tst_placeholder_pages.moc"
