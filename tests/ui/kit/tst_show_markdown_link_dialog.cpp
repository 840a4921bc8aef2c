// The link dialog answered as a user would: typing, clicking and pressing keys, inside the
// window stack of the asking window.
#include "await_task.h"
#include "framing/kit_window_layer.h"
#include "framing/kit_window_stack.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "prompts/show_markdown_link_dialog.h"
#include "prompts/window_prompter.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using show_markdown_link_dialog::showMarkdownLinkDialog;
using test_support::awaitTask;

namespace {

using Link = std::optional<QString>;

// The dialog on screen: the top window of the stack; a closed one may still fade out.
QWidget *openDialog(QWidget *window)
{
    // There may be no stack for the window, and a stack may have no open window; both end in
    // nullptr. The name check keeps another kit window from being taken for this dialog.
    KitWindowStack *windows = KitWindowStack::of(window);
    QWidget *top = windows ? windows->window() : nullptr;
    return top && top->objectName() == QLatin1String("linkDialog") && top->isVisible() ? top
                                                                                       : nullptr;
}

QString titleOf(QWidget *dialog)
{
    // Relies on the title being the first label among the dialog's children.
    return dialog->findChildren<QLabel *>().first()->text();
}

QLineEdit *field(QWidget *dialog, const char *name)
{
    // Gives nullptr when no field has that name, so a renamed field crashes the test at its first
    // use.
    return dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void click(QWidget *dialog, const char *button)
{
    // The button is found by its object name and not its label, so it works in both languages.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(button)),
                      Qt::LeftButton);
}

} // namespace

// The tests share one pattern: start the dialog's task without waiting, act on the open dialog,
// then await the task for its answer. Waiting first would block, since nobody would be there to
// answer.
class TestShowMarkdownLinkDialog : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test, so no dialog or window stack is carried over to the next.
    std::unique_ptr<QWidget> _window;

private slots:
    void init()
    {
        _window = std::make_unique<QWidget>();
        _window->resize(600, 400);
        _window->show();
        // Later checks look at the focus and at visibility, which need a window that is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup() { _window.reset(); }

    void insertsLink_data();
    void insertsLink();
    void showsItsTextsInTheLanguage();
    void escapeClosesWithoutResult();
    void enterNeverSubmits();
    void closingTheWindowCancels();
    void aClickBesideCancels();
    void theAskingWidgetGoingAwayCancels();
    void promptAsksThroughTheDialog();
    void readsTheLanguageOfTheKitLook();
    void noteFormAnswersWhatWasTyped();
};

void TestShowMarkdownLinkDialog::insertsLink_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Link>("link");

    // The untouched prefix counts as no target, even with a link text.
    QTest::newRow("target left at https://") << "Docs"
                                             << "Docs"
                                             << "https://" << Link();
    QTest::newRow("blank target") << "Docs"
                                  << "Docs"
                                  << "   " << Link();
    QTest::newRow("relative target, empty text")
        << ""
        << ""
        << "docs/x" << Link("[https://docs/x](https://docs/x)");
    QTest::newRow("text and address trimmed")
        << ""
        << "  Handbuch "
        << " https://x.org/a " << Link("[Handbuch](https://x.org/a)");
    QTest::newRow("mail address") << ""
                                  << "Anna"
                                  << "anna@example.org" << Link("[Anna](mailto:anna@example.org)");
    // The selection is the prefilled text; brackets stay as typed.
    QTest::newRow("selection kept with its bracket")
        << "a]b" << QString() << "x.org" << Link("[a]b](https://x.org)");
}

void TestShowMarkdownLinkDialog::insertsLink()
{
    // A null text means that the field is left as prefilled, while "" clears it. The last data row
    // uses null to keep the selection.
    QFETCH(QString, selected);
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(Link, link);

    auto task = showMarkdownLinkDialog(_window.get(), selected);
    QWidget *dialog = openDialog(_window.get());
    QVERIFY(dialog);
    QCOMPARE(field(dialog, "linkText")->text(), selected);
    QCOMPARE(field(dialog, "linkTarget")->text(), QStringLiteral("https://"));
    // The link text has the focus first, so the user can type at once.
    QCOMPARE(QApplication::focusWidget(), field(dialog, "linkText"));
    // isNull() and not isEmpty(): the rows with "" must really clear the field.
    if (!text.isNull())
        typeInto(field(dialog, "linkText"), text);
    typeInto(field(dialog, "linkTarget"), target);
    click(dialog, "insert");
    QCOMPARE(awaitTask(std::move(task)), link);
}

void TestShowMarkdownLinkDialog::showsItsTextsInTheLanguage()
{
    // Opens the dialog in one language, collects the texts of its labels and then of its buttons,
    // and cancels it. Awaiting the task before returning ends one dialog before the next call
    // opens another.
    const auto labelsOf = [this](bool german) {
        auto task = showMarkdownLinkDialog(_window.get(), {},
                                           MarkdownLinkDialogLook{Translator(german), {}, {}});
        QWidget *dialog = openDialog(_window.get());
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts.append(label->text());
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            texts.append(button->text());
        click(dialog, "cancel");
        awaitTask(std::move(task));
        return texts;
    };
    // Labels come before buttons because of the two loops, whatever their places on screen.
    QCOMPARE(labelsOf(true),
             (QStringList{"Link einfügen", "Linktext", "URL", "Abbrechen", "Einfügen"}));
    QCOMPARE(labelsOf(false), (QStringList{"Insert link", "Link text", "URL", "Cancel", "Insert"}));
}

