/*
 * Builds the dialog that lists a workspace's accounts and lets a coroutine wait until it has gone.
 * The exported function first asks whether there is an account to list, then has the helper
 * assemble hint, scrolling list and confirm button in a frame and open it on the anchor's window
 * stack. Closing runs the other way: the button and the frame call one shared closure, the stack
 * reports the closing, and the one-shot answer resumes the waiting coroutine. The answer carries
 * no choice, since the list's checkboxes have already acted on the store by themselves.
 */
#include "mail/visibility/show_workspace_accounts_dialog.h"

#include "framing/admin_dialog_frame.h"
#include "framing/kit_window_stack.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_visibility_model.h"
#include "mail/visibility/workspace_accounts_list.h"
#include "prompts/one_shot_answer.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace show_workspace_accounts_dialog {

namespace {

constexpr int accountsDialogMaxListHeight = 360;

// Builds and opens the dialog; none when it cannot show in the anchor's window.
std::optional<OneShotAnswer<bool>> openAccountsDialog(QWidget *anchor, AccountsStore &accounts,
                                                      const Workspace &workspace)
{
    // Held weakly because the close closure below keeps it for as long as the dialog lives, and
    // the stack may be destroyed before that.
    const QPointer<KitWindowStack> windows = KitWindowStack::of(anchor);
    if (!windows)
        return std::nullopt;
    // Texts in the language of the moment the dialog opens.
    const KitLook look = kit_look::current();
    const Translator texts = look.translator();

    auto *hint = integration_pieces::plainLabel("workspaceAccountsDialogHint", true);
    hint->setText(texts(QStringLiteral("workspace_accounts_dialog_hint")));
    integration_pieces::styleLabel(hint, look, 12, 400, look.secondaryText());
    auto *list = new WorkspaceAccountsList(accounts, workspace.id);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("workspaceAccountsDialogScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    scroll->setWidget(list);
    scroll->setFixedWidth(contentWidth);
    scroll->setMaximumHeight(accountsDialogMaxListHeight);
    // The scroll area asks for the list's own height up to the cap. A list of 200 gives a minimum
    // of 200; one of 500 gives minimum and maximum both 360, so the height is fixed and the rest
    // scrolls.
    scroll->setMinimumHeight(std::min(accountsDialogMaxListHeight, list->sizeHint().height()));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(hint);
    column->addSpacing(12);
    column->addWidget(scroll);

    auto *done = integration_pieces::textButton("workspaceAccountsDialogDone");
    integration_pieces::styleTextButton(done, look,
                                        texts(QStringLiteral("workspace_accounts_dialog_confirm")),
                                        Icon::None, look.accent, true);
    done->setIcon(QIcon());

    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("workspaceAccountsDialog"));
    const QPointer<QWidget> shown(dialog);
    // Shared by the frame's close and the button. Both pointers are weak, so a call after the
    // stack or the dialog has gone does nothing.
    auto close = [windows, shown] {
        if (windows && shown)
            windows->close(shown);
    };
    AdminDialogFrame::Content content;
    content.title =
        texts(QStringLiteral("workspace_accounts_dialog_title"), {{"name", workspace.name}});
    content.onClose = close;
    content.body = {body};
    content.actions = {done};
    // The frame is wider than its content by 48: 440 + 48 = 488.
    content.width = contentWidth + 48;
    auto *frame = new AdminDialogFrame(std::move(content));
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(done, &QPushButton::clicked, dialog, close);

    OneShotAnswer<bool> closed;
    KitWindowStack::Options options;
    // The answer is given from the stack's closing callback, not from the button, so a closing
    // that does not come through the button still resumes the waiter.
    options.onClosed = [give = closed.giver()] { give(true); };
    if (!windows->open(dialog, std::move(options)))
        return std::nullopt;
    return closed;
}

} // namespace

// The workspace is taken by value so that the coroutine frame owns it; the store is a reference
// and has to outlive the dialog.
QCoro::Task<> showWorkspaceAccountsDialog(QWidget *anchor, AccountsStore &accounts,
                                          Workspace workspace)
{
    if (!account_visibility::hasAnyAccount(accounts))
        co_return;
    std::optional<OneShotAnswer<bool>> closed = openAccountsDialog(anchor, accounts, workspace);
    // Without an opened dialog nothing would ever give the answer, so the coroutine ends here
    // instead of waiting.
    if (!closed)
        co_return;
    co_await *closed;
}

} // namespace show_workspace_accounts_dialog
