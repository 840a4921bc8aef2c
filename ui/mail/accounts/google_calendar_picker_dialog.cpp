/*
 * Draws the calendar picker over its controller, which it owns. The first show starts the load;
 * after that _refresh redraws on each changed signal and each new look. Input runs the other way:
 * a box reports its new state to the controller, which emits changed, and _refresh then updates
 * the warning and the Save button. The rows themselves are rebuilt only when the number of
 * calendars differs from the last build or the look changes. Closing goes through closeRequested,
 * which open connects to the window stack, so a dialog made without open needs its own connection.
 */
#include "mail/accounts/google_calendar_picker_dialog.h"

#include "accounts/accounts_store.h"
#include "framing/admin_dialog_frame.h"
#include "framing/kit_window_stack.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/google_calendar_picker_controller.h"
#include "progress/ui_busy_spinner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int pickerDotSize = 12;

class GooglePickerDot : public QWidget
{
public:
    explicit GooglePickerDot(QColor colour)
        : _colour(colour)
    {
        setFixedSize(pickerDotSize, pickerDotSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // QPainter's default pen would draw a dark outline round the dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor _colour;
};

// A row ticks its box wherever it is clicked.
class GooglePickerRow : public QWidget
{
public:
    explicit GooglePickerRow(QCheckBox *box)
        : _box(box)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Gets only the presses that no child took. Qt offers a press to the widget under the pointer
    // first, and the box keeps a left click on itself, so such a click toggles once and not twice.
    // The labels and the dot ignore presses, which then travel up to the row.
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        // toggle emits toggled just as a click on the box does, so both ways reach the controller
        // through the same connection.
        _box->toggle();
    }

private:
    QCheckBox *_box;
};

QString googlePickerCss(const QColor &colour)
{
    // HexArgb keeps the opacity, which plain name() drops: a colour with alpha 102 becomes #
    // followed by 66 and its red, green and blue.
    return colour.name(QColor::HexArgb);
}

} // namespace

// Builds the widgets without texts or colours, which _refresh sets, so that a change of look or
// language needs no second place.
GoogleCalendarPickerDialog::GoogleCalendarPickerDialog(GoogleCalendarPickerController *controller,
                                                       QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _spinner(new UiBusySpinner(28))
    , _failed(new QLabel)
    , _hint(new QLabel)
    , _rows(new QWidget)
    , _rowColumn(new QVBoxLayout(_rows))
    , _warning(new QLabel)
    , _cancel(new QPushButton)
    , _save(new QPushButton)
{
    setObjectName(QStringLiteral("googleCalendarPicker"));
    // Qt's parent link makes the dialog the owner: the controller must come from the heap and is
    // deleted with the dialog.
    _controller->setParent(this);
    _failed->setObjectName(QStringLiteral("googlePickerFailed"));
    _hint->setObjectName(QStringLiteral("googlePickerHint"));
    _warning->setObjectName(QStringLiteral("googlePickerWarning"));
    _cancel->setObjectName(QStringLiteral("googlePickerCancel"));
    _save->setObjectName(QStringLiteral("googlePickerSave"));
    for (QLabel *text : {_failed, _hint, _warning}) {
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
    }
    _rowColumn->setContentsMargins(0, 0, 0, 0);
    _rowColumn->setSpacing(4);

    auto *body = new QWidget;
    body->setFixedWidth(contentWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_spinner, 0, Qt::AlignHCenter);
    column->addWidget(_failed);
    column->addWidget(_hint);
    column->addWidget(_rows);
    column->addWidget(_warning);

    AdminDialogFrame::Content content;
    // The frame's own close takes the same way as the Cancel button, so the opener has one signal
    // to handle.
    content.onClose = [this] { _controller->cancel(); };
    content.body = {body};
    content.actions = {_cancel, _save};
    // The frame is 48 pixels wider than the body it holds: 380 + 48 = 428.
    content.width = contentWidth + 48;
    _frame = new AdminDialogFrame(std::move(content));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    // With a fixed policy the dialog keeps to its size hint, and _refresh changes its size by
    // announcing a new hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(_cancel, &QPushButton::clicked, _controller, &GoogleCalendarPickerController::cancel);
    connect(_save, &QPushButton::clicked, _controller, &GoogleCalendarPickerController::save);
    connect(_controller, &GoogleCalendarPickerController::changed, this,
            &GoogleCalendarPickerDialog::_refresh);
    // The rows get their colours and font size only when they are built, so a new look must
    // rebuild them. -1 equals no calendar count and forces that even when the number is unchanged.
    // This stands last because the first refresh needs the frame and the labels in place.
    kit_look::follow(this, [this](const KitLook &) {
        _shownRowsOf = -1;
        _refresh();
    });
}

GoogleCalendarPickerController *
GoogleCalendarPickerDialog::controllerOver(AccountsStore &store, const QString &connectionId)
{
    // The three lambdas keep this pointer, so the store must outlive the controller.
    AccountsStore *accounts = &store;
    GoogleCalendarPickerCalls calls;
    calls.connectionById = [accounts](const QString &id) {
        return accounts->connections().googleConnectionById(id);
    };
    calls.listCalendars = [accounts](QString id) {
        return accounts->connections().listGoogleCalendars(id);
    };
    calls.setCalendars = [accounts](const QString &id, const QStringList &ids) {
        accounts->connections().setGoogleCalendars(id, ids);
    };
    // Has no parent yet: it belongs to the caller until a dialog's constructor adopts it.
    return new GoogleCalendarPickerController(connectionId, std::move(calls));
}

GoogleCalendarPickerDialog *GoogleCalendarPickerDialog::open(QWidget *anchor,
                                                             AccountsStore &accounts,
                                                             const QString &connectionId)
{
    // Checked before anything is made, so an anchor without a window stack leaves nothing behind.
    const QPointer<KitWindowStack> windows = KitWindowStack::of(anchor);
    if (!windows)
        return nullptr;
    auto *dialog = new GoogleCalendarPickerDialog(controllerOver(accounts, connectionId));
    // Held weakly, so a close request that arrives after the stack or the dialog is gone does
    // nothing.
    const QPointer<GoogleCalendarPickerDialog> shown(dialog);
    connect(dialog->_controller, &GoogleCalendarPickerController::closeRequested, dialog,
            [windows, shown] {
                if (windows && shown)
                    windows->close(shown);
            });
    if (!windows->open(dialog, {}))
        return nullptr;
    return dialog;
}

void GoogleCalendarPickerDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears, and a second load would overwrite the
    // user's ticks with the stored ones.
    if (_started)
        return;
    _started = true;
    // After the first frame, as the list may take a while.
    QTimer::singleShot(0, _controller, [c = _controller] { c->load(); });
}

