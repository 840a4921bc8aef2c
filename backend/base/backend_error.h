#pragma once

#include <QString>

#include <exception>
#include <string>

// A failed backend call. what() is the error's text form (UTF-8), which callers log and pass on
// into messages. Status 0 means no answer arrived.
class BackendError : public std::exception
{
public:
    explicit BackendError(const QString &message, int status = 0);

    const char *what() const noexcept override { return _text.c_str(); }
    QString text() const { return QString::fromStdString(_text); }
    QString message() const { return _message; }
    int status() const { return _status; }

protected:
    // Subclasses set their own text form once their fields are known.
    void setText(const QString &text) { _text = text.toStdString(); }

private:
    QString _message;
    int _status;
    std::string _text;
};
