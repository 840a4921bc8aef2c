#pragma once

#include "help/web_view_backend.h"
#include "urls/url_opener.h"

#include <QPointer>
#include <QWidget>

// A web view the test drives: it records what it loaded, and the test plays the page (a load that
// stops, a navigation, a script call, a request for a new window).
class FakeWebViewBackend : public WebViewBackend
{
public:
    QList<QUrl> loaded;
    QUrl shown;

    ~FakeWebViewBackend() override { delete _widget.data(); }

    QWidget *widget() override
    {
        if (!_widget)
            _widget = new QWidget;
        return _widget;
    }
    void load(const QUrl &url) override
    {
        loaded << url;
        shown = url;
    }
    QUrl currentUrl() const override { return shown; }

    void stopLoad() { emit loadStopped(); }
    void navigate(const QString &url)
    {
        shown = QUrl(url);
        emit loadStopped();
    }
    void failLoad() { emit loadFailed(); }
    void failEngine() { emit engineFailed(); }
    void post(const QVariantList &arguments) { emit messageReceived(arguments, shown); }
    void askForWindow(const QString &url) { emit newWindowRequested(QUrl(url)); }

private:
    QPointer<QWidget> _widget;
};

// Makes every new web view a fake while it lives, and keeps the last one made.
class FakeWebViews
{
public:
    FakeWebViews()
    {
        WebViewBackend::setFactory([this](const Translator &) {
            auto backend = std::make_unique<FakeWebViewBackend>();
            last = backend.get();
            ++made;
            return backend;
        });
    }
    ~FakeWebViews() { WebViewBackend::setFactory({}); }

    QPointer<FakeWebViewBackend> last;
    int made = 0;
};

// Records the addresses handed to the opener, each with the way it was asked for.
class HelpRecordingOpener : public UrlOpener
{
public:
    QStringList opened;
    // Answers in turn; the last answer holds once they run out.
    QList<bool> answers{true};

    bool open(const QUrl &url) override
    {
        return _answer(QStringLiteral("default ") + url.toString(QUrl::FullyEncoded));
    }
    bool openExternal(const QUrl &url) override
    {
        return _answer(QStringLiteral("external ") + url.toString(QUrl::FullyEncoded));
    }

private:
    bool _answer(const QString &entry)
    {
        opened << entry;
        return answers.size() > 1 ? answers.takeFirst() : answers.first();
    }
};
