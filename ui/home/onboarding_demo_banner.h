#pragma once

#include <QWidget>

class SessionStore;
struct KitLook;
class QLabel;
class QPushButton;

// The card above the board while the example tasks of a new account are on it: keep them as
// ordinary tasks or delete them. Either ends the example board, and the card goes with it.
class OnboardingDemoBanner : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingDemoBanner(SessionStore &session, QWidget *parent = nullptr);

    QPushButton *keepButton() const { return _keep; }
    QPushButton *deleteButton() const { return _delete; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _restyle(const KitLook &look);

    SessionStore &_session;
    QWidget *_sparkle;
    QLabel *_title;
    QLabel *_body;
    QPushButton *_keep;
    QPushButton *_delete;
};
