#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// A note as people write them: paragraphs with some markup, lists, checklists, headings, code
// and images, of at least `size` characters.
namespace note_sample {

inline QString makeNote(qsizetype size)
{
    QRandomGenerator random(65);
    const QStringList blocks{
        QStringLiteral("## Next steps"),
        QStringLiteral("Call the supplier about the **delayed delivery** and confirm the _new_ "
                       "date; notes are in [the folder](https://drive.example.org/f/123)."),
        QStringLiteral("* check the `catering` order\n* book the room\n  * ask for a projector"),
        QStringLiteral("1. collect receipts\n2. fill in the ~~old~~ new form"),
        QStringLiteral("- [ ] send the invitation\n- [X] draft the agenda"),
        QStringLiteral("> Keep it short and ship in May."),
        QStringLiteral("```\nmake check\n# not a heading\n```"),
        QStringLiteral("![plan](wexo-file://ws/node/plan.png)"),
    };
    QString note;
    while (note.size() < size)
        note += blocks.at(int(random.bounded(blocks.size()))) + QStringLiteral("\n\n");
    return note.trimmed();
}

} // namespace note_sample
