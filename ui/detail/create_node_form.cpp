/*
 * Builds the widgets of the create form and keeps them in step with CreateFormController, which
 * owns the draft. A property edit goes to the controller, its changed hook runs _refresh, and
 * _refresh writes the draft and the row texts back into the widgets; changes of board, settings or
 * look start the same refresh. A filter on the application catches the submit keys, watches the
 * body's layout and moves the host when the top bar is dragged. Height changes are announced by
 * signal, since the host decides how tall the form gets.
 */
#include "detail/create_node_form.h"

#include "board/store/board_store.h"
#include "capture/create_mode_switch.h"
#include "dates/date_picker.h"
#include "dates/ui_goal_window_fields.h"
#include "detail/create_goal_mode_fields.h"
#include "detail/create_header_block.h"
#include "detail/detail_editor_inputs.h"
#include "detail/detail_effort_menu_row.h"
#include "detail/detail_recurrence_editor.h"
#include "detail/detail_reminder_editor.h"
#include "detail/detail_work_on_date_editor.h"
#include "editing/ui_inline_edit_row.h"
#include "framing/ui_dialog_footer.h"
#include "framing/ui_ghost_icon_button.h"
#include "framing/ui_section_header.h"
#include "icons/icon_view.h"
#include "icons/kind_icon.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "look/kit_motion.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/description/rich_description_field.h"
#include "prompts/window_prompter.h"
#include "selection/ui_project_chip.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These two keys are not among the controller's: neither row is opened through it. The deadline
// goes straight to the picker, and the effort row is a widget of its own.
const QString createFormDeadlineKey = QStringLiteral("deadline");
const QString createFormEffortKey = QStringLiteral("effort");
constexpr int createFormPadX = 18;
constexpr int createFormWashMs = 200;

} // namespace

// The tint of the top bar and header in the draft's project colour, fading to nothing towards
// the body; a new colour blends in over 200 ms.
class CreateNodeForm::Wash : public QWidget
{
public:
    explicit Wash(QWidget *parent)
        : QWidget(parent)
        , _tween(new KitTween(
              1, createFormWashMs, [this] { update(); }, this))
    {}

    // Sets the colour to blend towards; no colour lets the tint fade out.
    void show(std::optional<QColor> colour, bool dark)
    {
        const QColor target = colour ? *colour : QColor(Qt::transparent);
        // _refresh calls this after each property change, and mostly the project is the same.
        // Without this return each call would start the blend over.
        if (target == _to && dark == _dark)
            return;
        // Taken before _to and the tween change, since _shown reads both. If a blend is still
        // running, the new one goes on from the colour now visible instead of jumping.
        _from = _shown();
        _to = target;
        _dark = dark;
        _tween->jumpTo(0);
        _tween->setTarget(1);
        update();
    }
    std::optional<QColor> settled() const
    {
        // Gives the colour the blend is heading for, not the one in between, so the answer does
        // not depend on timing.
        return _to.alpha() == 0 ? std::nullopt : std::optional<QColor>(_to);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor colour = _shown();
        if (colour.alpha() == 0)
            return;
        QPainter painter(this);
        // The blend's alpha is moved out of the colour and into the strength of each gradient
        // stop. At an alpha of 0.5 on a dark look, the top gets 0.5 × 0.16 = 0.08 and the stop at
        // three quarters gets 0.5 × 0.03 = 0.015.
        const qreal strength = colour.alphaF();
        const QColor solid(colour.red(), colour.green(), colour.blue());
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, kit_look::withAlpha(solid, strength * (_dark ? 0.16 : 0.12)));
        gradient.setColorAt(0.75, kit_look::withAlpha(solid, strength * 0.03));
        gradient.setColorAt(1, Qt::transparent);
        painter.fillRect(rect(), gradient);
    }

