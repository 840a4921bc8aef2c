// What the file actions show for drops, picks and opened files.
#include "app_state/app_state.h"
#include "attachments/file_preview_dialog.h"
#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "await_task.h"
#include "fake_file_host.h"
#include "note_images/store_note_images.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using test_support::awaitTask;

namespace {

// name, size as the drop reports it; an "unread" file does not exist, so reading it would fail.
struct DropSpec
{
    QString name;
    // The size the drop claims, independent of what is on disk. A file can thus be over the limit
    // without a test writing megabytes.
    qint64 size;
    // True unless a row says otherwise, so {"scan.pdf", limit} describes a readable file.
    bool exists = true;
};

} // namespace

// Lets the rows carry lists of DropSpec through QVariant. The macro has to stand at global scope,
// outside the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(DropSpec)

class TestNodeFileActions : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;

    // Turns the rows' descriptions into dropped files. Existing ones are written with the same few
    // bytes whatever size they claim, and the claimed size is handed on beside the path.
    QList<DroppedFile> dropped(const QList<DropSpec> &specs)
    {
        QList<DroppedFile> files;
        for (const DropSpec &spec : specs) {
            // The prefix keeps an absent file absent even when another row wrote one of the same
            // name: scan.pdf exists after the first row, missing-scan.pdf does not.
            const QString path = spec.exists
                                     ? test_support::writeTestFile(_dir, spec.name, "bytes")
                                     : _dir.filePath(QStringLiteral("missing-") + spec.name);
            files.append(DroppedFile(spec.name, spec.size, QString(), path));
        }
        return files;
    }

private slots:
    void dropShowsOneMessage_data();
    void dropShowsOneMessage();
    void dropPassesTheGroupAndSurvivesAClosedWindow();
    void pickShowsItsKey_data();
    void pickShowsItsKey();
    void stateCarriesTheIconAndTime_data();
    void stateCarriesTheIconAndTime();
    void noteImagesSpeakThroughTheFileHost();
    void openingChoosesPreviewOrExternal();
    void previewSize_data();
    void previewSize();
};

void TestNodeFileActions::dropShowsOneMessage_data()
{
    QTest::addColumn<QList<DropSpec>>("files");
    QTest::addColumn<QStringList>("uploaded");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("durationMs");

    // 10 * 1024 * 1024 bytes, shown to the user as 10.0 MB. The limit itself is still accepted,
    // and one byte more is refused.
    const qint64 limit = 10485760;
    QTest::newRow("exactly the limit")
        << QList<DropSpec>{{"scan.pdf", limit}} << QStringList{"scan.pdf"} << "File attached"
        << true << 2000;
    // The file does not exist, so an attempt to read it would end in "The upload failed." The
    // message about the size therefore proves that the size is checked before the file is opened.
    QTest::newRow("one byte more, unread")
        << QList<DropSpec>{{"scan.pdf", limit + 1, false}} << QStringList{}
        << "The file is larger than 10.0 MB." << false << 6000;
    // One refused type, one file too large and one good file give a single message, with the
    // refused names in the order of the drop. It counts as a failure although one of the three was
    // attached.
    QTest::newRow("executable, too large, good")
        << QList<DropSpec>{{"setup.exe", 10}, {"video.png", limit + 1, false}, {"plan.docx", 10}}
        << QStringList{"plan.docx"}
        << "1 of 3 files attached. Not possible: setup.exe, video.png (type not allowed, larger "
           "than 10.0 MB or upload failed)."
        << false << 6000;
    QTest::newRow("two good") << QList<DropSpec>{{"a.png", 10}, {"b.txt", 10}}
                              << QStringList{"a.png", "b.txt"} << "2 files attached" << true
                              << 2000;
    QTest::newRow("one disallowed") << QList<DropSpec>{{"run.sh", 10}} << QStringList{}
                                    << "This file type cannot be attached." << false << 6000;
    // Type and size are fine but reading fails, so the host is never asked and the uploaded list
    // stays empty.
    QTest::newRow("unreadable file") << QList<DropSpec>{{"gone.png", 10, false}} << QStringList{}
                                     << "The upload failed." << false << 6000;
    // Here the host is asked and refuses, so the name is in the uploaded list. That list holds the
    // attempts that reached the host, not the successes.
    QTest::newRow("upload answered a failure")
        << QList<DropSpec>{{"refused.png", 10}} << QStringList{"refused.png"}
        << "The upload failed." << false << 6000;
}

