#pragma once

#include "records/node.h"
#include "zoom/zoom_stores.h"
#include "zoom/zoom_view_modal_state.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DetailSidebar;
class FileDropHub;
class FileDropZone;
class FormattedTextImages;
class Prompter;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class UiHintBubble;
class UiResizeGrip;
class ZoomAncestorRim;
class ZoomByTypeColumnsView;
class ZoomCreatorPanel;
class ZoomDescriptionCard;
class ZoomGoalStatsSidebar;
class ZoomGroupTitleDialog;
class ZoomGroupedCardsView;
class ZoomViewHeader;
class ZoomViewStage;
class ZoomWindowCard;

// The zoom window: one node opened over the blurred and dimmed board with its children, the
// levels above it as rims over the window, a header of actions, the description and the
// children's layout, a goal's statistics, and a panel of details or creation over the body. It
// fills the layer of its window stack and draws its own veil; a tap on the veil closes it.
// It keeps only view state (ZoomViewModalState) and follows the board on every change.
class ZoomViewModal : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Node node;
        std::function<void(const Node &node)> onUpdate;
        std::function<void(const Node &node)> onAdd;
        std::function<void(const QString &id)> onDelete;
        std::function<void()> onClose;
        // The note window for a note (a new one made here, or a note child).
        std::function<void(const Node &note)> onOpenNote;
        // The host's create window under a node of the detail panel (see DetailSidebar).
        std::function<void(const Node &parent, const QString &fixedKind,
                           std::function<void(const Node &node)> onCreate)>
            onOpenCreateWindow;
        // What lies behind the window, blurred once as the veil's picture; none: the veil alone.
        QPointer<QWidget> backdropSource;
        // The process's hub when not given.
        FileDropHub *dropHub = nullptr;
    };

    ZoomViewModal(ZoomStores stores, Inputs inputs, QWidget *parent = nullptr);
    ~ZoomViewModal() override;

    ZoomViewModalState &viewState() { return _view; }
    const ZoomViewModalState &viewState() const { return _view; }
    // The window shows another node: a new root restarts the stack.
    void setNode(const Node &node);
    // Asks the done toggles' questions; not owned. The shared prompter otherwise.
    void setPrompter(Prompter *prompter) { _prompter = prompter; }

    // What is shown, for tests and pictures.
    ZoomViewHeader *header() const { return _header; }
    QList<ZoomAncestorRim *> rims() const { return _rims; }
    // The window's box in this widget.
    QRect windowRect() const;
    QWidget *windowCard() const;
    ZoomGroupedCardsView *groupedView() const { return _grouped; }
    ZoomByTypeColumnsView *typeColumnsView() const { return _columns; }
    ZoomDescriptionCard *descriptionCard() const { return _description; }
    ZoomGoalStatsSidebar *goalSidebar() const { return _goalSidebar; }
    bool showsGoalSidebar() const;
    QWidget *overlay() const { return _overlay; }
    DetailSidebar *detailPanel() const { return _detail; }
    ZoomCreatorPanel *creatorPanel() const { return _creator; }
    FileDropZone *dropZone() const { return _dropZone; }
    UiHintBubble *hintBubble() const { return _hint; }
    QScrollArea *body() const { return _scroll; }
    bool hasBackdrop() const { return !_backdrop.isNull(); }

    // The group dialogs, opened over the window; they return the dialog shown.
    ZoomGroupTitleDialog *showCreateGroupDialog();
    ZoomGroupTitleDialog *showRenameGroupDialog(const QString &groupId,
                                                const QString &currentTitle);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ZoomViewStage;
    friend class ZoomWindowCard;

    void _refresh();
    void _placeWindow();
    void _refreshRims();
    void _refreshBody();
    void _refreshOverlay();
    void _placeOverlay();
    void _grabBackdrop();
    ZoomGroupTitleDialog *_openGroupDialog(const char *titleKey, const char *hintKey,
                                           const QString &text, const char *confirmKey,
                                           std::function<void(const QString &)> onTyped);
    void _action(int action);
    void _attachFile();
    void _startLinkingGoalTask();
    void _openLink(const Node &node);
    void _openNoteStudio(const Node &note);

    ZoomStores _stores;
    Inputs _inputs;
    ZoomViewModalState _view;
    Prompter *_prompter = nullptr;
    bool _hintRaised = false;

    FileDropZone *_dropZone = nullptr;
    ZoomViewStage *_stage = nullptr;
    ZoomWindowCard *_card = nullptr;
    QWidget *_ring = nullptr;
    ZoomViewHeader *_header = nullptr;
    QScrollArea *_scroll = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_sidebarColumn = nullptr;
    QList<UiResizeGrip *> _grips;
    QList<ZoomAncestorRim *> _rims;
    QStringList _rimKeys;

    // The body of the level shown: rebuilt when the level or the layout changes.
    QString _bodyLevel;
    bool _bodyGrouped = true;
    bool _bodyDescribed = false;
    ZoomDescriptionCard *_description = nullptr;
    ZoomGroupedCardsView *_grouped = nullptr;
    ZoomByTypeColumnsView *_columns = nullptr;
    ZoomGoalStatsSidebar *_goalSidebar = nullptr;

    QWidget *_overlay = nullptr;
    DetailSidebar *_detail = nullptr;
    ZoomCreatorPanel *_creator = nullptr;
    UiHintBubble *_hint = nullptr;

    FormattedTextImages *_noteImages = nullptr; // a note level's pictures
    QImage _backdrop;                           // the board behind, blurred once
    QImage _glass;                              // the same blurred further, behind the window
    QTimer *_regrab = nullptr;
};
