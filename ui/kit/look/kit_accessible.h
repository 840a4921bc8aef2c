#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// What assistive technology is told of a control painted by hand, as Qt's own widgets tell it:
// the role it plays, its name (its visible text, or its tooltip when it shows none), a
// description, and whether it is checked, selected or unavailable.
struct KitAccessibility
{
    QAccessible::Role role = QAccessible::Client;
    QString name;
    QString description;
    std::optional<bool> checked;  // set: the control can be checked
    std::optional<bool> selected; // set: the control is one of a set to choose from
    bool unavailable = false;     // shown, but takes no presses now
    bool pressable = false;       // offers the press action
    bool operator==(const KitAccessibility &) const = default;
};

// Mixed into a widget painted by hand so that assistive technology learns what it is. Parts are
// pieces painted inside the widget that act on their own (the segments of a track).
class KitAccessible
{
public:
    KitAccessible();
    virtual ~KitAccessible();

    virtual KitAccessibility accessibility() const = 0;
    // The press action; false when the control takes no press now.
    virtual bool accessiblePress() { return false; }

    virtual int accessibleChildCount() const { return 0; }
    virtual KitAccessibility accessibleChild(int index) const;
    // In the widget's coordinates.
    virtual QRect accessibleChildRect(int index) const;
    virtual bool accessiblePressChild(int index);

    // Tells assistive technology what moved since it was last told (a label, the language, a
    // toggle); nothing while none listens.
    void noteAccessibleChange(QWidget *widget);

private:
    std::optional<KitAccessibility> _told;
};

namespace kit_accessible {

// Answers for every widget with facts from now on; the facts' constructor calls it.
void install();

} // namespace kit_accessible
