/*
 * Exercises the models behind the console's dialogs without any window: the user detail, the
 * announcement editor, the mail composer and the confirm steps. Each model gets the same fake
 * backend, which records the calls it receives and can be told to fail or to hold a call by its
 * name. A test sets up the fake, fills a model, runs its coroutine to the end, then compares the
 * model's state with what the fake recorded. Where the moment in between matters, the call is held
 * first, the model is examined or destroyed while it waits, and only then is the call released.
 * The dialogs' wish to close is observed through the closeRequested signal, whose flag is true in
 * the successful closes checked here.
 */
#include "app_translations.h"
#include "await_task.h"
#include "console/admin_announcement_editor.h"
#include "console/admin_compose_mail.h"
#include "console/admin_confirm_step.h"
#include "console/admin_user_detail_model.h"
#include "fake_admin_console_calls.h"
#include "fake_file_dialogs.h"
#include "test_files.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Needed for AdminUser to be the type of a test data column. The macro has to stand outside any
// namespace and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(AdminUser)

namespace {

using Field = AdminAnnouncementEditor::Field;

// Looks expected texts up by key in the application's own table, so a changed wording breaks no
// test. The false picks English; true would pick German.
QString formsEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// Ids run from u0 to u(count - 1), so 100 recipients end at u99 and a count of 0 gives an empty
// list.
QList<AdminUser> formsRecipients(int count)
{
    QList<AdminUser> users;
    for (int i = 0; i < count; ++i)
        users.append(fakeAdminUser(QStringLiteral("u%1").arg(i)));
    return users;
}

// The two flags are independent, so a test can also build the half states: active but never
// published, or published and then switched off. The publishing time is fixed, which lets two
// separately built announcements be compared by it.
AppAnnouncement formsAnnouncement(bool active, bool published)
{
    AppAnnouncement announcement;
    announcement.id = QStringLiteral("ann-1");
    announcement.title = QStringLiteral("Neu");
    announcement.isActive = active;
    // Otherwise publishedAt stays unset, which is how an announcement that was never published
    // looks.
    if (published)
        announcement.publishedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    return announcement;
}

// The texts of the chips, in order.
QStringList formsChipTexts(const QList<AdminUserDetailModel::Chip> &chips)
{
    QStringList texts;
    for (const AdminUserDetailModel::Chip &chip : chips)
        texts.append(chip.text);
    return texts;
}

} // namespace

// Qt Test runs each slot as a test of its own; a slot ending in _data only supplies the rows for
// its namesake, which then runs once for each row.
class TestAdminConsoleForms : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void detailTitles_data();
    void detailTitles();
    void detailDateLines();
    void detailFactsAndTiles();
    void detailFeatureChips();
    void detailLoadsOnceAndReportsFailures();
    void detailHoverOnlyChangesOnANewDay();

    void newEditorSendsAnEmptyDraft();
    void englishShowsWhenAnyEnglishTextIsThere();
    void editorTrimsAndRefusesABlankTitle();
    void republishOnlyForALiveAnnouncement();
    void failedSaveKeepsTheFormAndRetries();
    void imageSizeIsCheckedBeforeReading_data();
    void imageSizeIsCheckedBeforeReading();
    void uploadTakesTheReturnedAddress();
    void editorGoneBeforeTheUploadAnswers();

    void mailRefusesBeforeSending_data();
    void mailRefusesBeforeSending();
    void mailSendsUpToTheLimit();
    void partialMailFailureEndsSending();
    void otherMailFailureAllowsAnotherSend();
    void subjectIsOneLineOfAtMost200();

    void confirmFailureStaysAndRetries();
    void versionIsTrimmedAndCapped();
    void busyStepIgnoresSecondSubmitAndCancel();

private:
    // The models work on this object directly and the tests change it while they live. It outlasts
    // them because each test keeps its models as locals.
    FakeAdminConsoleCalls _calls;
};

// Qt Test calls this before each test function and again before each data row. Replacing the whole
// fake drops recorded calls and planted failures, so the call counts in a test start from zero.
void TestAdminConsoleForms::init()
{
    _calls = FakeAdminConsoleCalls();
}

