/*
 * Builds a whole mail server setup in a temporary folder and runs it for as long as the object
 * lives. The constructor does all the work, in a fixed order: mail files and passwd, then users
 * and ownership, then the config that names them and the ports, and last the process. Missing
 * users or a refused chown throw std::runtime_error before anything is started. Tests connect
 * through the port getters and look at the outcome with stored() and log().
 */
#pragma once

// Dovecot, the IMAP server, as a child process on free loopback ports (one with TLS from the
// start, one plain that offers STARTTLS), with a passwd file and a maildir of fixtures. Run by
// an unprivileged user it runs as that user; run by root it hands the mail to Dovecot's own
// system users, as it refuses to serve mail as root.

#include "child_server.h"
#include "free_port.h"
#include "tls_certificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace test_support {

class DovecotServer
{
public:
    struct Message
    {
        // Written to the file byte for byte, so it has to be the whole mail, headers included.
        QByteArray data;
        bool seen = false;
    };

    // One user whose INBOX holds the messages, oldest first. With relayPort, Dovecot also
    // takes mail for submission (STARTTLS on submissionPort(), TLS on submissionsPort(), with
    // the user's password) and relays it, in plain SMTP, to that loopback port.
    DovecotServer(const TlsCertificate &tls, const QString &user, const QString &password,
                  const QList<Message> &messages, quint16 relayPort = 0)
        : _tlsPort(freePort())
        , _plainPort(freePort())
    {
        // Has to match home=%1/home/%u and mail_location in the config; if only one changes,
        // Dovecot looks for the mail elsewhere.
        _maildir = _dir.filePath(QStringLiteral("home/") + user + QStringLiteral("/Maildir"));
        for (const char *sub : {"cur", "new", "tmp"})
            QDir().mkpath(_maildir + QLatin1Char('/') + QLatin1String(sub));
        // The leading number grows with the index, so the names sort in the order of the list. A
        // second message that is already seen becomes 1700000001.M1P1.wexo:2,S; an unseen one ends
        // in a bare ":2,".
        for (int i = 0; i < messages.size(); ++i) {
            const QString name = QStringLiteral("%1.M%2P1.wexo:2,%3")
                                     .arg(1700000000 + i)
                                     .arg(i)
                                     .arg(messages[i].seen ? QStringLiteral("S") : QString());
            child_server::write(_maildir + QStringLiteral("/cur/") + name, messages[i].data);
        }
        // One line, such as ada:{PLAIN}secret. Colons separate the fields, so neither the name nor
        // the password may contain one.
        child_server::write(_dir.filePath(QStringLiteral("passwd")),
                            (user + QStringLiteral(":{PLAIN}") + password + u'\n').toUtf8());

        QString internalUser;
        QString loginUser;
        uid_t mailUid = getuid();
        gid_t mailGid = getgid();
        if (geteuid() == 0) {
            const passwd *dovecot = getpwnam("dovecot");
            if (!dovecot || !getpwnam("dovenull"))
                throw std::runtime_error("dovecot's system users are missing");
            internalUser = QStringLiteral("dovecot");
            loginUser = QStringLiteral("dovenull");
            mailUid = dovecot->pw_uid;
            mailGid = dovecot->pw_gid;
            // The mail processes run as that user: the folders must let it in.
            QFile::setPermissions(_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther);
            // Comes after the messages are written, so that their files change hands too.
            chownAll(_dir.filePath(QStringLiteral("home")), mailUid, mailGid);
        } else {
            const passwd *self = getpwuid(getuid());
            if (!self)
                throw std::runtime_error("no user name for the test's user");
            // Without root Dovecot cannot switch to another user, so its internal and login
            // processes run under the test's own name.
            internalUser = loginUser = QString::fromLocal8Bit(self->pw_name);
        }
        // A group id may have no name on the machine; the config then uses internalUser as the
        // group's name.
        const group *mailGroup = getgrgid(mailGid);
        // Each arg() call fills the lowest numbers still left: the first fills %1 to %3 wherever
        // they occur, mailUid then takes %4, and _tlsPort ends up in %10, so the calls must follow
        // the order of the numbers. %u is no number and stays for Dovecot, which puts the user's
        // name there. first_valid_uid and first_valid_gid admit low system ids that Dovecot
        // refuses by default.
        const QString config =
            QStringLiteral(
                "base_dir = %1/run\nstate_dir = %1/state\nlog_path = /dev/stderr\n"
                "info_log_path = /dev/stderr\nprotocols = imap\nlisten = 127.0.0.1\n"
                "ssl = yes\nssl_cert = <%2\nssl_key = <%3\ndisable_plaintext_auth = yes\n"
                "auth_mechanisms = plain login\nauth_failure_delay = 0\n"
                "passdb {\n  driver = passwd-file\n  args = %1/passwd\n}\n"
                "userdb {\n  driver = static\n  args = uid=%4 gid=%5 home=%1/home/%u\n}\n"
                "mail_location = maildir:~/Maildir\n"
                "default_internal_user = %6\ndefault_internal_group = %7\n"
                "default_login_user = %8\nfirst_valid_uid = %4\nfirst_valid_gid = %5\n"
                "service imap-login {\n  chroot =\n"
                "  inet_listener imap {\n    port = %9\n  }\n"
                "  inet_listener imaps {\n    port = %10\n    ssl = yes\n  }\n}\n"
                "service anvil {\n  chroot =\n}\n"
                "service stats {\n  unix_listener stats-writer {\n    mode = 0666\n  }\n}\n")
                .arg(_dir.path(), tls.certPath(), tls.keyPath())
                .arg(mailUid)
                .arg(mailGid)
                .arg(internalUser,
                     mailGroup ? QString::fromLocal8Bit(mailGroup->gr_name) : internalUser,
                     loginUser)
                .arg(_plainPort)
                .arg(_tlsPort);
        QString submission;
        // Goes after the main config, as $protocols extends the value set there. Without a relay
        // port no ports are taken and both submission getters return 0.
        if (relayPort != 0) {
            _submissionPort = freePort();
            _submissionsPort = freePort();
            submission =
                QStringLiteral("protocols = $protocols submission\nhostname = localhost\n"
                               "submission_relay_host = 127.0.0.1\n"
                               "submission_relay_port = %1\nsubmission_relay_ssl = no\n"
                               "service submission-login {\n  chroot =\n"
                               "  inet_listener submission {\n    port = %2\n  }\n"
                               "  inet_listener submissions {\n    port = %3\n    ssl = yes\n"
                               "  }\n}\n")
                    .arg(relayPort)
                    .arg(_submissionPort)
                    .arg(_submissionsPort);
        }
        child_server::write(_dir.filePath(QStringLiteral("dovecot.conf")),
                            (config + submission).toUtf8());
        if (geteuid() == 0)
            QFile::setPermissions(tls.keyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // With -F Dovecot stays in the foreground, so _process is the server itself and not a
        // launcher that exits at once.
        child_server::start(_process, QStringLiteral("/usr/sbin/dovecot"),
                            {QStringLiteral("-F"), QStringLiteral("-c"),
                             _dir.filePath(QStringLiteral("dovecot.conf"))},
                            "starting up");
    }

    ~DovecotServer() { child_server::stop(_process); }

    quint16 tlsPort() const { return _tlsPort; }
    quint16 plainPort() const { return _plainPort; }
    quint16 submissionPort() const { return _submissionPort; }
    quint16 submissionsPort() const { return _submissionsPort; }
    // The file names in the maildir's cur folder; their ":2," suffix holds the flags.
    QStringList stored() const
    {
        // Sorted by name, so the fixtures come back in list order. When a client marks an unseen
        // message as read, Dovecot renames its file and the entry then ends in ":2,S".
        return QDir(_maildir + QStringLiteral("/cur")).entryList(QDir::Files, QDir::Name);
    }
    // Takes what has arrived since the last read, so the same text is not returned twice.
    QString log() { return QString::fromLocal8Bit(_process.readAll()); }

private:
    static void chownAll(const QString &path, uid_t uid, gid_t gid)
    {
        if (chown(QFile::encodeName(path).constData(), uid, gid) != 0)
            throw std::runtime_error("cannot hand the maildir to dovecot");
        // Hidden entries count too. Leaving out "." and ".." keeps the recursion from looping or
        // climbing out of the folder.
        for (const QFileInfo &entry :
             QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                chownAll(entry.filePath(), uid, gid);
            else if (chown(QFile::encodeName(entry.filePath()).constData(), uid, gid) != 0)
                throw std::runtime_error("cannot hand the maildir to dovecot");
        }
    }

    // First member, so destroyed last: the folder is removed only after _process, which works on
    // its files.
    QTemporaryDir _dir;
    quint16 _tlsPort;
    quint16 _plainPort;
    quint16 _submissionPort = 0;
    quint16 _submissionsPort = 0;
    QString _maildir;
    QProcess _process;
};

} // namespace test_support
