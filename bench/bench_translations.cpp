/*
 * Times one translation lookup that fills a count into its text.
 */
#include "app_translations.h"

#include <QTest>

class BenchTranslations : public QObject
{
    Q_OBJECT

private slots:
    void lookupWithPlaceholder()
    {
        // Done before the timed loop, so that whatever a first lookup costs stays out of the
        // figure.
        AppTranslations::get(QStringLiteral("save"), QStringLiteral("de"));
        QBENCHMARK
        {
            const auto s = AppTranslations::t(QStringLiteral("sync_queue_drained"), true,
                                              {{QStringLiteral("count"), 3}});
            Q_UNUSED(s);
        }
    }
};

QTEST_GUILESS_MAIN(BenchTranslations)
#include "bench_translations.moc"