// Covers who is named in the heading: an account by its name or else its address, a guest by the
// start of its id. The subtitle holds the address only when the user has a name.
void TestAdminConsoleForms::detailTitles_data()
{
    QTest::addColumn<AdminUser>("user");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("account with a name") << fakeAdminUser("ann", "Ann Berg") << "Ann Berg"
                                         << "ann@example.org";
    // The address has already moved up into the title, so repeating it below would be redundant
    // and the subtitle is empty.
    QTest::newRow("account without a name") << fakeAdminUser("ann") << "ann@example.org"
                                            << "";
    // Only the first eight characters of a guest's id are shown: 0123456789abcdef becomes
    // 01234567.
    QTest::newRow("guest with a long id")
        << fakeAdminUser("0123456789abcdef", {}, true) << "Guest 01234567"
        << "";
    // An id shorter than eight characters is shown whole, without padding.
    QTest::newRow("guest with a short id") << fakeAdminUser("abc", {}, true) << "Guest abc"
                                           << "";
    // A guest's name never replaces the id in the title, yet having one is enough to bring the
    // address into the subtitle.
    QTest::newRow("guest with a name")
        << fakeAdminUser("0123456789", "Gast", true) << "Guest 01234567"
        << "0123456789@example.org";
}

void TestAdminConsoleForms::detailTitles()
{
    QFETCH(AdminUser, user);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QCOMPARE(AdminUserDetailModel::title(user, Translator::english()), title);
    QCOMPARE(AdminUserDetailModel::subtitle(user), subtitle);
}

// The lines have a fixed order: created, last active, last sign-in and, for a guest with a
// deletion date, the deletion as a fourth.
void TestAdminConsoleForms::detailDateLines()
{
    const QString never = formsEn("admin_never_active");
    AdminUser guest = fakeAdminUser("guest-1", {}, true);
    guest.deleteAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    const QList<AdminUserDetailModel::DateLine> guestLines =
        AdminUserDetailModel::dateLines(guest, Translator::english());
    QCOMPARE(guestLines.size(), 4);
    // Absent instants read as never active.
    QCOMPARE(guestLines.at(0).text, formsEn("admin_detail_created_at", {{"date", never}}));
    QCOMPARE(guestLines.at(1).text, formsEn("admin_detail_last_active", {{"date", never}}));
    QCOMPARE(guestLines.at(2).text, formsEn("admin_detail_last_sign_in", {{"date", never}}));
    QVERIFY(!guestLines.at(0).warning);
    // Day and month carry no leading zero but hour and minute do, so 4 March 2025 at five past
    // nine reads 4.3.2025 09:05.
    QCOMPARE(guestLines.at(3).text,
             formsEn("admin_detail_deleted_at", {{"date", QStringLiteral("4.3.2025 09:05")}}));
    // Only the deletion line is marked as a warning; the created line above is checked to be
    // plain.
    QVERIFY(guestLines.at(3).warning);

    // An account never shows a deletion line, whatever it carries.
    AdminUser account = fakeAdminUser("acc");
    account.deleteAt = guest.deleteAt;
    QCOMPARE(AdminUserDetailModel::dateLines(account, Translator::english()).size(), 3);
}

// Checks three builders that turn one detail record into chips and tiles. Positions are part of
// the contract here, since the tiles are addressed by index.
void TestAdminConsoleForms::detailFactsAndTiles()
{
    AdminUserDetail bare;
    // No providers, language or zone: the theme chip alone.
    QCOMPARE(formsChipTexts(AdminUserDetailModel::factChips(bare, Translator::english())),
             QStringList{formsEn("admin_detail_theme_light")});

    AdminUserDetail full;
    full.providers = {QStringLiteral("email"), QStringLiteral("google")};
    full.language = QStringLiteral("de");
    full.timeZone = QStringLiteral("Europe/Berlin");
    full.isDark = true;
    const QList<AdminUserDetailModel::Chip> facts =
        AdminUserDetailModel::factChips(full, Translator::english());
    // Providers come first in their given order, then the language in capitals, the time zone as
    // stored and the theme last. Absent values drop out instead of leaving an empty chip.
    QCOMPARE(formsChipTexts(facts),
             (QStringList{formsEn("admin_detail_provider", {{"provider", "email"}}),
                          formsEn("admin_detail_provider", {{"provider", "google"}}), "DE",
                          "Europe/Berlin", formsEn("admin_detail_theme_dark")}));
    // The active mark belongs to the feature chips; facts are plain information and never carry
    // it.
    for (const AdminUserDetailModel::Chip &chip : facts)
        QVERIFY(!chip.active);

    // Without tasks the completion is 0 %; a kind the map lacks counts 0.
    const QList<AdminUserDetailModel::Tile> tiles =
        AdminUserDetailModel::usageTiles(bare, Translator::english());
    QCOMPARE(tiles.size(), 8);
    QCOMPARE(tiles.at(2).hint, QStringLiteral("0%"));
    QCOMPARE(tiles.at(7).value, QStringLiteral("0"));
    AdminUserDetail used;
    used.tasksOpen = 1;
    used.tasksDone = 2;
    // Deliberately different from tasksDone, so a tile that mixed up the total and the 30-day
    // figure would fail.
    used.tasksDone30d = 9;
    used.itemsByKind.insert(QStringLiteral("goal"), 4);
    used.itemsByKind.insert(QStringLiteral("file"), 3);
    const QList<AdminUserDetailModel::Tile> usedTiles =
        AdminUserDetailModel::usageTiles(used, Translator::english());
    // Two of three tasks done is 66.67 percent, and 67% shows that the share is rounded to the
    // nearest whole number, not cut off.
    QCOMPARE(usedTiles.at(2).hint, QStringLiteral("67%"));
    QCOMPARE(usedTiles.at(3).hint, formsEn("admin_detail_in_30d", {{"count", 9}}));
    // The last usage tile reads the "file" entry of the map, here 3, and must not pick up the 4
    // stored under "goal".
    QCOMPARE(usedTiles.at(7).value, QStringLiteral("3"));
    const QList<AdminUserDetailModel::Tile> kinds =
        AdminUserDetailModel::kindTiles(used, Translator::english());
    QCOMPARE(kinds.size(), 6);
    QCOMPARE(kinds.at(0).label, formsEn("admin_detail_kind_task"));
    // The kind tiles count from the map alone. It has no entry for tasks, so this one says 0
    // although tasksOpen and tasksDone add up to 3.
    QCOMPARE(kinds.at(0).value, QStringLiteral("0"));
    QCOMPARE(kinds.at(1).value, QStringLiteral("4"));
    QCOMPARE(kinds.at(5).label, formsEn("admin_detail_recurring"));
}

