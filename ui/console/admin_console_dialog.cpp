/*
 * Gives the console's dialogs a shared look and a shared way of being shown and answered. A
 * subclass passes its content to setFrame(), which collects the spinners inside it and styles
 * everything through lookChanged(), ending in the subclass's refresh(). The static helpers and the
 * style sheet meet in the dynamic property adminRole, so a role name has to match in both.
 * runner() builds a dialog only when run, then waits until finished() or the closing of its window
 * supplies an answer. The scroll area grows with its content up to a share of the window's height.
 */
#include "console/admin_console_dialog.h"

#include "framing/kit_window_stack.h"
#include "progress/ui_busy_spinner.h"
#include "prompts/one_shot_answer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString adminDialogCss(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

const char *adminDialogRoleName(AdminConsoleDialog::ButtonRole role)
{
    switch (role) {
    case AdminConsoleDialog::ButtonRole::Primary:
        return "primary";
    case AdminConsoleDialog::ButtonRole::Danger:
        return "danger";
    case AdminConsoleDialog::ButtonRole::Muted:
        return "muted";
    case AdminConsoleDialog::ButtonRole::Accent:
        return "accent";
    case AdminConsoleDialog::ButtonRole::Outlined:
        return "outlined";
    }
    // Reached only by a value outside the enum, which then gets the quietest style.
    return "muted";
}

} // namespace

AdminConsoleDialog::AdminConsoleDialog(QWidget *parent)
    : KitWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Call this once, since a widget takes only one layout. Whatever refresh() touches must exist
// before the call, because lookChanged() runs it at the end.
void AdminConsoleDialog::setFrame(AdminDialogFrame::Content content)
{
    content.onClose = [this] { emit finished(false); };
    _frame = new AdminDialogFrame(std::move(content));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    // The search works only after addWidget() has made the frame a descendant of this dialog, and
    // it has to precede lookChanged(), which colours the spinners in the list. A spinner added
    // later is not in the list and gets no colour here.
    _spinners.clear();
    for (UiBusySpinner *spinner : findChildren<UiBusySpinner *>())
        _spinners.append(spinner);
    lookChanged();
}

QPushButton *AdminConsoleDialog::button(ButtonRole role, const QString &objectName)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    // The style sheet selects on this property. It is set before the button joins a dialog, so the
    // role is already there when the style is applied.
    button->setProperty("adminRole", QString::fromLatin1(adminDialogRoleName(role)));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(38);
    return button;
}

UiBusySpinner *AdminConsoleDialog::centredSpinner(QPushButton *button)
{
    // The button is the spinner's parent, not just its place on screen: lookChanged() reads the
    // role from that parent to choose the spinner's colour. The button must not have a layout yet.
    auto *spinner = new UiBusySpinner(16, button);
    spinner->hide();
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(spinner, 0, Qt::AlignCenter);
    return spinner;
}

QLabel *AdminConsoleDialog::fieldLabel()
{
    auto *label = new QLabel;
    label->setProperty("adminRole", QStringLiteral("fieldLabel"));
    // Plain text keeps a label that contains markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The group has no parent yet; its layout takes over the widgets passed in, so they are deleted
// along with the group.
QWidget *AdminConsoleDialog::labelled(QLabel *label, QWidget *field, QWidget *below)
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(field);
    if (below)
        column->addWidget(below);
    return group;
}

void AdminConsoleDialog::lookChanged()
{
    const KitLook &kit = look();
    // A zero onPrimary counts as not set by the theme and falls back to white.
    const QColor onAccent =
        kit.theme.onPrimary ? QColor::fromRgba(kit.theme.onPrimary) : QColor(Qt::white);
    // The first arg() call fills %1 to %9. The second continues with the lowest markers left, so
    // its three values land in %10, %11 and %12. A new marker must keep this numbering in step
    // with the order of the values.
    setStyleSheet(
        QStringLiteral(
            "QLabel[adminRole=\"fieldLabel\"] { color: %1; font-size: %2px; font-weight: 600; }"
            "QLabel[adminRole=\"muted\"] { color: %1; font-size: %3px; }"
            "QLineEdit, QPlainTextEdit { background: transparent; color: %4; border: 1px solid %5;"
            " border-radius: 10px; padding: 8px 8px; font-size: %3px;"
            " selection-background-color: %6; }"
            "QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid %6; }"
            "QPushButton { border: none; border-radius: 10px; padding: 0 16px; font-size: %3px;"
            " font-weight: 600; background: transparent; }"
            "QPushButton[adminRole=\"primary\"] { background: %6; color: %7; }"
            "QPushButton[adminRole=\"danger\"] { background: %8; color: white; }"
            "QPushButton[adminRole=\"muted\"] { color: %1; }"
            "QPushButton[adminRole=\"accent\"] { color: %6; }"
            "QPushButton[adminRole=\"outlined\"] { color: %6; border: 1px solid %5; }"
            "QPushButton:disabled { color: %9; }"
            "QPushButton[adminRole=\"primary\"]:disabled { background: %10; color: %7; }"
            "QPushButton[adminRole=\"danger\"]:disabled { background: %11; color: white; }"
            "QPushButton:focus { outline: none; border: 2px solid %12; }")
            .arg(adminDialogCss(kit.muted), kit.scaledPx(12), kit.scaledPx(14),
                 adminDialogCss(kit.onSurface), adminDialogCss(kit.divider),
                 adminDialogCss(kit.accent), adminDialogCss(onAccent), adminDialogCss(kit.danger),
                 adminDialogCss(kit_look::withAlpha(kit.muted, 0.5)))
            .arg(adminDialogCss(kit_look::withAlpha(kit.accent, 0.6)),
                 adminDialogCss(kit_look::withAlpha(kit.danger, 0.6)),
                 adminDialogCss(kit_look::withAlpha(kit.onSurface, 0.35))));
    // The list holds weak pointers, so a spinner deleted together with its button is skipped.
    for (const QPointer<UiBusySpinner> &spinner : std::as_const(_spinners)) {
        if (!spinner)
            continue;
        const QWidget *owner = spinner->parentWidget();
        const QString role = owner ? owner->property("adminRole").toString() : QString();
        // Primary and danger buttons have a filled ground, where the accent colour would be hard
        // to see or vanish, so their spinners take the text colour for filled buttons.
        spinner->setColor(role == QLatin1String("primary") || role == QLatin1String("danger")
                              ? onAccent
                              : kit.accent);
    }
    // A look change that comes before setFrame() updates the style sheet but does not reach
    // refresh().
    if (_frame)
        refresh();
}

