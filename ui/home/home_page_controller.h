#pragma once

#include "board/nodes/node_list.h"

#include <QString>

#include <functional>

class AppState;

// What opens the sections that not everyone sees.
struct SectionAccess
{
    bool isAdmin = false;
    bool notesStudioEnabled = false;
};

// The view state of the home page and what its children's callbacks do to it. It holds no
// widgets; the page rebuilds whenever onChanged runs. The shown section is derived, never stored,
// so a section that stops being allowed falls back to the board while the choice is kept.
class HomePageController
{
public:
    explicit HomePageController(AppState &state);

    // "canvas" (board), "notes", "velocity" or "admin", as chosen.
    const QString &section() const { return _section; }
    // "canvas" (card grid) or "list".
    const QString &viewMode() const { return _viewMode; }
    bool showCompleted() const { return _showCompleted; }
    const QString &notesQuery() const { return _notesQuery; }
    int quickCaptureButtonCount() const { return _quickCaptureButtonCount; }

    static QString shownSection(const QString &section, SectionAccess access);
    QString shownSection() const;
    // The section header (and its search) belongs to the board alone.
    bool showsSectionHeader() const;

    // Section rail.
    void showBoard();
    void showList();
    void showNotes();
    void showInsights();
    void showAdmin();
    // Top bar.
    void setNotesQuery(const QString &text);
    // Section header: opening the completed panel clears the selection, so the panel shows.
    void toggleCompleted();
    // Board area.
    void closeCompleted();
    // Notes studio and insights: back to the board's grid with the node selected.
    void openTaskInBoard(const NodePtr &node);

    // Quick capture opens; only the top bar's button counts.
    void quickCaptureOpened(bool fromButton);
    // Its window has closed: after the second button opening the user learns the shortcut.
    void quickCaptureClosed(bool fromButton);

    // The admin test; the state's when not set (tests give their own).
    std::function<bool()> isAdmin;
    std::function<void()> onChanged;

private:
    void _set(QString &field, const QString &value);
    void _changed();

    AppState &_state;
    QString _section = QStringLiteral("canvas");
    QString _viewMode = QStringLiteral("canvas");
    QString _notesQuery;
    bool _showCompleted = false;
    int _quickCaptureButtonCount = 0;
};
