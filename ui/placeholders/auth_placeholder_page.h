#pragma once

#include "placeholders/page_card.h"

class AppRouter;
class AppState;
class QLabel;
class QPushButton;

// "/auth" until the sign-in screen arrives: the way into the demo.
class AuthPlaceholderPage : public PageCard
{
    Q_OBJECT

public:
    AuthPlaceholderPage(AppState &state, AppRouter &router, QWidget *parent = nullptr);

private:
    void _refresh();

    AppState &_state;
    QLabel *_title;
    QPushButton *_tryDemo;
};
