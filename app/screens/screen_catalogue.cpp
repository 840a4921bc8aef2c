/*
 * Assembles the catalogue of screen pictures, each with a name, a route, a builder and in some
 * cases a window size. One function per area gathers its pictures and passes them through
 * inBothLooks, and the results are joined with those of other galleries into a single list that is
 * built once. The builders are only stored here; widgets come into being when one is called with a
 * state, a router and the dark flag. Fixtures stand in for the backend: sign-in answers are
 * canned, file addresses are composed locally, and pictures are handed to the image loader before
 * the page that shows them is built.
 */
#include "screens/screen_catalogue.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "attachments/file_addresses.h"
#include "attachments/file_drop_hint.h"
#include "attachments/file_drop_zone.h"
#include "attachments/file_image_thumbnail.h"
#include "attachments/file_preview_dialog.h"
#include "attachments/kit_image_loader.h"
#include "auth/auth_calls.h"
#include "auth/auth_screen.h"
#include "board/store/board_store.h"
#include "brand/wexo_logo.h"
#include "brand/wexo_mark.h"
#include "detail/file_attachment_card.h"
#include "file_drop/file_drop_hub.h"
#include "files/file_drop_source.h"
#include "framing/admin_dialog_frame.h"
#include "hints/ui_hint_bubble.h"
#include "home/home_page.h"
#include "note_images/note_image_embed.h"
#include "note_text/description/rich_description_field.h"
#include "note_text/reading/ui_formatted_text.h"
#include "placeholders/not_found_page.h"
#include "router/app_router.h"
#include "rules/file_utils.h"
#include "screens/account_forms_gallery.h"
#include "screens/board_gallery.h"
#include "screens/capture_gallery.h"
#include "screens/console_accounts_gallery.h"
#include "screens/console_dialogs_gallery.h"
#include "screens/console_gallery.h"
#include "screens/detail_gallery.h"
#include "screens/frame_gallery.h"
#include "screens/guest_gallery.h"
#include "screens/help_gallery.h"
#include "screens/integration_settings_gallery.h"
#include "screens/kit_controls_gallery.h"
#include "screens/list_gallery.h"
#include "screens/mail_gallery.h"
#include "screens/note_window_gallery.h"
#include "screens/notes_gallery.h"
#include "screens/rail_gallery.h"
#include "screens/screen_looks.h"
#include "screens/settings_account_gallery.h"
#include "screens/settings_gallery.h"
#include "screens/settings_sections_gallery.h"
#include "screens/statistics_gallery.h"
#include "screens/zoom_gallery.h"
#include "settings/store/settings_store.h"
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <tuple>

