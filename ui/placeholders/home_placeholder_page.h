#pragma once

#include "placeholders/page_card.h"

class AppState;
class HomePlaceholderModel;
class QLabel;
class QPushButton;

// "/home-page" until the board arrives: the workspace, its node count and sign-out.
class HomePlaceholderPage : public PageCard
{
    Q_OBJECT

public:
    HomePlaceholderPage(AppState &state, HomePlaceholderModel *model, QWidget *parent = nullptr);

private:
    void _refresh();

    AppState &_state;
    HomePlaceholderModel *_model;
    QLabel *_workspace;
    QLabel *_count;
    QPushButton *_signOut;
};
