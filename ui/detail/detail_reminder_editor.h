#pragma once

#include "detail/detail_editor_frame.h"
#include "detail/detail_reminder_model.h"

class QLabel;
class UiPillButton;

// The reminder under its row: one pill per choice, and a hint while reminder mails are off (the
// choice is kept all the same). A pill hands on its copy even when it is already selected.
class DetailReminderEditor : public DetailEditorFrame
{
    Q_OBJECT

public:
    explicit DetailReminderEditor(DetailEditorInputs inputs, QWidget *parent = nullptr);

    void refresh() override;

    const DetailReminderModel::Parts &parts() const { return _parts; }
    const QList<UiPillButton *> &pills() const { return _pills; }
    QLabel *hint() const { return _hint; }

private:
    void _rebuildPills();

    DetailReminderModel::Parts _parts;
    QStringList _labels;
    bool _dark = false;
    QWidget *_pillLine;
    QList<UiPillButton *> _pills;
    QLabel *_hint;
};
