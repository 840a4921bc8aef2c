#pragma once

#include "detail/create_form_controller.h"
#include "detail/detail_stores.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CreateGoalModeFields;
class CreateHeaderBlock;
class CreateModeSwitch;
class DatePicker;
class DetailEffortMenuRow;
class DetailRecurrenceEditor;
class DetailReminderEditor;
class DetailWorkOnDateEditor;
class Prompter;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class RichDescriptionField;
class UiDialogFooter;
class UiGhostIconButton;
class UiGoalWindowFields;
class UiInlineEditRow;

// The full form for one new node: title with kind, project and stars, the property rows of its
// kind, a description and the footer. It hands the new node to its host and stores nothing.
class CreateNodeForm : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::optional<Node> draft;
        std::function<void(const Node &draft)> onSwitchToQuickCapture;
        std::function<void(const Node &node)> onCreate;
        std::optional<Node> parent;
        std::function<void()> onClose;
        std::optional<QString> fixedFacet;
        // The body takes all the height it is given, not only what it needs.
        bool fill = false;
        // When given, dragging the top bar reports each pointer movement.
        std::function<void(QPoint delta)> onDrag;
    };

    CreateNodeForm(DetailStores stores, Inputs inputs, QWidget *parent = nullptr);
    ~CreateNodeForm() override;

    CreateFormController &controller() { return *_controller; }
    // The height the form wants: its bars and the whole body. heightChanged() follows every
    // change of it, typing that grows a field included.
    int wantedHeight() const;
    // Scrolls the body so that the caret (or the focused control) shows; the form does it
    // after each change of its height.
    void keepTypingInSight();
    QSize sizeHint() const override;
    // The pickers and the prompter it asks; the shared ones by default. Not owned.
    void setDatePicker(DatePicker *picker) { _datePicker = picker; }
    void setPrompter(Prompter *prompter) { _prompter = prompter; }

    QWidget *topBar() const { return _topBar; }
    CreateModeSwitch *modeSwitch() const { return _modeSwitch; }
    QLabel *heading() const { return _heading; }
    UiGhostIconButton *closeButton() const { return _closeButton; }
    CreateHeaderBlock *header() const { return _header; }
    // The row of that key ("link", "goal_window", "goal_mode", "work", "deadline", "reminder",
    // "effort", "repeat"); null while it is not shown.
    UiInlineEditRow *row(const QString &key) const;
    QPlainTextEdit *linkField() const { return _linkField; }
    CreateGoalModeFields *goalModeFields() const { return _goalModeFields; }
    DetailEffortMenuRow *effortRow() const { return _effortRow; }
    RichDescriptionField *description() const { return _description; }
    UiDialogFooter *footer() const { return _footer; }
    // The wash's colour as it will settle; none without a known project.
    std::optional<QColor> washColour() const;

signals:
    void heightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Wash;

    void _buildTopBar(QVBoxLayout *column);
    void _buildRows(QVBoxLayout *column);
    void _refresh();
    void _pick(bool workOn);
    void _submit();
    void _close();
    bool _isSubmitKey(const QEvent *event) const;
    void _bodyChanged();
    DatePicker &_picker() const;

    DetailStores _stores;
    Inputs _inputs;
    std::unique_ptr<CreateFormController> _controller;
    DatePicker *_datePicker = nullptr;
    Prompter *_prompter = nullptr;
    std::shared_ptr<Node> _shownDraft;

    Wash *_wash = nullptr;
    QWidget *_topBar = nullptr;
    CreateModeSwitch *_modeSwitch = nullptr;
    QLabel *_heading = nullptr;
    UiGhostIconButton *_closeButton = nullptr;
    CreateHeaderBlock *_header = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_body = nullptr;
    QWidget *_propertiesTitle = nullptr;
    QWidget *_divider = nullptr;
    QWidget *_descriptionTitle = nullptr;
    QHash<QString, UiInlineEditRow *> _rows;
    QPlainTextEdit *_linkField = nullptr;
    UiGoalWindowFields *_goalWindow = nullptr;
    CreateGoalModeFields *_goalModeFields = nullptr;
    DetailWorkOnDateEditor *_workOnEditor = nullptr;
    DetailReminderEditor *_reminderEditor = nullptr;
    DetailRecurrenceEditor *_recurrenceEditor = nullptr;
    DetailEffortMenuRow *_effortRow = nullptr;
    RichDescriptionField *_description = nullptr;
    UiDialogFooter *_footer = nullptr;
    QPoint _dragFrom;
    bool _dragging = false;
    bool _bodyChangePending = false;
};
