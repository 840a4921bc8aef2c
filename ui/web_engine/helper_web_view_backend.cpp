#include "web_engine/helper_web_view_backend.h"

#include "look/ui_log.h"
#include "progress/ui_busy_spinner.h"
#include "web_engine/web_view_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace {

namespace protocol = web_view_protocol;

// Long enough for a cold start of the engine on a busy machine; a helper that says nothing by
// then will not.
constexpr int helperStartMs = 30'000;
constexpr qsizetype longestLine = 4 << 20;

} // namespace

HelperWebViewBackend::HelperWebViewBackend(WebViewHelper helper, const Translator &texts)
    : _helper(std::move(helper))
    , _texts(texts)
{
    _startWatch.setSingleShot(true);
    _startWatch.setInterval(helperStartMs);
    connect(&_startWatch, &QTimer::timeout, this,
            [this] { _fail(QStringLiteral("the helper did not answer")); });
}

HelperWebViewBackend::~HelperWebViewBackend()
{
    _stop();
    delete _host.data();
}

QString HelperWebViewBackend::helperProgram(const QString &programDir)
{
    const QString beside = programDir + QStringLiteral("/wexo-web-view");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(programDir +
                           QStringLiteral("/" WEXO_HELPER_FROM_PROGRAM "/wexo-web-view"));
}

void HelperWebViewBackend::install()
{
    WebViewHelper helper;
    helper.program = helperProgram(QCoreApplication::applicationDirPath());
    WebViewBackend::setFactory([helper](const Translator &texts) {
        return std::make_unique<HelperWebViewBackend>(helper, texts);
    });
}

QString HelperWebViewBackend::obstacle(const WebViewHelper &helper)
{
    if (!QFileInfo(helper.program).isExecutable())
        return QStringLiteral("no helper at %1").arg(helper.program);
    // The engine refuses to run as root with its sandbox, and turning the sandbox off is the
    // user's decision alone (QTWEBENGINE_DISABLE_SANDBOX=1), never the program's.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return QStringLiteral("running as root, where the engine's sandbox cannot run");
    if (helper.embed && QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("no window of another program can be embedded on \"%1\"")
            .arg(QGuiApplication::platformName());
    return {};
}

QWidget *HelperWebViewBackend::widget()
{
    if (_host)
        return _host;
    _host = new QWidget;
    _host->setObjectName(QStringLiteral("webViewHost"));
    _host->installEventFilter(this);
    // The placeholder lies under the helper's window, which covers it once the page drew.
    auto *column = new QVBoxLayout(_host);
    column->setSpacing(12);
    column->addStretch(1);
    _spinner = new UiBusySpinner(24, _host);
    _spinner->setObjectName(QStringLiteral("webViewLoadingSpinner"));
    _spinner->setColor(_host->palette().color(QPalette::WindowText));
    column->addWidget(_spinner, 0, Qt::AlignHCenter);
    _placeholder = new QLabel(_host);
    _placeholder->setObjectName(QStringLiteral("webViewPlaceholder"));
    _placeholder->setTextFormat(Qt::PlainText);
    _placeholder->setWordWrap(true);
    _placeholder->setAlignment(Qt::AlignCenter);
    column->addWidget(_placeholder);
    column->addStretch(1);
    _say(_texts(_failed ? QStringLiteral("web_view_failed_title")
                        : QStringLiteral("web_view_loading")),
         !_failed);
    return _host;
}

void HelperWebViewBackend::load(const QUrl &url)
{
    _url = url;
    _shown.clear();
    if (_failed)
        return;
    _say(_texts(QStringLiteral("web_view_loading")), true);
    if (_ready)
        _send({{protocol::load, url.toString(QUrl::FullyEncoded)}});
    else if (!_helper.embed)
        _start();
}

bool HelperWebViewBackend::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host) {
        // The host's native window exists only once it lies in its window: start then.
        if (event->type() == QEvent::Show && _helper.embed && !_process && !_failed)
            _start();
        else if (event->type() == QEvent::Resize && _ready)
            _sendSize();
    }
    return WebViewBackend::eventFilter(watched, event);
}

