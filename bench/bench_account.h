#pragma once

#include "client/backend_config.h"
#include "client/query_builder.h"
#include "front/local_backend.h"
#include "run_task.h"
#include "services/backend.h"
#include "services/supabase_service.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

// Starts the embedded backend; false after a message on stderr.
inline bool startEmbedded(wexo::server::LocalBackend &server)
{
    QString error;
    if (server.start(&error))
        return true;
    std::fprintf(stderr, "server: %s\n", qPrintable(error));
    return false;
}

// The client's settings for talking to the embedded backend.
inline BackendConfig embeddedConfig(const wexo::server::LocalBackend &server)
{
    BackendConfig config;
    config.backendUrl = server.url();
    config.anonKey = server.anonKey();
    config.region = QString::fromLatin1(BackendConfig::defaultRegion);
    return config;
}

// Starts the backend client, signs a new account up (the session stays in the client's store)
// and writes the rows made for its personal workspace, 500 at a time. The workspace id, or none
// after a message on stderr.
inline std::optional<QString>
signUpWithBoard(Backend &backend, const QString &email,
                const std::function<QJsonArray(const QString &workspaceId)> &makeRows)
{
    std::optional<Result<void>> started;
    runTask(backend.start(), started);
    std::optional<Result<AuthResponse>> signedUp;
    runTask(backend.service().signUp(email, QStringLiteral("bench-pass-1"), QStringLiteral("en")),
            signedUp);
    std::optional<Result<std::optional<QString>>> personal;
    runTask(backend.service().ensurePersonalWorkspace(), personal);
    if (!personal || !*personal || !personal->value()) {
        std::fprintf(stderr, "no workspace\n");
        return std::nullopt;
    }
    const QString workspaceId = *personal->value();
    const QJsonArray rows = makeRows(workspaceId);
    for (qsizetype from = 0; from < rows.size(); from += 500) {
        QJsonArray batch;
        for (qsizetype i = from; i < std::min(rows.size(), from + 500); ++i)
            batch.append(rows.at(i));
        QueryBuilder query = QueryBuilder::from(QStringLiteral("nodes"));
        query.upsert(batch);
        std::optional<Result<QJsonValue>> answer;
        if (!runTask(query.execute(backend.client()), answer) || !*answer) {
            std::fprintf(stderr, "writing rows failed\n");
            return std::nullopt;
        }
    }
    return workspaceId;
}
