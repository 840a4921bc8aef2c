/*
 * Stores the message as UTF-8 too, since what() returns a pointer into the object.
 */
#include "base/backend_error.h"

BackendError::BackendError(const QString &message, int status)
    : _message(message)
    , _status(status)
    , _text(message.toStdString())
{}
