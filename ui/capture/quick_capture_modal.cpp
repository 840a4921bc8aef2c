/*
 * Shows the capture card over its parent and ties its widgets to a controller that holds the
 * state. Typing, chips and keys call the controller; its `changed` hook runs _refresh(), which
 * copies line, details, chips and footer back into the widgets and then places the card. While the
 * code itself changes the fields, _syncing keeps their textChanged signals from going back to the
 * controller. A change of look, board or settings runs _restyle() first and _refresh() second,
 * because the first forgets what was shown and so makes the second redraw it.
 */
#include "capture/quick_capture_modal.h"

#include "board/store/board_store.h"
#include "capture/capture_chip_button.h"
#include "capture/create_mode_switch.h"
#include "capture/quick_capture_line.h"
#include "capture/quick_capture_text_controller.h"
#include "dates/date_picker.h"
#include "framing/ui_modal_card.h"
#include "icons/icon_painter.h"
#include "icons/kind_icon.h"
#include "icons/ui_icon_mark.h"
#include "look/kit_look_provider.h"
#include "rules/facet_utils.h"
#include "selection/ui_priority_stars_inline.h"
#include "selection/ui_project_chip.h"
#include "settings/store/settings_store.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int padX = 18;
constexpr int markPx = 20;
// markPx + markGap, 20 + 10 = 30, is also the left indent of the details and suggestion rows,
// which lines them up with the text beside the mark.
constexpr int markGap = 10;

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QString textStyle(const KitLook &look)
{
    // HexArgb keeps the alpha in the colour's name; the default form has none and would make the
    // selection opaque.
    return QStringLiteral("QPlainTextEdit { background: transparent; border: none; color: %1; "
                          "selection-background-color: %2; }")
        .arg(look.onSurface.name(QColor::HexArgb),
             kit_look::withAlpha(look.accent, 0.3).name(QColor::HexArgb));
}

// Edits a copy of the palette, so the widget's other colour roles stay as they are.
void setPlaceholderColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::PlaceholderText, colour);
    widget->setPalette(palette);
}

} // namespace

// A window of 1280 x 800 gives width 600, top 128 and maxHeight 736. One of 500 x 90 gives width
// 468, top 16 (0.16 * 90 rounds to 14, below the lower bound) and maxHeight 26.
QuickCaptureModal::CardGeometry QuickCaptureModal::cardGeometry(QSize window)
{
    const int w = window.width();
    const int h = window.height();
    CardGeometry g;
    // Below 352 px the lower bound of 320 no longer fits: the card takes what the margins leave.
    g.width = w - 32 < 320 ? std::max(0, w - 32) : std::clamp(600, 320, w - 32);
    g.top = std::clamp(int(std::lround(0.16 * h)), 16, 160);
    g.maxHeight = std::max(0, h - 64);
    return g;
}

// The order of the steps counts: _buildContent() reads the details from the controller and the
// document from the colouring, so both are made before it. The hooks come after the widgets and
// the card, since _refresh() and _focus() use them.
QuickCaptureModal::QuickCaptureModal(BoardStore &board, FiltersStore &filters,
                                     SettingsStore &settings, Inputs inputs,
                                     std::optional<Node> draft, QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _inputs(std::move(inputs))
    , _datePicker(&CalendarDatePicker::shared())
{
    setFocusPolicy(Qt::StrongFocus);
    _controller = std::make_unique<QuickCaptureController>(
        board, filters, kit_look::current().translator(),
        QuickCaptureController::Inputs{_inputs.onCreate, _inputs.onClose, _inputs.onSwitchToForm},
        std::move(draft));
    _colouring = quick_capture_text_controller::createQuickCaptureTextController();
    // The spelled-out reference return type keeps the first lambda from returning a copy of the
    // parse.
    _colouring->setSource(
        [this](const QString &line) -> const QuickCaptureResult & {
            return _controller->parseOf(line);
        },
        [this](const QuickCaptureResult &parse) {
            return quick_capture_text_controller::coloursOf(_board, kit_look::current(), parse);
        });

    _content = _buildContent();
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(_content);
    // setWidget() switches the automatic background fill on, so it is switched off after that call
    // and not before.
    _content->setAutoFillBackground(false);
    // Only a starting size: _place() works it out again from this widget's own size.
    const CardGeometry g = cardGeometry(parent ? parent->size() : QSize(1280, 800));
    _card = new UiModalCard(g.width, g.maxHeight, _scroll, this);

    QuickCaptureController::Hooks hooks;
    hooks.changed = [this] { _refresh(); };
    hooks.focus = [this](QuickCaptureController::Focus focus) { _focus(focus); };
    hooks.pickDate = [this](const DatePickRequest &request,
                            QuickCaptureController::DateAnswer answer) {
        // If the answer comes after the window is gone, the pointer is null and nothing is called,
        // as the controller behind `answer` went with the window. A window that is merely hidden
        // passes on no day.
        QPointer<QuickCaptureModal> self(this);
        _datePicker->pickDate(this, request, [self, answer](std::optional<QDate> day) {
            if (!self)
                return;
            answer(self->isVisible() ? day : std::nullopt);
        });
    };
    _controller->setHooks(std::move(hooks));

    // _restyle() has to run first: it clears _shownChips, without which _refresh() would leave
    // chips with unchanged values in their old look.
    const auto follow = [this] {
        _restyle();
        _refresh();
    };
    connect(&board, &StateStore::changed, this, follow);
    connect(&settings, &StateStore::changed, this, follow);
    // The window covers its whole parent, and the filter tells it when the parent's size changes.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    kit_look::follow(this, [this, follow](const KitLook &look) {
        // The new texts go to the controller before the redraw, which asks it for what to show.
        _controller->setTexts(look.translator());
        follow();
    });
}

