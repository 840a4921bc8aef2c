#include "screens/settings_sections_gallery.h"

#include "app_state/app_state.h"
#include "board/board_store.h"
#include "prompts/prompter.h"
#include "prompts/ui_alert_dialog.h"
#include "records/project.h"
#include "records/workspace.h"
#include "screens/board_gallery.h"
#include "screens/screen_looks.h"
#include "settings/settings_store.h"
#include "settings_window/settings_design_section.h"
#include "settings_window/settings_glow_card.h"
#include "settings_window/settings_projects_section.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_workspaces_delete_dialog.h"
#include "settings_window/settings_workspaces_section.h"
#include "state_bridge/state_look_feed.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QResizeEvent>

namespace settings_sections_gallery {

namespace {

// A section on the page background, and a dialog centred over it on a dimmed layer.
class SettingsGalleryPage : public QWidget
{
public:
    SettingsGalleryPage(AppState &state, QWidget *section)
        : _section(section)
    {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("SettingsGalleryPage { background: %1; }")
                          .arg(state_look::lookOf(state).scaffold.name()));
        section->setParent(this);
    }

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
        const int width = std::min(720, this->width() - 48);
        _section->setGeometry(
            (this->width() - width) / 2, 24, width,
            std::max(_section->heightForWidth(width), _section->sizeHint().height()));
        if (_shade)
            _shade->setGeometry(rect());
        if (_dialog) {
            const QSize size = _dialog->sizeHint().boundedTo(this->size());
            _dialog->setGeometry(QRect(
                QPoint((this->width() - size.width()) / 2, (height() - size.height()) / 2), size));
        }
    }

private:
    QWidget *_section;
    QWidget *_shade = nullptr;
    QWidget *_dialog = nullptr;
};

void fillSettingsGallery(AppState &state, bool dark)
{
    board_gallery::fill(state);
    state.settings().setDarkMode(dark);
    const bool german = state.settings().isGerman();
    state.workspaces().setWorkspaces(
        {Workspace(QStringLiteral("ws-personal"),
                   german ? QStringLiteral("Privat") : QStringLiteral("Personal"),
                   QStringLiteral("#10B981")),
         Workspace(QStringLiteral("ws-studio"), QStringLiteral("Studio Lena"),
                   QStringLiteral("#6366F1")),
         Workspace(QStringLiteral("ws-club"),
                   german ? QStringLiteral("Sportverein") : QStringLiteral("Sports club"),
                   QStringLiteral("#F59E0B"))});
    state.workspaces().setPersonalWorkspaceId(QStringLiteral("ws-personal"));
    state.workspaces().setWorkspaceId(QStringLiteral("ws-studio"));
    state.projects().addProject(Project(
        QStringLiteral("clients"), german ? QStringLiteral("Kunden") : QStringLiteral("Clients"),
        QStringLiteral("#0284C7"), std::nullopt,
        german ? QStringLiteral("Angebote, Rechnungen und Termine mit Kunden")
               : QStringLiteral("Offers, invoices and meetings with clients")));
    state.projects().addProject(
        Project(QStringLiteral("office"), QStringLiteral("Büro"), QStringLiteral("#8B5CF6")));
    state.projects().addProject(Project(
        QStringLiteral("garden"), german ? QStringLiteral("Garten") : QStringLiteral("Garden"),
        QStringLiteral("#10B981")));
}

// The accounts line the lead's panel puts under a row, as a stand-in.
QWidget *galleryAccountsLine(AppState &state, const QString &, QWidget *parent)
{
    auto *line = new QLabel(state.settings().isGerman() ? QStringLiteral("   2 Konten sichtbar")
                                                        : QStringLiteral("   2 accounts shown"),
                            parent);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, state_look::lookOf(state).muted);
    line->setPalette(palette);
    return line;
}

SettingsWorkspacesSection *workspacesOf(AppState &state)
{
    return new SettingsWorkspacesSection(state,
                                         [&state](const QString &id, QWidget *parent) {
                                             return galleryAccountsLine(state, id, parent);
                                         },
                                         {});
}

