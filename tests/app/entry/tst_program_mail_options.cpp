// The embedded backend's mail server as the program reads it from backend.ini.
#include "api/mail_options.h"
#include "client/backend_config.h"
#include "entry/program.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each row becomes a real backend.ini in a temporary folder, with a password file and an
// environment variable where the row asks for them. The test loads it through BackendConfig, hands
// that to Program::mailOptions and checks the result, the message and that the password has left
// the environment.
class TestProgramMailOptions : public QObject
{
    Q_OBJECT

private slots:
    void readFromBackendSettings_data();
    void readFromBackendSettings();
};

void TestProgramMailOptions::readFromBackendSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("passwordFile"); // written as %DIR%/password when not empty
    QTest::addColumn<QByteArray>("environment");  // WEXO_SMTP_PASSWORD
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("errorHas");

    // A complete server except for its password; rows append a password file line or supply the
    // password through the environment.
    const QByteArray server = "smtp_url=smtps://mail.example.org:465\nsmtp_user=wexo\n"
                              "mail_from=wexo@example.org\n";
    // Having no mail server is a valid setup. The password in the environment is then not taken
    // over, so the expected password is empty.
    QTest::newRow("no mail server") << QByteArray("trusted_ca=\n") << QByteArray()
                                    << QByteArray("ignored") << true << QByteArray() << QString();
    // The file wins over the environment, and the line break at its end is not part of the
    // password.
    QTest::newRow("password from its file") << server + "smtp_password_file=%DIR%/password\n"
                                            << QByteArray("s3cret\n") << QByteArray("not this")
                                            << true << QByteArray("s3cret") << QString();
    QTest::newRow("password from the environment")
        << server << QByteArray() << QByteArray("env-secret") << true << QByteArray("env-secret")
        << QString();
    // A password file that is named but cannot be read is an error, not the same as having named
    // none.
    QTest::newRow("password file missing")
        << server + "smtp_password_file=%DIR%/missing\n"
        << QByteArray() << QByteArray() << false << QByteArray()
        << QStringLiteral("cannot read the mail server's password file");
    QTest::newRow("user without password")
        << server << QByteArray() << QByteArray() << false << QByteArray()
        << QStringLiteral("both a user and a password");
    QTest::newRow("plain text server refused")
        << QByteArray("smtp_url=http://mail.example.org\n") << QByteArray() << QByteArray() << false
        << QByteArray() << QStringLiteral("smtp://host");
    // Nothing follows the "@", so the address has no host. It still holds a password, which the
    // message must not repeat.
    QTest::newRow("password in an address without host")
        << QByteArray("smtp_url=\"smtp://ada:hunter2@\"\n") << QByteArray() << QByteArray() << false
        << QByteArray() << QStringLiteral("not a mail server address");
}

void TestProgramMailOptions::readFromBackendSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, passwordFile);
    QFETCH(QByteArray, environment);
    QFETCH(bool, usable);
    QFETCH(QByteArray, password);
    QFETCH(QString, errorHas);

    QTemporaryDir dir;
    // The folder's name is known only at run time, so the placeholder is filled in before the
    // settings are written. Rows without it stay unchanged.
    ini.replace("%DIR%", dir.path().toUtf8());
    if (!passwordFile.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("password")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed when this block ends, so its content is on disk before mailOptions
        // looks for it.
        file.write(passwordFile);
    }
    QFile settings(dir.filePath(QStringLiteral("backend.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(ini);
    // load opens the file by its name, so the buffered text has to be written out first.
    settings.close();
    // An empty column removes the variable, so a value from the shell that runs the tests cannot
    // decide a row.
    if (environment.isEmpty())
        qunsetenv("WEXO_SMTP_PASSWORD");
    else
        qputenv("WEXO_SMTP_PASSWORD", environment);

    const BackendConfig config = BackendConfig::load({}, settings.fileName());
    wexo::server::MailOptions mail;
    QString error;
    QCOMPARE(Program::mailOptions(config, &mail, &error), usable);
    // Rows that succeed have an empty errorHas, which every string contains, so this check only
    // bites where a message is expected.
    QVERIFY2(error.contains(errorHas), qPrintable(error));
    // Neither the password nor one written into the address is ever part of the message.
    QVERIFY(!error.contains(QStringLiteral("hunter2")));
    QVERIFY(!error.contains(QStringLiteral("secret")));
    // No program started from here inherits it.
    QVERIFY(!qEnvironmentVariableIsSet("WEXO_SMTP_PASSWORD"));
    // After a refusal the contents of mail are not checked.
    if (!usable)
        return;
    QCOMPARE(mail.password, password);
    // In these rows a server that is accepted always has a password and the row without a server
    // has none, so the password tells whether mail is on.
    QCOMPARE(mail.enabled(), !password.isEmpty());
    if (mail.enabled()) {
        QCOMPARE(mail.server, QUrl(QStringLiteral("smtps://mail.example.org:465")));
        QCOMPARE(mail.user, QStringLiteral("wexo"));
        QCOMPARE(mail.from, QStringLiteral("wexo@example.org"));
    }
}

WEXO_TEST_GUILESS_MAIN(TestProgramMailOptions)
#include "tst_program_mail_options.moc"