void GoogleCalendarPickerDialog::_rebuildRows()
{
    // takeAt only detaches an item, so the row and its layout item are both deleted by hand. The
    // box goes with its row, and its connection to the controller goes with the box.
    while (QLayoutItem *item = _rowColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    for (const GoogleCalendarInfo &calendar : _controller->calendars()) {
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("googlePickerBox"));
        box->setProperty("calendarId", calendar.id);
        // Set before toggled is connected below, so the starting state is not reported back as a
        // user's change.
        box->setChecked(_controller->isTicked(calendar.id));
        auto *row = new GooglePickerRow(box);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 4, 6);
        line->setSpacing(10);
        line->addWidget(box);
        line->addWidget(new GooglePickerDot(
            QColor::fromRgba(GoogleCalendarPickerController::dotColour(calendar))));
        auto *names = new QVBoxLayout;
        names->setSpacing(1);
        auto *name = new QLabel(calendar.name);
        // The name comes from the account; as plain text, any markup in it is shown as it stands.
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("color: %1;").arg(googlePickerCss(look.onSurface)));
        names->addWidget(name);
        if (calendar.primary) {
            auto *primary = new QLabel(texts(QStringLiteral("google_picker_primary")));
            primary->setTextFormat(Qt::PlainText);
            primary->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                       .arg(googlePickerCss(look.secondaryText()))
                                       .arg(look.scaled(12)));
            names->addWidget(primary);
        }
        line->addLayout(names, 1);
        // Copied for the lambda, which outlives this loop's reference to the calendar.
        const QString id = calendar.id;
        connect(box, &QCheckBox::toggled, _controller,
                [c = _controller, id](bool ticked) { c->setTicked(id, ticked); });
        _rowColumn->addWidget(row);
    }
    // Remembered so that later refreshes leave the rows alone; an account without calendars stores
    // 0, which also counts as built.
    _shownRowsOf = int(_controller->calendars().size());
}

void GoogleCalendarPickerDialog::_refresh()
{
    const GoogleCalendarPickerController &c = *_controller;
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    _frame->titleLabel()->setText(
        texts(QStringLiteral("google_picker_title"), {{QStringLiteral("email"), c.accountName()}}));
    _spinner->setColor(look.accent);
    _spinner->setVisible(c.isLoading());
    _failed->setVisible(c.loadFailed());
    _failed->setText(texts(QStringLiteral("google_picker_load_failed")));
    _failed->setStyleSheet(QStringLiteral("color: %1;").arg(googlePickerCss(look.danger)));
    // Exactly one of three states shows: the spinner, the failure text, or the hint with the rows.
    const bool listed = !c.isLoading() && !c.loadFailed();
    _hint->setVisible(listed);
    _hint->setText(texts(QStringLiteral("google_picker_hint")));
    _hint->setStyleSheet(QStringLiteral("color: %1;").arg(googlePickerCss(look.secondaryText())));
    _rows->setVisible(listed);
    // Comparing counts is enough because showEvent loads the list once and ticking does not alter
    // it. It also matters for lifetime: a tick in a list of five comes here with 5 against 5, so
    // the box whose signal is still running is not deleted.
    if (listed && _shownRowsOf != c.calendars().size())
        _rebuildRows();
    _warning->setVisible(c.showsNoneSelected());
    _warning->setText(texts(QStringLiteral("google_picker_none_selected")));
    _warning->setStyleSheet(QStringLiteral("color: %1;").arg(googlePickerCss(look.warning)));
    _cancel->setText(texts(QStringLiteral("cancel")));
    _save->setText(texts(QStringLiteral("save")));
    _save->setEnabled(c.canSave());
    const QColor primary = look.primary;
    _cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                          " border: none; padding: 8px 14px; }")
                               .arg(googlePickerCss(look.secondaryText())));
    _save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700;"
                       " border: none; border-radius: 10px; padding: 8px 18px; }"
                       "QPushButton:disabled { background: %2; }")
            .arg(googlePickerCss(primary), googlePickerCss(kit_look::withAlpha(primary, 0.4))));
    // New texts and hidden parts change the height. The layout's cached size has to go first, or
    // updateGeometry would announce the old one.
    _frame->layout()->invalidate();
    updateGeometry();
}
