#pragma once

#include "placeholders/page_card.h"

class AppRouter;

// A location no route matches.
class NotFoundPage : public PageCard
{
    Q_OBJECT

public:
    explicit NotFoundPage(AppRouter &router, QWidget *parent = nullptr);
};
