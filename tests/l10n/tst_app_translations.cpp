/*
 * Tests how AppTranslations looks up keys, chooses a language, fills placeholders and strips error
 * texts, and then checks the catalogue file itself. Where a slot has a partner ending in _data,
 * that partner fills the rows and Qt Test runs the slot once per row, fetching columns by name and
 * type. The catalogue test parses the JSON directly and turns to the loaded table only at its end.
 * Expected texts are real catalogue entries, so rewording one there means changing it here too.
 */
#include "app_translations.h"
#include "test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <stdexcept>

namespace {

// Collects the names between braces, sorted but with repeats kept. Sorting lets "{a} {b}" match a
// translation that puts "{b}" first, while "{a} {a}" against "{a}" still counts as a difference.
QStringList placeholdersOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QStringList names;
    for (auto it = re.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    names.sort();
    return names;
}

// Gives an empty array when the file can't be opened, when its JSON is malformed and when its top
// level isn't an array. The caller has to reject an empty result before looping, or a broken file
// would pass unnoticed.
QJsonArray catalogueRows()
{
    QFile file(QStringLiteral(WEXO_CATALOGUE_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "catalogue.json:" << error.errorString() << "at" << error.offset;
    return doc.array();
}

} // namespace

class TestAppTranslations : public QObject
{
    Q_OBJECT

private slots:
    // English needs the code "en", in whatever letter case. The other codes in the table, be it
    // another language, an empty one or English with a region such as "en_GB", get the German
    // text.
    void languageSelection_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Cancel";
        QTest::newRow("EN") << "EN"
                            << "Cancel";
        QTest::newRow("En") << "En"
                            << "Cancel";
        QTest::newRow("de") << "de"
                            << "Abbrechen";
        QTest::newRow("fr") << "fr"
                            << "Abbrechen";
        QTest::newRow("empty") << ""
                               << "Abbrechen";
        QTest::newRow("en with region") << "en_GB"
                                        << "Abbrechen";
        QTest::newRow("en-US") << "en-US"
                               << "Abbrechen";
    }
    void languageSelection()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(AppTranslations::get(QStringLiteral("cancel"), code), expected);
    }

    // An unknown key is its own answer in both languages, through get and t, with or without
    // arguments.
    void unknownKeyComesBack()
    {
        const QString key = QStringLiteral("no_such_key_anywhere");
        QCOMPARE(AppTranslations::get(key, QStringLiteral("de")), key);
        QCOMPARE(AppTranslations::get(key, QStringLiteral("en")), key);
        QCOMPARE(AppTranslations::t(key, true), key);
        QCOMPARE(AppTranslations::t(key, false, {{QStringLiteral("count"), 3}}), key);
        QCOMPARE(AppTranslations::get(QString(), QStringLiteral("de")), QString());
    }

    void noKeyIsMissing()
    {
        QVERIFY2(AppTranslations::missingKeys().isEmpty(),
                 qPrintable(AppTranslations::missingKeys().join(QLatin1Char(' '))));
    }

    // Arguments are an ordered list of name and value pairs in which a name may occur twice. The
    // rows pin a single pass over the original text: inserted values aren't searched again, and a
    // placeholder without a matching entry stays as written.
    void substitution_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("german");
        QTest::addColumn<AppTranslations::Args>("args");
        QTest::addColumn<QString>("expected");

