/*
 * Shows the workspaces as rows built from the store and turns clicks into calls on the store or
 * the shell. No handler touches a row: a change in the store comes back as a Workspaces notice,
 * and that throws all rows away and builds them anew. The add and edit dialog and the delete
 * dialog open through one helper and answer by callback, possibly long after the click, so their
 * callbacks hold only what can outlive a row. Creating a workspace is a coroutine that may go on
 * to offer it accounts.
 */
#include "settings_window/settings_workspaces_section.h"

#include "accounts/accounts_store.h"
#include "accounts/connections_store.h"
#include "accounts/mail_store.h"
#include "app_state/shell_host.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_cache.h"
#include "look/kit_look_provider.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_workspaces_delete_dialog.h"
#include "settings_window/settings_workspaces_model.h"
#include "workspaces/workspaces_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One workspace's row: its border is the workspace's colour at 1.4 while it is the active one.
class SettingsWorkspacesRowFrame : public QWidget
{
public:
    SettingsWorkspacesRowFrame(QColor border, qreal width, QWidget *parent)
        : QWidget(parent)
        , _border(std::move(border))
        , _width(width)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the rectangle shrinks by half the width: at 1.4 it
        // moves in 0.7 on each side and the stroke is not clipped by the widget's edge.
        const qreal inset = _width / 2;
        painter.setPen(QPen(_border, _width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
    }

private:
    QColor _border;
    qreal _width;
};

// One mail account, calendar account, Google connection or Microsoft 365 connection is enough; the
// checks stop at the first one found.
bool userHasAccounts(const AccountsStore &accounts)
{
    return !accounts.mail().allEmailAccounts().isEmpty() ||
           !accounts.allCalendarAccounts().isEmpty() ||
           !accounts.connections().googleConnections().isEmpty() ||
           accounts.connections().m365Connection().has_value();
}

} // namespace

SettingsWorkspacesSection::SettingsWorkspacesSection(WorkspacesStore &workspaces,
                                                     AccountsStore &accounts,
                                                     SettingsStore &settings, ShellHost &shell,
                                                     AccountsPanelFactory accountsPanel,
                                                     OfferAccounts offerAccounts, QWidget *parent)
    : SettingsDesignCard(settings, Icon::Workspaces, parent)
    , _workspaces(workspaces)
    , _accounts(accounts)
    , _shell(shell)
    , _accountsPanel(std::move(accountsPanel))
    , _offerAccounts(std::move(offerAccounts))
    , _add(new QPushButton(this))
    , _hint(new QLabel(this))
    , _list(new QVBoxLayout)
{
    setObjectName(QStringLiteral("settingsWorkspacesSection"));
    _add->setObjectName(QStringLiteral("addWorkspace"));
    _add->setCursor(Qt::PointingHandCursor);
    header()->addWidget(_add);
    _hint->setWordWrap(true);
    body()->addWidget(_hint);
    _list->setSpacing(8);
    body()->addLayout(_list);
    connect(_add, &QPushButton::clicked, this, [this] { showAddEditWorkspaceDialog(); });
    // This is what keeps the rows current after a create, rename, recolour or delete, whoever made
    // the change.
    StateStore::subscribe(workspaces, this, StateAspect::Workspaces, [this] { _rebuildRows(); });
    refreshCard();
}

// Sets the texts, fonts and colours of the fixed widgets. The rows take theirs when they are
// built, so a new look or language reaches them only by a rebuild.
void SettingsWorkspacesSection::refreshLook()
{
    const KitLook kit = look();
    setTitle(
        text("settings_workspaces_count")
            .replace(QStringLiteral("{count}"), QString::number(_workspaces.workspaces().size())));
    styleAddButton(_add, text("settings_workspaces_add_workspace"));
    _hint->setText(text("settings_workspaces_manage_hint"));
    styleLabel(_hint, 12, 400, kit.muted);
    _rebuildRows();
}

