/*
 * Checks a typed key-value store kept in a file: values must come back with their type and
 * content, both from memory and after the file is opened again. Most tests open a store on a fresh
 * path, so nothing carries over between them. The round trip is driven by a table whose rows hold
 * a write function and a read function, run against one store and then against a second one on the
 * same file. The last test deals with the store shared by the whole process, which can be set
 * once, so it relies on nothing having set it before.
 */
#include "preferences/preferences.h"
#include "preferences/shared_prefs.h"
#include "test_registry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class TestPreferences : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    int _counter = 0;
    // Each call names a new folder, "p1/prefs.ini", then "p2/prefs.ini". The folder does not exist
    // yet, so the store has to create it.
    QString freshPath() { return _dir.filePath(QStringLiteral("p%1/prefs.ini").arg(++_counter)); }

private slots:
    void valuesKeepTheirTypeAcrossReopening_data();
    void valuesKeepTheirTypeAcrossReopening();
    void readingAnotherTypeReadsAsUnset();
    void removeAndKeys();
    void fileIsOwnerOnly();
    void sharedStoreIsSetOnce();
};

using Check = std::function<void(Preferences &)>;
// Lets the functions travel through the test table, since addColumn and QFETCH need a registered
// metatype.
Q_DECLARE_METATYPE(Check)

void TestPreferences::valuesKeepTheirTypeAcrossReopening_data()
{
    QTest::addColumn<Check>("write");
    QTest::addColumn<Check>("read");

    // Both functions capture the value by copy, because they run long after this function has
    // returned. A failed QCOMPARE leaves only the lambda: the row counts as failed, but the test
    // goes on after the call.
    const auto text = [](const QString &value) {
        return std::pair<Check, Check>{
            [value](Preferences &p) { p.setString("k", value); },
            [value](Preferences &p) { QCOMPARE(p.getString("k"), std::optional<QString>(value)); }};
    };
    const auto addText = [&](const char *name, const QString &value) {
        const auto [w, r] = text(value);
        QTest::newRow(name) << w << r;
    };
    // Commas, semicolons and a leading @ have a meaning of their own in Qt's INI format, where "x,
    // y" could come back as a list and "@Variant(1)" as an encoded value. Here they are plain
    // text.
    addText("text with separators", "a,b;c=d");
    addText("text like a list", "x, y");
    addText("text starting with @", "@Variant(1)");
    addText("text with line break and umlaut", QStringLiteral("Zeile\nübermorgen"));
    addText("empty text", "");
    addText("text that looks tagged", "i:5");
    QTest::newRow("flag") << Check([](Preferences &p) { p.setBool("k", true); })
                          << Check([](Preferences &p) { QCOMPARE(p.getBool("k"), true); });
    QTest::newRow("int") << Check([](Preferences &p) { p.setInt("k", -42); })
                         << Check([](Preferences &p) { QCOMPARE(p.getInt("k"), -42); });
    // 0xFF112233 is 4279312947, above the largest int of 2147483647, so it needs the 64-bit calls.
    QTest::newRow("int64 ARGB colour")
        << Check([](Preferences &p) { p.setInt64("k", 0xFF112233LL); })
        << Check([](Preferences &p) { QCOMPARE(p.getInt64("k"), 0xFF112233LL); });
    // The sum is 0.30000000000000004, which takes 17 significant digits to come back unchanged.
    QTest::newRow("double") << Check([](Preferences &p) { p.setDouble("k", 0.1 + 0.2); })
                            << Check([](Preferences &p) { QCOMPARE(p.getDouble("k"), 0.1 + 0.2); });
    QTest::newRow("int read as double")
        << Check([](Preferences &p) { p.setInt("k", 7); })
        << Check([](Preferences &p) { QCOMPARE(p.getDouble("k"), 7.0); });
    // The items hold a comma, nothing at all, and quotes, so simple joining and splitting would
    // lose their borders.
    QTest::newRow("text list") << Check([](Preferences &p) {
        p.setStringList("k", {"a,b", "", "{\"x\":1}"});
    }) << Check([](Preferences &p) {
        QCOMPARE(p.getStringList("k"), QStringList({"a,b", "", "{\"x\":1}"}));
    });
    // A stored empty list must stay distinct from an absent key, which reads as nullopt.
    QTest::newRow("empty text list")
        << Check([](Preferences &p) { p.setStringList("k", {}); })
        << Check([](Preferences &p) { QCOMPARE(p.getStringList("k"), QStringList()); });
}

