#pragma once

#include "placeholders/page_card.h"

class AppRouter;
class AppState;

// A location no route matches.
class NotFoundPage : public PageCard
{
    Q_OBJECT

public:
    NotFoundPage(AppState &state, AppRouter &router, QWidget *parent = nullptr);
};
