#pragma once

#include "home/home_page_controller.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

#include <optional>

class AppInfoService;
class AppState;
class FileDropHub;
class HomeBoardArea;
class HomeModalHost;
class QStackedWidget;

// The signed-in main screen: the background with its glow, the section rail, and beside it the
// admin console alone or the column of top bar, guest banner, section header (board only) and the
// shown section's body. It owns the shell's view state, binds the page's keys and opens the
// windows over the main window. Slots whose views belong to other screens stay empty here.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // Reads the published version after the first frame; none in pictures and tests.
        AppInfoService *appInfo = nullptr;
        // The process's hub when not given.
        FileDropHub *dropHub = nullptr;
        // Whether the session is a guest's, who gets no announcements; none: not a guest.
        std::function<bool()> isGuestSession = {};
    };

    HomePage(AppState &state, Services services, QWidget *parent = nullptr);
    ~HomePage() override;

    HomePageController &controller() { return _controller; }
    HomeBoardArea *boardArea() const { return _boardArea; }
    HomeModalHost &modals() const { return *_modals; }
    QWidget *sectionHeaderSlot() const { return _sectionHeaderSlot; }
    QWidget *columnWidget() const { return _column; }
    QWidget *adminSlot() const { return _adminSlot; }
    // The body shown under the header: the board area or a section's slot.
    QWidget *shownBody() const;

    void _openQuickCaptureModal(std::optional<Node> draft = std::nullopt, bool fromButton = false);
    // The help window at its hub; the rail's help button calls this.
    void _openHelpModal();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _refresh();
    void _maybeSeedDemoBoard();
    void _maybeShowAnnouncement();
    QCoro::Task<> _showNextAnnouncement();

    AppState &_state;
    Services _services;
    HomePageController _controller;
    HomeModalHost *_modals;
    QWidget *_railSlot;
    QWidget *_adminSlot;
    QWidget *_column;
    QWidget *_topBarSlot;
    QWidget *_guestBannerSlot;
    QWidget *_sectionHeaderSlot;
    QStackedWidget *_body;
    QWidget *_velocitySlot;
    QWidget *_notesSlot;
    HomeBoardArea *_boardArea;
    bool _shownOnce = false;
    bool _seedScheduled = false;
    bool _announcementChecked = false;
};