void TestPreferences::valuesKeepTheirTypeAcrossReopening()
{
    QFETCH(Check, write);
    QFETCH(Check, read);
    const QString path = freshPath();
    {
        // The block destroys the first store before the second one opens the path, so the last
        // read can only be answered from the file.
        Preferences prefs(path);
        write(prefs);
        read(prefs); // from memory
    }
    Preferences reopened(path);
    read(reopened);
}

void TestPreferences::readingAnotherTypeReadsAsUnset()
{
    Preferences prefs(freshPath());
    prefs.setString("text", "true");
    // 1 << 40 is 1099511627776, which no int can hold. Its low 32 bits are all zero, so cutting it
    // down would read as 0; getInt() must answer unset instead.
    prefs.setInt("big", qint64(1) << 40);
    prefs.setBool("flag", false);

    QCOMPARE(prefs.getBool("absent"), std::nullopt);
    // A damaged entry reads as unset, and stays stored as it is.
    QCOMPARE(prefs.getBool("text"), std::nullopt);
    QCOMPARE(prefs.getString("big"), std::nullopt);
    QCOMPARE(prefs.getInt("big"), std::nullopt);
    QCOMPARE(prefs.getStringList("text"), std::nullopt);
    // A flag does not widen to a number, whereas an int may be read as a double, as the table
    // above shows.
    QCOMPARE(prefs.getDouble("flag"), std::nullopt);
    QVERIFY(prefs.containsKey("text"));
    QCOMPARE(prefs.getInt64("big"), qint64(1) << 40);
}

void TestPreferences::removeAndKeys()
{
    Preferences prefs(freshPath());
    // The keys contain hyphens and dots, and keys() must return them exactly as they were written.
    prefs.setString("sb-127-auth-token", "{}");
    prefs.setString("supabase.auth.token-code-verifier", "v");
    prefs.setBool("comments_newest_first", true);
    QCOMPARE(prefs.keys().size(), 3);
    QVERIFY(prefs.keys().contains("supabase.auth.token-code-verifier"));

    prefs.remove("sb-127-auth-token");
    QVERIFY(!prefs.containsKey("sb-127-auth-token"));
    QCOMPARE(prefs.getString("sb-127-auth-token"), std::nullopt);
    QCOMPARE(prefs.keys().size(), 2);
}

void TestPreferences::fileIsOwnerOnly()
{
    const QString path = freshPath();
    // Looks at the read and write bits of group and others. Being a lambda over the path, it asks
    // for the permissions afresh on each call.
    const auto othersMayTouch = [&] {
        const QFile::Permissions p = QFileInfo(path).permissions();
        return p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    };
    Preferences prefs(path);
    // The file is there as soon as the store is constructed, before a value is set, so its
    // permissions can be checked from the start.
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!othersMayTouch());
    prefs.setString("sb-x-auth-token", "secret");
    // Writing can replace the file with a new one that has default permissions, so the same check
    // is made again afterwards.
    prefs.sync(); // the file is rewritten
    QVERIFY(!othersMayTouch());
    QVERIFY(QFileInfo(path).permissions() & QFile::ReadOwner);
}

void TestPreferences::sharedStoreIsSetOnce()
{
    // Before anything is set, the pointer form answers null and the reference form throws. After
    // that a second setSharedPrefs() must throw as well and not swap the store.
    QCOMPARE(app_main::sharedPrefsOrNull(), nullptr);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, app_main::sharedPrefs());
    app_main::setSharedPrefs(std::make_unique<Preferences>(freshPath()));
    app_main::sharedPrefs().setString("k", "v");
    QCOMPARE(app_main::sharedPrefsOrNull()->getString("k"), QStringLiteral("v"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             app_main::setSharedPrefs(std::make_unique<Preferences>(freshPath())));
}

WEXO_TEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
