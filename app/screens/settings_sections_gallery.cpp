/*
 * Builds pictures of single settings sections on a plain page, some with a dialog over them.
 * pages() lists the names and sizes, and each callback passes its name to settingsPage(), which
 * fills the stores, picks the section by that name and wraps it in a SettingsGalleryPage. The
 * dialogs are built directly and handed to the page instead of being opened by the section. The
 * example data and the dialogs depend on each other: workspace order, project names and colours
 * are used again further down.
 */
#include "screens/settings_sections_gallery.h"

#include "board/store/board_store.h"
#include "look/kit_look_provider.h"
#include "prompts/prompter.h"
#include "prompts/ui_alert_dialog.h"
#include "records/project.h"
#include "records/workspace.h"
#include "screens/board_gallery.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_design_section.h"
#include "settings_window/settings_glow_card.h"
#include "settings_window/settings_projects_section.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_workspaces_delete_dialog.h"
#include "settings_window/settings_workspaces_section.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QResizeEvent>

namespace settings_sections_gallery {

namespace {

// A section on the page background, and a dialog centred over it on a dimmed layer.
class SettingsGalleryPage : public QWidget
{
public:
    // Takes over a section that has no parent yet; from here on the page deletes it.
    explicit SettingsGalleryPage(QWidget *section)
        : _section(section)
    {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("SettingsGalleryPage { background: %1; }")
                          .arg(kit_look::current().scaffold.name()));
        section->setParent(this);
    }

    // Adds the dimming layer and then the dialog, so that the stacking is section, shade, dialog.
    // Nothing is positioned here: the sizes come from the next resizeEvent(), so call this before
    // the page gets its size. The page keeps one shade and one dialog, so it is meant to be called
    // once.
    void setDialog(QWidget *dialog)
    {
        _shade = new QWidget(this);
        _shade->setAttribute(Qt::WA_StyledBackground);
        _shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 80);"));
        _dialog = dialog;
        dialog->setParent(this);
        dialog->raise();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The section is at most 720 wide with at least 24 left free on either side. A page 900
        // wide gives min(720, 852) = 720 and a left edge of 90; a page 600 wide gives 552 and a
        // left edge of 24.
        const int width = std::min(720, this->width() - 48);
        // heightForWidth() is -1 for a widget whose height does not depend on its width, and the
        // size hint wins then. The height is not limited to the page, so a long section is cut off
        // at the bottom unless the picture is tall enough.
        _section->setGeometry(
            (this->width() - width) / 2, 24, width,
            std::max(_section->heightForWidth(width), _section->sizeHint().height()));
        if (_shade)
            _shade->setGeometry(rect());
        if (_dialog) {
            // The dialog takes its hinted size but never more than the page. A hint of 400 by 300
            // on a page of 900 by 620 puts it at 250, 160.
            const QSize size = _dialog->sizeHint().boundedTo(this->size());
            _dialog->setGeometry(QRect(
                QPoint((this->width() - size.width()) / 2, (height() - size.height()) / 2), size));
        }
    }

private:
    QWidget *_section;
    // Shade and dialog stay null on pages without a dialog, which is why resizeEvent() tests them.
    QWidget *_shade = nullptr;
    QWidget *_dialog = nullptr;
};

// Fills the stores that the sections read. The board's own example content goes in first, and the
// workspaces and projects for these pictures are set on top of it.
void fillSettingsGallery(AppState &state, bool dark)
{
    board_gallery::fill(state);
    const ScreenStores stores = ScreenStores::of(state);
    stores.settings.setDarkMode(dark);
    // Read from the settings once; it decides the language of the example names, while the labels
    // come from the look.
    const bool german = stores.settings.isGerman();
    // The order matters: settingsPage() takes the entry at index 2, the club, as the workspace
    // that is edited or deleted.
    stores.workspaces.setWorkspaces(
        {Workspace(QStringLiteral("ws-personal"),
                   german ? QStringLiteral("Privat") : QStringLiteral("Personal"),
                   QStringLiteral("#10B981")),
         Workspace(QStringLiteral("ws-studio"), QStringLiteral("Studio Lena"),
                   QStringLiteral("#6366F1")),
         Workspace(QStringLiteral("ws-club"),
                   german ? QStringLiteral("Sportverein") : QStringLiteral("Sports club"),
                   QStringLiteral("#F59E0B"))});
    // Both ids have to match entries of the list above. The personal workspace and the current one
    // differ on purpose of the data: "ws-personal" and "ws-studio".
    stores.workspaces.setPersonalWorkspaceId(QStringLiteral("ws-personal"));
    stores.workspaces.setWorkspaceId(QStringLiteral("ws-studio"));
    // This is the only project here with a description, which gives the edit dialog's description
    // field something to show. Its name is repeated in projectDeleteQuestion() and its colour in
    // the edit dialog's colour rule, so change them together.
    stores.projects.addProject(Project(
        QStringLiteral("clients"), german ? QStringLiteral("Kunden") : QStringLiteral("Clients"),
        QStringLiteral("#0284C7"), std::nullopt,
        german ? QStringLiteral("Angebote, Rechnungen und Termine mit Kunden")
               : QStringLiteral("Offers, invoices and meetings with clients")));
    stores.projects.addProject(
        Project(QStringLiteral("office"), QStringLiteral("Büro"), QStringLiteral("#8B5CF6")));
    stores.projects.addProject(Project(QStringLiteral("garden"),
                                       german ? QStringLiteral("Garten") : QStringLiteral("Garden"),
                                       QStringLiteral("#10B981")));
}

