#pragma once

#include "capture/quick_capture_controller.h"
#include "records/node.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BoardStore;
class FiltersStore;
class SettingsStore;
class CaptureChipButton;
class CreateModeSwitch;
class DatePicker;
class QLabel;
class QPlainTextEdit;
class QHBoxLayout;
class QScrollArea;
class QuickCaptureLine;
class QuickCaptureTextController;
class UiModalCard;
class UiPriorityStarsInline;
class UiProjectChip;

// Quick capture: one line per task, Enter adds it and the window waits for the next. The window
// fills the layer its stack gives it and draws its own barrier; the stack removes it on close,
// with deleteLater(): the close action is called from inside the window's own key and mouse
// handlers.
class QuickCaptureModal : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void(const Node &node)> onCreate;
        std::function<void()> onClose;
        // Hands the current draft to the create form; without it the form switch is disabled.
        std::function<void(const Node &draft)> onSwitchToForm;
    };

    // Where the card sits in a window of the given size (logical pixels): its box's width and
    // top edge, and the most it may grow.
    struct CardGeometry
    {
        int width = 0;
        int top = 0;
        int maxHeight = 0;
    };
    static CardGeometry cardGeometry(QSize window);

    // The settings give the colours of the kinds the line names.
    QuickCaptureModal(BoardStore &board, FiltersStore &filters, SettingsStore &settings,
                      Inputs inputs, std::optional<Node> draft = std::nullopt,
                      QWidget *parent = nullptr);
    ~QuickCaptureModal() override;

    QuickCaptureLine *line() const { return _line; }
    QPlainTextEdit *details() const { return _details; }
    QuickCaptureController &controller() { return *_controller; }
    UiModalCard *card() const { return _card; }
    // The card's box in this widget's coordinates.
    QRect cardRect() const;
    // The pickers the date menu asks; the shared calendar dialog by default.
    void setDatePicker(DatePicker &picker) { _datePicker = &picker; }

    CaptureChipButton *kindChip() const { return _kindChip; }
    UiProjectChip *projectChip() const { return _projectChip; }
    CaptureChipButton *dateChip() const { return _dateChip; }
    CaptureChipButton *effortChip() const { return _effortChip; }
    UiPriorityStarsInline *starsControl() const { return _stars; }
    QList<CaptureChipButton *> suggestionChips() const;
    QString footerLeftText() const;
    QString footerRightText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildContent();
    enum class KeyAction { none, close, add, addAndClose, details, form, suggestion };
    KeyAction _keyAction(const QKeyEvent *event, bool inLine) const;
    bool _handleKey(QKeyEvent *event, bool inLine);
    void _refresh();
    void _refreshChips();
    void _refreshSuggestions();
    void _restyle();
    void _fitDetails();
    void _place();
    void _focus(QuickCaptureController::Focus focus);

    BoardStore &_board;
    Inputs _inputs;
    std::unique_ptr<QuickCaptureController> _controller;
    std::unique_ptr<QuickCaptureTextController> _colouring;
    DatePicker *_datePicker;

    UiModalCard *_card = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    CreateModeSwitch *_modeSwitch = nullptr;
    QWidget *_kindMark = nullptr;
    QuickCaptureLine *_line = nullptr;
    QPlainTextEdit *_details = nullptr;
    QWidget *_suggestions = nullptr;
    QHBoxLayout *_suggestionRow = nullptr;
    CaptureChipButton *_kindChip = nullptr;
    UiProjectChip *_projectChip = nullptr;
    CaptureChipButton *_dateChip = nullptr;
    CaptureChipButton *_effortChip = nullptr;
    UiPriorityStarsInline *_stars = nullptr;
    QWidget *_footer = nullptr;
    QWidget *_footerTick = nullptr;
    QLabel *_footerLeft = nullptr;
    QLabel *_footerRight = nullptr;

    std::optional<QuickCaptureController::Effective> _shownChips;
    QList<Project> _shownSuggestions;
    bool _syncing = false;
};