// All twelve features are listed whether in use or not, each at a fixed place, and only the active
// flag tells them apart. A new chip in the middle shifts the indices used below.
void TestAdminConsoleForms::detailFeatureChips()
{
    AdminUserDetail detail;
    detail.enableCalendar = true;
    detail.m365Connections = 2;
    detail.emailOverdueDigest = true;
    const QList<AdminUserDetailModel::Chip> chips =
        AdminUserDetailModel::featureChips(detail, Translator::english());
    QCOMPARE(chips.size(), 12);
    QCOMPARE(chips.at(0).active, false);
    QCOMPARE(chips.at(1).active, true);
    QCOMPARE(chips.at(3).text, formsEn("admin_detail_m365", {{"count", 2}}));
    // A connection chip is active as soon as its count is above zero: 2 here, while the next one
    // with 0 stays in the list but inactive.
    QCOMPARE(chips.at(3).active, true);
    QCOMPARE(chips.at(4).text, formsEn("admin_detail_google", {{"count", 0}}));
    QCOMPARE(chips.at(4).active, false);
    QCOMPARE(chips.at(9).active, true);
    // The true selects German, so this pins the German wording itself, umlauts included, where the
    // other checks only compare by key.
    QCOMPARE(AppTranslations::t(QStringLiteral("admin_detail_digest"), true),
             QStringLiteral("Liste überfälliger Aufgaben"));
}

// Follows a load through success, failure and the loss of its model.
void TestAdminConsoleForms::detailLoadsOnceAndReportsFailures()
{
    _calls.detail.tasksOpen = 5;
    AdminUserDetailModel loaded(fakeAdminUser("ann"), _calls);
    // The model counts as loading from its construction, before load() is called, so there is no
    // moment in which it looks finished but empty.
    QVERIFY(loaded.isLoading());
    test_support::awaitTask(loaded.load());
    QCOMPARE(_calls.detailIds, QStringList{"ann"});
    QVERIFY(!loaded.isLoading());
    QCOMPARE(loaded.detail()->tasksOpen, 5);

    _calls.failures.insert(
        QStringLiteral("user_detail"),
        FakeAdminConsoleCalls::failure("Exception: admin_user_detail_failed_500"));
    AdminUserDetailModel failed(fakeAdminUser("bob"), _calls);
    test_support::awaitTask(failed.load());
    QVERIFY(!failed.isLoading());
    QVERIFY(!failed.detail());
    // The leading "Exception: " is stripped from the failure's text; the rest is passed on as it
    // is.
    QCOMPARE(failed.error(), QStringLiteral("admin_user_detail_failed_500"));

    // An answer after the dialog is gone changes nothing.
    _calls.hold(QStringLiteral("user_detail"));
    auto gone = std::make_unique<AdminUserDetailModel>(fakeAdminUser("cy"), _calls);
    auto task = gone->load();
    // The load is still suspended in the held call when its model dies. The release then lets it
    // resume, and from there on it must not touch a member of the destroyed model. There is no
    // value to compare; the test only has to survive.
    gone.reset();
    _calls.release(QStringLiteral("user_detail"));
}

