#include "shell/main_window.h"

#include "shell/snack_bar_host.h"

#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
    , _snackBars(new SnackBarHost(this))
{
    setWindowTitle(QStringLiteral("Wexo"));
    _layout->setContentsMargins(0, 0, 0, 0);
    resize(1100, 720);
}

void MainWindow::setPage(QWidget *page)
{
    if (_page) {
        _layout->removeWidget(_page);
        _page->deleteLater();
    }
    _page = page;
    if (_page) {
        _layout->addWidget(_page);
        _page->show();
        _page->setFocus();
    }
    _snackBars->raise();
}