// Members are destroyed after this body but before the QWidget base deletes the children. Left to
// the base, the line would for a while point to a document already deleted along with _colouring.
QuickCaptureModal::~QuickCaptureModal()
{
    // The line shows the colouring's document: it goes first.
    delete _line;
    _line = nullptr;
}

// Builds what the card shows, from top to bottom: mode switch, line with its mark, details,
// suggestions, chips, footer. Texts, fonts and colours mostly come later, from _restyle() and
// _refresh().
QWidget *QuickCaptureModal::_buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("quickCaptureContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);

    _modeSwitch = new CreateModeSwitch(
        true, kit_look::current().text(QStringLiteral("create_new_node")),
        _inputs.onSwitchToForm ? std::function<void()>([this] { _controller->switchToForm(); })
                               : std::function<void()>(),
        [this] {
            if (_inputs.onClose)
                _inputs.onClose();
        },
        content);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(padX - 4, 0, padX - 8, 0);
    head->addWidget(_modeSwitch);
    column->addLayout(head);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(padX, 6, padX, 14);
    body->setSpacing(10);
    auto *input = new QHBoxLayout;
    input->setSpacing(markGap);
    _kindMark = new UiIconMark(markPx, content);
    _line = new QuickCaptureLine(content);
    _line->setObjectName(QStringLiteral("quickCaptureLine"));
    // The line edits the colouring's own document, so colours and text share one place and nothing
    // is copied between them.
    _line->showDocument(_colouring->document());
    input->addWidget(_kindMark, 0, Qt::AlignVCenter);
    input->addWidget(_line, 1);
    body->addLayout(input);

    _details = new QPlainTextEdit(content);
    _details->setObjectName(QStringLiteral("quickCaptureDetails"));
    _details->setTabChangesFocus(true);
    _details->setFrameShape(QFrame::NoFrame);
    _details->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _details->document()->setDocumentMargin(0);
    // Filled before textChanged is connected below, so the details of a draft are not reported
    // back as typing.
    _details->setPlainText(_controller->details());
    _details->setVisible(_controller->detailsShown());
    auto *detailsRow = new QHBoxLayout;
    detailsRow->setContentsMargins(markPx + markGap, 0, 0, 0);
    detailsRow->addWidget(_details);
    body->addLayout(detailsRow);

    _suggestions = new QWidget(content);
    _suggestionRow = new QHBoxLayout(_suggestions);
    _suggestionRow->setContentsMargins(markPx + markGap, 0, 0, 0);
    _suggestionRow->setSpacing(6);
    // This stretch stays the last item: _refreshSuggestions() inserts the chips in front of it,
    // which keeps them to the left.
    _suggestionRow->addStretch(1);
    _suggestions->hide();
    body->addWidget(_suggestions);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    _kindChip = new CaptureChipButton(content);
    _kindChip->setObjectName(QStringLiteral("quickCaptureKindChip"));
    // Flips the goal the controller reports at the time of the tap, not one remembered from when
    // the chip was built.
    _kindChip->setAction([this] { _controller->overrideGoal(!_controller->effective().goal); });
    _projectChip = new UiProjectChip(
        Node(QStringLiteral("quick-capture")),
        [this](const Node &chosen) { _controller->overrideProject(chosen.projectId); },
        [this] { return _board.projects().projects(); }, content);
    _dateChip = new CaptureChipButton(content);
    _dateChip->setObjectName(QStringLiteral("quickCaptureDateChip"));
    _dateChip->setMenu([this] { return _controller->dateMenu(); },
                       [this](const QString &choice) { _controller->pickDate(choice); });
    _effortChip = new CaptureChipButton(content);
    _effortChip->setObjectName(QStringLiteral("quickCaptureEffortChip"));
    // toLongLong() gives 0 for a choice that is not a number, and _refreshChips() draws an effort
    // of 0 as none.
    _effortChip->setMenu(
        [this] { return _controller->effortMenu(); },
        [this](const QString &minutes) { _controller->overrideEffort(minutes.toLongLong()); });
    _stars = new UiPriorityStarsInline(
        0, [this](int stars) { _controller->overrideStars(stars); }, content);
    // The filter makes the window's keys, such as Escape or Ctrl+Enter, work while a chip has the
    // focus. The casts give the list a single element type.
    for (QWidget *chip : {static_cast<QWidget *>(_kindChip), static_cast<QWidget *>(_projectChip),
                          static_cast<QWidget *>(_dateChip), static_cast<QWidget *>(_effortChip),
                          static_cast<QWidget *>(_stars)}) {
        chips->addWidget(chip, 0, Qt::AlignVCenter);
        chip->installEventFilter(this);
    }
    chips->addStretch(1);
    body->addLayout(chips);
    column->addLayout(body);

    _footer = new QWidget(content);
    _footer->setObjectName(QStringLiteral("quickCaptureFooter"));
    _footer->setAttribute(Qt::WA_StyledBackground);
    auto *foot = new QHBoxLayout(_footer);
    foot->setContentsMargins(padX, 9, padX, 10);
    foot->setSpacing(6);
    _footerTick = new UiIconMark(13, _footer);
    _footerLeft = new QLabel(_footer);
    _footerLeft->setTextFormat(Qt::PlainText);
    // Wrapping makes the content's height depend on its width, which is why _place() asks for
    // heightForWidth().
    _footerLeft->setWordWrap(true);
    _footerRight = new QLabel(_footer);
    _footerRight->setTextFormat(Qt::PlainText);
    _footerRight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    foot->addWidget(_footerTick, 0, Qt::AlignVCenter);
    foot->addWidget(_footerLeft, 1);
    foot->addWidget(_footerRight, 0);
    column->addWidget(_footer);

    _line->installEventFilter(this);
    _details->installEventFilter(this);
    connect(_line, &QPlainTextEdit::textChanged, this, [this] {
        if (!_syncing)
            _controller->setLine(_line->text());
    });
    // Unlike the report to the controller, the height is fitted even while _syncing is set: a text
    // set by the code can need another number of lines too.
    connect(_details, &QPlainTextEdit::textChanged, this, [this] {
        if (!_syncing)
            _controller->setDetails(_details->toPlainText());
        _fitDetails();
    });
    return content;
}