void TestNodeFileActions::dropShowsOneMessage()
{
    QFETCH(QList<DropSpec>, files);
    QFETCH(QStringList, uploaded);
    QFETCH(QString, text);
    QFETCH(bool, success);
    QFETCH(int, durationMs);
    FakeFileHost host;
    // Set for all rows, but it matters to the one row that drops a file of this name.
    host.answers.insert(QStringLiteral("refused.png"), QStringLiteral("file_upload_failed"));
    FakeMessages messages;
    awaitTask(node_file_actions::dropFilesOnNodeWithFeedback({&host, &messages}, dropped(files),
                                                             QStringLiteral("node-1")));
    QCOMPARE(host.attachedNames, uploaded);
    // However many files are dropped, the outcome is one message.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first(), (FileMessage{text, success, durationMs}));
}

void TestNodeFileActions::dropPassesTheGroupAndSurvivesAClosedWindow()
{
    FakeFileHost host;
    // Allocated on the heap so that the test can destroy it at a chosen moment, before the task
    // has been awaited.
    auto *messages = new FakeMessages;
    // The window goes away while the files upload: nothing is shown, nothing crashes.
    auto task = node_file_actions::dropFilesOnNodeWithFeedback(
        {&host, messages}, dropped({{"a.png", 10}, {"b.png", 10}}), QStringLiteral("node-1"),
        QStringLiteral("group-security"));
    // Deleting between starting the task and awaiting it is the heart of this test: the rest of
    // the task has to notice that its message target is gone and not use the old pointer.
    delete messages;
    awaitTask(std::move(task));
    // Both uploads still went through, each with the group it was dropped on. Losing the window
    // costs the message, not the files.
    QCOMPARE(host.groupIds, (QList<std::optional<QString>>{QStringLiteral("group-security"),
                                                           QStringLiteral("group-security")}));

    // An empty drop is no failure and no success, so it shows nothing at all.
    FakeMessages none;
    awaitTask(node_file_actions::dropFilesOnNodeWithFeedback({&host, &none}, {},
                                                             QStringLiteral("node-1")));
    QVERIFY(none.shown.isEmpty());
}

void TestNodeFileActions::pickShowsItsKey_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QList<FileMessage>>("shown");
    // An empty answer means that the user closed the picker without a choice, which is not worth a
    // message. The other rows hold a key that is turned into text.
    QTest::newRow("cancelled") << std::optional<QString>() << QList<FileMessage>{};
    QTest::newRow("attached") << std::optional<QString>("file_attached")
                              << QList<FileMessage>{{"Datei angehängt", true, 2000}};
    // The key has no size in it, so the limit is filled in when the text is made. A failed pick
    // stays for 5000 ms, where a failed drop stays for 6000.
    QTest::newRow("too large") << std::optional<QString>("file_too_large")
                               << QList<FileMessage>{
                                      {"Die Datei ist größer als 10.0 MB.", false, 5000}};
}

void TestNodeFileActions::pickShowsItsKey()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QList<FileMessage>, shown);
    FakeFileHost host;
    // Switches the texts to German, so the rows check the translation along with the choice of
    // key.
    host.german = true;
    host.pickAnswer = answer;
    FakeMessages messages;
    awaitTask(node_file_actions::attachFileToNodeWithFeedback({&host, &messages},
                                                              QStringLiteral("node-1")));
    QCOMPARE(messages.shown, shown);
}

void TestNodeFileActions::stateCarriesTheIconAndTime_data()
{
    // Tone and icon travel as plain ints, which QTEST can compare and print without further
    // registration of the enums.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("durationMs");
    QTest::newRow("attached") << "file_attached" << int(SnackTone::Success)
                              << int(SnackIcon::CheckCircle) << 2000;
    QTest::newRow("failed") << "file_upload_failed" << int(SnackTone::Danger)
                            << int(SnackIcon::ErrorOutline) << 5000;
}

void TestNodeFileActions::stateCarriesTheIconAndTime()
{
    QFETCH(QString, answer);
    AppState state({});
    FakeFileHost host;
    host.pickAnswer = answer;
    // Has to exist before the action runs, since a spy records nothing that was emitted earlier.
    // The signal's arguments are text, tone, icon and duration, in that order.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    // The messages go to the real StoreFiles of the state and not to the fake, so the whole way to
    // the snack bar signal is covered.
    awaitTask(node_file_actions::attachFileToNodeWithFeedback({&host, &StoreFiles::of(state)},
                                                              QStringLiteral("node-1")));
    QCOMPARE(snacks.size(), 1);
    QTEST(int(snacks.first().at(1).value<SnackTone>()), "tone");
    QTEST(int(snacks.first().at(2).value<SnackIcon>()), "icon");
    QTEST(snacks.first().at(3).toInt(), "durationMs");
}

