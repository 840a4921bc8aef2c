/*
 * Turns one node and the board facts gathered for it into the plain values a list row paints:
 * texts, colours, flags and the metadata items. The build works in a single pass and reads no
 * store, so whoever calls it must collect child counts, project, score and estimate first. Besides
 * its arguments only the current local day enters the result, through the overdue check and the
 * relative date labels. Optional parts are left out of the metadata list when they have nothing to
 * show, and the order of the appends is the order of that list.
 */
#include "home/list/classic_row_model.h"

#include "app_translations.h"
#include "detail/score_why_card.h"
#include "rules/recurrence_utils.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

namespace {

ClassicRowMetaItem classicRowItem(ClassicRowMetaItem::Kind kind, Icon icon, QString text,
                                  QColor colour)
{
    ClassicRowMetaItem item;
    item.kind = kind;
    item.icon = icon;
    item.text = std::move(text);
    item.colour = std::move(colour);
    return item;
}

} // namespace

ClassicRowModel ClassicRowModel::build(const Node &node, const ClassicRowFacts &facts,
                                       const KitLook &look)
{
    const Translator texts = look.translator();
    const auto t = [texts](const char *key, const AppTranslations::Args &args = {}) {
        return texts(QString::fromLatin1(key), args);
    };
    using Kind = ClassicRowMetaItem::Kind;
    ClassicRowModel m;
    m.id = node.id;
    m.done = node.status == QLatin1String("done");
    m.selected = facts.selected;
    m.last = facts.last;
    m.goal = node.kind == QLatin1String("goal");
    m.goalColour = look.goal;
    // Only a truly empty title gets the translated placeholder; one made of spaces is kept as it
    // is.
    m.title = node.title.isEmpty() ? t("export_md_untitled_item") : node.title;
    m.titleColour = m.done ? look.muted : look.onSurface;
    m.checkTooltip = m.done ? t("detail_reopen") : t("done");

    if (node.stars > 0) {
        ClassicRowMetaItem stars = classicRowItem(Kind::Stars, Icon::Star, {}, look.warning);
        stars.count = node.stars;
        m.metadata.append(stars);
    }
    // The name from the facts wins over the one stored on the node. A facts name that is present
    // but empty still wins, and then no project item is added.
    QString projectName = facts.projectName.value_or(node.project.value_or(QString()));
    if (!projectName.isEmpty())
        m.metadata.append(
            classicRowItem(Kind::Project, Icon::None, projectName, facts.projectColor));
    if (facts.linkedGoalTitle)
        m.metadata.append(
            classicRowItem(Kind::LinkedGoal, Icon::Flag, *facts.linkedGoalTitle, look.goal));
    // The due date becomes a metadata item only beside a deadline. Without a deadline it fills the
    // date label further down, so it is not shown twice.
    if (node.deadline && node.dueDate)
        m.metadata.append(classicRowItem(
            Kind::WorkOn, Icon::Play,
            date_utils::formatRelativeDateLabel(*node.dueDate, texts.isGerman()), look.muted));
    // An own estimate wins even when it is 0: a node with 0 minutes whose descendants sum to 90
    // shows no time, while one without an estimate shows the 90.
    const qint64 estimate = node.estimateMin ? *node.estimateMin : facts.totalEstimate;
    if (estimate > 0)
        m.metadata.append(classicRowItem(Kind::Estimate, Icon::Timer,
                                         date_utils::formatMinutes(estimate), look.muted));
    if (facts.childCount > 0)
        m.metadata.append(
            classicRowItem(Kind::Children, Icon::Checklist,
                           QStringLiteral("%1/%2").arg(facts.doneChildCount).arg(facts.childCount),
                           facts.doneChildCount == facts.childCount ? look.success : look.muted));
    if (!node.recurrenceFreq.value_or(QString()).isEmpty())
        m.metadata.append(classicRowItem(Kind::Recurrence, Icon::Repeat,
                                         recurrence_utils::recurrenceLabel(node, texts.isGerman()),
                                         look.muted));
    if (facts.commentCount > 0)
        m.metadata.append(classicRowItem(Kind::Comments, Icon::Chat,
                                         QString::number(facts.commentCount), look.muted));

    if (node.deadline) {
        // Inside the deadline sentence the words for today, tomorrow and yesterday go in lower
        // case. The comparison uses the translated words and needs an exact match, so other labels
        // keep their capitals.
        QString relative = date_utils::formatRelativeDateLabel(*node.deadline, texts.isGerman());
        for (const char *word : {"today", "tomorrow", "yesterday"})
            if (relative == t(word))
                relative = relative.toLower();
        m.dateLabel = t("list_view_deadline_label", {{QStringLiteral("date"), relative}});
        // Whole local days are compared, so a deadline that passed an hour ago today is not
        // overdue until tomorrow. Done nodes are never overdue.
        const bool overdue =
            !m.done && local_calendar::dateOf(*node.deadline) < local_calendar::today();
        m.dateColour = overdue                                ? look.danger
                       : !m.done && node.isCriticalDeadline() ? look.warning
                                                              : look.muted;
    } else if (node.dueDate) {
        m.dateLabel = date_utils::formatRelativeDateLabel(*node.dueDate, texts.isGerman());
        m.dateColour = look.muted;
    }
    // The weight follows the colour chosen above, so it must be set after it: muted dates get 500,
    // danger and warning dates 600.
    m.dateWeight = m.dateColour == look.muted ? 500 : 600;

    // The tooltip below reuses this text, so an unranked node shows the dash in both places.
    m.scoreText =
        facts.unranked ? QStringLiteral("–") : QString::number(ScoreWhyCard::rounded(facts.score));
    m.scoreTooltip = t("list_view_score_tooltip", {{QStringLiteral("score"), m.scoreText}});
    m.zoomAlways = facts.childCount > 0;
    m.zoomTooltip = t("list_view_zoom_tooltip");
    m.dropEnabled = !node.isGoal();
    return m;
}