private:
    // Between the last colour and the new one; a colour from or to none keeps its hue.
    QColor _shown() const
    {
        const qreal t = _tween->value();
        // Qt::transparent is black with no alpha, so mixing with it directly would darken the tint
        // on its way. The other end's hue with alpha 0 makes only the strength change.
        const QColor from =
            _from.alpha() == 0 ? QColor(_to.red(), _to.green(), _to.blue(), 0) : _from;
        const QColor to =
            _to.alpha() == 0 ? QColor(_from.red(), _from.green(), _from.blue(), 0) : _to;
        return kit_look::mix(from, to, t);
    }

    KitTween *_tween;
    QColor _from = Qt::transparent;
    QColor _to = Qt::transparent;
    bool _dark = false;
};

CreateNodeForm::CreateNodeForm(DetailStores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _stores(std::move(stores))
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("createNodeForm"));
    // Made before the widgets, because the building steps below read the kind, the texts and the
    // draft from it.
    _controller = std::make_unique<CreateFormController>(
        _stores.board,
        CreateFormController::Inputs{_inputs.draft, _inputs.parent, _inputs.fixedFacet,
                                     _inputs.onCreate, _inputs.onSwitchToQuickCapture});
    // One shared node that _refresh overwrites in place. The editors reach the draft through it,
    // so they need no link to the controller for reading.
    _shownDraft = std::make_shared<Node>(_controller->draft());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Holds both the top bar and the header, so the tint runs behind them without a seam.
    _wash = new Wash(this);
    auto *washColumn = new QVBoxLayout(_wash);
    washColumn->setContentsMargins(0, 0, 0, 10);
    washColumn->setSpacing(4);
    _buildTopBar(washColumn);
    _header = new CreateHeaderBlock(
        _stores.board, _controller->draft(), _controller->titleText(),
        _controller->kindSelectable(),
        {[this](const Node &draft) { _controller->update(draft); },
         [this](const QString &title) { _controller->setTitleText(title); }, [this] { _submit(); }},
        _wash);
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(createFormPadX, 4, createFormPadX, 0);
    headerRow->addWidget(_header);
    washColumn->addLayout(headerRow);
    column->addWidget(_wash);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body takes the width of the view, so only vertical scrolling is left.
    _scroll->setWidgetResizable(true);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _scroll->viewport()->setAutoFillBackground(false);
    _body = new QWidget;
    _body->setObjectName(QStringLiteral("createFormBody"));
    auto *body = new QVBoxLayout(_body);
    body->setContentsMargins(createFormPadX, 6, createFormPadX, 16);
    body->setSpacing(2);
    _buildRows(body);
    _scroll->setWidget(_body);
    _body->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);
    // Without fill the form asks for no more than its content; its host gives it that height.
    if (!_inputs.fill)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // The button, its shortcut hint and the close action use the same _submit and _close as the
    // keys and the top bar.
    _footer = new UiDialogFooter(
        kit_look::current().text(QStringLiteral("create_node_create")), [this] { _submit(); },
        kit_look::current().text(QStringLiteral("create_node_submit_shortcut")),
        [this] { _close(); }, this);
    column->addWidget(_footer);

    // Installed only now: changed runs _refresh, which touches nearly all the widgets built above,
    // so an earlier signal would reach some that do not exist yet.
    CreateFormController::Hooks hooks;
    hooks.changed = [this] { _refresh(); };
    hooks.focusTitle = [this] { _header->titleField()->setFocus(Qt::OtherFocusReason); };
    // Asked at the moment of the question, so a prompter set on the form takes precedence over the
    // shared one.
    hooks.prompter = [this]() -> Prompter & {
        return _prompter ? *_prompter : WindowPrompter::shared();
    };
    hooks.context = [this]() -> QWidget * { return this; };
    _controller->setHooks(std::move(hooks));
    // Keys of the form win wherever the focus lies inside it, editors included.
    qApp->installEventFilter(this);
    // The board also holds the projects, so a renamed or recoloured project shows without
    // reopening the form.
    connect(&_stores.board, &StateStore::changed, this, &CreateNodeForm::_refresh);
    connect(&_stores.settings, &StateStore::changed, this, &CreateNodeForm::_refresh);
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            &CreateNodeForm::_refresh);
    kit_look::againWhenShown(this, [this] { _refresh(); });
    // The rows were built with neither values nor visibility; this first pass gives them both.
    _refresh();
}

