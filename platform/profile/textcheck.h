#pragma once

#include <QByteArrayView>
#include <QString>

namespace qm::profile {

// Whether the bytes of an ini file read as text: no NUL byte, and no control
// character but tab, CR, LF and the end-of-file mark 0x1A. A file that is not
// text (a binary written over it, a disk fault) is read as empty, with a warning,
// and nothing is ever written into it.
bool isIniText(QByteArrayView bytes);

// The ini file at `path` exists and is not text: for a program with a window,
// which says so to the operator.
bool isNotTextFile(const QString &path);

} // namespace qm::profile
