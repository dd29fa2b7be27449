#pragma once

#include <QtGlobal>

#include <cerrno>

#include <sys/types.h>

namespace qm::posix {

// Reads or writes `size` bytes, going on after a short count or an interruption.
// `transferFrom(done)` moves what is left after the first `done` bytes and returns
// what read(2) or write(2) returns; an error or an end of file before the last
// byte is false.
template <typename TransferFrom>
bool transferWhole(qint64 size, TransferFrom transferFrom)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = transferFrom(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace qm::posix
