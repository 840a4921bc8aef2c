#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The local key-value store of this device: flags, whole numbers, doubles, texts and text lists
// in one ini file. Values are held in memory once loaded; a write changes the value at once and
// reaches the disk later (or at sync()). Each value keeps its type: a getter answers nothing when
// the key is empty or holds another type (the latter with one debug line naming the key), so a
// damaged entry reads as unset.
// The file is created readable by its owner only, because the session tokens live in it.
class Preferences
{
public:
    // Opens (and creates when missing) the store at the given file path.
    explicit Preferences(const QString &filePath);
    ~Preferences();

    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The file in the user's configuration folder that the program uses.
    static QString defaultFilePath();

    std::optional<bool> getBool(const QString &key) const;
    // Integers are 64-bit; getInt answers nothing when the stored value does not fit into an int.
    std::optional<int> getInt(const QString &key) const;
    std::optional<qint64> getInt64(const QString &key) const;
    // A stored integer also reads as a double.
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setInt64(const QString &key, qint64 value) { setInt(key, value); }
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);

    bool containsKey(const QString &key) const;
    void remove(const QString &key);
    QStringList keys() const;

    // Writes pending changes to disk now.
    void sync();
    QString filePath() const;

private:
    std::optional<QString> _raw(const QString &key, QChar tag, const char *typeName) const;
    void _put(const QString &key, QChar tag, const QString &payload);

    std::unique_ptr<QSettings> _settings;
};
