#include "screens/screen_catalogue.h"

#include "app_state/app_state.h"
#include "placeholders/auth_placeholder_page.h"
#include "placeholders/guest_start_model.h"
#include "placeholders/guest_start_page.h"
#include "placeholders/home_placeholder_model.h"
#include "placeholders/home_placeholder_page.h"
#include "placeholders/not_found_page.h"
#include "rich_description_field.h"
#include "screens/kit_controls_gallery.h"
#include "ui_formatted_text.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace screen_catalogue {

namespace {

// A guest session that is still opening while the picture is taken.
QCoro::Task<Result<void>> openingSession()
{
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await never;
    co_return Result<void>();
}

QCoro::Task<Result<void>> failingSession()
{
    co_return BackendFailure::local(QStringLiteral("Connection refused"));
}

QCoro::Task<Result<HomeSummary>> fixtureSummary()
{
    co_return HomeSummary{QStringLiteral("Wexo"), 12};
}

QCoro::Task<Result<void>> noSignOut()
{
    co_return Result<void>();
}

QList<ScreenEntry> placeholders()
{
    QList<ScreenEntry> list;
    for (bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        list.append({QStringLiteral("auth") + mode, QStringLiteral("/auth"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new AuthPlaceholderPage(state, router);
                     }});
        list.append({QStringLiteral("demo") + mode, QStringLiteral("/demo"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new GuestStartPage(
                             state, router,
                             new GuestStartModel(state, router, openingSession, QLocale()));
                     }});
        list.append({QStringLiteral("demo-failed") + mode, QStringLiteral("/demo"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new GuestStartPage(
                             state, router,
                             new GuestStartModel(state, router, failingSession, QLocale()));
                     }});
        list.append({QStringLiteral("home") + mode, QStringLiteral("/home-page"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new HomePlaceholderPage(
                             state, new HomePlaceholderModel(router, fixtureSummary, noSignOut));
                     }});
        list.append({QStringLiteral("not-found") + mode, QStringLiteral("/settings"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new NotFoundPage(state, router);
                     }});
    }
    return list;
}

// The UI kit's formatted text with every kind of line, in the language of the picture.
QWidget *formattedTextPage(AppState &state)
{
    const QString sample =
        state.isGerman()
            ? QStringLiteral(
                  "# Umzug planen\nDie **Kartons** kommen am *Freitag*, die <u>Schlüssel</u> "
                  "am Montag.\n\n## Vorher erledigen\n- Strom ~~kündigen~~ ummelden\n"
                  "- Nachsendeauftrag bei der [Post](www.deutschepost.de)\n2. `Router` "
                  "einpacken\n> Nichts Schweres in die oberen Kisten.")
            : QStringLiteral(
                  "# Plan the move\nThe **boxes** arrive on *Friday*, the <u>keys</u> on "
                  "Monday.\n\n## Before that\n- Move the power contract, ~~cancel~~ nothing\n"
                  "- Mail forwarding at the [post office](www.usps.com)\n2. Pack the "
                  "`router`\n> Nothing heavy in the top boxes.");
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->addWidget(new UiFormattedText(sample, 14, page));
    column->addStretch();
    return page;
}

// The description field at rest (with its expand button) and while editing, as the detail
// sidebar shows it at 13 px.
QWidget *descriptionFieldPage(AppState &state)
{
    const QString sample =
        state.isGerman()
            ? QStringLiteral("## Angebot abstimmen\nMit **Lena** den Preis *vor* Freitag klären, "
                             "die <u>Fristen</u> stehen im [Vertrag](example.com/vertrag).\n"
                             "- [x] Entwurf ~~drucken~~ senden\n- [ ] Rückmeldung einholen\n"
                             "> Rabatt nur bei `Jahresabo`")
            : QStringLiteral("## Agree on the offer\nSettle the price with **Lena** *before* "
                             "Friday; the <u>deadlines</u> are in the [contract](example.com/c).\n"
                             "- [x] ~~Print~~ send the draft\n- [ ] Ask for feedback\n"
                             "> Discount only with a `yearly plan`");
    const QString placeholder = state.tr(QStringLiteral("desc_placeholder"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    for (bool editing : {false, true}) {
        RichDescriptionField::Params params;
        params.text = sample;
        params.placeholder = placeholder;
        params.minLines = 2;
        params.maxLines = 12;
        params.allowExpand = true;
        params.initiallyEditing = editing;
        column->addWidget(new RichDescriptionField(params, page));
    }
    RichDescriptionField::Params blank;
    blank.placeholder = placeholder;
    blank.minLines = 2;
    blank.allowExpand = true;
    column->addWidget(new RichDescriptionField(blank, page));
    column->addStretch();
    return page;
}

QList<ScreenEntry> kitPages()
{
    QList<ScreenEntry> list;
    for (bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        list.append({QStringLiteral("kit-formatted-text") + mode, QStringLiteral("/home-page"),
                     dark, [](AppState &state, AppRouter &) { return formattedTextPage(state); }});
        list.append({QStringLiteral("kit-description-field") + mode, QStringLiteral("/home-page"),
                     dark,
                     [](AppState &state, AppRouter &) { return descriptionFieldPage(state); }});
        list.append(
            {QStringLiteral("kit-controls") + mode, QStringLiteral("/home-page"), dark,
             [](AppState &state, AppRouter &) { return kit_controls_gallery::build(state); }});
    }
    return list;
}

} // namespace

const QList<ScreenEntry> &screens()
{
    static const QList<ScreenEntry> list = placeholders() + kitPages();
    return list;
}

} // namespace screen_catalogue
