/*
 * Holds the help window's state and carries out its buttons' actions without touching a widget.
 * Methods that alter the state emit changed() afterwards, so a listener reads the new values
 * through the getters. Links, the clipboard and waiting go through the opener, the clipboard
 * reference and the delay function given to the constructor. The addresses are looked up in
 * OutsideAddresses at the moment of use and not stored.
 */
#include "help/help_modal_controller.h"

#include "outside/open_external_page.h"
#include "outside/outside_addresses.h"
#include "urls/url_opener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

class SystemHelpClipboard : public HelpClipboard
{
public:
    void setText(const QString &text) override
    {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
};

QString freshHelpViewKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

HelpClipboard &HelpClipboard::system()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for a
    // controller that stores it.
    static SystemHelpClipboard clipboard;
    return clipboard;
}

// Any initial view other than exactly "docs" becomes "hub", so _activeView only ever holds one of
// these two. The clipboard is kept by reference and must outlive the controller.
HelpModalController::HelpModalController(QString initialView, HelpClipboard &clipboard,
                                         UrlOpener *opener, Delay delay, QObject *parent)
    : QObject(parent)
    , _activeView(initialView == QLatin1String("docs") ? initialView : QStringLiteral("hub"))
    , _webViewKey(freshHelpViewKey())
    , _clipboard(clipboard)
    , _opener(opener)
    , _delay(std::move(delay))
{
    // The context matters: Qt drops a single shot whose context object is destroyed first, and the
    // work passed in here captures this.
    if (!_delay)
        _delay = [](int ms, QObject *context, std::function<void()> work) {
            QTimer::singleShot(ms, context, std::move(work));
        };
}

// Starts from the window less 32, or from 720 by 600 when a side is too small for that margin, and
// finally clamps to the window. A 1000 x 800 window gives docs 920 x 680 and the hub 720 x 600; a
// 400 x 380 window gives both the full 400 x 380.
QSize HelpModalController::cardSize(const QString &view, QSize window)
{
    const int w = window.width();
    const int h = window.height();
    const int baseWidth = w > 420 ? w - 32 : 720;
    const int baseHeight = h > 400 ? h - 32 : 600;
    int width = 0;
    int height = 0;
    if (view == QLatin1String("docs")) {
        width = w > 960 ? 920 : baseWidth;
        height = h > 700 ? 680 : baseHeight;
    } else {
        width = std::min(baseWidth, 720);
        height = std::min(baseHeight, 600);
    }
    return {std::min(width, w), std::min(height, h)};
}

// The language is part of the key, so switching it changes the key even though _webViewKey stays
// the same.
QString HelpModalController::docsViewKey(const Translator &texts) const
{
    return _webViewKey + QStringLiteral("|") +
           (texts.isGerman() ? QStringLiteral("true") : QStringLiteral("false"));
}

QString HelpModalController::docsAddress(const Translator &texts) const
{
    return OutsideAddresses::current().docsUrlFor(texts);
}

QString HelpModalController::supportMailLink() const
{
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(OutsideAddresses::current().supportEmail);
    // Mail links want %20 for a blank, never the form encoding's "+".
    link.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                   QString::fromLatin1(supportSubject))),
                  QUrl::StrictMode);
    // sendSupportEmail() parses this string again in strict mode, so it has to leave here fully
    // encoded.
    return link.toString(QUrl::FullyEncoded);
}

void HelpModalController::openDocs()
{
    if (showsDocs())
        return;
    _activeView = QStringLiteral("docs");
    emit changed();
}

void HelpModalController::backToHub()
{
    if (!showsDocs())
        return;
    _activeView = QStringLiteral("hub");
    emit changed();
}

void HelpModalController::drag(QPointF delta)
{
    if (delta.isNull())
        return;
    _dragOffset += delta;
    emit changed();
}

void HelpModalController::reloadDocs()
{
    _webViewKey = freshHelpViewKey();
    emit changed();
}

bool HelpModalController::openDocsWebsite(const Translator &texts)
{
    return openExternalPage(_opener, docsAddress(texts), false);
}

bool HelpModalController::openSupportWebsite()
{
    return openExternalPage(_opener, OutsideAddresses::current().supportUrl, false);
}

void HelpModalController::sendSupportEmail()
{
    if (_opener && _opener->open(QUrl(supportMailLink(), QUrl::StrictMode)))
        return;
    if (openExternalPage(
            _opener, QStringLiteral("mailto:") + OutsideAddresses::current().supportEmail, false))
        return;
    copyEmailAddress();
}

void HelpModalController::copyEmailAddress()
{
    _clipboard.setText(OutsideAddresses::current().supportEmail);
    _emailCopied = true;
    emit changed();
    _delay(copiedMs, this, [this] {
        // Each copy starts its own delay, so after two quick copies the later one finds the flag
        // already cleared and emits nothing.
        if (!_emailCopied)
            return;
        _emailCopied = false;
        emit changed();
    });
}
