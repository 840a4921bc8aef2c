#pragma once

#include "translator.h"

#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>

class UrlOpener;

// Where the support address is copied to; the system clipboard in the program.
class HelpClipboard
{
public:
    virtual ~HelpClipboard() = default;
    virtual void setText(const QString &text) = 0;

    static HelpClipboard &system();
};

// The help window's state without widgets: the page shown ("hub" or "docs"), the card's drag
// offset from the window's centre, the two-second "copied" flag and the documentation view's key,
// and what the window's buttons do. changed() follows every change of state.
class HelpModalController : public QObject
{
    Q_OBJECT

public:
    // Runs the work after the delay unless the controller is gone first.
    using Delay = std::function<void(int ms, QObject *context, std::function<void()> work)>;

    static constexpr int copiedMs = 2000;
    static constexpr const char *supportSubject = "Support Request - Wexo";

    HelpModalController(QString initialView, HelpClipboard &clipboard, UrlOpener *opener,
                        Delay delay = {}, QObject *parent = nullptr);

    // The card's size for a page in a window of the given logical size.
    static QSize cardSize(const QString &view, QSize window);

    const QString &activeView() const { return _activeView; }
    bool showsDocs() const { return _activeView == QLatin1String("docs"); }
    QPointF dragOffset() const { return _dragOffset; }
    bool emailCopied() const { return _emailCopied; }
    // The documentation view's identity: a fresh one loads the page anew.
    QString docsViewKey(const Translator &texts) const;
    QString docsAddress(const Translator &texts) const;
    // The support mail with its subject, percent-encoded as mail links are.
    QString supportMailLink() const;

    void openDocs();
    void backToHub();
    void drag(QPointF delta);
    void reloadDocs();

    bool openDocsWebsite(const Translator &texts);
    bool openSupportWebsite();
    // The mail program with the subject; failing that the plain address; failing that too, the
    // address is copied so the user still has it.
    void sendSupportEmail();
    void copyEmailAddress();

signals:
    void changed();

private:
    QString _activeView;
    QPointF _dragOffset;
    bool _emailCopied = false;
    QString _webViewKey;
    HelpClipboard &_clipboard;
    UrlOpener *_opener;
    Delay _delay;
};
