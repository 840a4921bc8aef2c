#pragma once

#include "placeholders/page_card.h"

#include <QCoro/QCoroTask>

class AppRouter;
class AppState;

// "/google-connected" and "/m365-connected": finishes the connection as the matching
// "wexo://" link would, then goes on to the board.
class ConnectionReturnPage : public PageCard
{
    Q_OBJECT

public:
    ConnectionReturnPage(AppState &state, AppRouter &router, QWidget *parent = nullptr);

    // The link the route stands for: "wexo://google?<query>" or "wexo://m365?<query>".
    static QUrl linkFor(const QUrl &location);

    QCoro::Task<> finish();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &_state;
    AppRouter &_router;
    bool _started = false;
};
