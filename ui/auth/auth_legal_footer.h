#pragma once

#include <QWidget>

class UrlOpener;
class AuthLegalLink;
class QFrame;
class QLabel;

namespace auth_legal_footer {

// The address of a page of the product site ("site", "terms", "privacy", "imprint") in German
// or English; a kind the site lacks gives the German root.
QString legalUrl(const QString &kind, bool isGerman);

} // namespace auth_legal_footer

// The foot of the sign-in card: a divider, a short introduction of the product and the links to
// its terms, privacy and imprint pages, in the interface language.
class AuthLegalFooter : public QWidget
{
    Q_OBJECT

public:
    AuthLegalFooter(bool isDark, UrlOpener *opener, QWidget *parent = nullptr);

    // Dark mode only chooses the muted text colour.
    void setDark(bool isDark);
    QList<AuthLegalLink *> links() const { return _links; }
    // Where the page is when the browser did not open it; hidden otherwise.
    QLabel *notice() const { return _notice; }

private:
    void _refresh();
    void _showNotOpened(const QString &address);

    bool _isDark;
    QFrame *_divider;
    QLabel *_intro;
    QList<AuthLegalLink *> _links;
    QLabel *_notice;
    // The address the notice names, kept to say it again in another language.
    QString _noticeAddress;
};
