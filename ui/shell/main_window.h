#pragma once

#include <QWidget>

class FileDropHub;
class QVBoxLayout;
class SnackBarLayer;

// The program's one window: the routed page fills it, the snack-bar strip floats above. Files
// dragged onto it reach the drop hub (the process's one unless another is given), which finds
// the drop zone under the pointer in this window.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int smallestWidth = 720;

    explicit MainWindow(QWidget *parent = nullptr, FileDropHub *hub = nullptr);

    // Shows the page instead of the current one, which is deleted.
    void setPage(QWidget *page);
    QWidget *page() const { return _page; }
    SnackBarLayer &snackBars() const { return *_snackBars; }

private:
    QVBoxLayout *_layout;
    QWidget *_page = nullptr;
    SnackBarLayer *_snackBars;
};
