/*
 * Lists the projects as rows with an item count, and creates, edits and deletes them through a
 * dialog and a question. Board changes arrive in _refreshRows(), which compares the projects with
 * the snapshot in _shown and either updates the count labels or has _rebuildRows() make the rows
 * anew. A change of look goes through refreshLook() and rebuilds them in any case. Rows, snapshot
 * and title are written together in _rebuildRows(), and the later comparison depends on that.
 * Edits go to the projects store and do not touch the rows directly.
 */
#include "settings_window/settings_projects_section.h"

#include "board/store/board_store.h"
#include "board/store/projects_store.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_cache.h"
#include "look/kit_look_provider.h"
#include "prompts/prompter.h"
#include "records/client_id.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_projects_model.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_swatch_row_palettes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A description on one line, cut with an ellipsis at the width it is given.
class SettingsProjectsElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The cut is worked out at each paint from the current width, so a resize needs no new text.
    // text() keeps the full description, and only the drawn string is shortened.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

SettingsProjectsSection::SettingsProjectsSection(BoardStore &board, ProjectsStore &projects,
                                                 SettingsStore &settings, Prompter &prompter,
                                                 QWidget *parent)
    : SettingsDesignCard(settings, Icon::Folder, parent)
    , _board(board)
    , _projects(projects)
    , _prompter(prompter)
    , _add(new QPushButton(this))
    , _hint(new QLabel(this))
    , _empty(new QWidget(this))
    , _emptyIcon(new QLabel(_empty))
    , _emptyTitle(new QLabel(_empty))
    , _emptyLine(new QLabel(_empty))
    , _list(new QVBoxLayout)
{
    setObjectName(QStringLiteral("settingsProjectsSection"));
    _add->setObjectName(QStringLiteral("addProject"));
    _add->setCursor(Qt::PointingHandCursor);
    header()->addWidget(_add);
    _hint->setWordWrap(true);
    body()->addWidget(_hint);
    // The style sheet set in refreshLook() selects the frame by this name; renaming one without
    // the other loses the dashed border.
    _empty->setObjectName(QStringLiteral("projectsEmptyState"));
    auto *empty = new QVBoxLayout(_empty);
    empty->setContentsMargins(16, 24, 16, 24);
    empty->setSpacing(6);
    for (QLabel *label : {_emptyIcon, _emptyTitle, _emptyLine}) {
        label->setAlignment(Qt::AlignCenter);
        empty->addWidget(label);
    }
    body()->addWidget(_empty);
    _list->setSpacing(8);
    body()->addLayout(_list);
    connect(_add, &QPushButton::clicked, this, [this] { showAddEditProjectDialog(); });
    // Nodes are watched as well as projects, because adding an item or changing its status alters
    // the counts while the projects stay the same.
    StateStore::subscribe(board, this, StateAspect::Projects | StateAspect::Nodes,
                          [this] { _refreshRows(); });
    refreshCard();
}

QColor SettingsProjectsSection::parseHex(const QString &text, const QColor &fallback)
{
    return settings_projects_model::parseHex(text, fallback);
}

// Runs over widgets made once in the constructor and gives them new texts and colours. The rows
// are rebuilt at the end instead of restyled, since their fonts, colours and icons are set only
// while they are built.
void SettingsProjectsSection::refreshLook()
{
    const KitLook kit = look();
    styleAddButton(_add, text("settings_projects_new_project"));
    _hint->setText(text("settings_projects_manage_hint"));
    styleLabel(_hint, 12, 400, kit.muted);
    // The selector names the frame, so the dashed border does not spread to the three labels
    // inside it.
    _empty->setStyleSheet(QStringLiteral("QWidget#projectsEmptyState { border: 1px dashed %1;"
                                         " border-radius: 12px; }")
                              .arg(cssColour(kit.border())));
    _emptyIcon->setPixmap(icon_cache::icon(Icon::FolderOpen, 40, kit.muted).pixmap(40, 40));
    _emptyTitle->setText(text("settings_projects_projects_created_yet"));
    styleLabel(_emptyTitle, 13, 700, kit.onSurface);
    _emptyLine->setText(text("settings_projects_click_new_project_create"));
    styleLabel(_emptyLine, 12, 400, kit.muted);
    _rebuildRows();
}

// Fills the placeholders by name, so a translation may put them in either order: 3 open items of 7
// put 3 for {open_count} and 7 for {task_count}. Each call walks the whole node list, so
// refreshing the rows costs projects times nodes.
QString SettingsProjectsSection::_countsText(const QString &projectId) const
{
    const settings_projects_model::ItemCounts counts =
        settings_projects_model::countItems(_board.nodes(), projectId);
    return text("settings_projects_open_total")
        .replace(QStringLiteral("{open_count}"), QString::number(counts.open))
        .replace(QStringLiteral("{task_count}"), QString::number(counts.total));
}

