#pragma once

#include <QString>

#include <stdexcept>

namespace qm::tables {

// What went wrong, so that a caller can choose what to do: only a damaged table
// may be restored or recreated; a busy one is tried again later.
enum class ErrorKind {
    Missing,         // no such table file (or folder)
    Busy,            // another program holds the table longer than the wait allows
    Damaged,         // the file is not a table of this layer, or it is corrupt
    PasswordRefused, // the table carries a password the layer does not know
    Invalid,         // the caller's request is wrong: a name, a field, a value, an SQL text
    Failed,          // the system refused: no rights, disk full, input/output error
};

class Error : public std::runtime_error {
  public:
    Error(ErrorKind kind, const QString &message, QString where = {});

    ErrorKind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }
    // The table file (or the table server, and its table) the error concerns, for
    // a program to tell its user which one; empty when it concerns none.
    const QString &where() const { return where_; }

  private:
    ErrorKind kind_;
    QString where_;
};

const char *kindName(ErrorKind kind);

} // namespace qm::tables
