// The page inside its dialog on a real X11 display with a window manager: the helper's window
// lies in the program's window (never a window of its own that the manager frames), takes the
// view's size and place, hides with the dialog and goes with it. Run by under_window_manager.sh;
// skipped anywhere else.
#include "app_state/app_state.h"
#include "help/desktop_web_view_dialog.h"
#include "settings/store/settings_store.h"
#include "stub_server.h"
#include "urls/url_opener.h"
#include "web_engine/helper_web_view_backend.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

namespace {

class NoBrowser : public UrlOpener
{
public:
    QStringList opened;
    bool open(const QUrl &url) override { return openExternal(url); }
    bool openExternal(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
};

QString embeddingHelper()
{
    return qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/app/wexo-web-view");
}

QString hex(quint64 window)
{
    return QStringLiteral("0x") + QString::number(window, 16);
}

// What xwininfo says of one window ("-tree" lists every descendant); empty when it is gone.
QString xwininfo(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("xwininfo"), arguments);
    if (!run.waitForFinished(10000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

QString field(const QString &info, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(name) +
                                      QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

QString mapState(quint64 window)
{
    return field(xwininfo({QStringLiteral("-id"), hex(window)}), QStringLiteral("Map State"));
}

QRect screenRect(quint64 window)
{
    const QString info = xwininfo({QStringLiteral("-id"), hex(window)});
    return {field(info, QStringLiteral("Absolute upper-left X")).toInt(),
            field(info, QStringLiteral("Absolute upper-left Y")).toInt(),
            field(info, QStringLiteral("Width")).toInt(),
            field(info, QStringLiteral("Height")).toInt()};
}

bool isDescendant(quint64 window, quint64 ancestor)
{
    const QString tree = xwininfo({QStringLiteral("-tree"), QStringLiteral("-id"), hex(ancestor)});
    return QRegularExpression(QStringLiteral("\\s") + hex(window) + QStringLiteral("\\s"))
        .match(tree)
        .hasMatch();
}

// One pixel of the screen as the X server has it (the root window's contents).
QColor screenColour(QPoint at)
{
    const QImage pixel =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

QRect onScreen(QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

} // namespace

class TestWebViewEmbedding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X11 display with a window manager (under_window_manager.sh)");
        if (!QFileInfo(embeddingHelper()).isExecutable())
            QSKIP("QtWebEngine is not installed here");
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xwininfo is not installed");
    }

    void thePageLiesInsideTheProgramsWindow()
    {
        test_support::StubServer server;
        server.answer = test_support::StubServer::http(
            "200 OK", "Content-Type: text/html; charset=utf-8\r\n",
            "<html><body style='background:#2a9d8f'><h1>Board</h1></body></html>");
        NoBrowser opener;
        AppState state(AppStateOptions{.urlOpener = &opener});
        state.settings().setLanguage(QStringLiteral("en"));

        QWidget window;
        window.setWindowTitle(QStringLiteral("Embedding"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // A window the dialog opened over (as the help window lies under the feedback page): it
        // becomes native with the view, and must not end up over it.
        auto *below = new QWidget(&window);
        below->setAutoFillBackground(true);
        below->setGeometry(0, 0, 1100, 720);
        DesktopWebViewDialog::Inputs options;
        options.title = QStringLiteral("Feedback");
        options.url = server.url().toString() + QStringLiteral("/board");
        bool closed = false;
        options.onClose = [&closed] { closed = true; };
        auto *dialog = new DesktopWebViewDialog(
            &opener, std::move(options),
            std::make_unique<HelperWebViewBackend>(
                WebViewHelper{.program = embeddingHelper(), .embed = true}, Translator::english()));
        layout->addWidget(dialog);
        dialog->raise();
        // And an overlay made after it that paints nothing (as the snack bars' layer): once
        // native, its window would show Qt's picture of the view's placeholder over the page.
        auto *overlay = new QWidget(&window);
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        overlay->setGeometry(0, 0, 1100, 720);
        window.resize(1100, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTRY_COMPARE_WITH_TIMEOUT(dialog->viewState(), DesktopWebViewDialog::ViewState::Shown,
                                  60000);
        auto &backend = static_cast<HelperWebViewBackend &>(dialog->backend());
        const quint64 helper = backend.helperWindow();
        QVERIFY(helper != 0);
        QTRY_VERIFY2(mapState(helper) == QStringLiteral("IsViewable"),
                     qPrintable(hex(helper) + QLatin1Char('\n') +
                                xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")})));
        // Inside the program's window, and not among the windows the manager frames.
        QVERIFY2(isDescendant(helper, window.winId()),
                 qPrintable(xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")})));
        QVERIFY(!xwininfo({QStringLiteral("-root"), QStringLiteral("-children")})
                     .contains(hex(helper) + QLatin1Char(' ')));
        QWidget *view = dialog->findChild<QWidget *>(QStringLiteral("webView"));
        QTRY_COMPARE(screenRect(helper), onScreen(view));
        // What the screen shows there is the page, not the view's placeholder under it.
        QTRY_COMPARE_WITH_TIMEOUT(screenColour(onScreen(view).center()), QColor(0x2a, 0x9d, 0x8f),
                                  20000);

        // It follows the dialog's size and place.
        const QSize before = view->size();
        window.resize(900, 650);
        QTRY_VERIFY(view->width() < before.width());
        QTRY_COMPARE(screenRect(helper), onScreen(view));
        window.move(window.pos() + QPoint(60, 40));
        QTRY_COMPARE(screenRect(helper), onScreen(view));

        // It hides and shows with the dialog.
        dialog->hide();
        QTRY_COMPARE(mapState(helper), QStringLiteral("IsUnviewable"));
        dialog->show();
        QTRY_COMPARE(mapState(helper), QStringLiteral("IsViewable"));
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(!closed);

        // And goes with it.
        delete dialog;
        QTRY_COMPARE_WITH_TIMEOUT(mapState(helper), QString(), 10000);
    }
};

// The pinned widget environment, on the display under_window_manager.sh gives (it sets
// WEXO_TEST_ON_X11) instead of off screen.
WEXO_TEST_RUNNER_ID_(__COUNTER__, TestWebViewEmbedding,
                     test_support::WidgetTestEnvironment environment;
                     if (qEnvironmentVariableIsSet("WEXO_TEST_ON_X11"))
                         qputenv("QT_QPA_PLATFORM", "xcb");
                     QApplication app(argc, argv); environment.apply();)
#include "tst_web_view_embedding.moc"