// Applies the fonts, colours and fixed texts of the current look. It leaves the chips and
// suggestions marked as not shown, so a _refresh() has to follow.
void QuickCaptureModal::_restyle()
{
    const KitLook &look = kit_look::current();
    _line->setFont(look.font(17, 600));
    _line->document()->setDefaultFont(_line->font());
    _line->setStyleSheet(textStyle(look));
    setPlaceholderColour(_line, look.muted);
    _line->setPlaceholderText(look.text(QStringLiteral("quick_capture_hint")));
    _details->setFont(look.font(13, 400));
    _details->setStyleSheet(textStyle(look));
    setPlaceholderColour(_details, look.muted);
    _details->setPlaceholderText(look.text(QStringLiteral("quick_capture_details_hint")));
    // The selector limits the rule to the footer itself; without it the labels inside would get
    // the border as well.
    _footer->setStyleSheet(
        QStringLiteral("#quickCaptureFooter { background: %1; border-top: 1px solid %2; }")
            .arg(
                kit_look::withAlpha(look.onSurface, look.dark ? 0.03 : 0.025).name(QColor::HexArgb),
                look.divider.name(QColor::HexArgb)));
    const QFont footFont = look.font(11, 500);
    _footerLeft->setFont(footFont);
    _footerRight->setFont(footFont);
    QPalette muted = _footerRight->palette();
    muted.setColor(QPalette::WindowText, look.muted);
    _footerRight->setPalette(muted);
    _footerRight->setText(
        look.text(QStringLiteral("quick_capture_keys"),
                  {{QStringLiteral("mod"), look.text(QStringLiteral("quick_capture_mod_ctrl"))}}));
    // Colouring changes no text; what the field reports meanwhile (before the first refresh, an
    // empty line) must not replace the controller's line, a handed-over draft's title included.
    _syncing = true;
    _colouring->rehighlight();
    _syncing = false;
    // With nothing remembered as shown, the next _refresh() draws the chips in the new colours and
    // language even if their values are the same.
    _shownChips.reset();
    _shownSuggestions.clear();
    // The new font has another line spacing, so the fixed height of the details no longer fits.
    _fitDetails();
}

