// The real engine behind the web view: a page on loopback posts "done" through the injected
// handler and the dialog closes.
#include "app_state/app_state.h"
#include "framing/kit_window_host.h"
#include "help/desktop_web_view_dialog.h"
#include "settings/settings_store.h"
#include "stub_server.h"
#include "test_registry.h"
#include "web_engine/engine_web_view_backend.h"
#include "widget_test_environment.h"

#include <QTest>

class TestEngineWebView : public QObject
{
    Q_OBJECT

public:
    static void initMain() { EngineWebViewBackend::install(); }

private slots:
    void pagePostsDoneAndTheDialogCloses()
    {
        QVERIFY(WebViewBackend::hasEngine());
        test_support::StubServer page;
        page.answer = test_support::StubServer::http(
            "200 OK", "Content-Type: text/html; charset=utf-8\r\n",
            "<html><body><script>wexo.postMessage('done');</script></body></html>");
        AppState state({});
        QWidget window;
        window.resize(1000, 700);
        KitWindowHost host(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList heard;
        bool closed = false;
        [](QWidget *context, AppState &app, QString url, QStringList &messages,
           bool &finished) -> QCoro::Task<> {
            // Built before the await: GCC 12 mishandles these inside it.
            const QSet<QString> closeOn{QStringLiteral("done")};
            DesktopWebViewDialog::MessageCallback onMessage = [&messages](const QString &message) {
                messages << message;
            };
            co_await desktop_web_view_dialog::showDesktopWebView(
                context, app, QStringLiteral("Smoke"), url, closeOn, onMessage);
            finished = true;
        }(&window, state, page.url().toString() + QStringLiteral("/page"), heard, closed);
        QVERIFY(host.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(closed, 60000);
        QCOMPARE(heard, QStringList{"done"});
    }
};

WEXO_WIDGET_TEST_MAIN(TestEngineWebView)
#include "tst_engine_web_view.moc"
