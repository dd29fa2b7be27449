#pragma once

// Records of sample archive buffers for the archive views' tests, and the list
// of a view as the operator reads it.
#include "dialogharness.h"
#include "scanner/views/reportlist.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace qm::scanner::testing {

// A record of `size` bytes: `head` from byte 0, then each field at its offset.
QByteArray record(int size, std::initializer_list<int> head, std::initializer_list<std::pair<int, QByteArray>> fields);

inline QByteArray le(float value) { return floatBytes(value, false); }
inline QByteArray be(float value) { return floatBytes(value, true); }
// A signed 32-bit or 16-bit field, most significant byte first or last.
QByteArray int32Bytes(qint32 value, bool reversed);
QByteArray int16Bytes(qint16 value, bool reversed);

ReportList *listOf(QDialog *dialog);
QStringList captions(QDialog *dialog);
QList<int> widths(QDialog *dialog);
QStringList row(QDialog *dialog, int index);

} // namespace qm::scanner::testing