namespace screen_catalogue {

namespace {

using screen_looks::inBothLooks;

// A call that is still running while the picture is taken.
QCoro::Task<Result<void>> openingSession()
{
    // The timer sits in the coroutine frame and so stays alive while the call is suspended. After
    // an hour the call would end as a success.
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await never;
    co_return Result<void>();
}

QList<ScreenEntry> placeholders()
{
    return inBothLooks({{QStringLiteral("not-found"), QStringLiteral("/settings"),
                         [](AppState &, AppRouter &router, bool) -> QWidget * {
                             return new NotFoundPage(router);
                         }}});
}

// The sign-in card's calls as the pictures need them: a sign-in is refused as wrong, a sign-up
// waits for its mail confirmation, a reset never answers (the busy button).
class FixtureAuthCalls : public AuthCalls
{
public:
    // Ignores what was typed and never suspends. QCoro tasks start running when they are called,
    // so the refusal is already there when the call returns.
    QCoro::Task<Result<AuthResponse>> signIn(QString, QString) override
    {
        BackendFailure refused;
        refused.status = 400;
        refused.code = QStringLiteral("invalid_credentials");
        refused.message = QStringLiteral("Invalid login credentials");
        refused.text = QStringLiteral("AuthError(invalid_credentials)");
        co_return refused;
    }
    // Fills in only the user with the typed address and leaves the rest of the response at its
    // defaults. That is the answer of a sign-up that still waits for its confirmation.
    QCoro::Task<Result<AuthResponse>> signUp(QString email, QString, QString) override
    {
        AuthResponse waiting;
        waiting.user = AuthUser();
        waiting.user->email = email;
        co_return waiting;
    }
    QCoro::Task<Result<void>> resendSignupConfirmation(QString) override
    {
        co_return Result<void>();
    }
    // Hangs on the hour-long timer, so the form that asked stays in its waiting state for the
    // picture.
    QCoro::Task<Result<void>> resetPasswordForEmail(QString) override
    {
        co_return co_await openingSession();
    }
    QCoro::Task<Result<void>> updatePassword(QString) override { co_return Result<void>(); }
};

// One value for each state of the card. A new one needs a case in authPage to bring the form there
// and an entry in authPages to be pictured.
enum class AuthPicture { signIn, signUp, forgotPassword, setNewPassword, error, info, busy };

// Puts the real sign-in screen over the fixture calls and drives it through its own controller, so
// the messages and the busy state come from the form itself and are not painted on.
QWidget *authPage(AppState &state, AppRouter &router, AuthPicture picture)
{
    using Mode = AuthFormController::AuthMode;
    // Written for every picture, not just the one that needs it: the router is passed in from
    // outside, and a flag left set by the new-password picture would otherwise carry over to the
    // next one. It comes before the screen is built, which receives this router.
    router.setRecoveryPending(picture == AuthPicture::setNewPassword);
    auto *screen = new AuthScreen(state.settings(), state.urlOpener(), router,
                                  std::make_unique<FixtureAuthCalls>(), nullptr);
    AuthFormController &form = screen->controller();
    const QString email = QStringLiteral("lena.berg@example.org");
    // Looks a field up by its object name and uses the result directly, so the name must belong to
    // an existing line edit. Cases that change the mode do so before they fill anything in.
    auto fill = [screen](const char *name, const QString &text) {
        screen->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
    };
    switch (picture) {
    // Neither needs any input. The two differ only in the recovery flag set on the router above.
    case AuthPicture::signIn:
    case AuthPicture::setNewPassword:
        break;
    case AuthPicture::signUp:
        form.switchMode(Mode::signUp);
        fill("email", email);
        break;
    case AuthPicture::forgotPassword:
        form.switchMode(Mode::forgotPassword);
        break;
    // The form stays in the mode it starts in. The password may be anything, as the fixture
    // refuses every sign-in.
    case AuthPicture::error:
        fill("email", email);
        fill("password", QStringLiteral("wrong-password"));
        form.submit();
        break;
    // Password and confirmation are given the same text, so that the form has a matching pair to
    // submit. The fixture then answers with a user who still has to confirm the address.
    case AuthPicture::info:
        form.switchMode(Mode::signUp);
        fill("email", email);
        fill("password", QStringLiteral("secret-1"));
        fill("confirmation", QStringLiteral("secret-1"));
        form.submit();
        break;
    // The reset call stays suspended, so submit() leaves the form waiting for its answer, which is
    // what this picture shows.
    case AuthPicture::busy:
        form.switchMode(Mode::forgotPassword);
        fill("email", email);
        form.submit();
        break;
    }
    return screen;
}

QList<ScreenEntry> authPages()
{
    const QList<QPair<QString, AuthPicture>> pictures{
        {QStringLiteral("auth-sign-in"), AuthPicture::signIn},
        {QStringLiteral("auth-sign-up"), AuthPicture::signUp},
        {QStringLiteral("auth-forgot-password"), AuthPicture::forgotPassword},
        {QStringLiteral("auth-new-password"), AuthPicture::setNewPassword},
        {QStringLiteral("auth-error"), AuthPicture::error},
        {QStringLiteral("auth-info"), AuthPicture::info},
        {QStringLiteral("auth-busy"), AuthPicture::busy},
    };
    const QString at = QStringLiteral("/auth");
    QList<ScreenPicture> list;
    // Each builder captures its picture by value, because the table and the loop variables are
    // gone by the time the builder is called.
    for (const auto &[name, picture] : pictures)
        list.append({name, at, [picture](AppState &state, AppRouter &router, bool) -> QWidget * {
                         return authPage(state, router, picture);
                     }});
    // A window smaller than the card: it scrolls with the kit's indicator.
    list.append({QStringLiteral("auth-small"), at,
                 [](AppState &state, AppRouter &router, bool) -> QWidget * {
                     return authPage(state, router, AuthPicture::signIn);
                 },
                 QSize(520, 420)});
    return inBothLooks(list);
}

// The UI kit's formatted text with every kind of line, in the language of the picture.
QWidget *formattedTextPage(AppState &state)
{
    // Beyond the usual marks, the link has no scheme and the numbered line starts at 2 with no 1
    // before it, so both of these cases are in the picture. Headings are followed directly by text
    // or a list, with no blank line between.
    const QString sample =
        state.settings().isGerman()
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
    // The object name lets a style sheet address the page, and the attribute below has the styled
    // background painted.
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->addWidget(new UiFormattedText(sample, 14, page));
    // Takes up the spare height, so the text keeps its natural height at the top of the page.
    column->addStretch();
    return page;
}

// The description field at rest (with its expand button) and while editing, as the detail
// sidebar shows it at 13 px.
QWidget *descriptionFieldPage(AppState &state)
{
    const QString sample =
        state.settings().isGerman()
            ? QStringLiteral("## Angebot abstimmen\nMit **Lena** den Preis *vor* Freitag klären, "
                             "die <u>Fristen</u> stehen im [Vertrag](example.com/vertrag).\n"
                             "- [x] Entwurf ~~drucken~~ senden\n- [ ] Rückmeldung einholen\n"
                             "> Rabatt nur bei `Jahresabo`")
            : QStringLiteral("## Agree on the offer\nSettle the price with **Lena** *before* "
                             "Friday; the <u>deadlines</u> are in the [contract](example.com/c).\n"
                             "- [x] ~~Print~~ send the draft\n- [ ] Ask for feedback\n"
                             "> Discount only with a `yearly plan`");
    const QString placeholder = state.settings().tr(QStringLiteral("desc_placeholder"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    // The same text is shown twice, first at rest and then in editing, so that differences in line
    // height or wrapping between the two modes can be seen in one picture.
    for (bool editing : {false, true}) {
        RichDescriptionField::Inputs inputs;
        inputs.text = sample;
        inputs.placeholder = placeholder;
        // The sample has five source lines, which lies between the two limits.
        inputs.minLines = 2;
        inputs.maxLines = 12;
        inputs.allowExpand = true;
        inputs.initiallyEditing = editing;
        column->addWidget(new RichDescriptionField(inputs, page));
    }
    // A third field without text, so the placeholder is in the picture as well. It starts at rest
    // and leaves the upper line limit at its default.
    RichDescriptionField::Inputs blank;
    blank.placeholder = placeholder;
    blank.minLines = 2;
    blank.allowExpand = true;
    column->addWidget(new RichDescriptionField(blank, page));
    column->addStretch();
    return page;
}

// Signed addresses of the fixture files: every path is signed at once.
class FixtureAddresses : public FileAddresses
{
public:
    // Puts a fixed local prefix before the path and never returns an empty optional. The same path
    // gives the same address each time, which is what lets a picture remembered under that address
    // be found again when a widget asks for it.
    std::optional<QString> cachedSignedUrl(const QString &path) const override
    {
        return QStringLiteral("http://127.0.0.1/storage/v1/object/sign/node-files/") + path;
    }
    // Goes through the cached variant so that both ways of asking give the same address, and
    // completes without waiting.
    QCoro::Task<std::optional<QString>> signedUrl(QString path) override
    {
        co_return cachedSignedUrl(path);
    }
};

// One object for all pictures, created on first use and kept until the program ends. Pages are
// given a reference to it and may live longer than the builder that made them, so a local object
// would not do.
FixtureAddresses &fixtureAddresses()
{
    static FixtureAddresses addresses;
    return addresses;
}

// Returns the page and hands its layout back through the pointer, which must not be null. The
// layout belongs to the page and goes with it; callers only add to it.
QWidget *kitPage(QVBoxLayout **column)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(32, 32, 32, 32);
    (*column)->setSpacing(16);
    return page;
}

// Returned without a parent, for the drop zone that is built around it.
QWidget *taskCard(const QString &title, const QString &line)
{
    auto *card = new QLabel(title + QStringLiteral("\n") + line);
    // Shows the text as typed, without guessing whether it is rich text, and keeps the line break
    // between title and line.
    card->setTextFormat(Qt::PlainText);
    card->setObjectName(QStringLiteral("card"));
    card->setMargin(20);
    card->setMinimumHeight(110);
    return card;
}

// Plays a file drag without a real one. Two zones and a hint share one hub, whose hit test is
// replaced before the drag is started and moved once. With hovered the drag lies over the first
// zone; without it, over neither.
QWidget *dropZonePage(AppState &state, bool hovered)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = kitPage(&column);
    const bool de = state.settings().isGerman();
    const QString title = de ? QStringLiteral("Umzug planen") : QStringLiteral("Plan the move");
    // The task's title is filled into the translated label, whereas the second zone uses a label
    // without a name.
    const QString label = AppTranslations::t(QStringLiteral("file_drop_attach_to"), de,
                                             {{QStringLiteral("title"), title}});
    auto *hub = new FileDropHub(page);
    auto *zone = new FileDropZone(
        taskCard(title, de ? QStringLiteral("Kartons bestellen, Nachsendeauftrag stellen")
                           : QStringLiteral("Order boxes, set up mail forwarding")),
        {}, label, true, 12, hub);
    auto *other = new FileDropZone(
        taskCard(de ? QStringLiteral("Steuererklärung") : QStringLiteral("Tax return"),
                 de ? QStringLiteral("Belege sammeln") : QStringLiteral("Collect receipts")),
        {}, AppTranslations::t(QStringLiteral("file_drop_attach_here"), de), true, 12, hub);
    column->addWidget(zone);
    column->addWidget(other);
    column->addStretch();
    auto *hint = new FileDropHint(hub);
    hint->setMinimumHeight(40);
    column->addWidget(hint);
    column->addSpacing(70);
    // Null means that the drag hits no zone, which is the case the hint picture needs.
    FileDropTarget *target = hovered ? zone->target() : nullptr;
    // Answers with the same target whatever point is asked for, so the position reported below
    // does not decide which zone is hit. The target is captured by value because this function has
    // returned by the time later moves are tested.
    hub->setHitTest([target](QPointF) { return target; });
    // Started before the move is reported, so that the hub is already running when the move
    // arrives. The source is one shared instance, not something owned by this page.
    hub->start();
    FileDropSource::instance().dragMoved(QPointF(10, 10));
    return page;
}

// A picture of a desk lamp at dusk, drawn for the preview.
QImage fixturePicture()
{
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter p(&image);
    // The gradient runs straight down the full height, so the stop at 0.6 lies at y = 480. Its end
    // colour is mostly hidden, because the dark rectangle drawn later covers everything from y =
    // 600 down.
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(0xFF1E3A8A));
    sky.setColorAt(0.6, QColor(0xFFF59E0B));
    sky.setColorAt(1, QColor(0xFF7C2D12));
    // Covers the whole image first. A new QImage starts with uninitialised pixels, so any area
    // left unpainted would show random content.
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xFFFDE68A));
    p.setPen(Qt::NoPen);
    // With its centre at y = 430 and a radius of 110 the disc spans 320 to 540, so it stays clear
    // of the rectangle that starts at 600.
    p.drawEllipse(QPointF(820, 430), 110, 110);
    p.setBrush(QColor(0xFF0F172A));
    p.drawRect(0, 600, 1200, 200);
    return image;
}

