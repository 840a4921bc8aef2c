/*
 * Checks how Project is read from JSON, written back and copied with changes. Missing or null
 * optional values are accepted on reading and come out of toJson as a default colour or as null,
 * while a value of the wrong type is refused with an error that names its key. The copy tests
 * check both the replaced field and the ones that must stay.
 */
#include "json_row.h"
#include "records/project.h"
#include "test_registry.h"

#include <QTest>

class TestProject : public QObject
{
    Q_OBJECT

private slots:
    // All five keys are given, so no default or null is filled in and the output must equal the
    // input.
    void roundTrip()
    {
        const QJsonObject json = jsonRow("{'id':'proj-1','name':'Home','color':'#FF0000',"
                                         "'icon':'house','description':'Chores'}");
        QCOMPARE(Project::fromJson(json).toJson(), json);
    }

    // Null and a missing key both give the default colour, but an empty text counts as given and
    // is kept.
    void colour_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("color");
        QTest::newRow("given") << QByteArray("{'id':'p','name':'n','color':'#112233'}")
                               << "#112233";
        QTest::newRow("null") << QByteArray("{'id':'p','name':'n','color':null}") << "#0284C7";
        QTest::newRow("missing") << QByteArray("{'id':'p','name':'n'}") << "#0284C7";
        QTest::newRow("empty kept") << QByteArray("{'id':'p','name':'n','color':''}") << "";
    }
    void colour()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, color);
        QCOMPARE(Project::fromJson(jsonRow(json)).color, color);
    }

    // The keys must be present with null: a QJsonObject that lacks a key is not equal to one that
    // holds null under it.
    void absentOptionalsAreWrittenAsNull()
    {
        const QJsonObject json = Project::fromJson(jsonRow("{'id':'p','name':'n'}")).toJson();
        QCOMPARE(json,
                 jsonRow("{'id':'p','name':'n','color':'#0284C7','icon':null,'description':null}"));
    }

    // Each row has a single fault, so the key named by the error is unambiguous. A missing id is
    // reported in the same way as a value of the wrong type.
    void wrongTypesThrow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("missing id") << QByteArray("{'name':'n'}") << "id";
        QTest::newRow("numeric name") << QByteArray("{'id':'p','name':3}") << "name";
        QTest::newRow("boolean colour")
            << QByteArray("{'id':'p','name':'n','color':true}") << "color";
        QTest::newRow("list icon") << QByteArray("{'id':'p','name':'n','icon':[]}") << "icon";
        QTest::newRow("numeric description")
            << QByteArray("{'id':'p','name':'n','description':1}") << "description";
    }
    void wrongTypesThrow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QCOMPARE(typeErrorKeyOf<Project>(json), key);
    }

    void copyWith()
    {
        const Project project(QStringLiteral("p"), QStringLiteral("Old"), QStringLiteral("#000000"),
                              QStringLiteral("icon"), QStringLiteral("Notes"));
        // Fields not named in the braces stay unset in the argument, and copyWith keeps the
        // project's own values for them.
        const Project renamed = project.copyWith({.name = QStringLiteral("New")});
        QCOMPARE(renamed.name, "New");
        QCOMPARE(renamed.color, "#000000");
        QCOMPARE(renamed.description, std::optional<QString>("Notes"));
        QCOMPARE(renamed.icon, std::optional<QString>("icon"));

        const Project described = project.copyWith({.description = QStringLiteral("Other")});
        QCOMPARE(described.description, std::optional<QString>("Other"));

        // The clearing flag wins over a description given in the same call.
        const Project cleared =
            project.copyWith({.description = QStringLiteral("Other"), .unsetDescription = true});
        // Clearing the description must leave the other optional, the icon, alone.
        QCOMPARE(cleared.description, std::nullopt);
        QCOMPARE(cleared.id, "p");
        QCOMPARE(cleared.icon, std::optional<QString>("icon"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