CreateNodeForm::~CreateNodeForm()
{
    // Done while the members still exist, because the filter reads them and the child widgets are
    // destroyed only later.
    qApp->removeEventFilter(this);
}

void CreateNodeForm::_buildTopBar(QVBoxLayout *column)
{
    // Read once: the bar keeps the heading of the kind the form was opened with.
    const QString kind = _controller->kind();
    // With a way back to quick capture, the mode switch serves as the bar and brings its own close
    // action. Otherwise a plain bar with icon, heading and close button is built. _topBar points
    // to whichever was made, so dragging works for both.
    if (_controller->hasSwitch()) {
        _modeSwitch = new CreateModeSwitch(
            false,
            kit_look::current().text(kind == QLatin1String("goal")
                                         ? QStringLiteral("create_form_new_goal")
                                         : QStringLiteral("create_new_node")),
            [this] { _controller->switchToQuickCapture(); }, [this] { _close(); }, _wash);
        _topBar = _modeSwitch;
        auto *row = new QHBoxLayout;
        row->setContentsMargins(createFormPadX - 4, 4, createFormPadX - 8, 0);
        row->addWidget(_modeSwitch);
        column->addLayout(row);
    } else {
        _topBar = new QWidget(_wash);
        _topBar->setFixedHeight(48);
        auto *row = new QHBoxLayout(_topBar);
        row->setContentsMargins(createFormPadX, 0, createFormPadX - 8, 0);
        row->setSpacing(8);
        const KitLook look = kit_look::current();
        row->addWidget(new IconView(kind_icon::forKind(kind), 18,
                                    kit_look::current().facetColor(kind), _topBar));
        const QString headingKey =
            kind == QLatin1String("goal")   ? QStringLiteral("create_node_new_goal")
            : kind == QLatin1String("link") ? QStringLiteral("create_node_new_link")
            : kind == QLatin1String("note") ? QStringLiteral("create_node_new_note")
                                            : QStringLiteral("create_node_new_node");
        _heading = new QLabel(kit_look::current().text(headingKey), _topBar);
        _heading->setObjectName(QStringLiteral("createHeading"));
        _heading->setFont(look.font(15, 700));
        QPalette text = _heading->palette();
        text.setColor(QPalette::WindowText, look.onSurface);
        _heading->setPalette(text);
        row->addWidget(_heading);
        if (_inputs.parent) {
            row->addWidget(new IconView(Icon::ChevronRight, 16, look.muted, _topBar));
            auto *parentTitle = new QLabel(_topBar);
            parentTitle->setObjectName(QStringLiteral("createParentTitle"));
            parentTitle->setFont(look.font(13, 500));
            QPalette muted = parentTitle->palette();
            muted.setColor(QPalette::WindowText, look.muted);
            parentTitle->setPalette(muted);
            parentTitle->setMinimumWidth(40);
            // Ignored keeps a long parent title from widening the form: the label takes the room
            // that is left, at least 40 pixels, and the tooltip carries the title in full.
            parentTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            parentTitle->setText(_inputs.parent->title);
            parentTitle->setToolTip(_inputs.parent->title);
            row->addWidget(parentTitle, 1);
        } else {
            row->addStretch(1);
        }
        _closeButton = new UiGhostIconButton(
            Icon::Close, kit_look::current().text(QStringLiteral("completed_tasks_close")),
            [this] { _close(); }, std::nullopt, 0, _topBar);
        _closeButton->setObjectName(QStringLiteral("createClose"));
        row->addWidget(_closeButton);
        column->addWidget(_topBar);
    }
    // Without a drag callback the form cannot be moved, so the bar shows no move cursor either.
    if (_inputs.onDrag) {
        _topBar->setCursor(Qt::SizeAllCursor);
        _topBar->installEventFilter(this);
    }
}

