/*
 * Checks how the backend's settings are put together and judged. load() merges an environment and
 * a file key by key, with the environment ahead, and problem() stays empty when the result is
 * usable. current() works on the process environment and falls back to an embedded backend set at
 * run time. The embedded test changes process-wide state (variables, the standard-path test mode,
 * the embedded address) and leaves it set, while the other tests pass their own environment to
 * load().
 */
#include "client/backend_config.h"
#include "test_registry.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestBackendConfig : public QObject
{
    Q_OBJECT

private slots:
    void addressRules_data();
    void addressRules();
    void environmentWinsOverFile();
    void embeddedBackendFillsAMissingAddress();
    void functionsAddress_data();
    void functionsAddress();
};

// projectRef is compared only in usable rows, so refused rows leave it empty.
void TestBackendConfig::addressRules_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("projectRef");

    QTest::newRow("hosted https") << "https://abcdefgh.supabase.co"
                                  << "k" << true << "abcdefgh";
    QTest::newRow("trailing slash dropped") << "https://ref.example.org/"
                                            << "k" << true << "ref";
    // The reference is the host up to its first dot, hence 127 here and ref for ref.example.org; a
    // host without dots, such as localhost or ::1, is taken whole.
    QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:54321"
                                       << "k" << true << "127";
    QTest::newRow("http on localhost") << "http://localhost:8000"
                                       << "k" << true << "localhost";
    QTest::newRow("http on ::1") << "http://[::1]:8000"
                                 << "k" << true << "::1";
    // Plain http passes only for the machine itself, by loopback address or as localhost. A
    // private LAN address is refused like a public one.
    QTest::newRow("http elsewhere refused") << "http://backend.example.org"
                                            << "k" << false << "";
    QTest::newRow("http on a LAN address refused") << "http://192.168.1.5:80"
                                                   << "k" << false << "";
    QTest::newRow("other scheme refused") << "ftp://example.org"
                                          << "k" << false << "";
    QTest::newRow("no host refused") << "https://"
                                     << "k" << false << "";
    QTest::newRow("missing key refused") << "https://ref.example.org"
                                         << "" << false << "";
    QTest::newRow("no address") << ""
                                << "k" << false << "";
}

void TestBackendConfig::addressRules()
{
    QFETCH(QString, url);
    QFETCH(QString, key);
    QFETCH(bool, usable);
    QFETCH(QString, projectRef);

    QProcessEnvironment env;
    // An empty column becomes a variable that is set but empty, so those rows show that an empty
    // value is refused as well.
    env.insert("WEXO_BACKEND_URL", url);
    env.insert("WEXO_ANON_KEY", key);
    const BackendConfig config = BackendConfig::load(env, {});
    QCOMPARE(config.problem().isEmpty(), usable);
    if (usable) {
        QCOMPARE(config.projectRef(), projectRef);
        QVERIFY(!config.backendUrl.path().endsWith('/'));
    }
    // Neither source names a region, so the default has to appear, in refused rows too.
    QCOMPARE(config.region, QStringLiteral("eu-central-1"));
}

void TestBackendConfig::environmentWinsOverFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("backend.ini");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("backend_url=https://fromfile.example.org\nanon_key=filekey\nregion=us-east-1\n"
              "admin_email=admin@example.org\nlegacy_credential_salt=salt-from-file\n"
              "trusted_ca=/etc/wexo/file-ca.pem\n");
    // QFile buffers its writes; without the close, load() could read an empty or partial file.
    out.close();

    QProcessEnvironment env;
    env.insert("WEXO_ANON_KEY", "envkey");
    env.insert("WEXO_ADMIN_EMAIL", "boss@example.org");
    // Key and admin address are in both sources and come from the environment; the rest is only in
    // the file and must still get through.
    const BackendConfig config = BackendConfig::load(env, file);
    QCOMPARE(config.backendUrl, QUrl("https://fromfile.example.org"));
    QCOMPARE(config.anonKey, QStringLiteral("envkey"));
    QCOMPARE(config.region, QStringLiteral("us-east-1"));
    QCOMPARE(config.adminEmail, QStringLiteral("boss@example.org"));
    QCOMPARE(config.legacyCredentialSalt, QStringLiteral("salt-from-file"));
    QCOMPARE(config.trustedCaFile, QStringLiteral("/etc/wexo/file-ca.pem"));
    // The same file is loaded again with one more variable, so the changed result is due to that
    // variable.
    env.insert("WEXO_TRUSTED_CA", "/home/me/company-ca.pem");
    QCOMPARE(BackendConfig::load(env, file).trustedCaFile,
             QStringLiteral("/home/me/company-ca.pem"));
}

