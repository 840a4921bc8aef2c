/*
 * Makes the kit's self-painted controls readable and operable for assistive technology. A control
 * derives from KitAccessible and describes itself as facts; building one installs a factory that
 * answers Qt's queries with a KitAccessibleWidget. That interface asks for the facts anew on each
 * query, adds them to what Qt knows of the widget, and appends the parts painted inside it as
 * further children. Changes go the other way: the control calls noteAccessibleChange, which
 * compares the facts with those last told and sends events for the differences.
 */
#include "look/kit_accessible.h"

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Casts across from the QObject to its KitAccessible base; any other object gives null.
KitAccessible *factsOf(QObject *object)
{
    // Null while the widget is still being built or already being torn down.
    return dynamic_cast<KitAccessible *>(object);
}

// An unset optional leaves its bits alone, so a plain button doesn't report itself as unchecked.
// The facts can add disabled but not remove it, so a widget disabled in Qt stays so.
QAccessible::State withFacts(QAccessible::State state, const KitAccessibility &facts)
{
    if (facts.checked) {
        state.checkable = true;
        state.checked = *facts.checked;
    }
    if (facts.selected) {
        state.selectable = true;
        state.selected = *facts.selected;
    }
    if (facts.unavailable)
        state.disabled = true;
    return state;
}

// A pressable control with a checked value offers press and toggle, one without it only press, and
// an unavailable one neither.
QStringList actionsOf(const KitAccessibility &facts)
{
    if (!facts.pressable || facts.unavailable)
        return {};
    QStringList names{QAccessibleActionInterface::pressAction()};
    if (facts.checked)
        names.append(QAccessibleActionInterface::toggleAction());
    return names;
}

// Both names lead to the same press; a control has no separate toggle.
bool pressNamed(const QString &name)
{
    return name == QAccessibleActionInterface::pressAction() ||
           name == QAccessibleActionInterface::toggleAction();
}

class KitAccessibleWidget;

