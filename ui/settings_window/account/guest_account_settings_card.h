#pragma once

#include <QWidget>

class GuestAccountCalls;
class IconView;
class QLabel;
class QPushButton;

// The account section's card for a guest: what needs an account, and the way to create one.
class GuestAccountSettingsCard : public QWidget
{
    Q_OBJECT

public:
    explicit GuestAccountSettingsCard(GuestAccountCalls &calls, QWidget *parent = nullptr);

    QPushButton *createButton() const { return _create; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _refresh();

    IconView *_icon;
    QLabel *_title;
    QLabel *_body;
    QPushButton *_create;
};
