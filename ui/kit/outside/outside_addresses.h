#pragma once

#include "translator.h"

#include <QProcessEnvironment>
#include <QString>

// The pages outside the program that it links to: the product site and its legal pages, the
// documentation, the support site and mail address, and the feedback board. Every value can be
// set in the environment; the defaults are the product's own addresses:
//
//   variable              meaning
//   WEXO_SITE_URL         the product site's root (legal pages lie under "/de" and "/en")
//   WEXO_DOCS_URL         the German documentation; the English one is it with "/en"
//   WEXO_SUPPORT_URL      the support site
//   WEXO_SUPPORT_EMAIL    the support mail address
//   WEXO_FEEDBACK_URL     the feedback board; its pages are paths below it
struct OutsideAddresses
{
    QString siteRoot = QStringLiteral("https://wexo.app");
    QString docsUrl = QStringLiteral("https://docs.wexo.app");
    QString supportUrl = QStringLiteral("https://support.wexo.app");
    QString supportEmail = QStringLiteral("support@wexo.app");
    QString feedbackUrl = QStringLiteral("https://feedback.wexo.app");

    static OutsideAddresses load(const QProcessEnvironment &env);
    // The values of this process's environment, read once.
    static const OutsideAddresses &current();

    QString docsUrlFor(const Translator &texts) const;
    // The site's host as a reader would type it, e.g. "wexo.app".
    QString siteName() const;
};