// A part painted inside a widget: it has no object of its own, so its owner keeps it and the
// accessibility cache holds it under an id until the owner goes.
class KitAccessiblePart : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    KitAccessiblePart(QAccessibleInterface *owner, QWidget *widget, int index)
        : _owner(owner)
        , _widget(widget)
        , _index(index)
    {}

    // Parts are kept when the control shrinks, so the index is compared with the present count
    // each time.
    bool isValid() const override
    {
        const KitAccessible *facts = _facts();
        return facts && _index < facts->accessibleChildCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _owner->window(); }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return _owner; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        const KitAccessibility part = _part();
        if (t == QAccessible::Name)
            return part.name;
        if (t == QAccessible::Description)
            return part.description;
        return {};
    }
    QRect rect() const override
    {
        const KitAccessible *facts = _facts();
        if (!facts || !_widget)
            return {};
        const QRect box = facts->accessibleChildRect(_index);
        // The control gives the rectangle in its own coordinates, while accessibility works in
        // screen coordinates.
        return QRect(_widget->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return _part().role; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // A part whose widget is gone counts as invisible.
        if (!_widget || !_widget->isVisible())
            state.invisible = true;
        if (_widget && !_widget->isEnabled())
            state.disabled = true;
        return withFacts(state, _part());
    }
    // Qt finds the action interface only through this cast; without it the part could not be
    // pressed.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return actionsOf(_part()); }
    void doAction(const QString &name) override
    {
        // A client may still hold a part that no longer exists in the control, so validity is
        // checked again before the press.
        if (KitAccessible *facts = _facts(); facts && pressNamed(name) && isValid())
            facts->accessiblePressChild(_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    KitAccessible *_facts() const { return _widget ? factsOf(_widget) : nullptr; }
    KitAccessibility _part() const
    {
        const KitAccessible *facts = _facts();
        // Empty facts stand in for a vanished part, which spares the callers a null check.
        return facts && isValid() ? facts->accessibleChild(_index) : KitAccessibility{};
    }

    QAccessibleInterface *_owner;
    // Becomes null when the widget is destroyed, and the part then reports itself invalid.
    QPointer<QWidget> _widget;
    int _index;
};

class KitAccessibleWidget : public QAccessibleWidget
{
public:
    explicit KitAccessibleWidget(QWidget *widget)
        : QAccessibleWidget(widget)
    {}
    ~KitAccessibleWidget() override
    {
        // Parts have no QObject whose end would clear them from the cache, so they are deleted
        // here by id.
        for (QAccessible::Id id : std::as_const(_partIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override
    {
        const KitAccessible *facts = _facts();
        return facts ? facts->accessibility().role : QAccessible::Client;
    }

    // A name set on the widget itself wins, then the one from the facts, then the tooltip. The
    // description follows the same order, but the tooltip counts only if it isn't already the
    // name: with the name "Save", a tooltip "Save" gives no description, while "Save all files"
    // does.
    QString text(QAccessible::Text t) const override
    {
        const KitAccessible *facts = _facts();
        const QWidget *shown = widget();
        if (!facts || !shown || (t != QAccessible::Name && t != QAccessible::Description))
            return QAccessibleWidget::text(t);
        const KitAccessibility told = facts->accessibility();
        if (t == QAccessible::Name) {
            if (!shown->accessibleName().isEmpty())
                return shown->accessibleName();
            return told.name.isEmpty() ? shown->toolTip() : told.name;
        }
        if (!shown->accessibleDescription().isEmpty())
            return shown->accessibleDescription();
        if (!told.description.isEmpty())
            return told.description;
        // A tooltip that says more than the visible name describes the control.
        return told.name.isEmpty() || shown->toolTip() == told.name ? QString() : shown->toolTip();
    }

    QAccessible::State state() const override
    {
        const KitAccessible *facts = _facts();
        const QAccessible::State state = QAccessibleWidget::state();
        return facts ? withFacts(state, facts->accessibility()) : state;
    }

    QStringList actionNames() const override
    {
        const KitAccessible *facts = _facts();
        QStringList names = facts ? actionsOf(facts->accessibility()) : QStringList();
        // Qt's own actions follow those of the facts, without repeating a name.
        for (const QString &name : QAccessibleWidget::actionNames())
            if (!names.contains(name))
                names.append(name);
        return names;
    }

    void doAction(const QString &name) override
    {
        KitAccessible *facts = _facts();
        // Only an action the facts offer right now becomes a press; anything else is left to Qt.
        if (facts && pressNamed(name) && actionsOf(facts->accessibility()).contains(name)) {
            facts->accessiblePress();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    // Painted parts are numbered after the real child widgets. With two child widgets and three
    // parts, child(2) is part 0; child and indexOfChild must keep to the same order.
    int childCount() const override { return QAccessibleWidget::childCount() + _partCount(); }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        return _part(index - own);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const qsizetype at = _parts.indexOf(const_cast<QAccessibleInterface *>(child));
        // A part beyond the present count still exists in the list but is no longer reported as a
        // child.
        if (at >= 0 && at < _partCount())
            return QAccessibleWidget::childCount() + int(at);
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Real child widgets go before painted parts, and among overlapping parts the lowest index
        // wins.
        if (QAccessibleInterface *found = QAccessibleWidget::childAt(x, y))
            return found;
        for (int i = 0; i < _partCount(); ++i) {
            QAccessibleInterface *part = _part(i);
            if (part && part->rect().contains(x, y))
                return part;
        }
        return nullptr;
    }

private:
    KitAccessible *_facts() const { return factsOf(object()); }
    int _partCount() const
    {
        const KitAccessible *facts = _facts();
        return facts ? facts->accessibleChildCount() : 0;
    }
    QAccessibleInterface *_part(int index) const
    {
        if (index < 0 || index >= _partCount())
            return nullptr;
        // Parts are made on demand and without gaps, so that a part's place in the list equals its
        // index: asking first for part 2 creates 0, 1 and 2. They stay when the count falls and
        // serve again when it rises.
        while (_parts.size() <= index) {
            auto *part = new KitAccessiblePart(const_cast<KitAccessibleWidget *>(this), widget(),
                                               int(_parts.size()));
            _partIds.append(QAccessible::registerAccessibleInterface(part));
            _parts.append(part);
        }
        return _parts.at(index);
    }

    // Mutable because const queries create the parts. Both lists grow together, and the ids are
    // what the destructor deletes by.
    mutable QList<QAccessibleInterface *> _parts;
    mutable QList<QAccessible::Id> _partIds;
};

// Returning null leaves the object to Qt's other factories.
QAccessibleInterface *kitFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && factsOf(object) ? new KitAccessibleWidget(widget) : nullptr;
}

} // namespace

KitAccessible::KitAccessible()
{
    kit_accessible::install();
}

KitAccessible::~KitAccessible() = default;

// These defaults serve controls that paint no parts of their own.
KitAccessibility KitAccessible::accessibleChild(int) const
{
    return {};
}

QRect KitAccessible::accessibleChildRect(int) const
{
    return {};
}

bool KitAccessible::accessiblePressChild(int)
{
    return false;
}

void KitAccessible::noteAccessibleChange(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    const KitAccessibility now = accessibility();
    // The new facts are stored before the early return, so the first call sends nothing but sets
    // what later calls compare with. While accessibility is inactive nothing is stored.
    const std::optional<KitAccessibility> before = std::exchange(_told, now);
    // What it was first told it asked for itself.
    if (!before || *before == now)
        return;
    if (before->name != now.name) {
        QAccessibleEvent named(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    if (before->description != now.description) {
        QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
    // In this event a set bit means that the state changed, not its new value: going from checked
    // to unchecked also sets checked.
    QAccessible::State moved;
    moved.checked = before->checked != now.checked;
    moved.selected = before->selected != now.selected;
    moved.disabled = before->unavailable != now.unavailable;
    if (moved.checked || moved.selected || moved.disabled) {
        QAccessibleStateChangeEvent changed(widget, moved);
        QAccessible::updateAccessibility(&changed);
    }
}

void kit_accessible::install()
{
    // The static initialiser runs once per process, however many controls are built.
    static const bool installed = [] {
        QAccessible::installFactory(&kitFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
