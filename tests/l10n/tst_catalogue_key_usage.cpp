// Scans the project's sources for translation keys looked up by literal and fails on a key the
// catalogue lacks, so that no screen can show a raw key by mistake.
//
// A lookup by literal is one of the calls below whose key argument is a single string literal
// directly followed by "," or ")". A key composed at run time (a literal prefix followed by
// "+", ".arg(" and so on) is not a literal lookup and is skipped, as is a literal that is not
// shaped like a key (lower snake case). To recognise a new call form, add a row to kCallForms.
//
// | call                                   | literal forms accepted                              |
// |----------------------------------------|-----------------------------------------------------|
// | AppTranslations::get(…)                | QStringLiteral("k"), QLatin1String[View]("k"),     |
// | t(…), also X::t, x.t, x->t             |   u"k", u"k"_s, "k", "k"_s, "k"_L1                  |
// | tr(…), also AppState::tr, x.tr, x->tr  | the same except a bare "k" (that is QObject::tr's)  |
//
// Files: every *.cpp and *.h under the source directory (WEXO_SOURCE_DIR, which CTest sets),
// except tests/, hidden folders and build folders (any folder holding a CMakeCache.txt).

#include "app_translations.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kKey = QStringLiteral(R"(([a-z][a-z0-9_]*))");
const QString kWrapped =
    QStringLiteral(
        R"(QStringLiteral\(\s*"%1"\s*\)|QLatin1String(?:View)?\(\s*"%1"\s*\)|u"%1"(?:_s|_qs)?|"%1"(?:_s|_qs|_L1))")
        .arg(kKey);
const QString kBare = QStringLiteral(R"("%1")").arg(kKey);

struct CallForm
{
    const char *name;
    QString callee;
    QString literal;
};

const CallForm kCallForms[] = {
    {"AppTranslations::get", QStringLiteral(R"(\bAppTranslations::get)"),
     kWrapped + QLatin1Char('|') + kBare},
    {"t", QStringLiteral(R"((?<!\w)t)"), kWrapped + QLatin1Char('|') + kBare},
    {"tr", QStringLiteral(R"((?<!\w)tr)"), kWrapped},
};

const QList<QRegularExpression> &patterns()
{
    static const QList<QRegularExpression> list = [] {
        QList<QRegularExpression> res;
        for (const auto &form : kCallForms) {
            // A branch-reset group gives every literal form the same capture number.
            QRegularExpression re(form.callee + QStringLiteral(R"(\s*\(\s*(?|)") + form.literal +
                                  QStringLiteral(R"()\s*[,)])"));
            Q_ASSERT_X(re.isValid(), form.name, qPrintable(re.errorString()));
            res.append(re);
        }
        return res;
    }();
    return list;
}

struct Use
{
    QString key;
    int line;
};

QList<Use> literalKeys(const QString &source)
{
    QList<Use> uses;
    for (const auto &re : patterns()) {
        for (auto it = re.globalMatch(source); it.hasNext();) {
            const auto m = it.next();
            uses.append({m.captured(1), int(source.left(m.capturedStart(1)).count('\n')) + 1});
        }
    }
    return uses;
}

QStringList keysOf(const QString &source)
{
    QStringList keys;
    for (const auto &use : literalKeys(source))
        keys.append(use.key);
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

void collectSources(const QDir &dir, bool top, QStringList &files)
{
    if (dir.exists(QStringLiteral("CMakeCache.txt")))
        return;
    const auto entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const auto &info : entries) {
        if (info.isDir()) {
            if (info.fileName().startsWith(QLatin1Char('.')) ||
                (top && info.fileName() == QLatin1String("tests")))
                continue;
            collectSources(QDir(info.filePath()), false, files);
        } else if (info.suffix() == QLatin1String("cpp") || info.suffix() == QLatin1String("h")) {
            files.append(info.filePath());
        }
    }
}

} // namespace

class TestCatalogueKeyUsage : public QObject
{
    Q_OBJECT

private slots:
    void recognisedForms_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("AppTranslations::t")
            << R"(AppTranslations::t(QStringLiteral("save"), de))" << QStringList{"save"};
        QTest::newRow("AppTranslations::get")
            << R"(AppTranslations::get(QStringLiteral("cancel"), code))" << QStringList{"cancel"};
        QTest::newRow("get with bare literal")
            << R"(AppTranslations::get("done", code))" << QStringList{"done"};
        QTest::newRow("state tr") << R"(state->tr(QStringLiteral("today")))"
                                  << QStringList{"today"};
        QTest::newRow("qualified tr")
            << R"(AppState::tr(u"board"_s, fallback))" << QStringList{"board"};
        QTest::newRow("generic t with _s")
            << R"(t(u"yesterday"_s, {{"count", n}}))" << QStringList{"yesterday"};
        QTest::newRow("member t, Latin-1")
            << R"(_l10n.t(QLatin1String("tomorrow")))" << QStringList{"tomorrow"};
        QTest::newRow("call spread over lines")
            << "AppTranslations::t(\n    QStringLiteral(\"hint_dismiss\"),\n    german)"
            << QStringList{"hint_dismiss"};
        QTest::newRow("composed with +")
            << R"(AppTranslations::t(QStringLiteral("date_month_long_") + QString::number(m), de))"
            << QStringList{};
        QTest::newRow("composed with arg")
            << R"(t(QStringLiteral("list_view_sort_%1").arg(field), de))" << QStringList{};
        QTest::newRow("composed, u literal") << R"(t(u"facet_"_s + word, de))" << QStringList{};
        QTest::newRow("QObject::tr of a sentence") << R"(tr("Open file"))" << QStringList{};
        QTest::newRow("bare literal in tr is QObject's") << R"(tr("cancel"))" << QStringList{};
        QTest::newRow("other function names")
            << R"(list(QStringLiteral("x")); at(u"y"_s))" << QStringList{};
        QTest::newRow("two on one line") << R"(t(u"save"_s, de) + t(QStringLiteral("cancel"), de))"
                                         << QStringList{"cancel", "save"};
    }
    void recognisedForms()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, keys);
        QCOMPARE(keysOf(source), keys);
    }

    void unknownKeyIsReported()
    {
        const auto uses = literalKeys(QStringLiteral("int a;\nt(u\"no_such_key_here\"_s, de);"));
        QCOMPARE(uses.size(), 1);
        QCOMPARE(uses.first().line, 2);
        QVERIFY(!AppTranslations::contains(uses.first().key));
    }

    void sourceTreeLooksUpOnlyCatalogueKeys()
    {
        QString root = qEnvironmentVariable("WEXO_SOURCE_DIR");
        if (root.isEmpty())
            root = QStringLiteral(WEXO_DEFAULT_SOURCE_DIR);
        QVERIFY2(QFile::exists(root + QStringLiteral("/l10n/app_translations.cpp")),
                 qPrintable(QStringLiteral("not the source tree: ") + root));

        QStringList files;
        collectSources(QDir(root), true, files);
        QVERIFY(!files.isEmpty());

        QStringList unknown;
        for (const auto &path : files) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            for (const auto &use : literalKeys(QString::fromUtf8(file.readAll()))) {
                if (!AppTranslations::contains(use.key))
                    unknown.append(QStringLiteral("%1:%2: %3")
                                       .arg(QDir(root).relativeFilePath(path))
                                       .arg(use.line)
                                       .arg(use.key));
            }
        }
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(QStringLiteral("keys missing from the catalogue:\n") +
                            unknown.join(QLatin1Char('\n'))));
    }
};

WEXO_TEST_GUILESS_MAIN(TestCatalogueKeyUsage)
#include "tst_catalogue_key_usage.moc"