void CreateNodeForm::_buildRows(QVBoxLayout *body)
{
    const bool dark = kit_look::current().dark;
    const KitLook look = kit_look::current();
    _propertiesTitle = new UiSectionHeader(
        kit_look::current().text(QStringLiteral("create_node_properties")), look.muted, _body);
    body->addWidget(_propertiesTitle);
    body->addSpacing(4);
    // Creates a row and files it under its key, which _refresh and row() use to find it. The order
    // of the calls is the order on screen.
    const auto add = [&](const QString &key, Icon icon, const QString &labelKey) {
        auto *row = new UiInlineEditRow(icon, kit_look::current().text(labelKey), _body);
        row->setObjectName(key);
        row->setPlaceholder(kit_look::current().text(QStringLiteral("detail_prop_add")));
        _rows.insert(key, row);
        body->addWidget(row);
        return row;
    };
    DetailEditorInputs editorInputs;
    editorInputs.board = &_stores.board;
    editorInputs.settings = &_stores.settings;
    // Held weakly, so the editors do not keep the draft alive; once the form has released it, they
    // get a null node.
    editorInputs.node = [shown = std::weak_ptr<Node>(_shownDraft)]() -> NodePtr {
        return shown.lock();
    };
    editorInputs.onUpdate = [this](const Node &node) { _controller->update(node); };
    editorInputs.picker = [this]() -> DatePicker & { return _picker(); };
    editorInputs.prompter = [this]() -> Prompter & {
        return _prompter ? *_prompter : WindowPrompter::shared();
    };

    // The kind menu offers only task and goal, so no draft becomes a link later and the row can be
    // decided once, here.
    if (_controller->kind() == QLatin1String("link")) {
        UiInlineEditRow *link =
            add(CreateFormController::linkKey, Icon::Link, QStringLiteral("detail_prop_link"));
        link->setOnTap([this] { _controller->toggle(CreateFormController::linkKey); });
        _linkField = new QPlainTextEdit;
        _linkField->setObjectName(QStringLiteral("createLinkField"));
        _linkField->setPlaceholderText(
            kit_look::current().text(QStringLiteral("create_node_link_url_hint")));
        _linkField->setPlainText(_controller->linkText());
        _linkField->setTabChangesFocus(true);
        _linkField->setFont(look.font(13, 400));
        // Between one and two lines of text with 14 pixels for the surroundings: a line spacing of
        // 16 gives 30 to 46 pixels.
        const int lineHeight = _linkField->fontMetrics().lineSpacing();
        _linkField->setMinimumHeight(lineHeight + 14);
        _linkField->setMaximumHeight(2 * lineHeight + 14);
        // Connected after the text was filled in, so that does not count as an edit. setLinkText
        // triggers no refresh, which is why the row's value is set here by hand.
        connect(_linkField, &QPlainTextEdit::textChanged, this, [this] {
            _controller->setLinkText(_linkField->toPlainText());
            _rows.value(CreateFormController::linkKey)->setValue(_controller->linkText().trimmed());
        });
        link->setEditor(_linkField);
    }

    // From here on the rows are built for each kind, as the kind chip can turn a task into a goal
    // while the form is open. _refresh hides those that do not apply.
    UiInlineEditRow *window =
        add(CreateFormController::goalWindowKey, Icon::Calendar, QStringLiteral("goal_window"));
    window->setOnTap([this] { _controller->toggle(CreateFormController::goalWindowKey); });
    window->setOnClear([this] { _controller->clearGoalWindow(); });
    // The draft keeps instants, the fields show days; the callbacks below go the other way and
    // store the start of the local day.
    const auto dayOf = [](const std::optional<QDateTime> &instant) {
        return instant ? std::optional<QDate>(local_calendar::dateOf(*instant)) : std::nullopt;
    };
    _goalWindow = new UiGoalWindowFields(
        dayOf(_controller->draft().goalStart), dayOf(_controller->draft().goalEnd),
        {dark, kit_look::current().translator()},
        [this](QDate day) {
            _controller->update(
                _controller->draft().copyWith({.goalStart = local_calendar::startOfDay(day)}));
        },
        [this](QDate day) {
            _controller->update(
                _controller->draft().copyWith({.goalEnd = local_calendar::startOfDay(day)}));
        },
        [this] { _controller->update(_controller->draft().copyWith({.unsetGoalStart = true})); },
        [this] { _controller->update(_controller->draft().copyWith({.unsetGoalEnd = true})); });
    window->setEditor(_goalWindow);

    UiInlineEditRow *mode =
        add(CreateFormController::goalModeKey, Icon::Tune, QStringLiteral("goal_mode_label"));
    // The form starts with a mode already chosen, so the usual invitation to add a value would be
    // out of place.
    mode->setPlaceholder(QString());
    mode->setOnTap([this] { _controller->toggle(CreateFormController::goalModeKey); });
    _goalModeFields = new CreateGoalModeFields(
        _controller->goalMode(), _controller->targetText(), _controller->unitText(),
        {[this](const QString &chosen) { _controller->setGoalMode(chosen); },
         [this](const QString &text) { _controller->setTargetText(text); },
         [this](const QString &text) { _controller->setUnitText(text); }});
    mode->setEditor(_goalModeFields);

    UiInlineEditRow *work =
        add(CreateFormController::workKey, Icon::Calendar, QStringLiteral("detail_prop_work_on"));
    // Without a date there is nothing to edit, so the first tap opens the picker, and workOnPicked
    // then opens the row. With a date the tap just opens or closes the editor.
    work->setOnTap([this] {
        if (!_controller->draft().dueDate)
            _pick(true);
        else
            _controller->toggle(CreateFormController::workKey);
    });
    work->setOnClear([this] { _controller->clearWorkOn(); });
    _workOnEditor = new DetailWorkOnDateEditor(editorInputs, false);
    work->setEditor(_workOnEditor);

    UiInlineEditRow *deadline =
        add(createFormDeadlineKey, Icon::Flag, QStringLiteral("create_node_deadline_2"));
    // There is no editor for this row, so each tap leads to the picker, even when a deadline is
    // set.
    deadline->setOnTap([this] { _pick(false); });
    deadline->setOnClear([this] { _controller->clearDeadline(); });

    UiInlineEditRow *reminder =
        add(CreateFormController::reminderKey, Icon::Clock, QStringLiteral("detail_reminder"));
    reminder->setOnTap([this] { _controller->toggle(CreateFormController::reminderKey); });
    _reminderEditor = new DetailReminderEditor(editorInputs);
    reminder->setEditor(_reminderEditor);

    _effortRow = new DetailEffortMenuRow(editorInputs, _body);
    // Filed with the other rows so that row() can find it, though _refresh sets its visibility and
    // value through the wrapper.
    _rows.insert(createFormEffortKey, _effortRow->row());
    body->addWidget(_effortRow);

    UiInlineEditRow *repeat =
        add(CreateFormController::repeatKey, Icon::Repeat, QStringLiteral("detail_repeat"));
    repeat->setOnTap([this] { _controller->toggle(CreateFormController::repeatKey); });
    _recurrenceEditor = new DetailRecurrenceEditor(editorInputs);
    repeat->setEditor(_recurrenceEditor);

    body->addSpacing(10);
    _divider = new UiSectionDivider(_body);
    body->addWidget(_divider);
    body->addSpacing(10);
    _descriptionTitle = new UiSectionHeader(
        kit_look::current().text(QStringLiteral("create_node_description_notes")), look.muted,
        _body);
    body->addWidget(_descriptionTitle);
    body->addSpacing(6);
    // For a link the body field holds the address, which has its own row above; a description
    // editor would write into the same field.
    if (_controller->kind() != QLatin1String("link")) {
        RichDescriptionField::Inputs inputs;
        // Only the starting text. _refresh does not write to this editor, so other edits leave the
        // caret where it is.
        inputs.text = _controller->draft().body.value_or(QString());
        inputs.onChanged = [this](const QString &text) { _controller->setDescription(text); };
        inputs.placeholder = kit_look::current().text(QStringLiteral("desc_placeholder"));
        inputs.minLines = 4;
        inputs.fontSize = 13;
        inputs.allowExpand = true;
        inputs.framed = false;
        inputs.urlOpener = _stores.urlOpener;
        inputs.noteBody = _controller->kind() == QLatin1String("note");
        _description = new RichDescriptionField(inputs, _body);
        _description->setObjectName(QStringLiteral("createDescription"));
        body->addWidget(_description);
        // The inner editor is needed for its caret. Both connections below wait one turn of the
        // event loop, so positions are measured after the layout has reacted to the keystroke.
        QTextEdit *edit = _description->editor()->textEdit();
        connect(edit, &QTextEdit::cursorPositionChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { keepTypingInSight(); }); });
        // Once the card is as tall as the window allows, the layout squeezes the editor below
        // its text after the caret has moved: its own range changes then, and the caret must
        // be brought back into its view.
        connect(edit->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { keepTypingInSight(); }); });
    }
    // Rows keep their own height; a body given more room (the zoom window's panel) leaves the
    // rest empty below them.
    body->addStretch(1);
}

