#pragma once

#include "scanner/views/tests/archivefixture.h"

// Replies to the request for instantaneous values, as their views' tests and
// screenshots build them.
#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace qm::scanner::testing {

// A reply of computer 7 for `run`, `length` bytes with the checksum, the device
// time `stamp` (6 bytes) at `stampAt`. Every float from `first` on, four bytes
// apart up to the time and from its end on, holds its own offset with both flag
// bits set (no quality mark), so that each line shows where it read.
QByteArray instantReply(int length, int run, int first, int stampAt, const QByteArray &stamp, bool swap);

QByteArray bytes(std::initializer_list<int> values);

} // namespace qm::scanner::testing
