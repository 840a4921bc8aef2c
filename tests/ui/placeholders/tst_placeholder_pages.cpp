#include "app_state/app_state.h"
#include "app_translations.h"
#include "placeholders/connection_return_page.h"
#include "placeholders/not_found_page.h"
#include "router/app_router.h"
#include "settings/settings_store.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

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

QPushButton *buttonWith(const QWidget &page, const QString &text)
{
    for (QPushButton *button : page.findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

QString en(const char *key)
{
    return AppTranslations::get(QString::fromLatin1(key), QStringLiteral("en"));
}

} // namespace

class TestPlaceholderPages : public QObject
{
    Q_OBJECT

private slots:
    void connectionRouteStandsForItsLink_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("link");
        QTest::newRow("google") << "/google-connected?status=error&reason=access_denied"
                                << "wexo://google?status=error&reason=access_denied";
        QTest::newRow("m365") << "/m365-connected?status=ok"
                              << "wexo://m365?status=ok";
        QTest::newRow("encoded reason kept") << "/m365-connected?status=error&reason=a%20b"
                                             << "wexo://m365?status=error&reason=a%20b";
    }

    void connectionRouteStandsForItsLink()
    {
        QFETCH(QString, location);
        QFETCH(QString, link);
        QCOMPARE(ConnectionReturnPage::linkFor(QUrl(location)).toString(QUrl::FullyEncoded), link);
    }

    void connectionReturnEndsOnTheBoard()
    {
        AppState state({});
        state.settings().setLanguage(QStringLiteral("en"));
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/google-connected?status=error&reason=access_denied"));
        QStringList shown;
        connect(&state.messages(), &StateMessages::snackBar, this,
                [&shown](const QString &text) { shown << text; });
        ConnectionReturnPage page(state, router);
        page.show();
        QTRY_COMPARE(router.path(), QStringLiteral("/home-page"));
        QCOMPARE(shown, QStringList{en("google_connect_cancelled")});
    }

    void notFoundOffersTheStartPage()
    {
        AppState state({});
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/nowhere"));
        NotFoundPage page(state, router);
        page.show();
        QVERIFY(visibleTexts(page).contains(AppTranslations::get("router_page_not_found", "de")));
        QTest::mouseClick(buttonWith(page, AppTranslations::get("router_to_start_page", "de")),
                          Qt::LeftButton);
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestPlaceholderPages)
#include "tst_placeholder_pages.moc"
