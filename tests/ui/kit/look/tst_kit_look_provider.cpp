// The one look the shared controls follow: who answers it, when it tells them, and that a control
// given a look of its own keeps it.
#include "kit_looks.h"
#include "look/kit_colors.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(KitLook)

namespace {

class CountingControl : public KitWidget
{
public:
    int lookChanges = 0;

protected:
    void lookChanged() override { ++lookChanges; }
};

} // namespace

class TestKitLookProvider : public QObject
{
    Q_OBJECT

private slots:
    void withoutAnInstalledProviderTheInitialLook()
    {
        const KitLook initial = kit_look::initialLook();
        QVERIFY(!initial.dark);
        QVERIFY(initial.german);
        QCOMPARE(initial.textScale, 1.0);
        QCOMPARE(KitLookProvider::current().look(), initial);
        {
            KitLookProvider installed;
            installed.setLook(kit_looks::dark());
            QCOMPARE(KitLookProvider::install(&installed), nullptr);
            QCOMPARE(&KitLookProvider::current(), &installed);
        }
        // A provider that goes uninstalls itself, so no control is made against a dead one.
        QCOMPARE(KitLookProvider::current().look(), initial);
        QCOMPARE(KitLookProvider::install(nullptr), nullptr);
    }

    void onlyAChangedLookIsAnnounced_data()
    {
        QTest::addColumn<KitLook>("look");
        QTest::addColumn<int>("changes");
        KitLook scaled = kit_look::initialLook();
        scaled.textScale = 1.2;
        // The descriptions read the theme's outline, which no colour word of the look carries.
        KitLook outlined = kit_look::initialLook();
        outlined.theme.outline = 0xFF123456;
        QTest::newRow("equal") << kit_look::initialLook() << 0;
        QTest::newRow("dark") << kit_looks::dark() << 1;
        QTest::newRow("text scale") << scaled << 1;
        QTest::newRow("a theme role only") << outlined << 1;
    }

    void onlyAChangedLookIsAnnounced()
    {
        QFETCH(KitLook, look);
        QFETCH(int, changes);
        KitLookProvider provider;
        QSignalSpy announced(&provider, &KitLookProvider::lookChanged);
        provider.setLook(look);
        provider.setLook(look);
        QCOMPARE(announced.count(), changes);
        QCOMPARE(provider.look(), look);
    }

    // Screens colour a kind from the look alone; the goal and note words must be the same colours.
    void aKindsColourIsTheLooksOwn_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("grayscale");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("monochrome light") << false << true;
        QTest::newRow("monochrome dark") << true << true;
    }

    void aKindsColourIsTheLooksOwn()
    {
        QFETCH(bool, dark);
        QFETCH(bool, grayscale);
        const KitLook look = kit_looks::look(dark, true, grayscale);
        QCOMPARE(look.facetColor(QStringLiteral("goal")), look.goal);
        QCOMPARE(look.facetColor(QStringLiteral(" Note ")), look.note);
        QVERIFY(look.facetColor(QStringLiteral("file")) != look.facetColor(QStringLiteral("task")));
    }

    void controlsFollowTheProviderUnlessGivenALook()
    {
        KitLookProvider provider;
        KitLookProvider::install(&provider);
        CountingControl following;
        CountingControl fixed;
        fixed.setLook(kit_looks::light());
        QObject context;
        bool darkColours = true;
        bool german = false;
        kit_colors::follow(&context, [&](const KitColors &colours, const Translator &texts) {
            darkColours = colours.dark;
            german = texts.isGerman();
        });
        QVERIFY(!darkColours);
        QVERIFY(german);

        provider.setLook(kit_looks::dark()); // in English
        QCOMPARE(following.look(), kit_looks::dark());
        QCOMPARE(following.lookChanges, 1);
        QVERIFY(!fixed.look().dark);
        QCOMPARE(fixed.lookChanges, 1); // its own setLook only
        QVERIFY(darkColours);
        QVERIFY(!german);
    }
};

WEXO_WIDGET_TEST_MAIN(TestKitLookProvider)
#include "tst_kit_look_provider.moc"
