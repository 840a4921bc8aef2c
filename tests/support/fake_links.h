#pragma once

#include "links/deep_link_source.h"
#include "store/backend_facade.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

// A session whose user id the test sets; "throws" makes reading it fail.
class FakeBackend : public BackendFacade
{
public:
    QString userId;
    bool throws = false;

    QString currentUserId() const override
    {
        if (throws)
            throw std::runtime_error("client not ready");
        return userId;
    }
};

// Links the test hands in; the launch link arrives one event-loop turn after it is asked for,
// as a platform channel would answer.
class FakeLinkSource : public DeepLinkSource
{
public:
    std::optional<QUrl> launchLink;
    bool failLaunch = false;

    QCoro::Task<std::optional<QUrl>> initialLink() override
    {
        // The test (and this source) may be gone when the turn comes.
        QPointer<FakeLinkSource> self(this);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await timer;
        if (!self)
            co_return std::nullopt;
        if (failLaunch)
            throw std::runtime_error("no channel");
        std::optional<QUrl> link = launchLink;
        co_return link;
    }

    void send(const QString &link) { emit linkReceived(QUrl(link)); }
};