// The accounts line the lead's panel puts under a row, as a stand-in.
QWidget *galleryAccountsLine(const QString &, QWidget *parent)
{
    auto *line = new QLabel(kit_look::current().german ? QStringLiteral("   2 Konten sichtbar")
                                                       : QStringLiteral("   2 accounts shown"),
                            parent);
    // Only the text colour is changed, on a copy of the label's own palette. The muted colour is
    // read once, so the line does not follow a later change of the look.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, kit_look::current().muted);
    line->setPalette(palette);
    return line;
}

// Returns the section without a parent; the SettingsGalleryPage it is put in becomes its owner.
SettingsWorkspacesSection *workspacesOf(AppState &state)
{
    const ScreenStores stores = ScreenStores::of(state);
    return new SettingsWorkspacesSection(stores.workspaces, stores.accounts, stores.settings,
                                         stores.shell, galleryAccountsLine, {});
}

// The project's delete question as the section asks it.
QWidget *projectDeleteQuestion()
{
    const KitLook look = kit_look::current();
    const bool german = look.german;
    const QColor danger = look.danger;
    // Captures the look by reference, which works because the helper is used only inside this
    // function.
    const auto t = [&look](const char *key) { return look.text(QString::fromLatin1(key)); };
    // The text is two translated sentences joined, with {name} and {count} filled in. Both values
    // are fixed: the name repeats the "clients" project and the count is 2 whatever the board
    // holds.
    return new UiAlertDialog(ConfirmRequest{
        .icon = Icon::Delete,
        .iconColor = danger,
        .title = t("settings_projects_delete_project"),
        .text = t("settings_projects_delete_confirm")
                    .replace(QStringLiteral("{name}"),
                             german ? QStringLiteral("Kunden") : QStringLiteral("Clients")) +
                t("settings_projects_delete_keeps_tasks")
                    .replace(QStringLiteral("{count}"), QStringLiteral("2")),
        .declineLabel = t("cancel"),
        .confirmLabel = t("detail_comments_delete"),
        .confirmColor = danger,
        .declineColor = {}});
}