void HelperWebViewBackend::_start()
{
    if (_process || _failed)
        return;
    if (const QString why = obstacle(_helper); !why.isEmpty()) {
        // Told after the caller connected and showed the view.
        QMetaObject::invokeMethod(
            this, [this, why] { _fail(why); }, Qt::QueuedConnection);
        return;
    }
    QStringList arguments;
    if (_helper.embed && _host) {
        _host->setAttribute(Qt::WA_DontCreateNativeAncestors);
        _host->setAttribute(Qt::WA_NativeWindow);
        arguments << protocol::parentOption << QString::number(_host->winId());
        _restack();
    }
    _process = new QProcess(this);
    connect(_process, &QProcess::readyReadStandardOutput, this, &HelperWebViewBackend::_readEvents);
    connect(_process, &QProcess::readyReadStandardError, this, [this] {
        // The engine's own chatter: kept for a debug log, never shown.
        const QByteArray text = _process->readAllStandardError().trimmed();
        if (!text.isEmpty())
            qCDebug(lcUi).noquote()
                << "Web view helper:" << QString::fromLocal8Bit(text.left(2000));
    });
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            _fail(QStringLiteral("the helper did not start: %1").arg(_process->errorString()));
    });
    connect(_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        _fail(status == QProcess::CrashExit
                  ? QStringLiteral("the helper crashed")
                  : QStringLiteral("the helper ended with code %1").arg(code));
    });
    _startWatch.start();
    _process->start(_helper.program, arguments);
}

void HelperWebViewBackend::_restack()
{
    // A native view makes its ancestors and their siblings native as well, and the X server then
    // stacks those windows by when they were made, not by the widgets' order: a window made
    // later would cover the page with what Qt painted there (its placeholder). The view's
    // ancestors' windows are raised on the server, so the dialog lies on top as its widget does
    // (QWidget::raise() leaves a widget that is last already as it is).
    for (QWidget *widget = _host; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (QWindow *window = widget->windowHandle())
            window->raise();
}

void HelperWebViewBackend::_stop()
{
    _startWatch.stop();
    if (!_process)
        return;
    QProcess *process = std::exchange(_process, nullptr);
    process->disconnect(this);
    process->setParent(nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // A closed line ends the helper; one that does not end soon is ended.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QTimer::singleShot(3000, process, [process] { process->kill(); });
    process->closeWriteChannel();
}

void HelperWebViewBackend::_readEvents()
{
    while (_process) {
        if (!_process->canReadLine()) {
            if (_process->bytesAvailable() > longestLine)
                _fail(QStringLiteral("the helper sent an overlong line"));
            return;
        }
        const QByteArray line = _process->readLine(longestLine);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            _handle(document.object());
    }
}

void HelperWebViewBackend::_handle(const QJsonObject &event)
{
    const QString name = event.value(protocol::event).toString();
    const QUrl url(event.value(protocol::url).toString(), QUrl::StrictMode);
    if (name == protocol::ready) {
        _startWatch.stop();
        _ready = true;
        _helperWindow = event.value(protocol::window).toString().toULongLong();
        _sendSize();
        if (!_url.isEmpty())
            _send({{protocol::load, _url.toString(QUrl::FullyEncoded)}});
    } else if (name == protocol::finished) {
        if (event.value(protocol::ok).toBool()) {
            _shown = url;
            emit loadStopped();
        } else {
            _say(_texts(QStringLiteral("web_view_failed_title")), false);
            emit loadFailed();
        }
    } else if (name == protocol::windowChanged) {
        _helperWindow = event.value(protocol::window).toString().toULongLong();
    } else if (name == protocol::address) {
        _shown = url;
    } else if (name == protocol::message) {
        emit messageReceived(event.value(protocol::arguments).toArray().toVariantList(), url);
    } else if (name == protocol::newWindow) {
        emit newWindowRequested(url);
    } else if (name == protocol::crashed) {
        _say(_texts(QStringLiteral("web_view_failed_title")), false);
        emit loadFailed();
    }
}

void HelperWebViewBackend::_fail(const QString &why)
{
    if (_failed)
        return;
    _failed = true;
    _ready = false;
    qCInfo(lcUi).noquote() << "Web view: pages open in the browser;" << why;
    _stop();
    // Whether the page reached the browser instead is for the owner to say, once it knows.
    _say(_texts(QStringLiteral("web_view_failed_title")), false);
    emit engineFailed();
}

void HelperWebViewBackend::_say(const QString &text, bool busy)
{
    if (!_placeholder)
        return;
    _placeholder->setText(text);
    _spinner->setVisible(busy);
}

void HelperWebViewBackend::_send(const QJsonObject &line)
{
    if (!_process)
        return;
    _process->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

void HelperWebViewBackend::_sendSize()
{
    if (_host)
        _send({{protocol::resize, QJsonArray{_host->width(), _host->height()}}});
}
