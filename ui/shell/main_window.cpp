#include "shell/main_window.h"

#include "attachments/file_drop_hit_test.h"
#include "file_drop/file_drop_hub.h"
#include "shell/snack_bar_layer.h"
#include "shell/window_file_drops.h"

#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent, FileDropHub *hub)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
    , _snackBars(new SnackBarLayer(this))
{
    setWindowTitle(QStringLiteral("Wexo"));
    _layout->setContentsMargins(0, 0, 0, 0);
    // Below this the board's panel leaves no room for the board.
    setMinimumWidth(smallestWidth);
    resize(1100, 720);
    WindowFileDrops::install(this);
    file_drop_hit_test::install(hub ? *hub : FileDropHub::instance(), this);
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
        // A page that chose its first field (sign-in) keeps it.
        if (!_page->focusWidget())
            _page->setFocus();
    }
    _snackBars->raise();
}
