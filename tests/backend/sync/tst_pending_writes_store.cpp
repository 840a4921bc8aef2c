/*
 * Checks how a list of pending writes becomes one JSON text in the preferences and is read back.
 * The tests work from both ends: some put raw text under the storage key and load it, others save
 * a list and then look at the text or load it again. A text that is not a JSON array loads as an
 * empty list, while a bad element inside an array costs only itself. All tests share one
 * preferences file and one store, and the key is removed before each run.
 */
#include "preferences/preferences.h"
#include "sync/pending_writes_store.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

class TestPendingWritesStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    // Declared between the directory and the store. Members are destroyed in reverse order, so the
    // store goes first, then the preferences, then the directory with the file.
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<PendingWritesStore> _store;
    Preferences &prefs() { return *_prefs; }
    static const QString key() { return QString::fromLatin1(PendingWritesStore::storageKey); }
    PendingWritesStore &store() { return *_store; }

private slots:
    void initTestCase();
    // Qt Test calls this before every test function and every data row, so no row sees the text of
    // the one before.
    void init() { prefs().remove(key()); }
    void unreadableOrEmptyQueueLoadsEmpty_data();
    void unreadableOrEmptyQueueLoadsEmpty();
    void malformedElementIsSkippedAlone();
    void saveThenLoadKeepsOrderKindsAndNestedPayloads();
    void emptyListIsStoredAsEmptyArray();
};

void TestPendingWritesStore::initTestCase()
{
    // False if the temporary directory could not be created, in which case the file path below
    // would be of no use.
    QVERIFY(_dir.isValid());
    _prefs = std::make_unique<Preferences>(_dir.filePath("prefs.ini"));
    _store = std::make_unique<PendingWritesStore>(*_prefs);
}

void TestPendingWritesStore::unreadableOrEmptyQueueLoadsEmpty_data()
{
    QTest::addColumn<QVariant>("stored"); // a text, or invalid for nothing stored
    QTest::newRow("nothing stored") << QVariant();
    // A valid variant holding an empty string, so the key is written, unlike in the row above.
    QTest::newRow("empty text") << QVariant(QString());
    QTest::newRow("empty array") << QVariant(QStringLiteral("[]"));
    // Cut off in the middle of an element, as a partly written text would be.
    QTest::newRow("not JSON") << QVariant(QStringLiteral("[{\"id\":"));
    // The object would be a plausible element, but outside an array it is not taken as a queue of
    // one.
    QTest::newRow("an object, not an array")
        << QVariant(QStringLiteral(R"({"id":"w1","kind":"deleteNode","payload":{}})"));
}

void TestPendingWritesStore::unreadableOrEmptyQueueLoadsEmpty()
{
    QFETCH(QVariant, stored);
    if (stored.isValid())
        prefs().setString(key(), stored.toString());
    QVERIFY(store().loadAll().isEmpty());
    // Loading never rewrites what is stored.
    QCOMPARE(prefs().containsKey(key()), stored.isValid());
}

void TestPendingWritesStore::malformedElementIsSkippedAlone()
{
    // Elements 0 and 5 are good. 1 is a string, 2 has a string as payload, 3 has a number as id,
    // and 4 lacks user_id.
    prefs().setString(key(), QStringLiteral(R"([
        {"id":"w1","kind":"upsertNode","payload":{"id":"n1"},"user_id":"u1"},
        "not an object",
        {"id":"w2","kind":"deleteNode","payload":"n2","user_id":"u1"},
        {"id":7,"kind":"deleteNode","payload":{"id":"n3"},"user_id":"u1"},
        {"id":"w4","kind":"deleteNode","payload":{"id":"n4"}},
        {"id":"w5","kind":"insertEdge","payload":{"from_node":"a"},"user_id":"u1"}
    ])"));
    // The numbers are positions in the array counted from zero. Each expected message must be
    // announced before the load, and one that is not logged fails the test.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Skipping stored pending write 1: "));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Skipping stored pending write 2: "));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Skipping stored pending write 3: "));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Skipping stored pending write 4: "));

    const QList<PersistedWrite> writes = store().loadAll();
    // Six elements less four skipped ones. The good ones stand at both ends, so loading has to go
    // on past the bad ones.
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].id(), "w1");
    QCOMPARE(writes[0].userId(), "u1");
    // The store does not judge kinds: one the queue cannot replay loads like any other.
    QCOMPARE(writes[1].kind(), "insertEdge");
}

void TestPendingWritesStore::saveThenLoadKeepsOrderKindsAndNestedPayloads()
{
    // Covers what a round trip could lose: a non-ASCII letter, arrays and objects inside each
    // other, mixed element types, and a null, which must stay a key with a null value.
    const QJsonObject node{{"id", "n1"},
                           {"title", QStringLiteral("Prüfen")},
                           {"facets", QJsonArray{"task", "goal"}},
                           {"meta", QJsonObject{{"depth", 2}, {"tags", QJsonArray{1, "x"}}}},
                           {"due_date", QJsonValue::Null}};
    const QList<PersistedWrite> saved{
        PersistedWrite("w1", "upsertNode", node, "u1"),
        PersistedWrite("w2", "deleteNodes", QJsonObject{{"ids", QJsonArray{"a", "b"}}}, "u2"),
        PersistedWrite("w3", "deleteNodeComment", QJsonObject{{"id", "c1"}}, "u1")};
    store().saveAll(saved);

    const QList<PersistedWrite> loaded = store().loadAll();
    // Checked before the loop, which indexes both lists by the size of the saved one.
    QCOMPARE(loaded.size(), saved.size());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        QCOMPARE(loaded[i].id(), saved[i].id());
        QCOMPARE(loaded[i].kind(), saved[i].kind());
        QCOMPARE(loaded[i].payload(), saved[i].payload());
        QCOMPARE(loaded[i].userId(), saved[i].userId());
    }
    // The stored text is one JSON array of {"id","kind","payload","user_id"} objects.
    const QJsonArray stored = QJsonDocument::fromJson(prefs().getString(key())->toUtf8()).array();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    QCOMPARE(stored.at(2).toObject(), (QJsonObject{{"id", "w3"},
                                                   {"kind", "deleteNodeComment"},
                                                   {"payload", QJsonObject{{"id", "c1"}}},
                                                   {"user_id", "u1"}}));
}

void TestPendingWritesStore::emptyListIsStoredAsEmptyArray()
{
    // Saved first so that there is something to replace: saveAll() writes the whole list anew and
    // doesn't add to the old one.
    store().saveAll({PersistedWrite("w1", "deleteNode", QJsonObject{{"id", "n1"}}, "u1")});
    store().saveAll({});
    // The key stays, with an empty array as its text, and is not removed.
    QCOMPARE(prefs().getString(key()), std::optional<QString>(QStringLiteral("[]")));
}

WEXO_TEST_GUILESS_MAIN(TestPendingWritesStore)
#include "tst_pending_writes_store.moc"
