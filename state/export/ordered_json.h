#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <concepts>
#include <optional>
#include <variant>

// A JSON value whose object members keep the order they were added in, and which keeps integers
// and reals apart (a real 3.0 stays a real). QJsonObject sorts its members and QJsonValue turns
// whole reals into integers, so the export files are written from this instead. Copies share
// their lists.
class OrderedJson
{
public:
    enum class Type : quint8 { Null, Bool, Integer, Real, Text, Array, Object };
    struct Member;
    using Array = QList<OrderedJson>;
    using Object = QList<Member>;

    OrderedJson() = default;
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool flag)
        : _value(flag)
    {}
    template<std::integral Number>
    requires(!std::same_as<Number, bool>) OrderedJson(Number number)
        : _value(qint64(number))
    {}
    OrderedJson(double real)
        : _value(real)
    {}
    OrderedJson(QString text)
        : _value(std::move(text))
    {}
    // UTF-8.
    OrderedJson(const char *text)
        : _value(QString::fromUtf8(text))
    {}
    // Null when absent.
    template<typename T> OrderedJson(const std::optional<T> &value)
    {
        if (value)
            *this = OrderedJson(*value);
    }
    OrderedJson(Array elements)
        : _value(std::move(elements))
    {}
    OrderedJson(Object members)
        : _value(std::move(members))
    {}

    Type type() const { return Type(_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }

    // The value as held; false, 0, the empty text or an empty list for a value of another type.
    bool flag() const;
    qint64 integer() const;
    double real() const;
    const QString &text() const;
    const Array &elements() const;
    const Object &members() const;

    // The member of that name, or null (also for a value that is no object).
    const OrderedJson &value(QStringView key) const;
    bool contains(QStringView key) const;

    // Turns a null into an empty list (object) first; other types are left alone.
    void append(OrderedJson element);
    // Replaces the member of that name in its place, or adds it at the end.
    void insert(const QString &key, OrderedJson value);

    enum class Layout { Indented, Compact };
    // The JSON text, without a final line break.
    QString toJson(Layout layout = Layout::Indented) const;

    bool operator==(const OrderedJson &) const = default;

private:
    std::variant<std::monostate, bool, qint64, double, QString, Array, Object> _value;
};

struct OrderedJson::Member
{
    QString key;
    OrderedJson value;

    bool operator==(const Member &) const = default;
};

// Streams JSON text into a buffer: two blanks per level with each member or element on its own
// line and ": " after a name, or compact. Texts escape only the quotation mark, the backslash,
// tab, line feed, carriage return and unpaired surrogates, write a line or paragraph separator
// as a line feed and leave out every other control character (control_characters); reals that
// are whole get ".0"; a real that is not finite, which JSON cannot hold, is written null.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(QString &out,
                            OrderedJson::Layout layout = OrderedJson::Layout::Indented);

    void beginObject();
    void beginArray();
    // Closes the innermost object or list; an empty one stays "{}" or "[]".
    void end();
    // A member's name; its value follows.
    void key(QStringView name);
    void value(const OrderedJson &value);
    void text(QStringView text);

    static void writeString(QString &out, QStringView text);
    static QString realText(double real);

private:
    void _beforeValue();
    void _newEntry();
    void _newLine();
    void _begin(char16_t opener, char16_t closer);

    QString &_out;
    bool _indented;
    bool _afterKey = false;
    struct Level
    {
        qsizetype count;
        char16_t closer;
    };
    QVarLengthArray<Level, 16> _levels;
};
