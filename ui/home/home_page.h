#pragma once

#include "home/home_background.h"
#include "home/home_page_controller.h"
#include "home/menus/home_user_menu.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

#include <optional>

class AdminConsoleCalls;
class AdminDashboardSection;
class AppInfoService;
class AppState;
class FileDropHub;
class GuestAccountCalls;
class GuestModeBanner;
class HomeBoardArea;
class HomeModalStack;
class HomeSectionHeader;
class HomeSectionRail;
class HomeTopBar;
class OnboardingDemoBanner;
class QStackedWidget;
class VelocitySection;

// The signed-in main screen: the background with its glow, the section rail, and beside it the
// admin console alone or the column of top bar, guest banner, section header (board only) and the
// shown section's body. It owns the shell's view state, binds the page's keys and opens the
// windows over the main window. Slots whose views belong to other screens stay empty here.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        // Reads the published version after the first frame; none in pictures and tests.
        AppInfoService *appInfo = nullptr;
        // The process's hub when not given.
        FileDropHub *dropHub = nullptr;
        // Turning a guest into an account (banner, password question); none: neither shows.
        GuestAccountCalls *guestAccount = nullptr;
        // Who is signed in beyond the state, signing out and the way to the sign-in screen.
        HomeUserMenu::Inputs account = {};
        // Whether the session is a guest's, who gets no announcements; none: not a guest.
        std::function<bool()> isGuestSession = {};
        // What the administrator's console asks of the backend; none: the admin slot stays empty.
        AdminConsoleCalls *adminCalls = nullptr;
    };

    HomePage(AppState &state, Inputs services, QWidget *parent = nullptr);
    ~HomePage() override;

    HomePageController &controller() { return _controller; }
    AppState &state() const { return _state; }
    HomeBoardArea *boardArea() const { return _boardArea; }
    HomeModalStack &modals() const { return *_modals; }
    QWidget *sectionHeaderSlot() const { return _sectionHeaderSlot; }
    QWidget *columnWidget() const { return _column; }
    QWidget *adminSlot() const { return _adminSlot; }
    // The console in the admin slot, while the admin section is shown.
    AdminDashboardSection *adminConsole() const { return _adminConsole; }
    HomeSectionRail *sectionRail() const { return _rail; }
    HomeTopBar *topBar() const { return _topBar; }
    HomeSectionHeader *sectionHeader() const { return _sectionHeader; }
    OnboardingDemoBanner *demoBanner() const { return _demoBanner; }
    VelocitySection *velocitySection() const { return _velocitySection; }
    // The body shown under the header: the board area or a section's slot.
    QWidget *shownBody() const;

    void openQuickCaptureModal(std::optional<Node> draft = std::nullopt, bool fromButton = false);
    // The create window. A new root node may come with a draft from quick capture and switch
    // back to it; a new child of `parent` (optionally of a fixed kind) has no switch.
    // What it creates goes to `onCreate` when given, else onto the board.
    void openCreateNodeModal(std::optional<Node> draft = std::nullopt,
                             std::optional<Node> parent = std::nullopt,
                             std::optional<QString> fixedFacet = std::nullopt,
                             std::function<void(const Node &node)> onCreate = {});
    // Step 1 of creating an account from the guest session (the user menu's entry).
    void openGuestAccountDialog();
    GuestModeBanner *guestBanner() const { return _guestBanner; }
    // The settings window at that section ("account" when none), unless a window is open.
    void openSettingsModal(const std::optional<QString> &key);
    // The window that arrives with its own screen; until then nothing opens.
    void openEmailInboxModal();
    // A new note in the studio's first folder, added and selected.
    void createNewNoteInNotesStudio();
    // The note window for that note, over whatever window is open.
    void openNoteWindow(const QString &noteId);
    // The zoom window on that node, growing from the rectangle the tapped view captured; while
    // one is open it shows that node instead.
    void openZoomViewModal(const NodePtr &node);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The create control's form mode.
    void _openCreateForm();
    // The create window under a node of the detail panel, its kind fixed when given; what it
    // creates goes to onCreate.
    void _openCreateWindowUnder(const Node &parent, const QString &fixedKind,
                                std::function<void(const Node &node)> onCreate);
    // The help window at its hub; the rail's help button calls this.
    void _openHelpModal();
    void _refresh();
    HomeBackground _currentBackground() const;
    void _maybeSeedDemoBoard();
    void _maybeAskGuestPassword();
    // The statistics canvas exists only while it is shown.
    void _showVelocitySection(bool shown);
    // The console exists only while the admin section is shown, so each showing loads anew.
    void _showAdminConsole(bool shown);
    void _maybeShowAnnouncement();
    QCoro::Task<> _showNextAnnouncement();

    AppState &_state;
    Inputs _inputs;
    HomePageController _controller;
    HomeModalStack *_modals;
    QWidget *_railSlot;
    QWidget *_adminSlot;
    AdminDashboardSection *_adminConsole = nullptr;
    QWidget *_column;
    QWidget *_topBarSlot;
    QWidget *_guestBannerSlot;
    QWidget *_sectionHeaderSlot;
    QStackedWidget *_body;
    QWidget *_velocitySlot;
    VelocitySection *_velocitySection = nullptr;
    QWidget *_notesSlot;
    // Makes the notes studio the first time it is shown: most sessions stay on the board.
    std::function<void()> _makeNotesStudio;
    HomeBoardArea *_boardArea;
    HomeSectionRail *_rail = nullptr;
    HomeTopBar *_topBar = nullptr;
    HomeSectionHeader *_sectionHeader = nullptr;
    OnboardingDemoBanner *_demoBanner = nullptr;
    // What the last paint drew; the page repaints only when the settings change it, since its
    // children repaint themselves and a whole-page paint repaints every tile on the board.
    std::optional<HomeBackground> _paintedBackground;
    HomeBackgroundCache _backgroundCache;
    bool _shownOnce = false;
    bool _seedScheduled = false;
    GuestModeBanner *_guestBanner = nullptr;
    bool _askedGuestPassword = false;
    bool _announcementChecked = false;
};