// Shows the preview dialog as an ordinary widget inside a page. The file name decides the kind of
// picture: only a previewable image gets the drawn picture put in place beforehand, so the PDF
// goes without one.
QWidget *previewPage(const QString &name, const QString &path, qint64 size)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = kitPage(&column);
    Node node(QStringLiteral("node-fixture"), name);
    node.fileName = name;
    node.filePath = path;
    node.fileSize = size;
    // The same object serves the loader and the dialog. The picture is stored under the address
    // this object makes, together with the dialog's own decode bound, so address and bound both
    // have to agree with what the dialog asks for.
    FixtureAddresses &addresses = fixtureAddresses();
    // The picture is at hand as if it had been fetched: the screen is taken before any load.
    if (const std::optional<QString> address = addresses.cachedSignedUrl(path);
        address && file_utils::isPreviewableImage(name))
        kit_image_loader::remember(QUrl(*address), FilePreviewDialog::decodeBound,
                                   fixturePicture());
    auto *preview = new FilePreviewDialog(node, addresses, nullptr, {});
    preview->setObjectName(QStringLiteral("card"));
    preview->setAttribute(Qt::WA_StyledBackground);
    preview->setAutoFillBackground(true);
    // The stretch factor gives the preview all the height the page has to spare.
    column->addWidget(preview, 1);
    return page;
}

