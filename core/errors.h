#pragma once

#include <QString>
#include <stdexcept>

// The program's ordinary error: it carries a message for the general error display.
class OzmelError : public std::runtime_error
{
public:
    explicit OzmelError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A write that did not wait for another instance holding the settings file: the
// same message, but the caller may try again shortly.
class FileBusyError : public OzmelError
{
public:
    using OzmelError::OzmelError;
};
