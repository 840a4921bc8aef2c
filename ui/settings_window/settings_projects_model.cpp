/*
 * Counts the items that belong to a project and turns the project dialog's colour and description
 * texts into usable values, all from the arguments alone with no kept state.
 */
#include "settings_window/settings_projects_model.h"

namespace settings_projects_model {

ItemCounts countItems(const NodeList &nodes, const QString &projectId)
{
    ItemCounts counts;
    for (const NodePtr &node : nodes) {
        if (node->projectId != projectId && node->project != projectId)
            continue;
        ++counts.total;
        if (node->status == QLatin1String("open"))
            ++counts.open;
    }
    return counts;
}

QColor parseHex(const QString &text, const QColor &fallback)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    bool ok = false;
    // The added FF makes a six-digit colour opaque: "#3366CC" is read as FF3366CC. Eight digits
    // give ten, and the mask below keeps the last eight, so their own alpha wins.
    const quint64 value = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
    if (!ok)
        return fallback;
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

std::optional<QString> storedDescription(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace settings_projects_model