QWidget *hintBubblePage()
{
    QVBoxLayout *column = nullptr;
    QWidget *page = kitPage(&column);
    // With a stretch above the bubble and none below, the bubble sits at the bottom edge of the
    // page.
    column->addStretch();
    auto *bubble = new UiHintBubble({});
    bubble->setShortcutLabel(QStringLiteral("N"));
    bubble->setHint(QStringLiteral("hint_quick_capture_key"));
    column->addWidget(bubble, 0, Qt::AlignHCenter);
    return page;
}

// Fills the frame with a subtitle, an error, a leading mark, two body widgets and two buttons at
// once, to show how they share the space. These widgets are created without a parent and handed
// over in the content.
QWidget *dialogFramePage(AppState &state)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = kitPage(&column);
    const bool de = state.settings().isGerman();
    auto *body = new QLabel(de ? QStringLiteral("Das Gastkonto wird in ein Konto mit E-Mail und "
                                                "Passwort umgewandelt.")
                               : QStringLiteral("The guest account becomes an account with "
                                                "e-mail and password."));
    // Without wrapping, the label would ask for the width of the whole sentence on one line.
    body->setWordWrap(true);
    AdminDialogFrame::Content content;
    content.title = de ? QStringLiteral("Gastkonto sichern") : QStringLiteral("Keep guest account");
    content.subtitle = QStringLiteral("guest@wexo.local");
    content.error = de ? QStringLiteral("Diese E-Mail-Adresse wird bereits verwendet.")
                       : QStringLiteral("This e-mail address is already in use.");
    content.leading = new WexoMark(28);
    content.body = {body, new WexoLogo(36)};
    content.actions = {new QPushButton(AppTranslations::t(QStringLiteral("cancel"), de)),
                       new QPushButton(de ? QStringLiteral("Sichern") : QStringLiteral("Keep"))};
    content.width = 460;
    column->addWidget(new AdminDialogFrame(content), 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

// These entries name no window size and so take the default of ScreenPicture. The drop zone and
// the drop hint come from the same page and differ only in whether the drag hits a zone; the two
// file previews differ in the name, path and size of the file.
QList<ScreenEntry> kitPages()
{
    const QString at = QStringLiteral("/home-page");
    return inBothLooks({
        {QStringLiteral("kit-formatted-text"), at,
         [](AppState &state, AppRouter &, bool) { return formattedTextPage(state); }},
        {QStringLiteral("kit-description-field"), at,
         [](AppState &state, AppRouter &, bool) { return descriptionFieldPage(state); }},
        {QStringLiteral("kit-controls"), at,
         [](AppState &, AppRouter &, bool) { return kit_controls_gallery::build(); }},
        {QStringLiteral("kit-drop-zone"), at,
         [](AppState &state, AppRouter &, bool) { return dropZonePage(state, true); }},
        {QStringLiteral("kit-drop-hint"), at,
         [](AppState &state, AppRouter &, bool) { return dropZonePage(state, false); }},
        {QStringLiteral("kit-file-preview-image"), at,
         [](AppState &, AppRouter &, bool) {
             return previewPage(QStringLiteral("abendlicht.png"),
                                QStringLiteral("ws/node-fixture/abendlicht.png"), 482304);
         }},
        {QStringLiteral("kit-file-preview-pdf"), at,
         [](AppState &, AppRouter &, bool) {
             return previewPage(QStringLiteral("mietvertrag.pdf"),
                                QStringLiteral("ws/node-fixture/mietvertrag.pdf"), 1288490);
         }},
        {QStringLiteral("kit-hint-bubble"), at,
         [](AppState &, AppRouter &, bool) { return hintBubblePage(); }},
        {QStringLiteral("kit-dialog-frame"), at,
         [](AppState &state, AppRouter &, bool) { return dialogFramePage(state); }},
    });
}

QList<ScreenEntry> boardPages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{
        {QStringLiteral("board"), at,
         [](AppState &state, AppRouter &, bool dark) { return board_gallery::board(state, dark); }},
        {QStringLiteral("board-loading"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return board_gallery::loading(state, dark);
         }},
        {QStringLiteral("board-empty"), at,
         [](AppState &state, AppRouter &, bool dark) { return board_gallery::empty(state, dark); }},
    };
    // The whole page over the same board, plain and with the full glow, and with a node's
    // detail panel open.
    const auto home = [](int glow, const QString &selected) {
        // The glow and the node id are copied into the inner function, since it is called long
        // after the outer one has returned.
        return [glow, selected](AppState &state, AppRouter &, bool dark) -> QWidget * {
            // The board is filled first because the selection below looks its node up there. The
            // page comes last, so it is built over a state that already has its look and its
            // selection.
            board_gallery::fill(state);
            state.settings().setDarkMode(dark);
            state.settings().setGlowStopsCount(glow);
            // An empty id means no selection. Any other id must belong to a node that the fill
            // above puts on the board.
            if (!selected.isEmpty())
                state.board().selectNode(state.board().findNodeById(selected));
            return new HomePage(state, {});
        };
    };
    // Gives the names home-glow0 and home-glow3, for no glow stops and for three.
    for (int glow : {0, 3})
        list.append({QStringLiteral("home-glow%1").arg(glow), at, home(glow, {})});
    list.append({QStringLiteral("home-selected"), at, home(3, QStringLiteral("offer"))});
    return inBothLooks(list);
}

