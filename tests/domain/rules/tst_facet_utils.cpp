/*
 * Checks the icon, sort priority and label that facet_utils gives for a facet name. Each row holds
 * one name with its four expected results, and facets() asks for all of them, the label once in
 * German and once in English. Some names are typed in capitals to show that case makes no
 * difference.
 */
#include "app_translations.h"
#include "rules/facet_utils.h"
#include "test_registry.h"

#include <QTest>

using facet_utils::FacetIcon;

class TestFacetUtils : public QObject
{
    Q_OBJECT

private slots:
    void facets_data()
    {
        QTest::addColumn<QString>("facet");
        QTest::addColumn<FacetIcon>("icon");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("task") << "task" << FacetIcon::CheckBoxOutlined << 1 << "AUFGABE"
                              << "TASK";
        QTest::newRow("GOAL") << "GOAL" << FacetIcon::FlagOutlined << 2 << "ZIEL"
                              << "GOAL";
        QTest::newRow("note") << "note" << FacetIcon::DocumentOutlined << 3 << "NOTIZ"
                              << "NOTE";
        QTest::newRow("Link") << "Link" << FacetIcon::LinkRounded << 4 << "LINK"
                              << "LINK";
        QTest::newRow("file") << "file" << FacetIcon::PaperClipRounded << 5 << "DATEI"
                              << "FILE";
        // An unknown name is no error: it sorts last with 6 and its label is the name in upper
        // case. It shares the icon of "task", so the priority is what tells the two apart.
        QTest::newRow("custom") << "custom" << FacetIcon::CheckBoxOutlined << 6 << "CUSTOM"
                                << "CUSTOM";
        // The empty name takes the same fallback icon and priority, but its label stays empty.
        QTest::newRow("empty") << "" << FacetIcon::CheckBoxOutlined << 6 << ""
                               << "";
    }
    void facets()
    {
        QFETCH(QString, facet);
        QFETCH(FacetIcon, icon);
        QFETCH(int, priority);
        QFETCH(QString, german);
        QFETCH(QString, english);
        QCOMPARE(facet_utils::facetIcon(facet), icon);
        QCOMPARE(facet_utils::facetSortPriority(facet), priority);
        QCOMPARE(facet_utils::facetLabel(facet, true), german);
        QCOMPARE(facet_utils::facetLabel(facet, false), english);
    }
};

WEXO_TEST_GUILESS_MAIN(TestFacetUtils)
#include "tst_facet_utils.moc"