void SettingsWorkspacesSection::_rebuildRows()
{
    // The accounts panel lies beside its row in the list and not inside it, so each is deleted on
    // its own; a null panel is harmless here. Deleting a widget also takes it out of the layout.
    for (const Row &row : std::as_const(_rows)) {
        delete row.accountsPanel;
        delete row.row;
    }
    _rows.clear();
    const WorkspacesStore &store = _workspaces;
    const QList<Workspace> workspaces = store.workspaces();
    // The count is set here too, because a store notice rebuilds the rows without passing through
    // refreshLook().
    setTitle(text("settings_workspaces_count")
                 .replace(QStringLiteral("{count}"), QString::number(workspaces.size())));
    const KitLook kit = look();
    const std::optional<QString> personalId = store.personalWorkspaceId();
    for (int i = 0; i < workspaces.size(); ++i) {
        const Workspace workspace = workspaces.at(i);
        // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb would
        // ignore.
        const QColor colour = QColor::fromRgba(store.getWorkspaceColor(workspace.id));
        const bool active = workspace.id == store.workspaceId();
        // Protection depends on the position as well as the id, so i must be the index in this
        // same list, in the store's order.
        const bool isProtected = settings_workspaces_model::isProtected(workspaces, i, personalId);
        Row row;
        row.id = workspace.id;
        row.row =
            new SettingsWorkspacesRowFrame(active ? colour : kit.border(), active ? 1.4 : 1, this);
        row.row->setObjectName(QStringLiteral("workspaceRow"));
        auto *line = new QHBoxLayout(row.row);
        line->setContentsMargins(12, 10, 8, 10);
        line->setSpacing(10);
        line->addWidget(colourDot(colour, row.row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        row.name = new QLabel(workspace.name, row.row);
        // The name is the user's own text and must not be read as markup.
        row.name->setTextFormat(Qt::PlainText);
        styleLabel(row.name, 13, 700, kit.onSurface);
        texts->addWidget(row.name);
        // The caption follows the protection, so the first or the only workspace carries it even
        // when its id is not the personal one.
        if (isProtected) {
            row.personal = new QLabel(text("settings_workspaces_personal_workspace"), row.row);
            styleLabel(row.personal, 11, 400, kit.muted);
            texts->addWidget(row.personal);
        }
        line->addLayout(texts, 1);
        // A row has either the badge or the switch button, and the other pointer stays null in
        // Row; users of rows() must check before using one.
        if (active) {
            row.activeBadge = new QLabel(text("detail_active"), row.row);
            row.activeBadge->setObjectName(QStringLiteral("activeBadge"));
            styleBadge(row.activeBadge, colour, kit.font(11, 700));
            line->addWidget(row.activeBadge);
        } else {
            row.switchButton = new QPushButton(text("settings_workspaces_switch"), row.row);
            row.switchButton->setObjectName(QStringLiteral("switchWorkspace"));
            row.switchButton->setCursor(Qt::PointingHandCursor);
            row.switchButton->setFont(kit.font(12, 600));
            row.switchButton->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                               " border-radius: 8px; padding: 4px 10px; }"
                               "QPushButton:hover, QPushButton:focus { background: %2; }")
                    .arg(cssColour(accent()), cssColour(kit_look::withAlpha(accent(), 0.1))));
            // The lambda outlives this pass of the loop, so it takes its own copy of the id. The
            // badge moves only once the store reports the new active workspace.
            const QString id = workspace.id;
            connect(row.switchButton, &QPushButton::clicked, this,
                    [this, id] { _shell.switchWorkspace(id); });
            line->addWidget(row.switchButton);
        }
        row.edit = rowIconButton(row.row, "editWorkspace");
        row.edit->setIcon(icon_cache::icon(Icon::Edit, 18, kit.secondaryText()));
        row.edit->setToolTip(text("detail_comments_edit"));
        // The whole record is captured as it was when the row was built. It stays current because
        // a change in the store replaces the row together with this handler.
        connect(row.edit, &QToolButton::clicked, this,
                [this, workspace] { showAddEditWorkspaceDialog(workspace); });
        line->addWidget(row.edit);
        row.remove = rowIconButton(row.row, "deleteWorkspace");
        // A protected row keeps its button, greyed and without a click handler, so that the
        // tooltip can say why deletion is not possible.
        if (isProtected) {
            row.remove->setEnabled(false);
            row.remove->setIcon(
                icon_cache::icon(Icon::Delete, 18, kit_look::withAlpha(kit.muted, 0.5)));
            row.remove->setToolTip(text("settings_workspaces_personal_workspace_cannot_deleted"));
        } else {
            row.remove->setIcon(icon_cache::icon(Icon::Delete, 18, kit.danger));
            row.remove->setToolTip(text("detail_comments_delete"));
            connect(row.remove, &QToolButton::clicked, this,
                    [this, workspace] { showDeleteWorkspaceDialog(workspace); });
        }
        // A disabled button shows its tooltip only through its row.
        row.remove->setAttribute(Qt::WA_AlwaysShowToolTips);
        line->addWidget(row.remove);
        _list->addWidget(row.row);
        // Both the factory and the panel it returns may be empty; the row then stands alone in the
        // list.
        if (_accountsPanel) {
            row.accountsPanel = _accountsPanel(workspace.id, this);
            if (row.accountsPanel)
                _list->addWidget(row.accountsPanel);
        }
        // Row is copied into the list, so it is added only when all its pointers are set.
        _rows.append(row);
    }
}