// The table holds plain function pointers, so a gallery function with the signature of Build goes
// in as it is. The user menu takes a third argument and is wrapped in a lambda without captures,
// which converts to such a pointer.
QList<ScreenEntry> framePages()
{
    using Build = QWidget *(*)(AppState &, bool);
    const QList<QPair<QString, Build>> pages{
        {QStringLiteral("home-grid"), frame_gallery::grid},
        {QStringLiteral("home-list"), frame_gallery::list},
        {QStringLiteral("home-workspace-menu"), frame_gallery::workspaceMenu},
        {QStringLiteral("home-project-menu"), frame_gallery::projectMenu},
        {QStringLiteral("home-user-menu"),
         [](AppState &state, bool dark) { return frame_gallery::userMenu(state, dark, false); }},
        {QStringLiteral("home-guest-menu"),
         [](AppState &state, bool dark) { return frame_gallery::userMenu(state, dark, true); }}};
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list;
    for (const auto &[name, build] : pages)
        list.append({name, at, [build](AppState &state, AppRouter &, bool dark) {
                         return build(state, dark);
                     }});
    // Kept out of the table because it needs a window size of its own, a low strip of 960 by 120.
    list.append({QStringLiteral("home-demo-banner"), at,
                 [](AppState &state, AppRouter &, bool dark) {
                     return frame_gallery::demoBanner(state, dark);
                 },
                 QSize(960, 120)});
    return inBothLooks(list);
}