        QTest::newRow("german count")
            << "sync_queue_drained" << true << AppTranslations::Args{{"count", 3}}
            << "3 Änderungen synchronisiert";
        QTest::newRow("english count") << "sync_queue_drained" << false
                                       << AppTranslations::Args{{"count", 3}} << "3 changes synced";
        QTest::newRow("null prints null")
            << "sync_queue_drained" << false << AppTranslations::Args{{"count", QVariant()}}
            << "null changes synced";
        QTest::newRow("missing value stays visible")
            << "sync_queue_drained" << false << AppTranslations::Args{} << "{count} changes synced";
        QTest::newRow("unused entry changes nothing")
            << "sync_queue_drained" << false << AppTranslations::Args{{"other", "x"}}
            << "{count} changes synced";
        // The value put in for {detail} brings a new {count} with it, which must survive although
        // a later entry holds count 2. Replacing entry by entry would give "(2 left)" instead.
        QTest::newRow("value never filled by a later entry")
            << "app_state_connection_failed" << false
            << AppTranslations::Args{{"detail", "{count} left"}, {"count", 2}}
            << "Connection failed ({count} left).";
        QTest::newRow("first entry of a name wins")
            << "sync_queue_drained" << false << AppTranslations::Args{{"count", 1}, {"count", 2}}
            << "1 changes synced";
        // Each value naming the next placeholder twice once doubled the text at every level.
        QTest::newRow("values naming placeholders do not multiply")
            << "{a}" << false
            << AppTranslations::Args{{"a", "{b}{b}"}, {"b", "{c}{c}"}, {"c", "{d}{d}"}} << "{b}{b}";
        // The same two entries the other way round must give the same text, so argument order has
        // no influence here.
        QTest::newRow("order matters: later value not refilled")
            << "app_state_connection_failed" << false
            << AppTranslations::Args{{"count", 2}, {"detail", "{count} left"}}
            << "Connection failed ({count} left).";
        QTest::newRow("percent blank in german")
            << "goal_percent" << true << AppTranslations::Args{{"count", 40}} << "40 %";
        QTest::newRow("percent no blank in english")
            << "goal_percent" << false << AppTranslations::Args{{"count", 40}} << "40%";
        QTest::newRow("wrong placeholder name stays")
            << "app_state_microsoft_365_sync_failed" << false
            << AppTranslations::Args{{"detail", "x"}} << "Microsoft 365 sync failed: {sync_error}";
    }
    void substitution()
    {
        QFETCH(QString, key);
        QFETCH(bool, german);
        QFETCH(AppTranslations::Args, args);
        QFETCH(QString, expected);
        QCOMPARE(AppTranslations::t(key, german, args), expected);
    }

    void everyOccurrenceReplaced()
    {
        // No catalogue text repeats a placeholder, so check the rule on an unknown key's echo.
        const QString key = QStringLiteral("{a}-{a}");
        QCOMPARE(AppTranslations::t(key, true, {{QStringLiteral("a"), 1}}), QStringLiteral("1-1"));
    }

    // The unit is translated first and then passed as a value into the sentence. Both calls need
    // the same language, or the result would mix the two, as in "Alle 3 weeks".
    void recurrenceComposition()
    {
        for (bool german : {true, false}) {
            const QString unit =
                AppTranslations::t(QStringLiteral("recurrence_utils_weeks"), german);
            const QString text = AppTranslations::t(
                QStringLiteral("recurrence_utils_every"), german,
                {{QStringLiteral("interval"), 3}, {QStringLiteral("unit"), unit}});
            QCOMPARE(text,
                     german ? QStringLiteral("Alle 3 Wochen") : QStringLiteral("Every 3 weeks"));
        }
    }

    // One leading "Exception: " is dropped and nothing more: a second one stays, as does one
    // further inside the text.
    void errorKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefixed") << "Exception: app_state_error_save_comment"
                                  << "app_state_error_save_comment";
        QTest::newRow("twice, once removed") << "Exception: Exception: x"
                                             << "Exception: x";
        QTest::newRow("plain") << "app_state_error_save_comment"
                               << "app_state_error_save_comment";
        QTest::newRow("prefix not at start") << "Error Exception: x"
                                             << "Error Exception: x";
        QTest::newRow("empty") << ""
                               << "";
    }
    // The overload for strings and the one for exceptions must agree; the latter gets the row's
    // text as the exception's message.
    void errorKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(AppTranslations::errorKey(text), expected);
        QCOMPARE(AppTranslations::errorKey(std::runtime_error(text.toStdString())), expected);
    }

    // Looks up a key before reading the counter, so the table exists even when this test runs on
    // its own. The second lookup, in the other language, must leave the count at 1.
    void tableBuiltOnce()
    {
        AppTranslations::get(QStringLiteral("save"), QStringLiteral("de"));
        QCOMPARE(AppTranslations::buildCount(), 1);
        QCOMPARE(AppTranslations::get(QStringLiteral("save"), QStringLiteral("en")),
                 QStringLiteral("Save"));
        QCOMPARE(AppTranslations::buildCount(), 1);
    }

    // The data file itself: well-formed, no duplicate keys, every expected key present with a
    // German and an English text, and the two texts of a key agree on their placeholders.
    void catalogueData()
    {
        const QJsonArray rows = catalogueRows();
        QVERIFY(!rows.isEmpty());

        static const QRegularExpression keyShape(QStringLiteral("^[a-z0-9_]+$"));
        QSet<QString> seen;
        for (const auto &row : rows) {
            // A row holds key, German text and English text, in that order. toArray() turns a row
            // of another type into an empty array, so the size check catches that as well.
            const QJsonArray entry = row.toArray();
            QCOMPARE(entry.size(), 3);
            const QString key = entry.at(0).toString();
            QVERIFY2(keyShape.match(key).hasMatch(), qPrintable(key));
            QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("duplicate key ") + key));
            seen.insert(key);

            QVERIFY2(entry.at(1).isString() && entry.at(2).isString(),
                     qPrintable(key + QStringLiteral(": German or English text missing")));
            const QString de = entry.at(1).toString();
            const QString en = entry.at(2).toString();
            QVERIFY2(!de.isEmpty() && !en.isEmpty(), qPrintable(key));
            // Outer blanks are rejected, as in "Save ", except in a text that starts with a line
            // break, which passes whatever its end looks like.
            QVERIFY2(de == de.trimmed() || de.startsWith(QLatin1Char('\n')), qPrintable(key));
            QVERIFY2(en == en.trimmed() || en.startsWith(QLatin1Char('\n')), qPrintable(key));
            QVERIFY2(placeholdersOf(de) == placeholdersOf(en),
                     qPrintable(key + QStringLiteral(": placeholders differ")));
        }

        // Text mode turns CRLF into a plain line feed, so no carriage return sticks to a key, and
        // SkipEmptyParts drops the empty piece after the last line.
        QFile keysFile(QStringLiteral(WEXO_CATALOGUE_KEYS));
        QVERIFY(keysFile.open(QIODevice::ReadOnly | QIODevice::Text));
        const auto expected =
            QString::fromUtf8(keysFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With a truncated list the loop below would pass while checking little, hence the lower
        // bound.
        QVERIFY(expected.size() > 1000);
        for (const auto &key : expected)
            QVERIFY2(seen.contains(key), qPrintable(QStringLiteral("missing key ") + key));
        // Keys are known to be unique by now, so differing counts mean that the loaded table
        // dropped or added entries.
        QCOMPARE(AppTranslations::keys().size(), rows.size());
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppTranslations)
#include "tst_app_translations.moc"
