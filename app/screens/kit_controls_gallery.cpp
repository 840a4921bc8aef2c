/*
 * Lays the kit's controls out on one page, in two columns, each control in the states that matter
 * for its drawing. build reads the current look once and passes it to both column functions, which
 * draw their colours and texts from it. Small helpers add a row or a section heading to a column.
 * The callbacks do nothing and the values are fixed, so the page needs no stores. As colours are
 * handed over while building, a change of look calls for a new page.
 */
#include "screens/kit_controls_gallery.h"

#include "dates/ui_goal_window_fields.h"
#include "editing/ui_inline_edit_row.h"
#include "editing/ui_inline_title.h"
#include "framing/ui_bar_toggle.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_dialog_footer.h"
#include "framing/ui_ghost_icon_button.h"
#include "framing/ui_modal_card.h"
#include "framing/ui_section_header.h"
#include "look/kit_look_provider.h"
#include "progress/ui_defer_arrows.h"
#include "progress/ui_goal_link_badge.h"
#include "progress/ui_goal_progress_bar.h"
#include "progress/ui_hatch_pattern.h"
#include "progress/ui_progress_ring.h"
#include "progress/ui_subtask_progress_bar.h"
#include "selection/ui_pill_button.h"
#include "selection/ui_priority_stars_inline.h"
#include "selection/ui_project_chip.h"
#include "selection/ui_quick_chip.h"
#include "selection/ui_relation_type_selector.h"
#include "selection/ui_segment_tab.h"
#include "selection/ui_segmented_track.h"
#include "selection/ui_switch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kit_controls_gallery {

namespace {

// The row belongs to the column from here on; the caller only adds widgets to it, and mostly a
// stretch last, so that they keep their own width and stay on the left.
QHBoxLayout *row(QVBoxLayout *column, int spacing = 8)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(spacing);
    column->addLayout(line);
    return line;
}

void header(QVBoxLayout *column, const QString &text, const KitLook &look)
{
    // Extra room above a heading, on top of the column's own spacing, sets the sections apart.
    column->addSpacing(6);
    column->addWidget(new UiSectionHeader(text, look.muted));
}

// Passed to the project chips as a function, not as a list, so a chip asks for the projects
// itself.
QList<Project> projects()
{
    return {Project(QStringLiteral("proj-1"), QStringLiteral("Website"), QStringLiteral("#7C3AED")),
            Project(QStringLiteral("proj-2"), QStringLiteral("Umzug / Move"),
                    QStringLiteral("#059669"))};
}