// setHoverIndex() returns true and emits changed only if the index really differs. Setting 3 twice
// gives one signal, and leaving the chart with nullopt gives the second.
void TestAdminConsoleForms::detailHoverOnlyChangesOnANewDay()
{
    AdminUserDetailModel model(fakeAdminUser("ann"), _calls);
    QSignalSpy changed(&model, &AdminUserDetailModel::changed);
    QVERIFY(model.setHoverIndex(3));
    QVERIFY(!model.setHoverIndex(3));
    QCOMPARE(changed.size(), 1);
    QVERIFY(model.setHoverIndex(std::nullopt));
    QCOMPARE(changed.size(), 2);
}

void TestAdminConsoleForms::newEditorSendsAnEmptyDraft()
{
    AdminAnnouncementEditor editor(std::nullopt, _calls);
    QCOMPARE(editor.titleKey(), QStringLiteral("admin_announcement_new"));
    QVERIFY(!editor.isActive());
    QVERIFY(!editor.showsEnglish());
    QVERIFY(!editor.offersRepublish());
    QCOMPARE(editor.activeHintKey(), QStringLiteral("admin_announcement_active_hint"));
    // Casting 0 to 7 relies on the eight values of Field being consecutive from zero. A field
    // added to the enum needs a higher bound here and in the trimming test.
    for (int i = 0; i < 8; ++i)
        QVERIFY(editor.text(Field(i)).isEmpty());
    QSignalSpy closed(&editor, &AdminAnnouncementEditor::closeRequested);
    editor.setText(Field::Title, QStringLiteral("Hallo"));
    test_support::awaitTask(editor.submit());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toBool(), true);
    const QJsonObject sent = _calls.savedAnnouncement->toSaveJson(_calls.savedRepublish);
    // Missing and empty ids both pass, because a missing JSON value also turns into an empty
    // string.
    QCOMPARE(sent.value("id").toString(), QString());
    // The default of true makes the check strict: if the key were missing or no boolean, the
    // result would be true and the comparison would fail. The same goes for the republish flag
    // below.
    QCOMPARE(sent.value("is_active").toBool(true), false);
    QCOMPARE(sent.value("republish").toBool(true), false);
}

// The English part opens by itself if the announcement brings any English text, and a link label
// alone is enough. Otherwise it stays folded until toggled.
void TestAdminConsoleForms::englishShowsWhenAnyEnglishTextIsThere()
{
    AppAnnouncement onlyLabel = formsAnnouncement(false, false);
    onlyLabel.linkLabelEn = QStringLiteral("More");
    AdminAnnouncementEditor labelled(onlyLabel, _calls);
    QVERIFY(labelled.showsEnglish());
    QCOMPARE(labelled.titleKey(), QStringLiteral("admin_announcement_edit"));

    // Hidden English texts still belong to the draft.
    AdminAnnouncementEditor editor(formsAnnouncement(false, false), _calls);
    QVERIFY(!editor.showsEnglish());
    editor.toggleEnglish();
    editor.setText(Field::TitleEn, QStringLiteral("News"));
    // Folding the section away hides the fields without clearing them, so the text typed in
    // between has to reach the saved draft.
    editor.toggleEnglish();
    QVERIFY(!editor.showsEnglish());
    test_support::awaitTask(editor.submit());
    QCOMPARE(_calls.savedAnnouncement->titleEn, QStringLiteral("News"));
}

void TestAdminConsoleForms::editorTrimsAndRefusesABlankTitle()
{
    AdminAnnouncementEditor editor(std::nullopt, _calls);
    editor.setTranslator(Translator::english());
    QSignalSpy closed(&editor, &AdminAnnouncementEditor::closeRequested);
    // Three spaces are blank once trimmed. The refusal comes before the backend is asked, so no
    // save is counted and the editor stays open.
    editor.setText(Field::Title, QStringLiteral("   "));
    test_support::awaitTask(editor.submit());
    QCOMPARE(editor.error(), formsEn("admin_announcement_missing_title"));
    QCOMPARE(_calls.count("save_announcement"), 0);
    QCOMPARE(closed.size(), 0);

    // The order must match the Field enum: title, body, their English versions, image address,
    // link address, link label and its English version. The mix of spaces, tab and newline shows
    // that all outer whitespace goes.
    const QString texts[8] = {
        " T ",    " B\n",  "\tTE", " BE ", " https://x.org/a.png ", " https://x.org ",
        " Mehr ", " More "};
    for (int i = 0; i < 8; ++i)
        editor.setText(Field(i), texts[i]);
    test_support::awaitTask(editor.submit());
    // A successful submit also removes the error left by the refused one before it.
    QVERIFY(editor.error().isEmpty());
    const AppAnnouncement &saved = *_calls.savedAnnouncement;
    QCOMPARE(saved.title, QStringLiteral("T"));
    QCOMPARE(saved.body, QStringLiteral("B"));
    QCOMPARE(saved.titleEn, QStringLiteral("TE"));
    QCOMPARE(saved.bodyEn, QStringLiteral("BE"));
    QCOMPARE(saved.imageUrl, QStringLiteral("https://x.org/a.png"));
    QCOMPARE(saved.linkUrl, QStringLiteral("https://x.org"));
    QCOMPARE(saved.linkLabel, QStringLiteral("Mehr"));
    QCOMPARE(saved.linkLabelEn, QStringLiteral("More"));
}

