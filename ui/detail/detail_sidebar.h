#pragma once

#include "attachments/node_file_actions.h"
#include "board/nodes/node_list.h"
#include "detail/detail_editor_inputs.h"
#include "detail/detail_sidebar_model.h"
#include "detail/detail_stores.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class DatePicker;
class DetailGoalTrackerCard;
class FormattedTextImages;
class DetailEffortMenuRow;
class DetailHeaderBlock;
class DetailRecurrenceEditor;
class DetailReminderEditor;
class DetailWorkOnDateEditor;
class DetailGlyphButton;
class DetailParentCrumb;
class DetailCommentsSection;
class DetailConnectedNodesSection;
class DetailSubnodesSection;
class DetailScoreChip;
class FileAttachmentCard;
class FileDropZone;
class Prompter;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RichDescriptionField;
class UiBackdropBlur;
class UiInlineEditRow;
class UrlOpener;

// Everything about one node beside the board; each change is handed on as it is made.
class DetailSidebar : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        NodePtr node;
        std::function<void(const QString &id)> onDelete;
        std::function<void()> onClose;
        std::function<void(const Node &node)> onAddNode;
        std::function<void(const NodePtr &node)> onZoom;
        std::function<QCoro::Task<>(NodePtr node)> onToggleDone;
        // Shows another node in the panel (the parent crumb); the state's selection when unset.
        std::function<void(const NodePtr &node)> onSelectNode = {};
        // Opens the host's create window under the parent with a fixed kind ("note", "link")
        // or none; the window hands what it creates to onCreate. Nothing opens when unset.
        std::function<void(const Node &parent, const QString &fixedKind,
                           std::function<void(const Node &node)> onCreate)>
            onOpenCreateWindow = {};
        // Opens the host's note window for a note (the panel's own, or a note subnode); the
        // window saves through the host's node update. Nothing opens when unset.
        std::function<void(const QString &noteId)> onOpenNote = {};
    };

    static constexpr int panelWidth = 440;

    DetailSidebar(DetailStores stores, Inputs inputs, QWidget *parent = nullptr);
    ~DetailSidebar() override;

    // The owner hands the same node's newer copy on every change of the state.
    void setInputs(Inputs inputs);
    const NodePtr &node() const { return _inputs.node; }

    // Answer for the user in tests and pictures; not owned. The shared ones otherwise.
    void setDatePicker(DatePicker *picker);
    void setUrlOpener(UrlOpener *opener) { _urlOpener = opener; }
    void setPrompter(Prompter *prompter);
    // Where the file actions run in tests and pictures; the state's, in the panel's window,
    // otherwise.
    void setFileContext(std::optional<NodeFileCalls> context);

    const DetailSidebarModel &model() const { return _model; }
    // Opens the inline editor of the key as a tap on its row would (pictures, keyboard hosts).
    void openEditor(const QString &key);
    DetailRows rows() const;
    // The property row of an editor key ("link", "work", "reminder", "repeat") or "deadline"
    // and "effort"; null when the row is not shown.
    UiInlineEditRow *row(const QString &key) const;
    QPlainTextEdit *addressField() const { return _addressField; }
    DetailWorkOnDateEditor *workOnEditor() const { return _workOnEditor; }
    DetailReminderEditor *reminderEditor() const { return _reminderEditor; }
    DetailRecurrenceEditor *recurrenceEditor() const { return _recurrenceEditor; }
    DetailEffortMenuRow *effortRow() const { return _effortRow; }
    RichDescriptionField *description() const { return _description; }
    DetailGoalTrackerCard *goalCard() const { return _goalCard; }
    FileAttachmentCard *fileCard() const { return _fileCard; }
    DetailHeaderBlock *headerBlock() const { return _headerBlock; }
    DetailParentCrumb *crumb() const { return _crumb; }
    DetailScoreChip *scoreChip() const { return _scoreChip; }
    DetailSubnodesSection *subnodesSection() const { return _subnodes; }
    // Null while the section is not shown.
    DetailConnectedNodesSection *connectionsSection() const;
    DetailCommentsSection *commentsSection() const { return _comments; }
    FileDropZone *dropZone() const { return _dropZone; }
    QScrollArea *body() const { return _body; }
    QPushButton *deleteButton() const { return _deleteButton; }
    QPushButton *doneButton() const { return _doneButton; }
    // The top bar's button with the tooltip key, or null.
    DetailGlyphButton *topButton(const QString &tooltipKey) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _save();
    void _openUrlInBrowser(const Node &node);
    void _handleZoomSubnode(const NodePtr &node);

    class Wash;

    void _build();
    void _buildTopBar(QVBoxLayout *header);
    void _buildRows(QVBoxLayout *column);
    void _buildFooter(QVBoxLayout *panel);
    void _buildSections(QVBoxLayout *body);
    void _refreshSections();
    void _select(const NodePtr &node);
    void _refresh();
    void _refreshRows();
    void _update(const Node &node);
    void _toggle(const QString &key);
    void _pick(bool workOn);
    void _picked(const QString &id, const QDate &day, bool workOn);
    QCoro::Task<> _toggleDone(NodePtr node);
    DetailEditorInputs _editorInputs();
    DatePicker &_picker() const;
    Prompter &_asker() const;
    QString _t(const QString &key) const;
    NodeFileCalls _fileContext() const;

    DetailStores _stores;
    Inputs _inputs;
    DetailSidebarModel _model;
    DetailKinds _kinds;
    // The language and mode the panel was built in.
    Translator _builtTexts;
    bool _builtDark = false;
    // The body last handed to the description field.
    std::optional<QString> _describedBody;
    // The board's change this panel last refreshed for.
    quint64 _refreshedAt = 0;
    DatePicker *_datePicker = nullptr;
    Prompter *_prompter = nullptr;
    UrlOpener *_urlOpener = nullptr;
    std::optional<NodeFileCalls> _fileContextOverride;
    // A note's pictures in its description; made with the first note shown.
    FormattedTextImages *_noteImages = nullptr;
    QWidget *_panel;
    FileDropZone *_dropZone;
    UiBackdropBlur *_backdrop;
    QVBoxLayout *_panelLayout;
    QWidget *_content = nullptr;
    Wash *_wash = nullptr;
    DetailParentCrumb *_crumb = nullptr;
    DetailScoreChip *_scoreChip = nullptr;
    QList<DetailGlyphButton *> _topButtons;
    DetailHeaderBlock *_headerBlock = nullptr;
    QScrollArea *_body = nullptr;
    QHash<QString, UiInlineEditRow *> _rows;
    QPlainTextEdit *_addressField = nullptr;
    DetailWorkOnDateEditor *_workOnEditor = nullptr;
    DetailReminderEditor *_reminderEditor = nullptr;
    DetailRecurrenceEditor *_recurrenceEditor = nullptr;
    DetailEffortMenuRow *_effortRow = nullptr;
    RichDescriptionField *_description = nullptr;
    DetailGoalTrackerCard *_goalCard = nullptr;
    FileAttachmentCard *_fileCard = nullptr;
    DetailSubnodesSection *_subnodes = nullptr;
    QWidget *_connectionsDivider = nullptr;
    DetailConnectedNodesSection *_connections = nullptr;
    DetailCommentsSection *_comments = nullptr;
    QPushButton *_deleteButton = nullptr;
    QPushButton *_doneButton = nullptr;
};
