// The admin console's account table with 5,000 accounts in a scrolling page of 1,200 × 800 px:
// one keystroke in the search, the table's new rows derived (filter, selection, header box),
// its layout settled and the page's visible part painted, as a frame would. Prints the median,
// the 95th percentile and the slowest of 300 keystrokes, and the filter alone.
//
//   QT_QPA_PLATFORM=offscreen bench_admin_users

#include "bench_setup.h"
#include "bench_timing.h"
#include "console/admin_user_table.h"
#include "console/admin_user_table_model.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The accounts depend on the index alone, so each run measures the same data. First names change
// with every account and last names with every tenth, so a full name recurs every 80 accounts:
// "Lena Berger" stands at 0, 80, 160 and so on, 63 times in all.
QList<AdminUser> adminUsersBenchAccounts()
{
    static const char *const first[] = {"Lena", "Jonas", "Mia",   "Paul", "Emma",
                                        "Noah", "Hanna", "Felix", "Lea",  "Ben"};
    static const char *const last[] = {"Berger",  "Wolf",   "Schmidt", "Klein",
                                       "Neumann", "Krause", "Richter", "Vogel"};
    QList<AdminUser> users;
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 0; i < 5000; ++i) {
        AdminUser user;
        user.id = QStringLiteral("user-%1").arg(i, 5, 10, QLatin1Char('0'));
        user.name = QStringLiteral("%1 %2").arg(QLatin1String(first[i % 10]),
                                                QLatin1String(last[(i / 10) % 8]));
        user.email = QStringLiteral("person%1@example%2.org").arg(i).arg(i % 37);
        // Sign-ups lie 1 hour apart and last activity 1.5 hours per index, so activity doesn't
        // precede the sign-up: account 2 is created at 11:00 and last active at 12:00.
        user.createdAt = start.addSecs(qint64(i) * 3600);
        user.lastActiveAt = start.addSecs(qint64(i) * 5400);
        user.emailConfirmed = i % 7 != 0;
        user.totalNodes = i % 400;
        user.nodesChanged24h = i % 5;
        users.append(user);
    }
    return users;
}

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);

    AdminUserTable::Inputs inputs;
    inputs.users = adminUsersBenchAccounts();
    // Every third account is selected, 1,667 in all, and stays so through all keystrokes because
    // only the query changes below.
    for (int i = 0; i < 5000; i += 3)
        inputs.selectedIds.insert(inputs.users.at(i).id);
    auto *table = new AdminUserTable(inputs);
    QScrollArea page;
    // The scroll area takes ownership of the table, so nothing here deletes it.
    page.setWidget(table);
    page.setWidgetResizable(true);
    page.resize(1200, 800);
    page.show();
    // Lets the pending show and layout events run first, so the image below gets the viewport's
    // settled size and the first keystroke doesn't pay for them.
    QCoreApplication::processEvents();
    QImage image(page.viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    // Typing and taking back: every keystroke filters the whole list again.
    const QStringList typed{QStringLiteral("l"),
                            QStringLiteral("le"),
                            QStringLiteral("len"),
                            QStringLiteral("lena"),
                            QStringLiteral("lena "),
                            QStringLiteral("lena b"),
                            QStringLiteral("lena"),
                            QStringLiteral("le"),
                            QStringLiteral("e"),
                            QStringLiteral("example1"),
                            QString()};
    std::vector<double> keys;
    // 300 rounds over 11 queries make 27 full passes and three more keystrokes. The empty query
    // ends a pass, so the next "l" starts from the unfiltered list.
    for (int round = 0; round < 300; ++round) {
        inputs.query = typed.at(round % typed.size());
        QElapsedTimer timer;
        timer.start();
        table->setInputs(inputs);
        // Delivers the posted layout requests at once, for all receivers; otherwise they would
        // wait for the event loop and fall outside the timed span.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&image);
        page.viewport()->render(&painter);
        painter.end();
        keys.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The indexes below need ascending order: of 300 values, the median is read at 150, the 95th
    // percentile at 285 and the slowest at the end.
    std::sort(keys.begin(), keys.end());
    std::printf("keystrokes %lld, accounts %lld\n", qint64(keys.size()),
                qint64(inputs.users.size()));
    bench_timing::report("one keystroke: filter, layout, paint, median", keys[keys.size() / 2]);
    bench_timing::report("the same, 95th percentile", keys[keys.size() * 95 / 100]);
    bench_timing::report("the same, slowest", keys.back());
    // The search texts are built before the timing, so the last figure covers only the matching
    // against them.
    QStringList haystacks;
    for (const AdminUser &user : std::as_const(inputs.users))
        haystacks.append(admin_user_table::haystack(user));
    bench_timing::report("the filter alone", bench_timing::medianMs(101, [&] {
                             admin_user_table::visibleRows(haystacks, QStringLiteral("lena b"));
                         }));
    return 0;
}