// Collects the detail panel pictures in three ways: a table of builders that need only state and
// dark flag, two file panels that also need signed addresses, and two loops whose key selects the
// editor or the prompt.
QList<ScreenEntry> detailPages()
{
    using Build = QWidget *(*)(AppState &, bool);
    const QList<QPair<QString, Build>> pages{
        {QStringLiteral("detail-task"), detail_gallery::task},
        {QStringLiteral("detail-title-editing"), detail_gallery::titleEditing},
        {QStringLiteral("detail-link"), detail_gallery::link},
        {QStringLiteral("detail-goal"), detail_gallery::goal},
        {QStringLiteral("detail-goal-manual"), detail_gallery::goalManual},
        {QStringLiteral("detail-goal-metric"), detail_gallery::goalMetric},
        {QStringLiteral("detail-score-dialog"), detail_gallery::scoreDialog},
        {QStringLiteral("detail-date-picker"), detail_gallery::datePicker},
        {QStringLiteral("detail-sections"), detail_gallery::sections},
        {QStringLiteral("detail-goal-tasks"), detail_gallery::goalTasks},
        {QStringLiteral("detail-goal-link-dialog"), detail_gallery::goalLinkDialog},
        {QStringLiteral("detail-node-picker"), detail_gallery::nodePicker}};
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list;
    for (const auto &[name, build] : pages)
        list.append({name, at, [build](AppState &state, AppRouter &, bool dark) {
                         return build(state, dark);
                     }});
    // The file panels: the picture's thumbnail is at hand as if it had been fetched.
    list.append(
        {QStringLiteral("detail-file-image"), at, [](AppState &state, AppRouter &, bool dark) {
             // The thumbnail is found only if the panel's node carries exactly this path, because
             // the address is made from it. The decode bound is worked out from the card's own
             // maximum height and changes along with it.
             FixtureAddresses &addresses = fixtureAddresses();
             if (const std::optional<QString> address =
                     addresses.cachedSignedUrl(QStringLiteral("ws/photo/quittung-werkstatt-1.png")))
                 kit_image_loader::remember(
                     QUrl(*address),
                     FileImageThumbnail::decodeBound(FileAttachmentCard::thumbnailMaxHeight),
                     fixturePicture());
             return detail_gallery::fileImage(state, dark, addresses);
         }});
    // No picture is remembered for this one; the panel gets only the addresses.
    list.append(
        {QStringLiteral("detail-file-pdf"), at, [](AppState &state, AppRouter &, bool dark) {
             return detail_gallery::filePdf(state, dark, fixtureAddresses());
         }});
    // Each key does two jobs: it ends the picture's name, as in detail-editor-repeat, and it is
    // passed on to choose the editor. Renaming one here therefore changes both.
    for (const char *which : {"work", "reminder", "effort", "repeat"}) {
        const QString key = QString::fromLatin1(which);
        list.append({QStringLiteral("detail-editor-") + key, at,
                     [key](AppState &state, AppRouter &, bool dark) {
                         return detail_gallery::editor(state, dark, key);
                     }});
    }
    // Works like the loop above, with names such as prompt-postpone, and hands the key on to
    // choose the question.
    for (const char *which : {"complete-parent", "postpone", "relevance", "parent-duration"}) {
        const QString key = QString::fromLatin1(which);
        list.append(
            {QStringLiteral("prompt-") + key, at, [key](AppState &state, AppRouter &, bool dark) {
                 return detail_gallery::question(state, dark, key);
             }});
    }
    return inBothLooks(list);
}

// All four share one window size, so the grouped, review, empty and completed views can be
// compared directly.
QList<ScreenEntry> listPages()
{
    using Build = QWidget *(*)(AppState &, bool);
    const QList<QPair<QString, Build>> pages{
        {QStringLiteral("list"), list_gallery::grouped},
        {QStringLiteral("list-review"), list_gallery::review},
        {QStringLiteral("list-empty"), list_gallery::empty},
        {QStringLiteral("completed-panel"), list_gallery::completed}};
    QList<ScreenPicture> list;
    for (const auto &[name, build] : pages)
        list.append(
            {name, QStringLiteral("/home-page"),
             [build](AppState &state, AppRouter &, bool dark) { return build(state, dark); },
             QSize(1000, 760)});
    return inBothLooks(list);
}