// Republishing is offered only while the announcement is both already published and switched on,
// and the tick does not outlive that state.
void TestAdminConsoleForms::republishOnlyForALiveAnnouncement()
{
    // Active but never published: not live.
    AdminAnnouncementEditor unpublished(formsAnnouncement(true, false), _calls);
    QVERIFY(!unpublished.isLive());
    QVERIFY(!unpublished.offersRepublish());
    QCOMPARE(unpublished.activeHintKey(), QStringLiteral("admin_announcement_active_hint"));

    AdminAnnouncementEditor live(formsAnnouncement(true, true), _calls);
    QCOMPARE(live.activeHintKey(), QStringLiteral("admin_announcement_active_hint_live"));
    QVERIFY(live.offersRepublish());
    live.setRepublish(true);
    QVERIFY(live.republish());
    // Switching off withdraws the offer and forgets the tick. Switching on again brings back the
    // offer alone, so nobody republishes through a choice made earlier.
    live.setActive(false);
    QVERIFY(!live.offersRepublish());
    QVERIFY(!live.republish());
    live.setActive(true);
    QVERIFY(live.offersRepublish());
    QVERIFY(!live.republish());
    live.setRepublish(true);
    test_support::awaitTask(live.submit());
    QVERIFY(_calls.savedRepublish);
    // The editor leaves the old publishing time in the draft. The wish to republish travels beside
    // it as a flag of its own.
    QCOMPARE(_calls.savedAnnouncement->publishedAt, formsAnnouncement(true, true).publishedAt);

    // Published, then switched off: the switch brings back no republish box.
    AdminAnnouncementEditor drafted(formsAnnouncement(false, true), _calls);
    QVERIFY(!drafted.offersRepublish());
    // Without the offer a tick has no effect, so republish() still reads false.
    drafted.setRepublish(true);
    QVERIFY(!drafted.republish());
}

// A refused save must cost the user nothing: the texts stay, the error is shown and the same
// editor can submit again.
void TestAdminConsoleForms::failedSaveKeepsTheFormAndRetries()
{
    _calls.failures.insert(
        QStringLiteral("save_announcement"),
        FakeAdminConsoleCalls::failure("\"link_url\" must be an http or https address"));
    AdminAnnouncementEditor editor(std::nullopt, _calls);
    QSignalSpy closed(&editor, &AdminAnnouncementEditor::closeRequested);
    editor.setText(Field::Title, QStringLiteral("T"));
    editor.setText(Field::LinkUrl, QStringLiteral("javascript:alert(1)"));
    // Holding the call keeps the save unfinished after submit() returns, which is the only way to
    // look at the busy state. It must be released before the task is awaited.
    _calls.hold(QStringLiteral("save_announcement"));
    auto saving = editor.submit();
    QVERIFY(editor.isSaving());
    QVERIFY(editor.isBusy());
    // Nothing else starts while the save runs.
    test_support::awaitTask(editor.submit());
    editor.cancel();
    QCOMPARE(_calls.count("save_announcement"), 1);
    QCOMPARE(closed.size(), 0);
    _calls.release(QStringLiteral("save_announcement"));
    test_support::awaitTask(std::move(saving));
    QVERIFY(!editor.isSaving());
    // The backend's reason has no "Exception: " in front and is shown word for word.
    QCOMPARE(editor.error(), QStringLiteral("\"link_url\" must be an http or https address"));
    QCOMPARE(editor.text(Field::LinkUrl), QStringLiteral("javascript:alert(1)"));
    _calls.failures.clear();
    test_support::awaitTask(editor.submit());
    QCOMPARE(closed.size(), 1);
}

void TestAdminConsoleForms::imageSizeIsCheckedBeforeReading_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("uploaded");
    // The limit itself is still allowed; the first refused size is one byte above it.
    QTest::newRow("exactly the limit") << AdminAnnouncementEditor::maxImageBytes << true;
    QTest::newRow("one byte more") << AdminAnnouncementEditor::maxImageBytes + 1 << false;
}

