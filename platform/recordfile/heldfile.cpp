/*
 * Opens files of fixed-size records and keeps each one locked for as long as its HeldFile lives.
 * Opening first finds or makes the file, then takes the lock within a bounded number of tries, and
 * only then looks at the size, so a new file gets its zero records under the lock. Reads and
 * writes turn a record number into a byte position and use pread and pwrite, so there is no shared
 * file position to keep. Failures leave as RecordFileError, whose flag tells a lock held elsewhere
 * from the other errors.
 */
#include "platform/recordfile/heldfile.h"

#include "platform/posix/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::recordfile {

namespace {

// Reads errno, so it must run before another system call can replace the value.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The file, made with its folder when either is missing.
int openOrMake(const QString &path)
{
    // Opened without O_CREAT first, so that the folder is made and synced only when the file was
    // really missing; ENOENT stands for a missing file and a missing folder alike.
    posix::WorkFile file = posix::openInWorkspace(path, O_RDWR);
    if (!file && errno == ENOENT) {
        // The result needs no check: without the folder the next open fails and its error is
        // thrown below.
        QDir().mkpath(QFileInfo(path).path());
        file = posix::openInWorkspace(path, O_RDWR | O_CREAT, 0666);
        if (file)
            posix::syncFolderOf(path);
    }
    if (!file)
        throw RecordFileError(QStringLiteral("cannot open %1").arg(file.error()));
    // From here the caller has to close the descriptor.
    return file.release();
}

// One try that never waits: false means that another holder has the lock. A signal (EINTR) is no
// answer, so the call is repeated.
bool tryLock(int descriptor)
{
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            return true; // a file system without locks: nobody can hold it
    }
    return true;
}

// Gives -1 on failure, which open() cannot mistake for an empty file.
qint64 sizeOf(int descriptor)
{
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 ? qint64(status.st_size) : -1;
}

} // namespace

RecordFileError::RecordFileError(const QString &message, bool held)
    : std::runtime_error(message.toStdString()), held_(held)
{
}

HeldFile HeldFile::open(const QString &path, int recordSize, int recordsOnCreation, Retry retry)
{
    const int descriptor = openOrMake(path);
    // Owns the descriptor before the first try, so that giving up below closes it through the
    // destructor.
    HeldFile file(path, descriptor, recordSize);
    // The pause comes between tries, not after the last: 20 attempts 50 ms apart sleep 19 times,
    // 950 ms in all. At least one try is made, even with attempts at 0.
    for (int attempt = 1; !tryLock(descriptor); ++attempt) {
        if (attempt >= retry.attempts)
            throw RecordFileError(
                QStringLiteral("%1 is held by another program (%2 attempts)").arg(path).arg(retry.attempts), true);
        QThread::msleep(static_cast<unsigned long>(retry.pause.count()));
    }
    // Made just now, or left empty: the older program expects its records there.
    if (sizeOf(descriptor) == 0 && recordsOnCreation > 0 &&
        ::ftruncate(descriptor, off_t(recordsOnCreation) * recordSize) != 0)
        file.fail("making its records");
    return file;
}

HeldFile::HeldFile(QString path, int descriptor, int recordSize)
    : path_(std::move(path)), descriptor_(descriptor), recordSize_(recordSize)
{
}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock
// that the new object now holds.
HeldFile::HeldFile(HeldFile &&other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)), recordSize_(other.recordSize_)
{
}

HeldFile::~HeldFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_); // releases the lock
}

void HeldFile::fail(const char *doing) const
{
    throw RecordFileError(QStringLiteral("%1: %2: %3").arg(path_, QLatin1StringView(doing), systemError()));
}

qint64 HeldFile::recordCount() const
{
    const qint64 size = sizeOf(descriptor_);
    if (size < 0)
        fail("reading its size");
    // Whole division drops a cut record: 10 bytes in records of 4 count as 2.
    return size / recordSize_;
}

QByteArray HeldFile::read(qint64 number) const
{
    QByteArray record(recordSize_, '\0');
    qsizetype done = 0;
    // pread may return fewer bytes than asked, so the loop goes on from `done`. Record 2 of 4
    // bytes in a 10-byte file gets 2 bytes at position 8, then 0 at the end, and keeps two zeros.
    while (done < record.size()) {
        const ssize_t got = ::pread(descriptor_, record.data() + done, std::size_t(record.size() - done),
                                    off_t(number * recordSize_ + done));
        if (got == 0)
            break; // the end of the file: the rest stays zeros
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("reading");
        }
        done += got;
    }
    return record;
}

void HeldFile::write(qint64 number, QByteArrayView record)
{
    // A longer record would run into the next one and a shorter one would leave old bytes behind,
    // so the size must match exactly.
    if (record.size() != recordSize_)
        throw RecordFileError(QStringLiteral("%1: a record of %2 bytes where the file holds %3")
                                  .arg(path_)
                                  .arg(record.size())
                                  .arg(recordSize_));
    writeAt(number * recordSize_, record);
}

void HeldFile::writeField(qint64 number, int offset, QByteArrayView bytes)
{
    // A field may end exactly at the record's end: in a record of 4 bytes, 2 bytes fit at offset 2
    // but not at 3.
    if (offset < 0 || offset + bytes.size() > recordSize_)
        throw RecordFileError(QStringLiteral("%1: %2 bytes at %3 leave a record of %4 bytes")
                                  .arg(path_)
                                  .arg(bytes.size())
                                  .arg(offset)
                                  .arg(recordSize_));
    writeAt(number * recordSize_ + offset, bytes);
}

// Repeats after a partial write or a signal until all the bytes are out. Beyond the end of the
// file the gap that pwrite leaves reads as zeros.
void HeldFile::writeAt(qint64 position, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(descriptor_, bytes.data() + done, std::size_t(bytes.size() - done), off_t(position + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail("writing");
        }
        done += put;
    }
}

void HeldFile::truncate(qint64 records)
{
    while (::ftruncate(descriptor_, off_t(records) * recordSize_) != 0) {
        if (errno != EINTR)
            fail("cutting");
    }
}

} // namespace qm::recordfile