UiInlineEditRow *CreateNodeForm::row(const QString &key) const
{
    UiInlineEditRow *row = _rows.value(key);
    // isHidden tells whether the row itself was hidden, so this also works before the form is on
    // screen, when isVisible would be false for all rows.
    return row && !row->isHidden() ? row : nullptr;
}

std::optional<QColor> CreateNodeForm::washColour() const
{
    return _wash->settled();
}

DatePicker &CreateNodeForm::_picker() const
{
    // The form's own picker if there is one, otherwise the shared calendar.
    return _datePicker ? *_datePicker : CalendarDatePicker::shared();
}

void CreateNodeForm::_refresh()
{
    // The shared copy is brought up to date first, because the editors refreshed further down read
    // the draft from it.
    const Node &draft = _controller->draft();
    *_shownDraft = draft;
    _header->setDraft(draft);
    const CreateFormController::Rows rows = _controller->rows();
    const auto set = [this](const QString &key, bool shown, const QString &value) {
        UiInlineEditRow *row = _rows.value(key);
        // The link row exists only in a link form, so its key can come up empty.
        if (!row)
            return;
        row->setVisible(shown);
        row->setValue(value);
        // A row opens only if it is shown, holds the open key and has an editor. The open key may
        // still name a row that the present kind hides.
        row->setExpanded(shown && _controller->isOpen(key) && row->editor());
    };
    set(CreateFormController::linkKey, rows.link, rows.linkValue);
    set(CreateFormController::goalWindowKey, rows.goalWindow, rows.goalWindowValue);
    set(CreateFormController::goalModeKey, rows.goalMode, rows.goalModeValue);
    set(CreateFormController::workKey, rows.taskRows, rows.workOnValue);
    set(createFormDeadlineKey, rows.taskRows, rows.deadlineValue);
    set(CreateFormController::reminderKey, rows.reminder, rows.reminderValue);
    set(CreateFormController::repeatKey, rows.taskRows, rows.repeatValue);
    _effortRow->setVisible(rows.taskRows);
    _effortRow->setValue(rows.effortValue);
    _propertiesTitle->setVisible(rows.any());
    // A line between two sections makes sense only when both are there; a note has no property
    // rows, a link no description.
    _divider->setVisible(rows.any() && rows.description);
    _descriptionTitle->setVisible(rows.description);
    const auto dayOf = [](const std::optional<QDateTime> &instant) {
        return instant ? std::optional<QDate>(local_calendar::dateOf(*instant)) : std::nullopt;
    };
    _goalWindow->setDates(dayOf(draft.goalStart), dayOf(draft.goalEnd));
    // Given again on each refresh, so the fields use the same picker as the rest of the form.
    _goalWindow->setDatePicker(&_picker());
    _goalModeFields->setMode(_controller->goalMode());
    _workOnEditor->refresh();
    // The controller settled on this mode after the tab was tapped; here it gets back to the tabs.
    _reminderEditor->refresh();
    _recurrenceEditor->refresh();

    // A draft may name a project the board does not hold. That gives no tint, rather than the
    // colour of an unknown key.
    const std::optional<QString> projectKey = UiProjectChip::projectKeyOf(draft);
    const bool known =
        UiProjectChip::projectById(_stores.board.projects().projects(), projectKey).has_value();
    _wash->show(known ? std::optional<QColor>(
                            QColor::fromRgba(_stores.board.projects().getProjectColor(projectKey)))
                      : std::nullopt,
                kit_look::current().dark);
    // Sent after each refresh, changed or not, as rows may have appeared, gone or opened; the host
    // can compare wantedHeight.
    emit heightChanged();
}