// Flattens the projects into four strings each, in list order, so two projects give eight entries
// and a mere reordering also counts as a change. A missing description and an empty one compare
// equal, as a row shows neither. A project field newly shown in a row must be added here too, or a
// change to it will not rebuild the rows.
QStringList SettingsProjectsSection::_shownOf(const QList<Project> &projects)
{
    QStringList shown;
    for (const Project &project : projects)
        shown << project.id << project.name << project.color
              << project.description.value_or(QString());
    return shown;
}

// The ids are part of the snapshot, so when it is unchanged each row's id still names the project
// that row shows.
void SettingsProjectsSection::_refreshRows()
{
    // A board edit that leaves the projects as shown only moves the counts: the rows stay.
    if (_shownOf(_projects.projects()) != _shown) {
        _rebuildRows();
        return;
    }
    for (const Row &row : std::as_const(_rows))
        row.counts->setText(_countsText(row.id));
}

// Drops the rows and makes them again from one reading of the store, so that the snapshot, the
// title's count, the empty state and the rows all describe the same list.
void SettingsProjectsSection::_rebuildRows()
{
    // Deleting the row widget also deletes its labels, buttons and layout and takes it out of
    // _list. The pointers in _rows dangle from here until the clear below.
    for (const Row &row : std::as_const(_rows))
        delete row.row;
    _rows.clear();
    const QList<Project> projects = _projects.projects();
    _shown = _shownOf(projects);
    setTitle(text("settings_projects_projects")
                 .replace(QStringLiteral("{count}"), QString::number(projects.size())));
    _empty->setVisible(projects.isEmpty());
    const KitLook kit = look();
    for (const Project &project : projects) {
        // A colour text that cannot be read as hexadecimal falls back to the section's accent, so
        // the dot and the count badge still get a colour.
        const QColor colour = parseHex(project.color, accent());
        Row row;
        row.id = project.id;
        row.row = new QWidget(this);
        row.row->setObjectName(QStringLiteral("projectRow"));
        row.row->setAttribute(Qt::WA_StyledBackground);
        row.row->setStyleSheet(QStringLiteral("QWidget#projectRow { border: 1px solid %1;"
                                              " border-radius: 10px; }")
                                   .arg(cssColour(kit.border())));
        auto *line = new QHBoxLayout(row.row);
        line->setContentsMargins(12, 10, 8, 10);
        line->setSpacing(10);
        line->addWidget(colourDot(colour, row.row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QHBoxLayout;
        title->setSpacing(8);
        row.name = new QLabel(project.name, row.row);
        // The name is typed by the user; as plain text, a name such as "<b>Shop</b>" shows its
        // characters instead of being read as markup.
        row.name->setTextFormat(Qt::PlainText);
        styleLabel(row.name, 13, 700, kit.onSurface);
        title->addWidget(row.name);
        row.counts = new QLabel(_countsText(project.id), row.row);
        row.counts->setObjectName(QStringLiteral("projectCounts"));
        row.counts->setFont(kit.font(10.5, 600));
        // The badge has the project's colour as its text and the same colour at 14 % opacity as
        // its fill.
        row.counts->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2;"
                           " border-radius: 7px; padding: 1px 7px; }")
                .arg(cssColour(colour), cssColour(kit_look::withAlpha(colour, 0.14))));
        title->addWidget(row.counts);
        title->addStretch(1);
        texts->addLayout(title);
        // A missing or empty description adds no line, and row.description stays null; code
        // reading rows() must check it.
        if (project.description && !project.description->isEmpty()) {
            row.description = new SettingsProjectsElidedLabel(row.row);
            row.description->setTextFormat(Qt::PlainText);
            styleLabel(row.description, 11.5, 400, kit.muted);
            row.description->setMinimumWidth(40);
            // With the width hint ignored, a long description cannot widen the row; it takes the
            // space left over and is cut there. The minimum of 40 px keeps it from vanishing.
            row.description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // Line breaks and runs of spaces become single spaces, because the label draws one
            // line: "New site,\n  spring" becomes "New site, spring". The tooltip carries the same
            // text uncut.
            const QString full = project.description->simplified();
            row.description->setText(full);
            row.description->setToolTip(full);
            texts->addWidget(row.description);
        }
        line->addLayout(texts, 1);
        row.edit = rowIconButton(row.row, "editProject");
        row.edit->setIcon(icon_cache::icon(Icon::Edit, 18, kit.secondaryText()));
        row.edit->setToolTip(text("detail_comments_edit"));
        // The handler holds its own copy of the project, so it does not depend on the local list,
        // which is gone once this method returns.
        connect(row.edit, &QToolButton::clicked, this,
                [this, project] { showAddEditProjectDialog(project); });
        line->addWidget(row.edit);
        row.remove = rowIconButton(row.row, "deleteProject");
        row.remove->setIcon(icon_cache::icon(Icon::Delete, 18, kit.danger));
        row.remove->setToolTip(text("detail_comments_delete"));
        connect(row.remove, &QToolButton::clicked, this,
                [this, project] { showDeleteConfirmation(project); });
        line->addWidget(row.remove);
        _list->addWidget(row.row);
        _rows.append(row);
    }
}