// Brings the widgets in line with the controller. A text is set only where it differs, because
// setting it anew would move the cursor and drop the undo history while the user types.
void QuickCaptureModal::_refresh()
{
    _syncing = true;
    if (_line->text() != _controller->line())
        _line->setText(_controller->line(), _controller->cursor());
    if (_details->toPlainText() != _controller->details())
        _details->setPlainText(_controller->details());
    _syncing = false;
    _details->setVisible(_controller->detailsShown());

    const KitLook &look = kit_look::current();
    const QuickCaptureController::Effective e = _controller->effective();
    static_cast<UiIconMark *>(_kindMark)->setIcon(e.goal ? Icon::Flag : Icon::None,
                                                  e.goal ? look.goal : look.muted);
    // An empty _shownChips means the chips were not drawn yet or the look has changed; otherwise
    // they are redrawn only for values that differ.
    if (!_shownChips || !(*_shownChips == e))
        _refreshChips();
    _refreshSuggestions();

    // At a count of 0 the left side explains the syntax in the muted colour; from 1 on it gives
    // the count in the success colour, with the tick beside it.
    const int count = _controller->entryCount();
    const QColor success = look.success;
    _footerTick->setVisible(count > 0);
    static_cast<UiIconMark *>(_footerTick)->setIcon(Icon::Check, success);
    QPalette left = _footerLeft->palette();
    left.setColor(QPalette::WindowText, count > 0 ? success : look.muted);
    _footerLeft->setPalette(left);
    _footerLeft->setText(count > 0 ? look.text(QStringLiteral("quick_capture_count"),
                                               {{QStringLiteral("count"), count}})
                                   : look.text(QStringLiteral("quick_capture_syntax")));
    // Comes last, since the details, suggestions and footer text set above can change the height
    // the card needs.
    _place();
}

void QuickCaptureModal::_refreshChips()
{
    const KitLook &look = kit_look::current();
    const QuickCaptureController::Effective e = _controller->effective();
    // Remembered for the comparison in _refresh().
    _shownChips = e;
    _kindChip->setChip(kind_icon::forKind(e.kind), look.text(QStringLiteral("facet_") + e.kind),
                       true, look.facetColor(e.kind));
    // The chip takes its project from a node, so a throwaway one carries the id; its other fields
    // keep their defaults.
    Node preview(QStringLiteral("quick-capture"));
    preview.projectId = e.projectId;
    _projectChip->setNode(preview);
    // A board without projects leaves nothing to choose from.
    _projectChip->setVisible(!_board.projects().projects().isEmpty());
    // The last argument tells a value that is set (true) from a mere label for an unset one
    // (false).
    if (e.date)
        _dateChip->setChip(
            Icon::Calendar,
            date_utils::formatRelativeDateLabel(local_calendar::startOfDay(*e.date), look.german),
            true);
    else
        _dateChip->setChip(Icon::Calendar, look.text(QStringLiteral("quick_capture_date")), false);
    if (e.effort && *e.effort > 0)
        _effortChip->setChip(Icon::Clock, date_utils::formatMinutes(*e.effort), true);
    else
        _effortChip->setChip(Icon::Clock, look.text(QStringLiteral("create_node_effort")), false);
    _stars->setValue(e.stars);
}

