#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One row of "workspace_account_links": whether a workspace shows an account in its inbox and
// its calendar. Workspace, kind and account are unique together.
class WorkspaceAccountLink
{
public:
    QString workspaceId;
    QString accountKind; // "email", "calendar", "google" or "m365"
    QString accountId;
    QString userId;
    bool showInInbox = true;
    bool showInCalendar = true;

    // Throws JsonTypeError for a non-text workspace, kind or user or a non-flag flag; a
    // non-text account id is taken in its text form.
    static WorkspaceAccountLink fromJson(const QJsonObject &row);
    QJsonObject toJson() const;

    bool matches(const QString &kind, const QString &id) const;
    WorkspaceAccountLink copyWith(std::optional<bool> showInInbox = std::nullopt,
                                  std::optional<bool> showInCalendar = std::nullopt) const;
};