void AdminConsoleDialog::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    // Fields styled after the frame measured itself would keep the old sizes.
    if (_frame)
        _frame->layout()->invalidate();
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

AdminDialogRun AdminConsoleDialog::runner(QPointer<QWidget> anchor,
                                          std::function<AdminConsoleDialog *()> make)
{
    // The captures live in the function object, not in the coroutine, so they are read only before
    // the first co_await. The run then goes on even if the AdminDialogRun is destroyed while the
    // dialog is open.
    return [anchor, make]() -> QCoro::Task<std::optional<bool>> {
        KitWindowStack *windows = anchor ? KitWindowStack::of(anchor) : nullptr;
        if (!windows || !make)
            co_return std::nullopt;
        AdminConsoleDialog *dialog = make();
        OneShotAnswer<std::optional<bool>> answer;
        const auto give = answer.giver();
        const QPointer<KitWindowStack> stackShown(windows);
        const QPointer<AdminConsoleDialog> shown(dialog);
        QObject::connect(dialog, &AdminConsoleDialog::finished, dialog,
                         [stackShown, shown, give](bool result) {
                             // The result is given before the window closes, because onClosed
                             // below offers none. Both pointers are checked only after that, since
                             // whoever receives the answer may already have removed the dialog or
                             // the stack.
                             give(result);
                             if (stackShown && shown)
                                 stackShown->close(shown);
                         });
        KitWindowStack::Options options;
        options.onClosed = [give] { give(std::nullopt); };
        // If the window does not open, the run ends here; waiting would depend on a dialog nobody
        // can answer.
        if (!windows->open(dialog, std::move(options)))
            co_return std::nullopt;
        const std::optional<bool> result = co_await answer;
        co_return result;
    };
}

AdminDialogScroll::AdminDialogScroll(QWidget *content, qreal windowShare, QWidget *parent)
    : QScrollArea(parent)
    , _share(windowShare)
{
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget() switches on the content's background filling, so switching it off has to come
    // after that call. With both off, the dialog's own ground shows through.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
}

// With a share of 0.5, a window 600 high gives 300, while one 200 high gives 100 and is raised to
// 120. When the area is itself the top-level widget, 800 stands in for the window, as its own
// height would make the cap depend on itself.
int AdminDialogScroll::_cap() const
{
    const QWidget *top = window();
    const int height = top && top != this ? top->height() : 800;
    return std::max(120, int(height * _share));
}

QSize AdminDialogScroll::sizeHint() const
{
    const QWidget *content = widget();
    int height = content ? content->sizeHint().height() : 0;
    // Wrapped text changes height with width, so the actual width is used once there is one;
    // before that the content's plain hint serves. Content 500 high under a cap of 300 yields 300
    // and scrolls.
    if (content && content->hasHeightForWidth() && width() > 0)
        height = content->heightForWidth(width());
    return {QScrollArea::sizeHint().width(), std::min(height, _cap())};
}

QSize AdminDialogScroll::minimumSizeHint() const
{
    // Content lower than 120 is never asked to scroll: 80 gives a minimum of 80, 500 gives 120.
    return {0, std::min(sizeHint().height(), 120)};
}

bool AdminDialogScroll::eventFilter(QObject *watched, QEvent *event)
{
    // The content asks for a new layout when its own size needs change. Passing that on makes the
    // surrounding layout query sizeHint() again, so the area grows or shrinks with it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
