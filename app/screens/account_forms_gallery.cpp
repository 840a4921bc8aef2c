/*
 * Builds gallery pictures of the account windows and the connection return screens, filled with
 * made-up accounts and canned answers. pages() lists closures; when one is called it makes a plain
 * page, and galleryOpen() puts the window over it one turn of the event loop later. The forms
 * start from the real stores' calls, then have those that would reach a server replaced by a
 * coroutine that answers at once or stays pending, so each picture holds still in a chosen state.
 */
#include "screens/account_forms_gallery.h"

#include "framing/floating_window_frame.h"
#include "framing/kit_window_stack.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/calendar_account_form.h"
#include "mail/accounts/calendar_account_form_controller.h"
#include "mail/accounts/calendar_account_modal.h"
#include "mail/accounts/connection_return_screen.h"
#include "mail/accounts/email_account_form.h"
#include "mail/accounts/email_account_form_controller.h"
#include "mail/accounts/email_account_modal.h"
#include "mail/accounts/google_calendar_picker_controller.h"
#include "mail/accounts/google_calendar_picker_dialog.h"
#include "messages/state_messages.h"
#include "router/app_router.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "shell/snack_bar_layer.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QTimer>

#include <chrono>

namespace account_forms_gallery {

namespace {

// A call still running while the picture is taken.
template<typename T> QCoro::Task<T> galleryPending(T value)
{
    // The timer lives in the coroutine's frame and fires after an hour, 3600 seconds, so the
    // caller sees a call in progress; the value is there to give the task its type and is returned
    // only if the hour passes.
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await never;
    co_return value;
}

// The same wait for calls without a result, since the template above needs a value to return.
QCoro::Task<> galleryPendingVoid()
{
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await never;
}

// Finishes without suspending, so the form has its refusal as soon as it asks; the mail variant
// below differs only in its message key and detail.
QCoro::Task<ConnectionTestResult> galleryRefusedTest()
{
    co_return ConnectionTestResult{false, QStringLiteral("conn_failed_caldav"),
                                   QStringLiteral("HTTP 401")};
}

QCoro::Task<ConnectionTestResult> galleryMailRefusedTest()
{
    co_return ConnectionTestResult{false, QStringLiteral("conn_error"),
                                   QStringLiteral("AUTHENTICATIONFAILED")};
}

GoogleCalendarInfo galleryCalendar(const QString &id, const QString &name,
                                   std::optional<QString> colour, bool primary)
{
    GoogleCalendarInfo calendar;
    calendar.id = id;
    calendar.name = name;
    calendar.color = std::move(colour);
    calendar.primary = primary;
    return calendar;
}

QCoro::Task<std::optional<QList<GoogleCalendarInfo>>> galleryCalendars(bool german)
{
    QList<GoogleCalendarInfo> calendars;
    calendars.append(galleryCalendar(QStringLiteral("primary"),
                                     QStringLiteral("lena.berg@example.com"),
                                     QStringLiteral("#0B8043"), true));
    calendars.append(
        galleryCalendar(QStringLiteral("team"),
                        german ? QStringLiteral("Team Studio") : QStringLiteral("Studio team"),
                        QStringLiteral("#8E24AA"), false));
    // The one entry without a colour, so the list also covers a calendar that brings none.
    calendars.append(galleryCalendar(QStringLiteral("holidays"),
                                     german ? QStringLiteral("Feiertage in Deutschland")
                                            : QStringLiteral("Holidays in Germany"),
                                     std::nullopt, false));
    std::optional<QList<GoogleCalendarInfo>> listed = calendars;
    co_return listed;
}

QWidget *galleryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("accountGalleryPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The selector names this page alone, so windows opened over it do not pick up the background.
    // The colour is read once, here, so the look has to be set before the page is made.
    page->setStyleSheet(QStringLiteral("#accountGalleryPage { background: %1; }")
                            .arg(kit_look::current().scaffold.name()));
    return page;
}

// Opens the window over the page once the page lies in its window.
void galleryOpen(QWidget *page, std::function<void(QWidget *)> open)
{
    // The page is the timer's context object, so nothing is opened if the page is deleted before
    // the loop turns.
    QTimer::singleShot(0, page, [page, open = std::move(open)] { open(page); });
}

// Fills the field with the given object name as if a user had typed. A name that is not found is
// passed over silently, so renaming a field in a form leaves it blank in the picture.
void galleryType(QWidget *root, const char *name, const QString &text)
{
    if (auto *input = root->findChild<QLineEdit *>(QString::fromLatin1(name))) {
        input->setText(text);
        // setText() does not emit textEdited, which Qt keeps for edits by the user, so it is
        // emitted by hand for listeners that wait for typing.
        emit input->textEdited(text);
    }
}

// With filled, the window opens on an existing account and shows a refused connection test;
// otherwise it opens with no account and untouched fields.
QWidget *emailPicture(AppState &state, bool filled)
{
    QWidget *page = galleryPage();
    const ScreenStores at = ScreenStores::of(state);
    galleryOpen(page, [at, filled](QWidget *anchor) {
        std::optional<EmailAccount> account;
        if (filled) {
            EmailAccount held{};
            held.id = QStringLiteral("mail-1");
            held.name =
                at.settings.isGerman() ? QStringLiteral("Privat") : QStringLiteral("Private");
            held.emailAddress = QStringLiteral("lena.berg@gmail.com");
            held.serverHost = QStringLiteral("imap.gmail.com");
            held.username = QStringLiteral("lena.berg@gmail.com");
            held.color = QStringLiteral("#ec4899");
            account = held;
        }
        // The callback given here stays pending, so a call that reaches it shows as still running
        // and changes nothing.
        EmailAccountFormCalls calls =
            EmailAccountModal::callsOver(at.accounts, at.messages, [](EmailAccount, QString) {
                return galleryPending(Result<void>());
            });
        // Replaced before the calls are handed to the modal, so the test gets the canned refusal
        // and no mail server is contacted.
        calls.testConnection = [](QString, QString, int, bool, QString, QString) {
            return galleryMailRefusedTest();
        };
        FloatingWindowFrame *frame = EmailAccountModal::makeFrame();
        auto *modal = new EmailAccountModal(account, calls, {});
        AccountModalShell::openIn(anchor, frame, modal, {});
        if (filled) {
            // The account above carries no password, so it is typed in; the test comes last, when
            // the form is complete.
            galleryType(modal, "accountPassword", QStringLiteral("abcd efgh ijkl mnop"));
            modal->form()->controller().testConnection();
        }
    });
    return page;
}

// Unlike the mail picture, the filled form also starts without an account: each value is typed in,
// as for a new calendar account whose test is then refused.
QWidget *calendarPicture(AppState &state, bool filled)
{
    QWidget *page = galleryPage();
    const ScreenStores at = ScreenStores::of(state);
    galleryOpen(page, [at, filled](QWidget *anchor) {
        CalendarAccountFormCalls calls = CalendarAccountModal::callsOver(
            at.accounts, at.messages, [](QString, QString, QString, QString, QString, QString) {
                return galleryPending(Result<void>());
            });
        calls.testConnection = [](QString, QString, QString) { return galleryRefusedTest(); };
        FloatingWindowFrame *frame = CalendarAccountModal::makeFrame();
        auto *modal = new CalendarAccountModal(std::nullopt, calls, {});
        AccountModalShell::openIn(anchor, frame, modal, {});
        if (filled) {
            galleryType(modal, "calendarAccountName",
                        at.settings.isGerman() ? QStringLiteral("Familie")
                                               : QStringLiteral("Family"));
            galleryType(modal, "calendarAccountServer",
                        QStringLiteral("https://caldav.icloud.com"));
            galleryType(modal, "calendarAccountUsername", QStringLiteral("lena.berg@icloud.com"));
            galleryType(modal, "accountPassword", QStringLiteral("wrong-password"));
            // The colour is no text field, so it is set through the controller, again before the
            // test is started.
            modal->form()->controller().chooseColour(QStringLiteral("#8B5CF6"));
            modal->form()->controller().testConnection();
        }
    });
    return page;
}

// Both pictures use the same connection; they differ only in whether the calendar list arrives or
// stays pending.
QWidget *pickerPicture(AppState &state, bool loaded)
{
    QWidget *page = galleryPage();
    const ScreenStores at = ScreenStores::of(state);
    galleryOpen(page, [at, loaded](QWidget *anchor) {
        const bool german = at.settings.isGerman();
        GoogleConnection connection;
        connection.id = QStringLiteral("g-1");
        connection.accountEmail = QStringLiteral("lena.berg@example.com");
        // Two of the three ids that galleryCalendars() lists; "team" is left out, so the picker
        // gets calendars inside and outside the connection.
        connection.calendarIds = {QStringLiteral("primary"), QStringLiteral("holidays")};
        GoogleCalendarPickerCalls calls;
        // Captured by copy because the callback is used by the dialog after this function has
        // returned.
        calls.connectionById = [connection](const QString &) {
            return std::optional<GoogleConnection>(connection);
        };
        calls.listCalendars = [loaded, german](QString) {
            // The optional's full type is spelled out because both returns must give the same task
            // type for the lambda's return type to be deduced.
            if (!loaded)
                return galleryPending(std::optional<QList<GoogleCalendarInfo>>());
            return galleryCalendars(german);
        };
        auto *dialog = new GoogleCalendarPickerDialog(
            new GoogleCalendarPickerController(QStringLiteral("g-1"), calls));
        if (KitWindowStack *windows = KitWindowStack::of(anchor))
            windows->open(dialog, {});
    });
    return page;
}

// A return screen at work (its loads never end), or one whose connection failed: its message
// shows in the window's snack bar.
QWidget *returnPicture(AppState &state, AppRouter &router, bool google, bool failed)
{
    const ScreenStores at = ScreenStores::of(state);
    ConnectionReturnCalls calls =
        ConnectionReturnScreen::callsOver(at.accounts, at.messages, router);
    // Both loads are replaced, whichever provider is shown, so the screen stays at work and
    // fetches nothing.
    calls.loadGoogleData = [] { return galleryPendingVoid(); };
    calls.loadM365Data = [] { return galleryPendingVoid(); };
    // Does nothing on purpose: going home would replace the screen that the picture is meant to
    // show.
    calls.goHome = [] {};
    auto *screen = new ConnectionReturnScreen(
        router, new ConnectionReturnController(google ? ConnectionReturnController::Provider::Google
                                                      : ConnectionReturnController::Provider::M365,
                                               calls));
    if (failed) {
        // The screen is the context object, so the connection ends with it and the captured
        // pointer is not used after its deletion.
        QObject::connect(
            &at.messages, &StateMessages::snackBar, screen,
            [screen](const QString &text, SnackTone tone) {
                // Looked up when the message arrives, since the screen has no window yet while
                // this function runs; a host other than a MainWindow shows no message.
                auto *window = qobject_cast<MainWindow *>(screen->window());
                if (!window)
                    return;
                const AppTheme &theme = kit_look::current().theme;
                // The values are 0xAARRGGBB, so the leading FF makes both greys opaque; the dark
                // theme takes the darker one.
                const quint32 neutral = theme.dark ? 0xFF475569 : 0xFF64748B;
                window->snackBars().showMessage(
                    text, QColor::fromRgba(tone == SnackTone::Danger ? theme.error : neutral),
                    QColor::fromRgba(theme.onError));
            });
    }
    return screen;
}

} // namespace

// Gathers eleven pictures: four account forms, two pickers, one small form and four return
// screens. No widget is made here; the closures capture plain flags by copy and get the state and
// router when called.
QList<ScreenEntry> pages()
{
    const QString home = QStringLiteral("/home-page");
    QList<ScreenPicture> list;
    // The first round gives "email-account-new" and "calendar-account-new", the second the same
    // two names with "-error".
    for (bool filled : {false, true}) {
        const QString kind = filled ? QStringLiteral("-error") : QStringLiteral("-new");
        list.append(
            {QStringLiteral("email-account") + kind, home,
             [filled](AppState &state, AppRouter &, bool) { return emailPicture(state, filled); }});
        list.append({QStringLiteral("calendar-account") + kind, home,
                     [filled](AppState &state, AppRouter &, bool) {
                         return calendarPicture(state, filled);
                     }});
    }
    list.append({QStringLiteral("google-picker-loading"), home,
                 [](AppState &state, AppRouter &, bool) { return pickerPicture(state, false); }});
    list.append({QStringLiteral("google-picker"), home,
                 [](AppState &state, AppRouter &, bool) { return pickerPicture(state, true); }});
    // A small window: the form scrolls inside the card.
    list.append({QStringLiteral("calendar-account-small"), home,
                 [](AppState &state, AppRouter &, bool) { return calendarPicture(state, true); },
                 QSize(520, 480)});
    // Each row is name, location, google, failed. returnPicture() sees only the two flags, so they
    // have to be kept in step with the location beside them: the last row, false and true, is a
    // failed M365 return.
    const QList<std::tuple<QString, QString, bool, bool>> returns{
        {QStringLiteral("google-connected"), QStringLiteral("/google-connected?status=ok"), true,
         false},
        {QStringLiteral("google-connected-failed"),
         QStringLiteral("/google-connected?status=error&reason=access_denied"), true, true},
        {QStringLiteral("m365-connected"), QStringLiteral("/m365-connected?status=ok"), false,
         false},
        {QStringLiteral("m365-connected-failed"), QStringLiteral("/m365-connected?status=error"),
         false, true}};
    for (const auto &[name, location, google, failed] : returns)
        list.append({name, location, [google, failed](AppState &state, AppRouter &router, bool) {
                         return returnPicture(state, router, google, failed);
                     }});
    return screen_looks::inBothLooks(list);
}

} // namespace account_forms_gallery