void TestShowMarkdownLinkDialog::escapeClosesWithoutResult()
{
    auto task = showMarkdownLinkDialog(_window.get(), QStringLiteral("Docs"));
    QWidget *dialog = openDialog(_window.get());
    // A valid target is typed first, so the empty answer can come from Escape alone and not from a
    // missing target.
    typeInto(field(dialog, "linkTarget"), QStringLiteral("x.org"));
    QTest::keyClick(field(dialog, "linkTarget"), Qt::Key_Escape);
    QCOMPARE(awaitTask(std::move(task)), Link());
}

void TestShowMarkdownLinkDialog::enterNeverSubmits()
{
    auto task = showMarkdownLinkDialog(_window.get(), QStringLiteral("Docs"));
    QWidget *dialog = openDialog(_window.get());
    typeInto(field(dialog, "linkTarget"), QStringLiteral("x.org"));
    // Covers Return, Enter and the keypad's Enter, in both fields.
    QTest::keyClick(field(dialog, "linkTarget"), Qt::Key_Return);
    QTest::keyClick(field(dialog, "linkText"), Qt::Key_Enter);
    QTest::keyClick(field(dialog, "linkText"), Qt::Key_Enter, Qt::KeypadModifier);
    // Still open after all three keys; the click on the button is what gives the answer.
    QVERIFY(dialog->isVisible());
    click(dialog, "insert");
    QCOMPARE(awaitTask(std::move(task)), Link("[Docs](https://x.org)"));
}

void TestShowMarkdownLinkDialog::closingTheWindowCancels()
{
    auto task = showMarkdownLinkDialog(_window.get(), QStringLiteral("Docs"));
    QVERIFY(openDialog(_window.get()));
    // Destroys the window while the task is still waiting. The task has to end with no link
    // instead of hanging.
    _window.reset();
    QCOMPARE(awaitTask(std::move(task)), Link());
}

void TestShowMarkdownLinkDialog::aClickBesideCancels()
{
    auto task = showMarkdownLinkDialog(_window.get(), QStringLiteral("Docs"));
    QWidget *dialog = openDialog(_window.get());
    QVERIFY(dialog);
    typeInto(field(dialog, "linkTarget"), QStringLiteral("x.org"));
    // Clicks the layer near its top left corner, outside the dialog. The typed target would have
    // made a link, so the empty answer shows a cancel.
    QTest::mouseClick(KitWindowStack::of(_window.get())->layer(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(awaitTask(std::move(task)), Link());
}

void TestShowMarkdownLinkDialog::theAskingWidgetGoingAwayCancels()
{
    // The asking widget is a child, yet the dialog is found through the window: the stack belongs
    // to the window and not to the widget that asked.
    auto *asking = new QWidget(_window.get());
    auto task = showMarkdownLinkDialog(asking, QStringLiteral("Docs"));
    QVERIFY(openDialog(_window.get()));
    delete asking;
    QCOMPARE(awaitTask(std::move(task)), Link());
    // The window itself lives on, so the dialog has to be gone from its stack.
    QVERIFY(!KitWindowStack::of(_window.get())->isOpen());
}

void TestShowMarkdownLinkDialog::promptAsksThroughTheDialog()
{
    KitLookProvider provider;
    KitLookProvider::install(&provider);
    // With this look the texts are English, which the title check below relies on.
    provider.setLook(kit_looks::look(false, false));
    auto task = WindowPrompter::shared().askForLink(_window.get(), QStringLiteral("Docs"));
    QWidget *dialog = openDialog(_window.get());
    QCOMPARE(titleOf(dialog), QStringLiteral("Insert link"));
    // An @ is enough for a mail address; no dot is needed after it.
    typeInto(field(dialog, "linkTarget"), QStringLiteral("a@b"));
    click(dialog, "insert");
    QCOMPARE(awaitTask(std::move(task)), Link("[Docs](mailto:a@b)"));
}

void TestShowMarkdownLinkDialog::readsTheLanguageOfTheKitLook()
{
    KitLookProvider provider;
    KitLookProvider::install(&provider);
    provider.setLook(kit_looks::look(false, false));
    // No look is passed here, unlike in the language test above, so the language has to come from
    // the installed provider.
    auto task = showMarkdownLinkDialog(_window.get(), QStringLiteral("Docs"));
    QWidget *dialog = openDialog(_window.get());
    QCOMPARE(titleOf(dialog), QStringLiteral("Insert link"));
    click(dialog, "cancel");
    QCOMPARE(awaitTask(std::move(task)), Link());
}

// The note editor's form leaves trimming and the choice to insert to the editor.
void TestShowMarkdownLinkDialog::noteFormAnswersWhatWasTyped()
{
    auto task = WindowPrompter::shared().askForNoteLink(_window.get(), QStringLiteral("Docs"));
    QWidget *dialog = openDialog(_window.get());
    QCOMPARE(field(dialog, "linkText")->text(), QStringLiteral("Docs"));
    QCOMPARE(field(dialog, "linkTarget")->text(), QStringLiteral("https://"));
    typeInto(field(dialog, "linkText"), QStringLiteral("  "));
    click(dialog, "insert");
    QCOMPARE(awaitTask(std::move(task)), std::optional<NoteLinkAnswer>(NoteLinkAnswer{
                                             QStringLiteral("  "), QStringLiteral("https://")}));
}

WEXO_WIDGET_TEST_MAIN(TestShowMarkdownLinkDialog)
#include "tst_show_markdown_link_dialog.moc"
