/*
 * Builds the legal links under the sign-in card and keeps their texts, addresses and colours in
 * step with the look. The constructor creates empty widgets once, and a single refresh method
 * fills them again whenever the look, the dark flag or the failed address changes. The links and
 * the list of page kinds run in parallel, joined by index. A link that could not open its page
 * reports the address back here, where it becomes a notice.
 */
#include "auth/auth_legal_footer.h"

#include "auth/auth_legal_link.h"
#include "framing/ui_wrap_layout.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "outside/outside_addresses.h"

#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>

namespace auth_legal_footer {

namespace {

// The product site's pages, as paths below its configured root.
const QMap<QString, QString> &germanPages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QMap<QString, QString> pages{
        {QStringLiteral("site"), QStringLiteral("/de")},
        {QStringLiteral("terms"), QStringLiteral("/de/agb")},
        {QStringLiteral("privacy"), QStringLiteral("/de/datenschutz")},
        {QStringLiteral("imprint"), QStringLiteral("/de/impressum")},
    };
    return pages;
}

const QMap<QString, QString> &englishPages()
{
    // Keeps the same keys as the German map: a kind missing only here would lead English readers
    // to the German root.
    static const QMap<QString, QString> pages{
        {QStringLiteral("site"), QStringLiteral("/en")},
        {QStringLiteral("terms"), QStringLiteral("/en/terms")},
        {QStringLiteral("privacy"), QStringLiteral("/en/privacy")},
        {QStringLiteral("imprint"), QStringLiteral("/en/imprint")},
    };
    return pages;
}

// The order here is the order of the links on screen. Each kind is also a key of both page maps,
// the link's object name and, behind "legal_", the key of its label.
const QStringList linkKinds{QStringLiteral("terms"), QStringLiteral("privacy"),
                            QStringLiteral("imprint")};

} // namespace

QString legalUrl(const QString &kind, bool isGerman)
{
    const QMap<QString, QString> &pages = isGerman ? germanPages() : englishPages();
    // For example "terms" with isGerman false gives the site root plus "/en/terms", while an
    // unknown kind gives the root plus "/de" in either language.
    return OutsideAddresses::current().siteRoot +
           pages.value(kind, germanPages().value(QStringLiteral("site")));
}

} // namespace auth_legal_footer

AuthLegalFooter::AuthLegalFooter(bool isDark, UrlOpener *opener, QWidget *parent)
    : QWidget(parent)
    , _isDark(isDark)
    , _divider(new QFrame(this))
    , _intro(new QLabel(this))
    , _notice(new QLabel(this))
{
    _divider->setFixedHeight(1);
    _divider->setAutoFillBackground(true);
    _intro->setTextFormat(Qt::PlainText);
    _intro->setWordWrap(true);
    _intro->setObjectName(QStringLiteral("legalIntro"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_divider);
    column->addWidget(_intro);
    auto *row = new QWidget(this);
    auto *wrap = new UiWrapLayout(14, 4, row);
    for (const QString &kind : auth_legal_footer::linkKinds) {
        // Label and address stay empty until _refresh sets them. Appending in the order of
        // linkKinds is what lets _refresh pair the two by index.
        auto *link = new AuthLegalLink({}, {}, opener, row);
        link->setObjectName(kind);
        wrap->addWidget(link);
        _links.append(link);
        connect(link, &AuthLegalLink::notOpened, this, &AuthLegalFooter::_showNotOpened);
    }
    column->addWidget(row);
    // As the help window does: no claim that the page opened, and its address to copy.
    _notice->setObjectName(QStringLiteral("legalNotOpened"));
    _notice->setTextFormat(Qt::PlainText);
    _notice->setWordWrap(true);
    _notice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _notice->hide();
    column->addWidget(_notice);
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
    // Runs last, since it writes to the divider, the labels and each of the links created above.
    _refresh();
}

void AuthLegalFooter::setDark(bool isDark)
{
    if (isDark == _isDark)
        return;
    _isDark = isDark;
    _refresh();
}

void AuthLegalFooter::_refresh()
{
    // A copy, so that the dark flag given to this widget can replace the current one without
    // touching the shared look.
    KitLook look = kit_look::current();
    look.dark = _isDark;
    QPalette dividerPalette = _divider->palette();
    dividerPalette.setColor(QPalette::Window, look.divider);
    _divider->setPalette(dividerPalette);
    _intro->setText(look.text(QStringLiteral("auth_legal_intro"),
                              {{QStringLiteral("site"), OutsideAddresses::current().siteName()}}));
    _intro->setFont(look.font(11, 400));
    _intro->setStyleSheet(
        QStringLiteral("color: %1;").arg(look.secondaryText().name(QColor::HexArgb)));
    for (int i = 0; i < _links.size(); ++i) {
        const QString &kind = auth_legal_footer::linkKinds.at(i);
        _links[i]->setLink(look.text(QStringLiteral("legal_") + kind),
                           auth_legal_footer::legalUrl(kind, look.german));
    }
    // Set even while the notice is hidden and the address still empty; only _showNotOpened makes
    // it visible.
    _notice->setText(
        look.text(QStringLiteral("legal_not_opened"), {{QStringLiteral("url"), _noticeAddress}}));
    _notice->setFont(look.font(11, 400));
    _notice->setStyleSheet(QStringLiteral("color: %1;").arg(look.danger.name(QColor::HexArgb)));
}

void AuthLegalFooter::_showNotOpened(const QString &address)
{
    // Stored before the refresh, which builds the sentence from it.
    _noticeAddress = address;
    _refresh();
    _notice->show();
}