// An image over the limit must not reach the backend, while one at the limit is uploaded whole.
void TestAdminConsoleForms::imageSizeIsCheckedBeforeReading()
{
    QFETCH(qint64, size);
    QFETCH(bool, uploaded);
    QTemporaryDir dir;
    // The editor is handed no reference to this object; while it exists it answers in place of the
    // real file picker.
    FakeFileDialogs dialogs;
    dialogs.answerPath = test_support::writeTestFile(dir, "picture.png", QByteArray(size, 'x'));
    // The content is nothing but the letter x, so the image/png expected below comes from the
    // picker's answer and not from the bytes.
    dialogs.answerMimeType = QStringLiteral("image/png");
    AdminAnnouncementEditor editor(std::nullopt, _calls);
    editor.setTranslator(Translator::english());
    test_support::awaitTask(editor.upload());
    QCOMPARE(dialogs.lastTypes->extensions, (QStringList{"png", "jpg", "jpeg", "webp", "gif"}));
    QCOMPARE(_calls.count("upload_announcement_image"), uploaded ? 1 : 0);
    QVERIFY(!editor.isUploading());
    if (uploaded) {
        QCOMPARE(_calls.uploadedFile->bytes.size(), size);
        QCOMPARE(_calls.uploadedFile->mimeType, QStringLiteral("image/png"));
        QCOMPARE(editor.text(Field::ImageUrl), _calls.uploadedUrl);
        QVERIFY(editor.error().isEmpty());
    } else {
        QCOMPARE(editor.error(), formsEn("admin_announcement_image_too_large"));
        QVERIFY(editor.text(Field::ImageUrl).isEmpty());
    }
}

// Three outcomes decide the image field: a cancelled picker, an answer without an address and a
// failed upload.
void TestAdminConsoleForms::uploadTakesTheReturnedAddress()
{
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    AdminAnnouncementEditor editor(std::nullopt, _calls);
    editor.setText(Field::ImageUrl, QStringLiteral("https://old.example.org/a.png"));
    // Cancelling the picker clears an earlier error and changes nothing else.
    editor.setText(Field::Title, QStringLiteral(" "));
    test_support::awaitTask(editor.submit());
    QVERIFY(!editor.error().isEmpty());
    // No answerPath has been set yet, so the picker reports a cancel. The error of the blank title
    // is gone afterwards although nothing was uploaded.
    test_support::awaitTask(editor.upload());
    QVERIFY(editor.error().isEmpty());
    QCOMPARE(_calls.count("upload_announcement_image"), 0);

    // A reply without "url" leaves the field empty.
    dialogs.answerPath = test_support::writeTestFile(dir, "p.gif", "GIF89a");
    // An empty address in the fake plays the reply without one. The upload still counts as done,
    // so the old address is replaced by nothing instead of being kept.
    _calls.uploadedUrl.clear();
    test_support::awaitTask(editor.upload());
    QCOMPARE(_calls.uploadedFile->mimeType, QStringLiteral("image/gif"));
    QCOMPARE(editor.text(Field::ImageUrl), QString());

    _calls.failures.insert(QStringLiteral("upload_announcement_image"),
                           FakeAdminConsoleCalls::failure("Exception: The file is text/plain"));
    editor.setText(Field::ImageUrl, QStringLiteral("https://kept.example.org/a.png"));
    test_support::awaitTask(editor.upload());
    QCOMPARE(editor.error(), QStringLiteral("The file is text/plain"));
    // A failed upload is different: the address entered before it remains, and only the error
    // changes.
    QCOMPARE(editor.text(Field::ImageUrl), QStringLiteral("https://kept.example.org/a.png"));
}

void TestAdminConsoleForms::editorGoneBeforeTheUploadAnswers()
{
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    dialogs.answerPath = test_support::writeTestFile(dir, "p.png", "png");
    _calls.hold(QStringLiteral("upload_announcement_image"));
    auto editor = std::make_unique<AdminAnnouncementEditor>(std::nullopt, _calls);
    auto uploading = editor->upload();
    // Proves that the picker and the reading of the file are behind it and the upload now waits
    // for the backend, so the editor is destroyed at exactly that point.
    QVERIFY(editor->isUploading());
    editor.reset();
    _calls.release(QStringLiteral("upload_announcement_image"));
    // The coroutine must run to its end without its editor. The count of 1 afterwards confirms
    // that the upload had really been asked for.
    test_support::awaitTask(std::move(uploading));
    QCOMPARE(_calls.count("upload_announcement_image"), 1);
}

