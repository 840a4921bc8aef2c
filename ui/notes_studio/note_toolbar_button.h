#pragma once

#include "note_text/description/description_format_button.h"

// A button of the note editor's toolbar: a 17 px icon with 7 px around it, an ink highlight with
// corners of 8 while hovered or pressed, and its tooltip. It never takes the focus, so the
// writing area keeps it. The tooltip's key is its object name.
class NoteToolbarButton : public DescriptionFormatButton
{
    Q_OBJECT

public:
    NoteToolbarButton(Icon icon, const QString &tooltipKey, const QString &tooltip,
                      const QColor &color, std::function<void()> onTap, QWidget *parent = nullptr);

    // Sizes with the text scale.
    void setScale(qreal scale);
};
