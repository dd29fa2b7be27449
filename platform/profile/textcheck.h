#pragma once

#include <QByteArrayView>
#include <QString>

namespace qm::profile {

// The text of an ini file: its bytes without the NUL bytes after its last line,
// which are padding (what a power cut can leave at the end of a file whose size was
// written before its data).
QByteArrayView textOf(QByteArrayView bytes);

// Whether the bytes of an ini file read as text: its lines hold no NUL byte and no
// control character but tab, CR, LF and the end-of-file mark 0x1A; padding after
// them is no part of them. A file that is not text (a binary written over it, a
// disk fault inside its lines) is read as empty, with a warning, and nothing is
// ever written into it.
bool isIniText(QByteArrayView bytes);

// The ini file at `path` exists and is not text: for a program with a window,
// which says so to the operator.
bool isNotTextFile(const QString &path);

} // namespace qm::profile