QWidget *editingColumn(const KitLook &look)
{
    const bool de = look.german;
    // Texts the kit already has are looked up by key; those made up for this page are chosen by
    // the language flag instead. The lambda refers to the look and is used only within this
    // function.
    const auto t = [&](const char *key) { return look.text(QLatin1String(key)); };
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    header(column, t("create_node_properties"), look);
    column->addWidget(new UiInlineTitle(de ? QStringLiteral("Steuererklärung abgeben")
                                           : QStringLiteral("File the tax return"),
                                        {}, t("create_node_item_title")));
    // The same control again with its optional arguments given, to compare with the plain one
    // above.
    column->addWidget(new UiInlineTitle(de ? QStringLiteral("Angebot verschicken")
                                           : QStringLiteral("Send the quote"),
                                        {}, t("create_node_item_title"), 17, true));
    // The first of three rows that show the edit row's states: this one is closed and has a value
    // in the warning red of the look, with a callback for clearing it.
    auto *deadline = new UiInlineEditRow(Icon::Calendar,
                                         de ? QStringLiteral("Frist") : QStringLiteral("Deadline"));
    deadline->setValue(QStringLiteral("12.3.2026"));
    deadline->setPlaceholder(t("detail_prop_add"));
    deadline->setValueColor(look.danger);
    deadline->setOnClear([] {});
    // An empty label is enough as an editor here, since the row is never opened.
    deadline->setEditor(new QLabel);
    column->addWidget(deadline);
    auto *effort =
        new UiInlineEditRow(Icon::Clock, de ? QStringLiteral("Aufwand") : QStringLiteral("Effort"));
    effort->setPlaceholder(t("detail_prop_add"));
    auto *field = new QLineEdit(de ? QStringLiteral("90 Minuten") : QStringLiteral("90 minutes"));
    // The editor goes in before the row is opened, so there is something to show below it. This is
    // the only one of the three rows that is open.
    effort->setEditor(field);
    effort->setExpanded(true);
    column->addWidget(effort);
    // The empty state: no value and no editor, just the placeholder.
    auto *repeat = new UiInlineEditRow(Icon::Repeat, de ? QStringLiteral("Wiederholung")
                                                        : QStringLiteral("Repeat"));
    repeat->setPlaceholder(t("detail_prop_add"));
    column->addWidget(repeat);

    header(column, de ? QStringLiteral("AUSWAHL") : QStringLiteral("SELECTION"), look);
    auto *tabs = row(column, 4);
    tabs->addWidget(new UiSegmentTab(de ? QStringLiteral("Offen") : QStringLiteral("Open"),
                                     {.selected = true, .isDark = look.dark}, [] {}));
    // A member left out of the braces keeps its default, so only the first tab is marked as
    // selected.
    tabs->addWidget(new UiSegmentTab(de ? QStringLiteral("Erledigt") : QStringLiteral("Done"),
                                     {.isDark = look.dark}, [] {}));
    tabs->addStretch();
    auto *track = row(column);
    // Three segments with the second one chosen. The lists of icons, colours and numbers stop
    // after two entries, so the notes segment gets none of them, and the goals segment shows how a
    // zero is treated.
    track->addWidget(new UiSegmentedTrack(
        {QStringLiteral("task"), QStringLiteral("goal"), QStringLiteral("note")},
        {de ? QStringLiteral("Aufgaben") : QStringLiteral("Tasks"),
         de ? QStringLiteral("Ziele") : QStringLiteral("Goals"),
         de ? QStringLiteral("Notizen") : QStringLiteral("Notes")},
        QStringLiteral("goal"), {}, {Icon::Check, Icon::Flag}, {look.accent, look.goal}, {12, 0}));
    track->addStretch();
    auto *pills = row(column);
    pills->addWidget(new UiPillButton(QStringLiteral("XS"), {.isDark = look.dark}, [] {}));
    pills->addWidget(
        new UiPillButton(QStringLiteral("M"), {.selected = true, .isDark = look.dark}, [] {}));
    // Selected like the one before it, but with a colour of its own, so the two can be compared
    // side by side.
    pills->addWidget(new UiPillButton(
        QStringLiteral("XL"), {.selected = true, .isDark = look.dark}, [] {}, look.warning));
    pills->addSpacing(12);
    pills->addWidget(new UiPriorityStarsInline(2, {}));
    pills->addStretch();
    column->addWidget(new UiRelationTypeSelector({}, QStringLiteral("blocks")));
    // One chip gets a node with a project, the next a node without, which covers the filled and
    // the empty chip.
    Node withProject(QStringLiteral("node-1"), QStringLiteral("Relaunch"));
    withProject.project = QStringLiteral("website");
    auto *chips = row(column, 6);
    chips->addWidget(new UiProjectChip(withProject, {}, projects));
    chips->addWidget(new UiProjectChip(Node(QStringLiteral("node-2")), {}, projects));
    chips->addStretch();
    auto *quick = row(column, 6);
    quick->addWidget(new UiQuickChip(
        Icon::Calendar, de ? QStringLiteral("Morgen") : QStringLiteral("Tomorrow"), true));
    quick->addWidget(new UiQuickChip(
        Icon::Flag, de ? QStringLiteral("Ziel") : QStringLiteral("Goal"), true, look.goal));
    // An overlong name on purpose: it shows what the chip does with text that does not fit. It is
    // also the only one of the three chips that is passed false.
    quick->addWidget(
        new UiQuickChip(Icon::Bolt,
                        de ? QStringLiteral("Ein sehr langer Name eines Projekts mit Überlänge")
                           : QStringLiteral("A very long project name that runs on and on"),
                        false));
    quick->addStretch();
    // The two columns share one grid row and so one height; the stretch takes what is left over,
    // and the controls stay at the top.
    column->addStretch();
    return box;
}