int CreateNodeForm::wantedHeight() const
{
    // Asked, never resized: resizing the scrolled body to its full height and back scrolls the
    // description editor to its first line under the caret.
    return _wash->sizeHint().height() + _body->sizeHint().height() + _footer->sizeHint().height();
}

QSize CreateNodeForm::sizeHint() const
{
    // Qt's own hint would count the scroll area's modest wish instead of the whole body, so only
    // the width is taken from it.
    return QSize(QWidget::sizeHint().width(), wantedHeight());
}

void CreateNodeForm::_pick(bool workOn)
{
    // The request is fixed before the picker opens; for a deadline it is made from the draft of
    // this moment.
    const DatePickRequest request =
        workOn ? _controller->workOnRequest() : _controller->deadlineRequest();
    // The picker may answer much later, so the callback holds a guarded pointer that turns null if
    // the form is deleted meanwhile. An answer without a day, as when the choice is called off, is
    // ignored too.
    const QPointer<CreateNodeForm> self(this);
    _picker().pickDate(this, request, [self, workOn](std::optional<QDate> day) {
        // A day that comes back after the form closed changes nothing.
        if (!self || !day || self->_controller->dismissed())
            return;
        if (workOn)
            self->_controller->workOnPicked(*day);
        else
            self->_controller->deadlinePicked(*day);
    });
}