void QuickCaptureModal::_refreshSuggestions()
{
    const QList<Project> suggestions = _controller->effective().suggestions;
    // Equal lists leave the chips alone. isVisible() is also false while the window itself is
    // hidden, so until it shows, a list that is not empty is built again on each call.
    if (QuickCaptureController::sameProjects(suggestions, _shownSuggestions) &&
        _suggestions->isVisible() == !suggestions.isEmpty())
        return;
    _shownSuggestions = suggestions;
    for (CaptureChipButton *chip : suggestionChips()) {
        // A tapped chip may be the one reporting: it goes once its tap is over.
        chip->hide();
        // Taken out of the row at once, so that neither the layout nor suggestionChips() counts a
        // chip that is still waiting for its deletion.
        chip->setParent(nullptr);
        chip->deleteLater();
    }
    for (const Project &project : suggestions) {
        auto *chip = new CaptureChipButton(_suggestions);
        chip->setChip(Icon::Tag, project.name, true,
                      QColor::fromRgba(_board.projects().getProjectColor(project.id)));
        // The project is captured by value: the list it comes from is gone by the time of the tap.
        chip->setAction([this, project] { _controller->pickSuggestion(project); });
        chip->installEventFilter(this);
        // The index is that of the stretch: with two chips in place the count is 3, so the third
        // goes in at 2 and the order of the list is kept.
        _suggestionRow->insertWidget(_suggestionRow->count() - 1, chip);
        // Under a row already shown the layout would show it only on the next turn.
        chip->show();
    }
    _suggestions->setVisible(!suggestions.isEmpty());
}

