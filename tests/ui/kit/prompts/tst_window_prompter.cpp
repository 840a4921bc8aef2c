// The questions as a user meets them inside the main window: order of the actions, answers by
// click, Escape and a click beside, and a question over a window already open.
#include "await_task.h"
#include "framing/kit_window_layer.h"
#include "framing/kit_window_stack.h"
#include "prompts/ui_alert_dialog.h"
#include "prompts/window_prompter.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using test_support::awaitTask;

namespace {

// Asks questions through the shared WindowPrompter and answers them with simulated clicks and
// keys. Each test starts a task, finds the card on top of the window's KitWindowStack, acts on it
// and only then awaits the answer, so the card has to be up as soon as confirm() or choose()
// returns. Awaiting before the action would leave nothing to answer the question. init() and
// cleanup() give every test a main window of its own.
ConfirmRequest question()
{
    ConfirmRequest request;
    request.icon = Icon::CheckCircleOutline;
    request.iconColor = QColor(0x3B, 0x82, 0xF6);
    request.title = QStringLiteral("<b>Check off</b> the task?");
    request.text = QStringLiteral("Every subtask is done.");
    request.declineLabel = QStringLiteral("Keep open");
    request.confirmLabel = QStringLiteral("Check off");
    request.confirmColor = QColor(0x3B, 0x82, 0xF6);
    return request;
}

// Looks only at the window the stack reports as current. The result is null when there is no
// stack, nothing is open or the window is of another type, so callers check it before use.
UiAlertDialog *shownCard(QWidget *window)
{
    KitWindowStack *windows = KitWindowStack::of(window);
    return windows ? qobject_cast<UiAlertDialog *>(windows->window()) : nullptr;
}

} // namespace

// Stands outside the anonymous namespace because the macro specialises a Qt template, which
// requires global scope. ConfirmAnswer is a column type in answers_data().
Q_DECLARE_METATYPE(ConfirmAnswer)

class TestWindowPrompter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _window;
    // A child of _window and deleted with it, so it must not be touched once _window has been
    // reset.
    QWidget *_asking = nullptr;

private slots:
    void init()
    {
        _window = std::make_unique<QWidget>();
        _asking = new QWidget(_window.get());
        _window->resize(800, 600);
        _window->show();
        // Waits until the window is really on screen, so that layout and input events work on a
        // shown window.
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    // Resetting is harmless when a test has already destroyed the window itself, as the "gone" row
    // does.
    void cleanup() { _window.reset(); }

    void declineComesBeforeConfirm()
    {
        auto task = WindowPrompter::shared().confirm(_asking, question());
        UiAlertDialog *card = shownCard(_window.get());
        QVERIFY(card);
        // Compares the laid out positions, not the order of creation: decline must end before
        // confirm begins.
        QVERIFY(card->declineButton()->geometry().right() <
                card->confirmButton()->geometry().left());
        QCOMPARE(card->declineButton()->text(), QStringLiteral("Keep open"));
        // A title that looks like markup shows as typed.
        QCOMPARE(card->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->titleLabel()->text(), QStringLiteral("<b>Check off</b> the task?"));
        QTest::mouseClick(card->declineButton(), Qt::LeftButton);
        QCOMPARE(awaitTask(std::move(task)), ConfirmAnswer::Declined);
        QVERIFY(!KitWindowStack::of(_window.get())->isOpen());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::newRow("confirm button") << "confirm" << ConfirmAnswer::Confirmed;
        QTest::newRow("decline button") << "decline" << ConfirmAnswer::Declined;
        QTest::newRow("Escape") << "escape" << ConfirmAnswer::Dismissed;
        QTest::newRow("click on the barrier") << "barrier" << ConfirmAnswer::Dismissed;
        // No button is involved here: the window is destroyed while the question is still open,
        // and the task must finish all the same.
        QTest::newRow("main window closed") << "gone" << ConfirmAnswer::Dismissed;
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(ConfirmAnswer, answer);
        auto task = WindowPrompter::shared().confirm(_asking, question());
        UiAlertDialog *card = shownCard(_window.get());
        QVERIFY(card);
        // Any word not named in this chain, in the table only "gone", destroys the main window.
        // The barrier click goes to the layer itself at (4, 4), close to its corner and away from
        // the card.
        if (how == QLatin1String("confirm"))
            QTest::mouseClick(card->confirmButton(), Qt::LeftButton);
        else if (how == QLatin1String("decline"))
            QTest::mouseClick(card->declineButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(card->confirmButton(), Qt::Key_Escape);
        else if (how == QLatin1String("barrier"))
            QTest::mouseClick(KitWindowStack::of(_window.get())->layer(), Qt::LeftButton, {},
                              QPoint(4, 4));
        else
            _window.reset();
        // After "gone" the card and _asking are deleted, so from here on only the task is used.
        QCOMPARE(awaitTask(std::move(task)), answer);
    }

    void showsOverAnOpenWindow()
    {
        KitWindowStack *windows = KitWindowStack::of(_window.get());
        auto *below = new QLabel(QStringLiteral("create window"));
        below->setFixedSize(500, 400);
        windows->open(below, {});
        // The question is asked from a widget inside the open window, not from the main window's
        // own content, and must still land on the same stack.
        auto *inside = new QWidget(below);
        auto task = WindowPrompter::shared().confirm(inside, question());
        // Two entries: the label opened above and the question on top of it.
        QCOMPARE(windows->depth(), 2);
        UiAlertDialog *card = shownCard(_window.get());
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QTest::keyClick(card->confirmButton(), Qt::Key_Escape);
        QCOMPARE(awaitTask(std::move(task)), ConfirmAnswer::Dismissed);
        // Only the question closed; the window below stays.
        QCOMPARE(windows->depth(), 1);
        QCOMPARE(windows->window(), below);
    }

    void choosesARow()
    {
        ChooseRequest request;
        request.icon = Icon::Update;
        request.title = QStringLiteral("Postpone task");
        request.rows = {{Icon::Today, QStringLiteral("+1 day")},
                        {Icon::DateRange, QStringLiteral("+2 days")},
                        {Icon::Calendar, QStringLiteral("Set new work date…")}};
        auto task = WindowPrompter::shared().choose(_asking, request);
        UiAlertDialog *card = shownCard(_window.get());
        QVERIFY(card);
        QCOMPARE(card->choiceButtons().size(), 3);
        // A choice has no decline button; the accessor then gives null, and leaving without a
        // choice goes through Escape.
        QVERIFY(!card->declineButton());
        QVERIFY(card->choiceButtons().at(0)->y() < card->choiceButtons().at(1)->y());
        QTest::mouseClick(card->choiceButtons().at(1), Qt::LeftButton);
        // The answer is the row's position counted from 0, so the second row, "+2 days", reports
        // 1.
        QCOMPARE(awaitTask(std::move(task)), std::optional<int>(1));

        auto dismissed = WindowPrompter::shared().choose(_asking, request);
        QTest::keyClick(shownCard(_window.get())->choiceButtons().first(), Qt::Key_Escape);
        // Dismissal gives an empty optional, which stays distinct from 0, the answer for the first
        // row.
        QCOMPARE(awaitTask(std::move(dismissed)), std::optional<int>());
    }
};

WEXO_WIDGET_TEST_MAIN(TestWindowPrompter)
#include "tst_window_prompter.moc"
