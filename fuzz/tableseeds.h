#pragma once

// Seed inputs of the table file and month archive fuzzers, so that they start from
// whole files instead of growing them byte by byte: the live tables as the adapter
// makes them, each with rows, and the month archives the monthly archiving writes
// of them.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qm::fuzz {

// The file of a table of each live table layout, made as the adapter makes it
// (protected by `password`, but the cycle table, which never is) and holding a few
// rows with a value of every field's type and a blank field.
QList<QByteArray> tableFileSeeds(const QString &password);

// A month archive of each of those files, protected by `password`, under the entry
// name `entryName` ("sutki.DB") as the archiving stores a table's file; and one of a
// file under another name.
QList<QByteArray> monthArchiveSeeds(const QString &password, const QString &entryName);

} // namespace qm::fuzz