void TestNodeFileActions::noteImagesSpeakThroughTheFileHost()
{
    AppState state({});
    StoreNoteImages &images = StoreNoteImages::of(state);
    // One host per notes store, whichever way it is asked for, and it goes with the file host.
    QCOMPARE(&StoreNoteImages::of(state), &images);
    QCOMPARE(&StoreNoteImages::of(StoreFiles::of(state)), &images);
    QCOMPARE(images.parent(), &StoreFiles::of(state));
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    // The caller gives a text and a duration and nothing else. The danger tone and the error icon
    // checked below are added on the way.
    images.showImageMessage(QStringLiteral("Too large"), 4000);
    QCOMPARE(snacks.size(), 1);
    QCOMPARE(snacks.first().at(0).toString(), QStringLiteral("Too large"));
    QCOMPARE(snacks.first().at(1).value<SnackTone>(), SnackTone::Danger);
    QCOMPARE(snacks.first().at(2).value<SnackIcon>(), SnackIcon::ErrorOutline);
    QCOMPARE(snacks.first().at(3).toInt(), 4000);
}

void TestNodeFileActions::openingChoosesPreviewOrExternal()
{
    FakeFileHost host;
    FakeMessages messages;
    FakeOpener opener;
    FakeAddresses addresses;
    QWidget window;
    window.resize(1000, 700);
    // The action gets every collaborator from this one bundle, and the window is what the preview
    // will be found under.
    const NodeFileCalls context{&host, &messages, &window, &addresses, &opener};

    Node docx(QStringLiteral("n1"), QStringLiteral("Contract"));
    docx.fileName = QStringLiteral("contract.docx");
    docx.filePath = QStringLiteral("ws/n1/contract-1.docx");
    awaitTask(node_file_actions::openNodeFile(context, docx));
    // A docx has no preview, so it goes straight to the opener, and success shows no message.
    QCOMPARE(opener.opened.size(), 1);
    QVERIFY(opener.opened.first().toString().contains("contract-1.docx"));
    QVERIFY(messages.shown.isEmpty());

    // The same node without a path: nothing more is opened, so the count stays at 1, and the user
    // gets an error message instead.
    docx.filePath.reset();
    awaitTask(node_file_actions::openNodeFile(context, docx));
    QCOMPARE(opener.opened.size(), 1);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().text, QStringLiteral("The file could not be opened."));

    // A PDF opens the preview instead; the action ends when the dialog closes.
    Node pdf(QStringLiteral("n2"), QStringLiteral("Scan"));
    pdf.fileName = QStringLiteral("scan.pdf");
    pdf.filePath = QStringLiteral("ws/n2/scan.pdf");
    QSize shownSize;
    // Queued before the action starts, because awaitTask does not return while the preview is
    // open. The timer fires inside that wait, measures the dialog and closes it, which lets the
    // await finish.
    QTimer::singleShot(0, [&] {
        const auto previews = window.findChildren<FilePreviewDialog *>();
        // If there is no preview or more than one, shownSize stays invalid and the comparison
        // below fails.
        if (previews.size() == 1) {
            shownSize = previews.first()->size();
            // Closes the top-level window that contains the preview, which need not be the preview
            // widget itself.
            previews.first()->window()->close();
        }
    });
    awaitTask(node_file_actions::openNodeFile(context, pdf));
    // The same size that previewSize gives for a window of 1000x700.
    QCOMPARE(shownSize, QSize(900, 616));
    QCOMPARE(host.urlCalls, 2);
    // Still the one docx: showing the PDF in the preview does not also open it outside.
    QCOMPARE(opener.opened.size(), 1);
}

void TestNodeFileActions::previewSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("content");
    // In both rows the height is 88 percent of the window's: 900 gives 792 and 700 gives 616. The
    // width goes up to 1100 in the wide window, and the small one leaves 900 of its 1000.
    QTest::newRow("wide window") << QSize(1600, 900) << QSize(1100, 792);
    QTest::newRow("small window") << QSize(1000, 700) << QSize(900, 616);
}

void TestNodeFileActions::previewSize()
{
    QFETCH(QSize, window);
    QFETCH(QSize, content);
    QCOMPARE(node_file_actions::previewSize(window), content);
}

WEXO_WIDGET_TEST_MAIN(TestNodeFileActions)
#include "tst_node_file_actions.moc"