// Without a project the dialog creates one, with one it edits it. The method returns while the
// dialog is still open; the store is changed later, from onConfirmed.
SettingsSwatchRowDialog *
SettingsProjectsSection::showAddEditProjectDialog(std::optional<Project> existing)
{
    const bool editing = existing.has_value();
    SettingsSwatchRowDialog::Texts texts{
        .title = text(editing ? "settings_projects_edit_project"
                              : "settings_projects_create_new_project"),
        .nameLabel = text("settings_projects_project_name"),
        .nameHint = text("settings_projects_e_g_website_relaunch"),
        .nameRequired = text("notes_studio_name_cannot_empty"),
        .colourLabel = text("settings_projects_color"),
        .descriptionLabel = text("settings_projects_description_optional"),
        .descriptionHint = text("settings_projects_brief_description_or_goal"),
        .cancel = text("cancel"),
        .confirm = text(editing ? "save" : "create_node_create")};
    auto *dialog = new SettingsSwatchRowDialog(
        Icon::Folder, texts,
        {.name = editing ? existing->name : QString(),
         .colour = editing ? existing->color : settings_palettes::defaultEntityColour,
         .description = editing ? existing->description.value_or(QString()) : QString()});
    // Captures nothing and reads the current accent at each call, so the fallback follows a change
    // of look while the dialog is open.
    const auto chosen = [](const QString &colour) {
        return parseHex(colour, kit_look::current().accent);
    };
    dialog->setColourRules(chosen, chosen);
    ProjectsStore &store = _projects;
    // Captures the store and a copy of the project but not the section, so confirming still works
    // if the section was destroyed meanwhile. The store must outlive the dialog.
    dialog->onConfirmed = [&store, existing](const SettingsSwatchRowDialog::Answer &answer) {
        const std::optional<QString> description =
            settings_projects_model::storedDescription(answer.description);
        // An edit starts from the existing project, so its id and the fields not named here carry
        // over. A description of only spaces is stored as none; unsetDescription is then true,
        // which tells the copy to remove the old text and not merely that no new one was given.
        if (existing) {
            store.updateProject(existing->copyWith({.name = answer.name,
                                                    .color = answer.colour,
                                                    .description = description,
                                                    .unsetDescription = !description}));
        } else {
            // The id is made here on the client, with the prefix "proj-", before the project
            // reaches the store.
            store.addProject(Project(client_id::next(QStringLiteral("proj-")), answer.name,
                                     answer.colour, std::nullopt, description));
        }
    };
    KitWindowStack *windows = KitWindowStack::of(this);
    KitWindowStack::Options options;
    // The name's message appears under its field without moving the dialog.
    options.keepsTop = true;
    if (!windows || !windows->open(dialog, std::move(options)))
        qWarning("settings: no window to open the project dialog in");
    return dialog;
}

// Takes the project by value because a coroutine outlives its caller's arguments: the row whose
// button started it may be rebuilt while the question is open.
QCoro::Task<> SettingsProjectsSection::showDeleteConfirmation(Project project)
{
    const int count = settings_projects_model::countItems(_board.nodes(), project.id).total;
    QString question =
        text("settings_projects_delete_confirm").replace(QStringLiteral("{name}"), project.name);
    // A project without items gets the plain question. The count is put into the added sentence
    // alone, so a project whose name contains "{count}" keeps it as typed.
    if (count >= 1)
        question += text("settings_projects_delete_keeps_tasks")
                        .replace(QStringLiteral("{count}"), QString::number(count));
    const QColor danger = look().danger;
    ConfirmRequest request{.icon = Icon::Delete,
                           .iconColor = danger,
                           .title = text("settings_projects_delete_project"),
                           .text = question,
                           .declineLabel = text("cancel"),
                           .confirmLabel = text("detail_comments_delete"),
                           .confirmColor = danger,
                           .declineColor = {}};
    // Both are taken before the wait, so nothing of the section is used after it; the settings
    // window may be closed by the time the answer comes. The store must still exist then.
    ProjectsStore &store = _projects;
    const QString id = project.id;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // An answer other than Confirmed leaves the project as it is.
    if (answer == ConfirmAnswer::Confirmed)
        store.deleteProject(id);
}
