// The modal card holds its width and stops at its maximum height.
#include "framing/ui_modal_card.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

class TestUiModalCard : public QObject
{
    Q_OBJECT

private slots:
    void tallContentStopsAtMaxHeight()
    {
        QWidget window;
        window.resize(900, 900);
        auto *column = new QVBoxLayout(&window);
        // Content that would like 1000 px but can shrink, as a scroll area does.
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->addSpacerItem(
            new QSpacerItem(10, 1000, QSizePolicy::Minimum, QSizePolicy::Preferred));
        QCOMPARE(content->sizeHint().height() > 900, true);
        auto *card = new UiModalCard(420, 300, content);
        column->addWidget(card, 0, Qt::AlignCenter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card->cardBox().width(), 420);
        QCOMPARE(card->cardBox().height(), 300);
        QVERIFY(content->height() <= 300);
        // Opening took one picture of the window behind the card.
        QVERIFY(card->hasBackdrop());
    }

    void shortContentKeepsItsHeight()
    {
        QWidget window;
        window.resize(900, 900);
        auto *column = new QVBoxLayout(&window);
        auto *content = new QWidget;
        content->setFixedHeight(120);
        auto *card = new UiModalCard(420, 300, content);
        column->addWidget(card, 0, Qt::AlignCenter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card->cardBox().height(), 120);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiModalCard)
#include "tst_ui_modal_card.moc"