// The prompter is not asked while a picture is taken.
class SettingsGalleryPrompter : public Prompter
{
public:
    // Like the other overrides, this finishes without waiting and without showing anything.
    // Callers get an empty answer, or Dismissed from confirm(), as if the user had backed out.
    QCoro::Task<std::optional<QString>> askForLink(QWidget *, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<NoteLinkAnswer>> askForNoteLink(QWidget *, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<ConfirmAnswer> confirm(QWidget *, ConfirmRequest) override
    {
        co_return ConfirmAnswer::Dismissed;
    }
    QCoro::Task<std::optional<int>> choose(QWidget *, ChooseRequest) override
    {
        co_return std::nullopt;
    }
};

// Picks the page by name after filling the stores. The workspace names and "glow" are compared
// exactly, the project pages by their common prefix, and a name that matches nothing ends at the
// design section.
QWidget *settingsPage(AppState &state, bool dark, const QString &which)
{
    fillSettingsGallery(state, dark);
    const ScreenStores stores = ScreenStores::of(state);
    if (which == QLatin1String("workspaces"))
        return new SettingsGalleryPage(workspacesOf(state));
    if (which == QLatin1String("workspace-edit") || which == QLatin1String("workspace-delete")) {
        SettingsWorkspacesSection *section = workspacesOf(state);
        auto *page = new SettingsGalleryPage(section);
        // The dialogs read the look, which follows the fixture's mode at the end of a turn: now.
        stores.settings.flushChanges();
        // A copy, so the dialog texts do not depend on the store's list. Index 2 needs the three
        // workspaces that fillSettingsGallery() sets.
        const Workspace club = stores.workspaces.workspaces().at(2);
        if (which == QLatin1String("workspace-edit")) {
            auto *dialog = new SettingsSwatchRowDialog(
                Icon::Workspaces,
                {.title =
                     kit_look::current().text(QStringLiteral("settings_workspaces_edit_workspace")),
                 .nameLabel = kit_look::current().text(QStringLiteral("settings_workspaces_name")),
                 .nameHint = kit_look::current().text(
                     QStringLiteral("settings_workspaces_e_g_work_personal")),
                 .colourLabel = kit_look::current().text(QStringLiteral("settings_projects_color")),
                 .cancel = kit_look::current().text(QStringLiteral("cancel")),
                 .confirm = kit_look::current().text(QStringLiteral("save"))},
                {.name = club.name, .colour = club.color});
            // The first rule reads the workspace's hex string as a colour; the second ignores its
            // argument and returns the look's accent at the time of the call.
            dialog->setColourRules([](const QString &colour) { return QColor(colour); },
                                   [](const QString &) { return kit_look::current().accent; });
            page->setDialog(dialog);
        } else {
            // The club's name goes in twice: as the dialog's own argument and in place of {name}
            // in the text.
            auto *dialog = new SettingsWorkspacesDeleteDialog(
                club.name,
                {.title = kit_look::current().text(
                     QStringLiteral("settings_workspaces_delete_workspace")),
                 .text = kit_look::current()
                             .text(QStringLiteral("settings_workspaces_every_task_note_project"))
                             .replace(QStringLiteral("{name}"), club.name),
                 .typeName = kit_look::current().text(
                     QStringLiteral("settings_workspaces_type_name_confirm")),
                 .cancel = kit_look::current().text(QStringLiteral("cancel")),
                 .confirm = kit_look::current().text(
                     QStringLiteral("completed_tasks_delete_permanently"))},
                kit_look::current().danger);
            page->setDialog(dialog);
        }
        return page;
    }
    if (which.startsWith(QLatin1String("project"))) {
        // Static because the section is still alive after this function returns. The prompter has
        // no state, so all project pages can share the one instance.
        static SettingsGalleryPrompter quiet;
        auto *section =
            new SettingsProjectsSection(stores.board, stores.projects, stores.settings, quiet);
        auto *page = new SettingsGalleryPage(section);
        // The dialogs read the look, which follows the fixture's mode at the end of a turn: now.
        stores.settings.flushChanges();
        if (which == QLatin1String("project-edit")) {
            // Takes the first project in the store; first() needs a list that is not empty, which
            // the three projects added by fillSettingsGallery() provide.
            const Project clients = stores.projects.projects().first();
            auto *dialog = new SettingsSwatchRowDialog(
                Icon::Folder,
                {.title =
                     kit_look::current().text(QStringLiteral("settings_projects_edit_project")),
                 .nameLabel =
                     kit_look::current().text(QStringLiteral("settings_projects_project_name")),
                 .nameHint = kit_look::current().text(
                     QStringLiteral("settings_projects_e_g_website_relaunch")),
                 .colourLabel = kit_look::current().text(QStringLiteral("settings_projects_color")),
                 .descriptionLabel = kit_look::current().text(
                     QStringLiteral("settings_projects_description_optional")),
                 .descriptionHint = kit_look::current().text(
                     QStringLiteral("settings_projects_brief_description_or_goal")),
                 .cancel = kit_look::current().text(QStringLiteral("cancel")),
                 .confirm = kit_look::current().text(QStringLiteral("save"))},
                {.name = clients.name,
                 .colour = clients.color,
                 .description = clients.description.value_or(QString())});
            // Both colour rules are the same here. The colour passed next to the hex string is
            // #0284C7, the one the "clients" project has.
            const auto chosen = [](const QString &colour) {
                return SettingsProjectsSection::parseHex(colour, QColor(0x0284C7));
            };
            dialog->setColourRules(chosen, chosen);
            page->setDialog(dialog);
        } else if (which == QLatin1String("project-delete")) {
            // "projects" also starts with "project" but matches neither branch, so it shows the
            // section without a dialog.
            page->setDialog(projectDeleteQuestion());
        }
        return page;
    }
    if (which == QLatin1String("glow")) {
        // Set before the card is built, so the card finds the preset in the settings. The two
        // colours are opaque and have the hex digits of the "clients" and "office" projects; the
        // one between them is left unset.
        stores.settings.setGlowPreset(0xFF0284C7, std::nullopt, 0xFF8B5CF6, 3);
        return new SettingsGalleryPage(new SettingsGlowCard(stores.settings));
    }
    return new SettingsGalleryPage(new SettingsDesignSection(stores.settings, stores.messages));
}

} // namespace

QList<ScreenEntry> pages()
{
    // These names have to match the strings tested in settingsPage(): a misspelt one would
    // silently show the design section. The size is what the page is laid out in, so the long
    // design section gets a height of 2000.
    const QList<QPair<QString, QSize>> shown{{QStringLiteral("workspaces"), QSize(900, 620)},
                                             {QStringLiteral("workspace-edit"), QSize(900, 620)},
                                             {QStringLiteral("workspace-delete"), QSize(900, 620)},
                                             {QStringLiteral("projects"), QSize(900, 560)},
                                             {QStringLiteral("project-edit"), QSize(900, 620)},
                                             {QStringLiteral("project-delete"), QSize(900, 560)},
                                             {QStringLiteral("design"), QSize(900, 2000)},
                                             {QStringLiteral("glow"), QSize(900, 640)}};
    QList<ScreenPicture> list;
    // The name is captured by value because the callback can run after this list is gone. The
    // picture's own name gets a prefix, so "glow" becomes "settings-glow".
    for (const auto &[which, size] : shown)
        list.append({QStringLiteral("settings-") + which, QStringLiteral("/home-page"),
                     [which](AppState &state, AppRouter &, bool dark) {
                         return settingsPage(state, dark, which);
                     },
                     size});
    return screen_looks::inBothLooks(list);
}

} // namespace settings_sections_gallery
