#pragma once

#include <QString>
#include <stdexcept>

namespace fw {

// The framework's error object: what an escaping handler error becomes.
class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
    virtual QString typeName() const { return QStringLiteral("RuntimeException"); }
    // The error as text: its type name, then its message ("NilObjectException: Nil object").
    QString text() const { return message_.isEmpty() ? typeName() : typeName() + QStringLiteral(": ") + message_; }

private:
    QString message_;
};

// Raised when a needed object (a picture, the resources) is not there.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const QString& message = QStringLiteral("Nil object"))
        : RuntimeException(message) {}
    QString typeName() const override { return QStringLiteral("NilObjectException"); }
};

} // namespace fw