QWidget *framingColumn(const KitLook &look)
{
    const bool de = look.german;
    const auto t = [&](const char *key) { return look.text(QLatin1String(key)); };
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    header(column, de ? QStringLiteral("SCHALTFLÄCHEN") : QStringLiteral("BUTTONS"), look);
    auto *buttons = row(column);
    buttons->addWidget(
        new UiCompactButton(de ? QStringLiteral("Neu") : QStringLiteral("New"), Icon::Add, [] {}));
    // The same button with an empty callback. That is not the same as the lambda above, which can
    // be called and does nothing, so the control can tell a button with an action from one
    // without.
    buttons->addWidget(
        new UiCompactButton(de ? QStringLiteral("Neu") : QStringLiteral("New"), Icon::Add, {}));
    buttons->addWidget(new UiGhostIconButton(Icon::Filter, QString(), [] {}));
    buttons->addWidget(new UiGhostIconButton(
        Icon::Note, QString(), [] {}, {}, 12));
    // Unlike the two before it, this button gets no callback, though it does get a number.
    buttons->addWidget(new UiGhostIconButton(Icon::Bolt, QString(), {}, {}, 3));
    buttons->addStretch();
    auto *toggles = row(column);
    // The three toggles differ in their options: on with a switch, off with a switch, and neither,
    // the last in the goal colour.
    toggles->addWidget(new UiBarToggle(
        Icon::Bolt, de ? QStringLiteral("Fokus") : QStringLiteral("Focus"),
        {.active = true, .showSwitch = true}, look.accent, [] {}, 4));
    toggles->addWidget(new UiBarToggle(Icon::Clock,
                                       de ? QStringLiteral("Heute") : QStringLiteral("Today"),
                                       {.showSwitch = true}, look.accent, [] {}));
    toggles->addWidget(new UiBarToggle(
        Icon::Flag, de ? QStringLiteral("Ziele") : QStringLiteral("Goals"), {}, look.goal, [] {},
        2));
    toggles->addStretch();
    auto *switches = row(column);
    switches->addWidget(new UiSwitch(true, {}));
    switches->addWidget(new UiSwitch(false, {}));
    switches->addWidget(new UiSwitch(true, {}, 0.75));
    switches->addWidget(new UiSwitch(false, {}, 0.75));
    // The size factor is written out only because the colour comes after it in the argument list.
    switches->addWidget(new UiSwitch(true, {}, 1.0, look.goal));
    switches->addStretch();
    column->addWidget(new UiSectionDivider);

    header(column, de ? QStringLiteral("FORTSCHRITT") : QStringLiteral("PROGRESS"), look);
    auto *rings = row(column, 14);
    // The label is passed as text and not worked out from the value, so the two have to be kept in
    // step by hand: 0.2 goes with 2/10.
    rings->addWidget(new UiProgressRing(0.35, QStringLiteral("35 %"), 0.5));
    rings->addWidget(new UiProgressRing(0.2, QStringLiteral("2/10"), 0.6, true));
    // More than a full turn, to show how the ring draws a value above 1; its label stays at 100 %.
    rings->addWidget(new UiProgressRing(1.2, QStringLiteral("100 %")));
    // Zero to three, beginning with the case where nothing has been deferred.
    rings->addWidget(new UiDeferArrows(0, look.muted));
    rings->addWidget(new UiDeferArrows(1, look.muted));
    rings->addWidget(new UiDeferArrows(2, look.muted));
    rings->addWidget(new UiDeferArrows(3, look.muted));
    rings->addStretch();
    column->addWidget(
        new UiGoalProgressBar(0.425, 0.5, {.isDark = look.dark, .texts = look.translator()}));
    // Whether a goal is behind is told to the bar, not derived from its two numbers: the bar above
    // has 0.425 against 0.5 and is not marked, this one has 0.2 against 0.7 and is.
    column->addWidget(new UiGoalProgressBar(
        0.2, 0.7, {.behind = true, .isDark = look.dark, .texts = look.translator()}, 4));
    column->addWidget(new UiSubtaskProgressBar(3, 7, look.dark));
    // All steps done, the end case next to the partly filled bar above.
    column->addWidget(new UiSubtaskProgressBar(4, 4, look.dark));
    auto *badges = row(column);
    badges->addWidget(new UiGoalLinkBadge(
        de ? QStringLiteral("Marathon laufen") : QStringLiteral("Run a marathon"), 160));
    badges->addWidget(new UiGoalLinkBadge(
        de ? QStringLiteral("Marathon laufen") : QStringLiteral("Run a marathon"), 120, true));
    auto *hatch = new UiHatchPattern(kit_look::withAlpha(look.muted, 0.5));
    // The pattern is a bare surface, so its size is set here.
    hatch->setFixedSize(120, 24);
    badges->addWidget(hatch);
    badges->addStretch();
    // One date set and the other missing, so the filled and the empty field appear together; the
    // callbacks stay empty.
    column->addWidget(new UiGoalWindowFields(QDate(2026, 3, 1), std::nullopt,
                                             {.isDark = look.dark, .texts = look.translator()}, {},
                                             {}, {}, {}));

    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 12, 0, 0);
    auto *text = new QLabel(de ? QStringLiteral("  Was steht als Nächstes an?")
                               : QStringLiteral("  What comes next?"));
    inner->addWidget(text);
    // Pushes the footer to the lower edge of the card, whatever height the text takes.
    inner->addStretch();
    inner->addWidget(new UiDialogFooter(
        t("create_node_create"), [] {}, t("create_node_submit_shortcut"), [] {}));
    // Aligned left, the card keeps its own width; without it the layout could give it the whole
    // column.
    column->addWidget(new UiModalCard(400, 110, content), 0, Qt::AlignLeft);
    column->addStretch();
    return box;
}

} // namespace

// Call it after the look has been set: the look is copied once here, and both columns are built
// from that one copy. The page has no parent, so the caller takes it over.
QWidget *build()
{
    const KitLook look = kit_look::current();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    // Has the page paint a background that a style sheet sets for it.
    page->setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(28, 20, 28, 20);
    grid->setHorizontalSpacing(36);
    grid->addWidget(editingColumn(look), 0, 0);
    grid->addWidget(framingColumn(look), 0, 1);
    // Equal stretch shares the spare width evenly, so neither column grows at the cost of the
    // other.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

} // namespace kit_controls_gallery