QList<ScreenEntry> capturePages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{
        {QStringLiteral("quick-capture"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return capture_gallery::typedLine(state, dark);
         }},
        {QStringLiteral("quick-capture-suggestions"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return capture_gallery::suggestions(state, dark);
         }},
    };
    using capture_gallery::CreatePicture;
    // The flag is passed on as withSwitch. create-task and create-subtask use the same form and
    // differ only in this flag, and the same goes for the two goal entries.
    const QList<std::tuple<QString, CreatePicture, bool>> forms{
        {QStringLiteral("create-task"), CreatePicture::task, true},
        {QStringLiteral("create-goal"), CreatePicture::goal, true},
        {QStringLiteral("create-subtask"), CreatePicture::task, false},
        {QStringLiteral("create-subgoal"), CreatePicture::goal, false},
        {QStringLiteral("create-link"), CreatePicture::link, false}};
    for (const auto &[name, picture, withSwitch] : forms)
        list.append({name, at,
                     [picture, withSwitch](AppState &state, AppRouter &, bool dark) {
                         return capture_gallery::createForm(state, dark, picture, withSwitch);
                     },
                     QSize(1280, 860)});
    return inBothLooks(list);
}

// Each picture sets its own window size here, from the narrow, tall goal sidebar to the wide
// canvas.
QList<ScreenEntry> statisticsPages()
{
    using statistics_gallery::GoalPicture;
    const QList<QPair<QString, GoalPicture>> goals{
        {QStringLiteral("goal-stats-subtasks"), GoalPicture::subtasks},
        {QStringLiteral("goal-stats-manual"), GoalPicture::manual},
        {QStringLiteral("goal-stats-reached"), GoalPicture::reached},
        {QStringLiteral("goal-stats-overdue"), GoalPicture::overdue}};
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list;
    for (const auto &[name, picture] : goals)
        list.append({name, at,
                     [picture](AppState &state, AppRouter &, bool dark) {
                         return statistics_gallery::goalSidebar(state, dark, picture);
                     },
                     QSize(520, 980)});
    list.append({QStringLiteral("insights-cards"), at,
                 [](AppState &state, AppRouter &, bool dark) {
                     return statistics_gallery::insightsCards(state, dark);
                 },
                 QSize(1180, 820)});
    // Two data states times two widths make four pictures. The suffix goes last, so the narrow one
    // without data is velocity-canvas-narrow-empty.
    for (bool withData : {true, false}) {
        const QString data = withData ? QString() : QStringLiteral("-empty");
        // One builder serves both widths, since only the window size differs: 1320 against 900
        // pixels wide at the same height.
        const auto canvas = [withData](AppState &state, AppRouter &, bool dark) {
            return statistics_gallery::velocityCanvas(state, dark, withData);
        };
        list.append({QStringLiteral("velocity-canvas") + data, at, canvas, QSize(1320, 1180)});
        list.append(
            {QStringLiteral("velocity-canvas-narrow") + data, at, canvas, QSize(900, 1180)});
    }
    return inBothLooks(list);
}

// Three single views come first, each with its own builder. The window pictures share one builder
// and are told apart by the value captured with each name.
QList<ScreenEntry> zoomPages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{
        {QStringLiteral("zoom-grouped-cards"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return zoom_gallery::groupedCards(state, dark);
         },
         QSize(1100, 1000)},
        {QStringLiteral("zoom-type-columns"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return zoom_gallery::typeColumns(state, dark);
         },
         QSize(1100, 1000)},
        {QStringLiteral("zoom-tiles"), at,
         [](AppState &state, AppRouter &, bool dark) { return zoom_gallery::tiles(state, dark); },
         QSize(1000, 760)},
    };
    using zoom_gallery::WindowPicture;
    const QList<QPair<QString, WindowPicture>> windows{
        {QStringLiteral("zoom-window-depth"), WindowPicture::depthTwo},
        {QStringLiteral("zoom-window-goal"), WindowPicture::goal},
        {QStringLiteral("zoom-window-create"), WindowPicture::creating},
        {QStringLiteral("zoom-window-detail"), WindowPicture::detail}};
    for (const auto &[name, picture] : windows)
        list.append({name, at,
                     [picture](AppState &state, AppRouter &, bool dark) {
                         return zoom_gallery::window(state, dark, picture);
                     },
                     QSize(1320, 1000)});
    return inBothLooks(list);
}

