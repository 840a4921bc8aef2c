/*
 * Turns the state of the home screen into plain values for the top bar and the sync badge, with no
 * widget involved. HomeTopBarModel::of first fills the title and the switches shared by all
 * sections, then returns early for "velocity" and "notes", so fields a section doesn't set keep
 * their header defaults. SyncBadgeModel::of does the same for the offline state and the pending
 * count. Both take their wording from the translator handed in.
 */
#include "home/top_bar/home_top_bar_model.h"

#include "app_translations.h"

HomeTopBarModel HomeTopBarModel::of(const HomeTopBarFacts &facts)
{
    const auto t = [&facts](const char *key, const AppTranslations::Args &args = {}) {
        return facts.texts(QString::fromLatin1(key), args);
    };
    HomeTopBarModel model;
    const bool list = facts.viewMode == QLatin1String("list");
    if (facts.section == QLatin1String("velocity")) {
        model.titleIcon = Icon::Insights;
        model.titleColour = facts.success;
        model.title = t("insights_title");
    } else if (facts.section == QLatin1String("notes")) {
        model.titleIcon = Icon::Document;
        model.titleColour = facts.note;
        model.title = t("notes_studio_notes_document_studio");
    } else {
        // Any section other than the two above is treated as the board, including an unknown name.
        model.titleIcon = list ? Icon::AgendaView : Icon::Dashboard;
        model.titleColour = facts.accent;
        model.title = t(list ? "view_mode_list" : "board");
    }
    model.showsWorkspaceSwitcher = facts.hasWorkspaces;
    model.showsInbox = facts.emailEnabled;

    // Leaves with no search field and Create::None, since searchKey and create still have their
    // defaults.
    if (facts.section == QLatin1String("velocity"))
        return model;
    if (facts.section == QLatin1String("notes")) {
        model.searchKey = QStringLiteral("search-notes");
        model.searchHint = t("notes_studio_search_notes");
        model.create = Create::NewNote;
        model.createLabel = t("notes_studio_new_note");
        return model;
    }
    model.searchKey = QStringLiteral("search-board");
    model.searchHint = t(list ? "search_hint_list" : "search_hint");
    model.create = Create::TwoMode;
    // Any value but "form" means quick capture.
    model.formMode = facts.lastCreateMode == QLatin1String("form");
    model.createLabel = t(model.formMode ? "create_new_node" : "quick_capture");
    model.createIcon = model.formMode ? Icon::Add : Icon::Bolt;
    if (!model.formMode)
        model.createTooltip =
            t("quick_capture_tooltip", {{QStringLiteral("key"), facts.shortcutLabel},
                                        {QStringLiteral("fallback"), facts.fallbackLabel}});
    // The four menu lists are parallel: index 0 is quick capture, index 1 the form. A new entry
    // needs a value in each, even an empty one, as the form's missing shortcut shows.
    model.menuValues = {QStringLiteral("quick"), QStringLiteral("form")};
    model.menuLabels = {t("quick_capture"), t("create_new_node")};
    model.menuIcons = {Icon::Bolt, Icon::Add};
    model.menuHints = {facts.shortcutLabel, QString()};
    return model;
}

SyncBadgeModel SyncBadgeModel::of(bool offline, int pending, const Translator &texts)
{
    SyncBadgeModel model;
    model.visible = offline || pending > 0;
    if (!model.visible)
        return model;
    if (pending > 0) {
        // Only the badge text is capped: 99 gives "99", 100 gives "99+", while the tooltip still
        // gets the exact number. Pending writes also win over the offline tooltip.
        model.countText = pending >= 100 ? QStringLiteral("99+") : QString::number(pending);
        model.tooltip = texts(pending == 1 ? QStringLiteral("sync_pending_count_one")
                                           : QStringLiteral("sync_pending_count"),
                              {{QStringLiteral("count"), pending}});
    } else {
        model.tooltip = texts(QStringLiteral("sync_offline_tooltip"));
    }
    return model;
}