void TestBackendConfig::embeddedBackendFillsAMissingAddress()
{
    // Values inherited from the surrounding shell would count as configured and hide the missing
    // address.
    qunsetenv("WEXO_BACKEND_URL");
    qunsetenv("WEXO_ANON_KEY");
    QStandardPaths::setTestModeEnabled(true); // no configuration file of this user
    QVERIFY(!BackendConfig::current().hasAddress());
    BackendConfig::setEmbeddedBackend(QUrl("http://127.0.0.1:4711"), "embedded-key");
    BackendConfig config = BackendConfig::current();
    QCOMPARE(config.backendUrl, QUrl("http://127.0.0.1:4711"));
    QCOMPARE(config.anonKey, QStringLiteral("embedded-key"));
    QVERIFY(config.problem().isEmpty());

    qputenv("WEXO_BACKEND_URL", "https://configured.example.org");
    qputenv("WEXO_ANON_KEY", "configured-key");
    // Asked again, current() reads the variables anew; the embedded backend is still set but gives
    // way to a configured address.
    config = BackendConfig::current();
    QCOMPARE(config.backendUrl, QUrl("https://configured.example.org"));
    QCOMPARE(config.anonKey, QStringLiteral("configured-key"));
}

void TestBackendConfig::functionsAddress_data()
{
    QTest::addColumn<QString>("fromEnv");
    QTest::addColumn<QString>("fromFile");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("usable");

    const QString backend = QStringLiteral("https://ref.example.org");
    // Without an address of its own, functionsBase() returns the backend's.
    QTest::newRow("none: the backend's") << ""
                                         << "" << backend << true;
    QTest::newRow("from the file") << ""
                                   << "https://functions.example.org/"
                                   << "https://functions.example.org" << true;
    QTest::newRow("environment wins") << "http://127.0.0.1:9000"
                                      << "https://functions.example.org"
                                      << "http://127.0.0.1:9000" << true;
    // The refused address is still returned as the base; only problem() tells that it must not be
    // used, although the backend's own address is acceptable.
    QTest::newRow("http elsewhere refused") << "http://functions.example.org"
                                            << ""
                                            << "http://functions.example.org" << false;
    QTest::newRow("other scheme refused") << "ftp://functions.example.org"
                                          << ""
                                          << "ftp://functions.example.org" << false;
}

void TestBackendConfig::functionsAddress()
{
    QFETCH(QString, fromEnv);
    QFETCH(QString, fromFile);
    QFETCH(QString, base);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    const QString file = dir.filePath("backend.ini");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // An empty fromFile still writes the line functions_url= with no value, which has to count as
    // not given.
    out.write("backend_url=https://ref.example.org\nanon_key=k\nfunctions_url=" +
              fromFile.toUtf8() + "\n");
    out.close();
    QProcessEnvironment env;
    // Unlike in addressRules(), an empty column leaves the variable out altogether.
    if (!fromEnv.isEmpty())
        env.insert("WEXO_FUNCTIONS_URL", fromEnv);
    const BackendConfig config = BackendConfig::load(env, file);
    QCOMPARE(config.backendUrl, QUrl("https://ref.example.org"));
    QCOMPARE(config.functionsBase(), QUrl(base));
    QCOMPARE(config.problem().isEmpty(), usable);
}

WEXO_TEST_GUILESS_MAIN(TestBackendConfig)
#include "tst_backend_config.moc"