// Opens a dialog in the window stack this section belongs to. If there is no stack, or it
// declines, only a warning is logged, and the callers still return their dialog.
void SettingsWorkspacesSection::_open(QWidget *dialog)
{
    KitWindowStack *windows = KitWindowStack::of(this);
    KitWindowStack::Options options;
    // The name's message appears under its field without moving the dialog.
    options.keepsTop = true;
    if (!windows || !windows->open(dialog, std::move(options)))
        qWarning("settings: no window to open the workspace dialog in");
}

// One dialog serves both cases: with a record it starts from that name and colour and updates it,
// without one it starts empty with the default colour and creates a workspace.
SettingsSwatchRowDialog *
SettingsWorkspacesSection::showAddEditWorkspaceDialog(std::optional<Workspace> existing)
{
    const bool editing = existing.has_value();
    SettingsSwatchRowDialog::Texts texts{
        .title = text(editing ? "settings_workspaces_edit_workspace"
                              : "settings_workspaces_create_new_workspace"),
        .nameLabel = text("settings_workspaces_name"),
        .nameHint = text("settings_workspaces_e_g_work_personal"),
        .nameRequired = text("notes_studio_name_cannot_empty"),
        .colourLabel = text("settings_projects_color"),
        .cancel = text("cancel"),
        .confirm = text(editing ? "save" : "create_node_create")};
    auto *dialog = new SettingsSwatchRowDialog(
        Icon::Workspaces, texts,
        {.name = editing ? existing->name : QString(),
         .colour = editing ? existing->color : Workspace::defaultColor});
    const auto accentColour = [](const QString &) { return kit_look::current().accent; };
    // A colour string that QColor cannot read falls back to the accent. The accent is looked up at
    // each call, so it follows a change of look while the dialog is open.
    dialog->setColourRules(
        [](const QString &colour) {
            const QColor read(colour);
            return read.isValid() ? read : kit_look::current().accent;
        },
        accentColour);
    // The section can be deleted while its dialog is open; the guarded pointer then turns null and
    // the answer is dropped.
    QPointer<SettingsWorkspacesSection> self(this);
    dialog->onConfirmed = [self, existing](const SettingsSwatchRowDialog::Answer &answer) {
        if (!self)
            return;
        // copyWith() starts from the record captured at opening and replaces the colour and the
        // name.
        if (existing)
            self->_workspaces.updateWorkspace(
                existing->copyWith({.color = answer.colour, .name = answer.name}));
        else
            self->createAndOfferAccounts(answer.name, answer.colour);
    };
    _open(dialog);
    return dialog;
}

SettingsWorkspacesDeleteDialog *
SettingsWorkspacesSection::showDeleteWorkspaceDialog(const Workspace &workspace)
{
    auto *dialog = new SettingsWorkspacesDeleteDialog(
        workspace.name,
        {.title = text("settings_workspaces_delete_workspace"),
         .text = text("settings_workspaces_every_task_note_project")
                     .replace(QStringLiteral("{name}"), workspace.name),
         .typeName = text("settings_workspaces_type_name_confirm"),
         .cancel = text("cancel"),
         .confirm = text("completed_tasks_delete_permanently")},
        look().danger);
    // The callback holds the store and the id, not the section, so a confirmation still works
    // after the section is gone. The store must outlive the dialog.
    WorkspacesStore &store = _workspaces;
    const QString id = workspace.id;
    dialog->onConfirmed = [&store, id] { store.deleteWorkspace(id); };
    _open(dialog);
    return dialog;
}

// Name and colour are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's strings could dangle.
QCoro::Task<> SettingsWorkspacesSection::createAndOfferAccounts(QString name, QString colour)
{
    // Taken before the wait, since the section may be deleted during it; afterwards members are
    // reached only through this pointer once it is checked.
    QPointer<SettingsWorkspacesSection> self(this);
    WorkspacesStore &store = _workspaces;
    const std::optional<Workspace> made = co_await store.createWorkspace(colour, name);
    // Nothing is offered when creation gave no workspace, or when the section is gone or hidden by
    // now. A workspace already made stays in either case.
    if (!made || !self || !self->isVisible())
        co_return;
    // The offer opens only when there is an account or a connection to choose from.
    if (self->_offerAccounts && userHasAccounts(self->_accounts))
        self->_offerAccounts(made->id);
}