// The project's delete question as the section asks it.
QWidget *projectDeleteQuestion(AppState &state)
{
    const bool german = state.settings().isGerman();
    const QColor danger = QColor::fromRgba(state.settings().dangerColor());
    const auto t = [&state](const char *key) {
        return state.settings().tr(QString::fromLatin1(key));
    };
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

QWidget *settingsPage(AppState &state, bool dark, const QString &which)
{
    fillSettingsGallery(state, dark);
    if (which == QLatin1String("workspaces"))
        return new SettingsGalleryPage(state, workspacesOf(state));
    if (which == QLatin1String("workspace-edit") || which == QLatin1String("workspace-delete")) {
        SettingsWorkspacesSection *section = workspacesOf(state);
        auto *page = new SettingsGalleryPage(state, section);
        const Workspace club = state.workspaces().workspaces().at(2);
        if (which == QLatin1String("workspace-edit")) {
            auto *dialog = new SettingsSwatchRowDialog(
                Icon::Workspaces,
                {.title = state.settings().tr(QStringLiteral("settings_workspaces_edit_workspace")),
                 .nameLabel = state.settings().tr(QStringLiteral("settings_workspaces_name")),
                 .nameHint =
                     state.settings().tr(QStringLiteral("settings_workspaces_e_g_work_personal")),
                 .colourLabel = state.settings().tr(QStringLiteral("settings_projects_color")),
                 .cancel = state.settings().tr(QStringLiteral("cancel")),
                 .confirm = state.settings().tr(QStringLiteral("save"))},
                {.name = club.name, .colour = club.color});
            dialog->setColourRules([](const QString &colour) { return QColor(colour); },
                                   [&state](const QString &) {
                                       return QColor::fromRgba(
                                           state.settings().primaryAccentColor());
                                   });
            page->setDialog(dialog);
        } else {
            auto *dialog = new SettingsWorkspacesDeleteDialog(
                club.name,
                {.title =
                     state.settings().tr(QStringLiteral("settings_workspaces_delete_workspace")),
                 .text = state.settings()
                             .tr(QStringLiteral("settings_workspaces_every_task_note_project"))
                             .replace(QStringLiteral("{name}"), club.name),
                 .typeName =
                     state.settings().tr(QStringLiteral("settings_workspaces_type_name_confirm")),
                 .cancel = state.settings().tr(QStringLiteral("cancel")),
                 .confirm =
                     state.settings().tr(QStringLiteral("completed_tasks_delete_permanently"))},
                QColor::fromRgba(state.settings().dangerColor()));
            page->setDialog(dialog);
        }
        return page;
    }
    if (which.startsWith(QLatin1String("project"))) {
        static SettingsGalleryPrompter quiet;
        auto *section = new SettingsProjectsSection(state, quiet);
        auto *page = new SettingsGalleryPage(state, section);
        if (which == QLatin1String("project-edit")) {
            const Project clients = state.projects().projects().first();
            auto *dialog = new SettingsSwatchRowDialog(
                Icon::Folder,
                {.title = state.settings().tr(QStringLiteral("settings_projects_edit_project")),
                 .nameLabel = state.settings().tr(QStringLiteral("settings_projects_project_name")),
                 .nameHint =
                     state.settings().tr(QStringLiteral("settings_projects_e_g_website_relaunch")),
                 .colourLabel = state.settings().tr(QStringLiteral("settings_projects_color")),
                 .descriptionLabel =
                     state.settings().tr(QStringLiteral("settings_projects_description_optional")),
                 .descriptionHint = state.settings().tr(
                     QStringLiteral("settings_projects_brief_description_or_goal")),
                 .cancel = state.settings().tr(QStringLiteral("cancel")),
                 .confirm = state.settings().tr(QStringLiteral("save"))},
                {.name = clients.name,
                 .colour = clients.color,
                 .description = clients.description.value_or(QString())});
            const auto chosen = [](const QString &colour) {
                return SettingsProjectsSection::_parseHex(colour, QColor(0x0284C7));
            };
            dialog->setColourRules(chosen, chosen);
            page->setDialog(dialog);
        } else if (which == QLatin1String("project-delete")) {
            page->setDialog(projectDeleteQuestion(state));
        }
        return page;
    }
    if (which == QLatin1String("glow")) {
        state.settings().setGlowPreset(0xFF0284C7, std::nullopt, 0xFF8B5CF6, 3);
        return new SettingsGalleryPage(state, new SettingsGlowCard(state));
    }
    return new SettingsGalleryPage(state, new SettingsDesignSection(state));
}

} // namespace

QList<ScreenEntry> pages()
{
    const QList<QPair<QString, QSize>> shown{{QStringLiteral("workspaces"), QSize(900, 620)},
                                             {QStringLiteral("workspace-edit"), QSize(900, 620)},
                                             {QStringLiteral("workspace-delete"), QSize(900, 620)},
                                             {QStringLiteral("projects"), QSize(900, 560)},
                                             {QStringLiteral("project-edit"), QSize(900, 620)},
                                             {QStringLiteral("project-delete"), QSize(900, 560)},
                                             {QStringLiteral("design"), QSize(900, 2000)},
                                             {QStringLiteral("glow"), QSize(900, 640)}};
    QList<ScreenPicture> list;
    for (const auto &[which, size] : shown)
        list.append({QStringLiteral("settings-") + which, QStringLiteral("/home-page"),
                     [which](AppState &state, AppRouter &, bool dark) {
                         return settingsPage(state, dark, which);
                     },
                     size});
    return screen_looks::inBothLooks(list);
}

} // namespace settings_sections_gallery