// The builders from notes_gallery take no dark flag and read the current kit look instead, while
// the note window builders are given the flag. The last argument of noteWindow decides between a
// note under its task and a standalone one.
QList<ScreenEntry> notePages()
{
    const QString at = QStringLiteral("/home-page");
    return inBothLooks({
        {QStringLiteral("note-editor"), at,
         [](AppState &, AppRouter &, bool) { return notes_gallery::noteEditor(); },
         QSize(820, 900)},
        {QStringLiteral("note-window"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return note_window_gallery::noteWindow(state, dark, true);
         },
         QSize(1280, 900)},
        {QStringLiteral("note-window-standalone"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return note_window_gallery::noteWindow(state, dark, false);
         },
         QSize(1280, 900)},
        {QStringLiteral("note-folder-picker"), at,
         [](AppState &state, AppRouter &, bool dark) {
             return note_window_gallery::folderPicker(state, dark);
         },
         QSize(1280, 900)},
        {QStringLiteral("notes-canvas"), at,
         [](AppState &state, AppRouter &, bool) {
             return notes_gallery::notesCanvas(state, false);
         },
         QSize(1240, 760)},
        {QStringLiteral("notes-canvas-empty-folder"), at,
         [](AppState &state, AppRouter &, bool) { return notes_gallery::notesCanvas(state, true); },
         QSize(1240, 760)},
        // The stored picture is at hand as if it had been fetched.
        {QStringLiteral("note-images"), at,
         [](AppState &, AppRouter &, bool) {
             // Remembers the picture under the address made from the same path constant that the
             // note's text uses, with the bound of the note's image embed. The note's second
             // picture is deliberately not put in place, as the note is meant to show one that
             // does not load.
             FixtureAddresses &addresses = fixtureAddresses();
             if (const std::optional<QString> address = addresses.cachedSignedUrl(
                     QString::fromLatin1(notes_gallery::galleryImagePath)))
                 kit_image_loader::remember(
                     QUrl(*address), FileImageThumbnail::decodeBound(NoteImageEmbed::maxHeight),
                     fixturePicture());
             return notes_gallery::noteWithImages(addresses);
         },
         QSize(820, 900)},
    });
}

QList<ScreenEntry> railPages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{
        {QStringLiteral("time-rail"), at,
         [](AppState &state, AppRouter &, bool dark) { return rail_gallery::rail(state, dark); }}};
    // The key ends the name and also selects the stored range. "full" has no test of its own in
    // the rail gallery and gets the whole day because it matches neither of the others.
    for (const char *which : {"full", "work", "custom"}) {
        const QString key = QString::fromLatin1(which);
        list.append({QStringLiteral("time-rail-range-") + key, at,
                     [key](AppState &state, AppRouter &, bool dark) {
                         return rail_gallery::range(state, dark, key);
                     }});
    }
    return inBothLooks(list);
}

// Every builder here fits the common signature, so the table needs no wrappers; the loop adds the
// route and one size for all.
QList<ScreenEntry> helpPages()
{
    using Build = QWidget *(*)(AppState &, bool);
    const QList<QPair<QString, Build>> pages{
        {QStringLiteral("help-hub"), help_gallery::helpHub},
        {QStringLiteral("help-docs"), help_gallery::helpDocs},
        {QStringLiteral("web-view-loading"), help_gallery::webViewLoading},
        {QStringLiteral("announcement"), help_gallery::announcementRich},
        {QStringLiteral("announcement-plain"), help_gallery::announcementPlain}};
    QList<ScreenPicture> list;
    for (const auto &[name, build] : pages)
        list.append(
            {name, QStringLiteral("/home-page"),
             [build](AppState &state, AppRouter &, bool dark) { return build(state, dark); },
             QSize(1280, 800)});
    return inBothLooks(list);
}

} // namespace

// Joins the lists in the order written, which is the order of the catalogue. A group added to this
// program shows up only once its function is part of this sum.
const QList<ScreenEntry> &screens()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and later calls cost nothing. Building it creates no page, because the entries only
    // hold their builders.
    static const QList<ScreenEntry> list =
        authPages() + placeholders() + kitPages() + boardPages() + framePages() + listPages() +
        capturePages() + detailPages() + statisticsPages() + notePages() + guest_gallery::pages() +
        railPages() + zoomPages() + helpPages() + console_gallery::pages() +
        account_forms_gallery::pages() + mail_gallery::pages() +
        integration_settings_gallery::pages() + settings_account_gallery::pages() +
        console_accounts_gallery::pages() + settings_gallery::pages() +
        console_dialogs_gallery::pages() + settings_sections_gallery::pages();
    return list;
}

} // namespace screen_catalogue
