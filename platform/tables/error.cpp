/*
 * Carries the layer's failures as an exception and puts their kinds into words; std::runtime_error
 * keeps the message as UTF-8, the encoding in which message() reads it back.
 */
#include "platform/tables/error.h"

namespace qm::tables {

Error::Error(ErrorKind kind, const QString &message, QString where)
    : std::runtime_error(message.toStdString()), kind_(kind), where_(std::move(where))
{
}

const char *kindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Missing:
        return "missing";
    case ErrorKind::Busy:
        return "busy";
    case ErrorKind::Damaged:
        return "damaged";
    case ErrorKind::PasswordRefused:
        return "password refused";
    case ErrorKind::Invalid:
        return "invalid";
    case ErrorKind::Failed:
        return "failed";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

} // namespace qm::tables