// The chips are looked up among the row's direct children, so there is no second list to keep in
// step with them.
QList<CaptureChipButton *> QuickCaptureModal::suggestionChips() const
{
    return _suggestions->findChildren<CaptureChipButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QString QuickCaptureModal::footerLeftText() const
{
    return _footerLeft->text();
}

QString QuickCaptureModal::footerRightText() const
{
    return _footerRight->text();
}

void QuickCaptureModal::_fitDetails()
{
    // One to five lines; the layout counts wrapped lines.
    const QFontMetricsF metrics(_details->font());
    const qreal lines =
        std::clamp<qreal>(_details->document()->documentLayout()->documentSize().height(), 1, 5);
    // Seven lines at a spacing of 16.5 count as 5: 82.5 is rounded up to 83, plus 6 makes 89
    // pixels. The lines beyond are reached by scrolling.
    _details->setFixedHeight(int(std::ceil(lines * metrics.lineSpacing())) + 6);
    _place();
}

// The card widget is larger than its box by the shadow's margins, so its plain geometry would be
// too big here.
QRect QuickCaptureModal::cardRect() const
{
    return _card->cardBox().translated(_card->pos());
}

void QuickCaptureModal::_place()
{
    // There is no card yet while the constructor is still building the content.
    if (!_card)
        return;
    const CardGeometry g = cardGeometry(size());
    const int margin = UiModalCard::shadowMargin;
    _card->setFixedWidth(g.width + 2 * margin);
    _card->setMaximumHeight(g.maxHeight + 2 * margin);
    _content->adjustSize();
    // The footer's help wraps: at a large text scale it needs more lines than the size hint,
    // taken at no particular width, counts.
    const int natural = _content->hasHeightForWidth() ? _content->heightForWidth(g.width)
                                                      : _content->sizeHint().height();
    // The taller of the two measures wins, up to maxHeight: 300 and 280 with a limit of 736 give
    // 300. Content above the limit scrolls inside the card.
    const int wanted = std::min(std::max(natural, _content->sizeHint().height()), g.maxHeight);
    // In a window 1280 wide, (1280 - 600) / 2 = 340 is left on each side of the box; the widget
    // starts one shadow margin further left and is two margins wider.
    _card->setGeometry((width() - g.width) / 2 - margin, g.top - (margin - 10),
                       g.width + 2 * margin, wanted + 2 * margin);
}

void QuickCaptureModal::_focus(QuickCaptureController::Focus focus)
{
    if (focus == QuickCaptureController::Focus::line) {
        _line->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The field shows on the next frame; focus follows it there.
    QTimer::singleShot(0, this, [this] {
        // Checked again on the next turn, as the window or the field may have been hidden in
        // between. With `this` as the context the call is dropped if the window is deleted.
        if (isVisible() && _details->isVisible())
            _details->setFocus(Qt::OtherFocusReason);
    });
}

// Only decides and changes nothing, so eventFilter() can ask it about a ShortcutOverride and
// _handleKey() about the key press with the same answer.
QuickCaptureModal::KeyAction QuickCaptureModal::_keyAction(const QKeyEvent *event,
                                                           bool inLine) const
{
    // The keypad's Enter carries a modifier of its own that chooses nothing.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Compared as a whole, not bit by bit: Ctrl with the keypad's Enter is a command once the
    // keypad bit is gone, but Ctrl+Alt+Enter matches nothing.
    const bool command = mods == Qt::ControlModifier || mods == Qt::MetaModifier;
    const bool commandShift = mods == (Qt::ControlModifier | Qt::ShiftModifier) ||
                              mods == (Qt::MetaModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier)
        return KeyAction::close;
    if (isEnter(event)) {
        // Outside the line a plain Enter is left to the focused widget, so in the details it
        // starts a new line.
        if (mods == Qt::NoModifier)
            return inLine ? KeyAction::add : KeyAction::none;
        if (command)
            return KeyAction::addAndClose;
        if (mods == Qt::ShiftModifier)
            return KeyAction::details;
        if (commandShift)
            return KeyAction::form;
        return KeyAction::none;
    }
    // Tab is taken only while there is a suggestion to pick; otherwise it moves the focus as
    // usual.
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier &&
        !_controller->effective().suggestions.isEmpty())
        return KeyAction::suggestion;
    return KeyAction::none;
}

// Returns true when the key has an action here, which stops the event; false leaves it to the
// widget it was meant for.
bool QuickCaptureModal::_handleKey(QKeyEvent *event, bool inLine)
{
    switch (_keyAction(event, inLine)) {
    case KeyAction::none:
        return false;
    case KeyAction::close:
        if (_inputs.onClose)
            _inputs.onClose();
        break;
    case KeyAction::add:
        _controller->submit(false);
        break;
    case KeyAction::addAndClose:
        _controller->submit(true);
        break;
    case KeyAction::details:
        _controller->showDetails();
        break;
    case KeyAction::form:
        _controller->switchToForm();
        break;
    case KeyAction::suggestion:
        _controller->pickFirstSuggestion();
        break;
    }
    return true;
}

bool QuickCaptureModal::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the parent go on to handle its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        return false;
    }
    // The line, details, chips and the parent are all watched; only for the line is inLine true,
    // so only there does a plain Enter add.
    if (event->type() == QEvent::KeyPress)
        return _handleKey(static_cast<QKeyEvent *>(event), watched == _line);
    // The window's keys win over shortcuts of the page below it.
    if (event->type() == QEvent::ShortcutOverride &&
        _keyAction(static_cast<QKeyEvent *>(event), watched == _line) != KeyAction::none) {
        // An accepted override makes Qt deliver the key as an ordinary KeyPress, which the branch
        // above then handles.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys pressed while the window itself has the focus, and those a child has ignored.
void QuickCaptureModal::keyPressEvent(QKeyEvent *event)
{
    if (_handleKey(event, false))
        return;
    QWidget::keyPressEvent(event);
}

void QuickCaptureModal::mousePressEvent(QMouseEvent *event)
{
    // Accepted wherever it lands, so the press does not travel on to the parent; outside the
    // card's box it also closes the window.
    event->accept();
    if (cardRect().contains(event->position().toPoint()))
        return;
    if (_inputs.onClose)
        _inputs.onClose();
}

void QuickCaptureModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at 115 of 255, about 45 %, over a dark look and at 51 of 255, 20 %, over a light one.
    painter.fillRect(rect(), QColor(0, 0, 0, kit_look::current().dark ? 115 : 51));
}

void QuickCaptureModal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _place();
    // The focus is set on the next turn, once showing is done, and only if the window is still
    // visible then.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            _line->setFocus(Qt::OtherFocusReason);
    });
}

// The setGeometry() call in eventFilter() ends up here, so the card follows the parent's size.
void QuickCaptureModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}
