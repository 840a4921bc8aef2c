/*
 * Builds the window content around an account form: a fixed header above a scroll area, placed in
 * a floating frame. Opening makes the frame first, then the modal with a callback that closes that
 * frame, and then joins the two and shows them. A subclass supplies its form through setForm,
 * which ties the controller's signals to the shell: a change makes the card measure again, a
 * successful save closes it. The height reported to the frame is the header plus the form's own
 * height.
 */
#include "mail/accounts/account_modal_shell.h"

#include "framing/floating_window_frame.h"
#include "framing/ui_ghost_icon_button.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/account_form.h"
#include "mail/accounts/account_form_controller.h"
#include "messages/state_messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by the header's left edge and the body's sides, so the header icon lines up with the
// form's fields.
constexpr int accountModalPad = 24;

} // namespace

// The kind is copied, but its strings are plain pointers and the subtitle key is read again on
// later look changes, so they have to stay valid as long as the modal; string literals do.
AccountModalShell::AccountModalShell(const AccountModalKind &kind, std::function<void()> onClose,
                                     QWidget *parent)
    : QWidget(parent)
    , _kind(kind)
    , _onClose(std::move(onClose))
    , _header(new QWidget)
    , _icon(new IconView(kind.icon, 22))
    , _title(new QLabel)
    , _subtitle(new QLabel)
    , _scroll(new QScrollArea)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    _header->setObjectName(QStringLiteral("accountModalHeader"));
    // heightForWidth counts on exactly this height, so the header must not grow with its contents.
    _header->setFixedHeight(kind.headerHeight);
    _title->setObjectName(QStringLiteral("accountModalTitle"));
    _title->setTextFormat(Qt::PlainText);
    _subtitle->setObjectName(QStringLiteral("accountModalSubtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->hide();
    auto *closeButton = new UiGhostIconButton(Icon::Close, QString(), [this] { closeModal(); });
    closeButton->setObjectName(QStringLiteral("accountModalClose"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // Equal stretches above and below keep the titles centred, whether one line or two are
    // visible.
    titles->addStretch(1);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    titles->addStretch(1);
    auto *headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(accountModalPad, 0, 16, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(_icon);
    headerRow->addLayout(titles, 1);
    headerRow->addWidget(closeButton);

    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the viewport and the body widget placed in it, so the card's own background shows
    // behind the form.
    _scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                          " { background: transparent; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(_scroll, 1);
}

FloatingWindowFrame *AccountModalShell::makeFrame(const AccountModalKind &kind)
{
    FloatingWindowFrame::Options options;
    options.width = {kind.cardWidth, kind.minimumWidth, widthThreshold, 0};
    options.height = {kind.fallbackHeight, 0, heightThreshold, kind.fallbackHeight};
    options.heightFollowsContent = true;
    return new FloatingWindowFrame(options);
}

FloatingWindowFrame *
AccountModalShell::open(QWidget *anchor, const AccountModalKind &kind,
                        const std::function<AccountModalShell *(std::function<void()> close)> &make,
                        std::function<void()> onClosed)
{
    // The frame has to exist before the modal, because the modal is built with a callback that
    // refers to it.
    FloatingWindowFrame *frame = makeFrame(kind);
    const QPointer<FloatingWindowFrame> shown(frame);
    // The callback holds a guarded pointer: when the frame is already gone, closing does nothing.
    // `make` is called exactly once and before this method returns; openFor relies on both, since
    // its lambda refers to local variables and moves out of them.
    AccountModalShell *modal = make([shown] {
        if (shown)
            shown->closeWindow();
    });
    return openIn(anchor, frame, modal, std::move(onClosed));
}

std::function<void(const QString &key)> AccountModalShell::snackOver(StateMessages &messages)
{
    // Holds the address of the messages, so they have to outlive the returned function. The text
    // is looked up when the snack bar is shown and thus follows the look current at that moment.
    StateMessages *shown = &messages;
    return [shown](const QString &key) {
        shown->show(kit_look::current().text(key), SnackTone::Neutral);
    };
}

FloatingWindowFrame *AccountModalShell::openIn(QWidget *anchor, FloatingWindowFrame *frame,
                                               AccountModalShell *modal,
                                               std::function<void()> onClosed)
{
    frame->setContent(modal);
    frame->setDragHandle(modal->header());
    if (!FloatingWindowFrame::open(anchor, frame, std::move(onClosed)))
        return nullptr;
    return frame;
}

// Meant to be called once per modal: a second call would replace the body but connect the signals
// again. The controller is kept by address for later look changes, so it must live as long as the
// shell does.
void AccountModalShell::setForm(AccountForm *form, const AccountFormController &controller,
                                const QColor &iconColour)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("accountModalBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(accountModalPad, 4, accountModalPad, accountModalPad);
    column->addWidget(form);
    // The scroll area takes ownership of the body, and with it the form.
    _scroll->setWidget(body);
    connect(&controller, &AccountFormController::saved, this, [this] { closeModal(); });
    connect(&controller, &AccountFormController::changed, this, [this] { _refit(); });
    const AccountFormController *c = &controller;
    // The title key is asked for anew each time, while the icon colour is a copy. Picking another
    // badge colour in the form therefore leaves the header as it was.
    kit_look::follow(this, [this, c, iconColour](const KitLook &look) {
        _setHeader(iconColour, look.text(c->titleKey()),
                   _kind.subtitleKey ? look.text(QString::fromLatin1(_kind.subtitleKey))
                                     : QString());
    });
}

void AccountModalShell::_setHeader(const QColor &iconColour, const QString &title,
                                   const QString &subtitle)
{
    const KitLook &look = kit_look::current();
    _icon->setColor(iconColour);
    _title->setText(title);
    _title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                              .arg(look.onSurface.name(QColor::HexArgb))
                              .arg(look.scaled(17)));
    _subtitle->setText(subtitle);
    // With no subtitle the label is hidden, and the stretches around the titles centre the title
    // alone.
    _subtitle->setVisible(!subtitle.isEmpty());
    _subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                 .arg(look.secondaryText().name(QColor::HexArgb))
                                 .arg(look.scaled(12)));
}

void AccountModalShell::_refit()
{
    // The layout caches its size hints, so they are dropped before updateGeometry asks the parent
    // to measure again; otherwise the old height could be used.
    layout()->invalidate();
    updateGeometry();
}

// The shell does not close anything itself; it runs the callback it was given, and without one
// this does nothing.
void AccountModalShell::closeModal()
{
    if (_onClose)
        _onClose();
}

// The scroll area's own hint would not follow the form, so the body is measured directly. A header
// of 60 over a body needing 340 at this width gives 400. Before setForm there is no body and the
// header counts alone.
int AccountModalShell::heightForWidth(int width) const
{
    const QWidget *body = _scroll->widget();
    if (!body)
        return _kind.headerHeight;
    const int bodyHeight =
        body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
    return _kind.headerHeight + bodyHeight;
}

// Height and width belong together: texts that wrap make the body taller on a narrower card, so
// the hint measures at the card's full width.
QSize AccountModalShell::sizeHint() const
{
    return {_kind.cardWidth, heightForWidth(_kind.cardWidth)};
}