// Whitespace alone counts as a missing subject or message. One recipient above the limit is
// refused as well, and that text names the limit of 100, not the 101 chosen.
void TestAdminConsoleForms::mailRefusesBeforeSending_data()
{
    QTest::addColumn<int>("recipients");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    const QString missing = formsEn("admin_mail_missing");
    QTest::newRow("blank subject") << 2 << " \t "
                                   << "Hallo" << missing;
    QTest::newRow("blank message") << 2 << "News"
                                   << " \n " << missing;
    QTest::newRow("101 recipients") << 101 << "News"
                                    << "Hallo" << formsEn("admin_mail_too_many", {{"count", 100}});
}

void TestAdminConsoleForms::mailRefusesBeforeSending()
{
    QFETCH(int, recipients);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(QString, error);
    AdminComposeMail mail(formsRecipients(recipients), _calls);
    mail.setTranslator(Translator::english());
    mail.setSubject(subject);
    mail.setMessage(message);
    test_support::awaitTask(mail.send());
    QCOMPARE(mail.error(), error);
    QCOMPARE(_calls.count("send_email"), 0);
    // A refusal locks nothing; the user can correct the entry and send again.
    QVERIFY(mail.canSend());
}

void TestAdminConsoleForms::mailSendsUpToTheLimit()
{
    AdminComposeMail mail(formsRecipients(100), _calls);
    // Starts at true so that the false expected after sending must have been written by the
    // composer. The second case starts at false for the same reason. The flag is shared, so it
    // stays readable after the composer is gone.
    const auto queued = std::make_shared<bool>(true);
    mail.reportQueuedTo(queued);
    QSignalSpy closed(&mail, &AdminComposeMail::closeRequested);
    mail.setSubject(QStringLiteral("  Neu  "));
    mail.setMessage(QStringLiteral("\nHi {name},\n"));
    test_support::awaitTask(mail.send());
    QCOMPARE(_calls.mailedIds.size(), 100);
    QCOMPARE(_calls.mailedIds.first(), QStringLiteral("u0"));
    QCOMPARE(_calls.mailedSubject, QStringLiteral("Neu"));
    // Only outer whitespace is cut. The {name} placeholder goes to the backend untouched.
    QCOMPARE(_calls.mailedBody, QStringLiteral("Hi {name},"));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toBool(), true);
    QVERIFY(!*queued);

    // Two of three only waiting in the backend's queue: it closes all the same and says so.
    _calls.mailsQueued = 2;
    AdminComposeMail waiting(formsRecipients(3), _calls);
    const auto someQueued = std::make_shared<bool>(false);
    waiting.reportQueuedTo(someQueued);
    waiting.setSubject(QStringLiteral("S"));
    waiting.setMessage(QStringLiteral("M"));
    test_support::awaitTask(waiting.send());
    QVERIFY(*someQueued);
    _calls.mailsQueued = 0;

    QCOMPARE(AdminComposeMail::chipText(fakeAdminUser("x")), QStringLiteral("x@example.org"));
    QCOMPARE(AdminComposeMail::chipText(fakeAdminUser("x", "Xena")), QStringLiteral("Xena"));
}

// If some of the mails went out, a repeat would reach those recipients twice, so this failure ends
// sending for good instead of offering a retry.
void TestAdminConsoleForms::partialMailFailureEndsSending()
{
    _calls.failures.insert(QStringLiteral("send_email"),
                           FakeAdminConsoleCalls::failure("admin_mail_partial_failure:2"));
    AdminComposeMail mail(formsRecipients(5), _calls);
    mail.setTranslator(Translator::english());
    QSignalSpy closed(&mail, &AdminComposeMail::closeRequested);
    mail.setSubject(QStringLiteral("S"));
    mail.setMessage(QStringLiteral("M"));
    QCOMPARE(mail.dismissKey(), QStringLiteral("cancel"));
    test_support::awaitTask(mail.send());
    QVERIFY(mail.isPartialFailure());
    QVERIFY(!mail.canSend());
    QCOMPARE(mail.error(), formsEn("admin_mail_partial_failure", {{"failed", "2"}, {"total", 5}}));
    QCOMPARE(mail.dismissKey(), QStringLiteral("admin_mail_close"));
    // No second send, whatever asks for it.
    test_support::awaitTask(mail.send());
    QCOMPARE(_calls.count("send_email"), 1);
    // The typed texts stay.
    QCOMPARE(mail.subject(), QStringLiteral("S"));
    mail.dismiss();
    QCOMPARE(closed.size(), 1);
    // Closing reports true as after a full success, for the other three mails did go out.
    QCOMPARE(closed.first().first().toBool(), true);
}

