#pragma once

// Starts the project's own wexo-server on a free loopback port with its data in a temporary
// folder, for tests that speak to a real backend; reads the mails it writes to its outbox.

#include "outbox_mail.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace test_support {

class ServerProcess
{
public:
    // With autoConfirm, new accounts other than the administrator's are confirmed at once
    // instead of by a mailed link; the account of adminEmail (when given) may write the
    // operators' tables.
    // extraArgs: further options of wexo-server (a trusted authority, private servers).
    explicit ServerProcess(bool autoConfirm = false, const QString &adminEmail = {},
                           const QStringList &extraArgs = {})
        : _autoConfirm(autoConfirm)
        , _adminEmail(adminEmail)
        , _extraArgs(extraArgs)
    {
        _launch(0);
    }

    // Ends the server, as when the backend goes out of reach; its data stays.
    void stop()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
        _process.waitForFinished(5000);
    }

    // Starts the stopped server again on the same port over the same data.
    void restart() { _launch(quint16(_url.port())); }
    // Starts it again over the same data on a port of its own choosing, as the program's
    // embedded server does at every start.
    void restartOnAnotherPort()
    {
        stop();
        _launch(0);
    }

    ~ServerProcess() { stop(); }

    // The server's database file, for tests that must plant rows its API would refuse.
    QString databasePath() const { return _data.filePath(QStringLiteral("wexo.sqlite3")); }

    QUrl url() const { return _url; }
    QString anonKey() const { return _anonKey; }

    // The newest mail of a kind ("signup", "recovery", "email_change") to an address, or an
    // empty object.
    QJsonObject latestMail(const QString &to, const QString &kind) const
    {
        return test_support::latestMail(_data.path(), to, kind);
    }

    // Opens a mailed link as a browser would and gives where it leads (the application's own
    // link with the code, or with an error); nothing when the server answers otherwise.
    static QCoro::Task<QUrl> openMailLink(QUrl link)
    {
        QNetworkAccessManager nam;
        QNetworkRequest request(link);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        co_await reply.get();
        co_return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
    }

private:
    void _launch(quint16 port)
    {
        // The test's build names the program (WEXO_SERVER_PROGRAM, see tests/backend).
        const QString program = QStringLiteral(WEXO_SERVER_PROGRAM);
        QStringList args{QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"),
                         _data.path(),
                         // The cheapest key derivation libsodium allows keeps the tests fast.
                         QStringLiteral("--kdf-ops"), QStringLiteral("1"),
                         QStringLiteral("--kdf-mem-kib"), QStringLiteral("8")};
        if (_autoConfirm)
            args << QStringLiteral("--auto-confirm");
        if (!_adminEmail.isEmpty())
            args << QStringLiteral("--admin-email") << _adminEmail;
        args << _extraArgs;
        _process.setProgram(program);
        _process.setArguments(args);
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
        // A test that crashes must not leave its server behind.
        _process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        _process.start();
        if (!_process.waitForStarted(10000))
            throw std::runtime_error("wexo-server did not start: " + program.toStdString());
        while (!_process.canReadLine()) {
            if (!_process.waitForReadyRead(20000))
                throw std::runtime_error("wexo-server printed no start line");
        }
        const QJsonObject start = QJsonDocument::fromJson(_process.readLine()).object();
        _url = QUrl(start.value(u"url").toString());
        _anonKey = start.value(u"anon_key").toString();
        if (!_url.isValid() || _anonKey.isEmpty())
            throw std::runtime_error("wexo-server printed an unreadable start line");
    }

    bool _autoConfirm;
    QString _adminEmail;
    QStringList _extraArgs;
    QTemporaryDir _data;
    QProcess _process;
    QUrl _url;
    QString _anonKey;
};

} // namespace test_support