void CreateNodeForm::_submit()
{
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without it, even while the question about the parent is open.
    _controller->submit();
}

void CreateNodeForm::_close()
{
    // Comes before onClose, so a submit still waiting for its answer creates nothing, even if the
    // host keeps the form alive for a while.
    _controller->dismiss();
    if (_inputs.onClose)
        _inputs.onClose();
}

bool CreateNodeForm::_isSubmitKey(const QEvent *event) const
{
    // The cast holds because eventFilter calls this only for KeyPress and ShortcutOverride, and
    // both are key events.
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The keypad's Enter carries a modifier of its own that chooses nothing.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Exactly one of the two, so Ctrl+Shift+Enter does not submit. Qt on macOS reports Command as
    // Control and the Control key as Meta; accepting both covers either key there.
    return mods == Qt::ControlModifier || mods == Qt::MetaModifier;
}

void CreateNodeForm::_bodyChanged()
{
    // Once per turn of the event loop, after the body's layout has taken the new sizes.
    if (_bodyChangePending)
        return;
    // Opening a row can send many layout requests in a row; the flag folds them into one
    // announcement. It is cleared before the signal, so a change caused by the host's reaction is
    // announced again.
    _bodyChangePending = true;
    const QPointer<CreateNodeForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->_bodyChangePending = false;
        // The card's layout holds the form's old hint until told; the form would keep its old
        // height inside a card that grew.
        self->updateGeometry();
        emit self->heightChanged();
        // The host grows the card first; what is left over scrolls to the caret.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->keepTypingInSight();
        });
    });
}