// Any failure other than the partial one is treated as nothing sent, so the composer becomes
// usable again.
void TestAdminConsoleForms::otherMailFailureAllowsAnotherSend()
{
    _calls.failures.insert(
        QStringLiteral("send_email"),
        FakeAdminConsoleCalls::failure("Exception: admin_send_email_failed_502"));
    AdminComposeMail mail(formsRecipients(2), _calls);
    QSignalSpy closed(&mail, &AdminComposeMail::closeRequested);
    mail.setSubject(QStringLiteral("S"));
    mail.setMessage(QStringLiteral("M"));
    _calls.hold(QStringLiteral("send_email"));
    auto sending = mail.send();
    QVERIFY(mail.isSending());
    QVERIFY(!mail.canSend());
    // Ignored while the mail is under way, so the dialog cannot disappear before the outcome is
    // known.
    mail.dismiss();
    QCOMPARE(closed.size(), 0);
    _calls.release(QStringLiteral("send_email"));
    test_support::awaitTask(std::move(sending));
    QCOMPARE(mail.error(), QStringLiteral("admin_send_email_failed_502"));
    QVERIFY(!mail.isPartialFailure());
    QVERIFY(mail.canSend());
    _calls.failures.clear();
    test_support::awaitTask(mail.send());
    QCOMPARE(_calls.count("send_email"), 2);
    QCOMPARE(closed.size(), 1);
}

void TestAdminConsoleForms::subjectIsOneLineOfAtMost200()
{
    AdminComposeMail mail(formsRecipients(1), _calls);
    // Each break becomes one space, whether written as CR LF, LF or CR. The pair counts as one
    // break, so no double space appears after Hallo.
    mail.setSubject(QStringLiteral("Hallo\r\nWelt\nund\rmehr"));
    QCOMPARE(mail.subject(), QStringLiteral("Hallo Welt und mehr"));
    // Text that is too long is cut to the limit, not refused.
    mail.setSubject(QString(250, u'a'));
    QCOMPARE(mail.subject().size(), AdminComposeMail::maxSubjectLength);
}

void TestAdminConsoleForms::confirmFailureStaysAndRetries()
{
    int runs = 0;
    bool fail = true;
    // The action captures runs and fail by reference, so both are declared before the step and
    // outlive it. Changing fail later alters the next run of the same action.
    AdminConfirmStep step([&]() -> QCoro::Task<Result<void>> {
        ++runs;
        if (fail)
            co_return BackendFailure::local(QStringLiteral("Exception: Not found"));
        co_return Result<void>();
    });
    QSignalSpy closed(&step, &AdminConfirmStep::closeRequested);
    test_support::awaitTask(step.submit());
    QCOMPARE(step.error(), QStringLiteral("Not found"));
    QVERIFY(!step.isBusy());
    QCOMPARE(closed.size(), 0);
    fail = false;
    test_support::awaitTask(step.submit());
    QCOMPARE(runs, 2);
    QVERIFY(step.error().isEmpty());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toBool(), true);
}

// Surrounding spaces are removed before storing, and an empty version is valid input that clears
// the stored one.
void TestAdminConsoleForms::versionIsTrimmedAndCapped()
{
    AdminVersionEdit edit(QStringLiteral("1.0.0"), _calls);
    QCOMPARE(edit.version(), QStringLiteral("1.0.0"));
    edit.setVersion(QStringLiteral("  2.1.0  "));
    test_support::awaitTask(edit.submit());
    AdminVersionEdit cleared(QStringLiteral("1.0.0"), _calls);
    cleared.setVersion(QString());
    test_support::awaitTask(cleared.submit());
    // The trailing space in the second entry is the fake's record of an empty version; it shows
    // that the call was made and not skipped.
    QCOMPARE(_calls.calls, (QStringList{"set_version 2.1.0", "set_version "}));
    edit.setVersion(QString(45, u'9'));
    QCOMPARE(edit.version().size(), AdminVersionEdit::maxLength);
}

// The version edit is also a confirm step, so its closeRequested comes from there. While the call
// is held, neither a second submit nor a cancel may have any effect.
void TestAdminConsoleForms::busyStepIgnoresSecondSubmitAndCancel()
{
    AdminVersionEdit edit(QString(), _calls);
    QSignalSpy closed(&edit, &AdminConfirmStep::closeRequested);
    _calls.hold(QStringLiteral("set_version"));
    auto storing = edit.submit();
    QVERIFY(edit.isBusy());
    test_support::awaitTask(edit.submit());
    edit.cancel();
    QCOMPARE(_calls.count("set_version"), 1);
    QCOMPARE(closed.size(), 0);
    _calls.release(QStringLiteral("set_version"));
    test_support::awaitTask(std::move(storing));
    // Exactly one close, from the first submit: the ignored cancel is not made up for once the
    // call has finished.
    QCOMPARE(closed.size(), 1);
    QVERIFY(closed.first().first().toBool());
}

WEXO_TEST_GUILESS_MAIN(TestAdminConsoleForms)
#include "tst_admin_console_forms.moc"