void CreateNodeForm::keepTypingInSight()
{
    // The focus may lie in the header, the footer or another window; scrolling the body would be
    // wrong then.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !_body->isAncestorOf(focus))
        return;
    // For a simple field the whole widget is brought into view; a text editor narrows this to its
    // caret, as it may be taller than the view.
    QRect spot(QPoint(0, 0), focus->size());
    // An editor the form could not give its whole height scrolls to the caret itself first.
    if (auto *edit = qobject_cast<QTextEdit *>(focus)) {
        edit->ensureCursorVisible();
        // cursorRect counts from the viewport, so the viewport's position inside the editor is
        // added before mapping to the body.
        spot = edit->cursorRect().translated(edit->viewport()->pos());
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        plain->ensureCursorVisible();
        spot = plain->cursorRect().translated(plain->viewport()->pos());
    }
    // The scroll below aims at the middle of this rectangle. For a caret 16 pixels high the margin
    // is 8 + 16 = 24: down to its lower edge and one further line.
    const QRect inBody(focus->mapTo(_body, spot.topLeft()), spot.size());
    // A line of room under the caret, so the next line typed shows too.
    _scroll->ensureVisible(inBody.center().x(), inBody.center().y(), 0,
                           inBody.height() / 2 + inBody.height());
}

bool CreateNodeForm::eventFilter(QObject *watched, QEvent *event)
{
    // As a filter on the application this sees the events of all widgets, so each branch first
    // makes sure that the event concerns the form.
    const QEvent::Type type = event->type();
    // The body asks for a new layout whenever a row opens, closes or grows. The event is only
    // noticed and passes on, since the layout still needs it.
    if (watched == _body && type == QEvent::LayoutRequest) {
        _bodyChanged();
        return false;
    }
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        // Key events also pass through objects that are not widgets, such as the native window;
        // the cast gives null for those and they are left alone.
        auto *widget = qobject_cast<QWidget *>(watched);
        // isAncestorOf holds only within the same window, so a dialog opened from the form keeps
        // its own Ctrl+Enter.
        if (widget && (widget == this || isAncestorOf(widget)) && _isSubmitKey(event)) {
            // Qt first asks with ShortcutOverride whether the focused widget wants the key.
            // Accepting it stops a shortcut elsewhere from taking the key, and the KeyPress that
            // follows does the submit, so it happens once.
            event->accept();
            if (type == QEvent::KeyPress)
                _submit();
            // Consumed, so a text editor does not also add a line break.
            return true;
        }
        return false;
    }
    if (watched != _topBar || !_inputs.onDrag)
        return false;
    if (type == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Remembered so that only movements after a left press on the bar count as dragging.
            _dragging = true;
            _dragFrom = mouse->globalPosition().toPoint();
        }
    } else if (type == QEvent::MouseMove && _dragging) {
        // Global positions, because the bar moves along with the window and local ones would shift
        // under the pointer.
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const QPoint delta = at - _dragFrom;
        // Each report covers the step since the last one: from 100,100 to 104,103 gives 4,3, then
        // on to 110,103 gives 6,0. The bar's events pass both the application filter and its own;
        // as the start point has moved on, the second pass yields a zero step and is not reported.
        _dragFrom = at;
        if (!delta.isNull())
            _inputs.onDrag(delta);
    } else if (type == QEvent::MouseButtonRelease) {
        _dragging = false;
    }
    // Mouse events are only watched, so the bar and its buttons still receive them.
    return false;
}

void CreateNodeForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QPointer<CreateNodeForm> self(this);
    // Waits until showing is complete, so the focus is not taken away again by what the host does
    // in the same turn. The form may be gone or hidden by then, hence both checks.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->_header->titleField()->setFocus(Qt::OtherFocusReason);
    });
}
