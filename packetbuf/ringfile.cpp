/*
 * Prepares, reads and updates a ring file with positioned reads and writes. prepareRingFile() has
 * to succeed before RingFile::open(), which asks for an existing file and creates none. After that
 * fill() turns a free record into a used one, release() turns it back, and move() shifts a used
 * one by way of a marked copy that settleMovedCopies() clears up after a restart. The code here
 * takes no lock: several handles and successive runs go by the flag byte, written after the bytes
 * it vouches for, and by the writer's place behind the last record.
 */
#include "packetbuf/ringfile.h"

#include "packetbuf/ringpositions.h"
#include "platform/posix/wholeio.h"
#include "platform/posix/workfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace qm::packetbuf {

namespace {

constexpr char kUsed = 1;
// A record the drain moved whose original may still be used.
constexpr char kMovedCopy = 2;

// The writer's place behind the records: a tag, the place and its complement.
constexpr char kWriterTag[] = {'n', 'e', 'x', 't'};
// Four bytes of tag, two of place and two of complement.
constexpr qint64 kWriterPlaceSize = 8;

// Reads errno, so it has to be called right after the failing call, before a close or remove can
// overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A name beside the file that nothing holds yet.
QString asideName(const QString &path)
{
    const QString stamped =
        path + QStringLiteral(".wrong-size-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The stamp is only fine to the second, so a second file set aside within the same second gets
    // "-2", the next "-3".
    QString name = stamped;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stamped + QStringLiteral("-%1").arg(n);
    return name;
}

// Whole reads and writes at a place in the file; a short count is an error.
bool writeFully(int fd, qint64 offset, const char *bytes, qint64 size)
{
    // After a partial transfer the pointer, the remaining size and the file offset all advance by
    // `done`. pwrite leaves the descriptor's own position alone.
    return posix::transferWhole(size, [&](qint64 done) {
        return ::pwrite(fd, bytes + done, std::size_t(size - done), off_t(offset + done));
    });
}

bool readFully(int fd, qint64 offset, char *bytes, qint64 size)
{
    return posix::transferWhole(size, [&](qint64 done) {
        return ::pread(fd, bytes + done, std::size_t(size - done), off_t(offset + done));
    });
}

// A ring of `records` from record 0 and free records after them, written beside
// the file and renamed over it, so that a file cut short by a crash is never
// taken for a ring.
QString makeRing(const QString &path, int recordSize, const QList<QByteArray> &records = {})
{
    const QString building = path + QStringLiteral(".new");
    posix::WorkFile file = posix::openInWorkspace(building, O_RDWR | O_CREAT | O_TRUNC);
    if (!file)
        return file.error();
    // All zeros means all free, so only the salvaged records need copying in. Each must be exactly
    // recordSize bytes long, or replace() would shift every record after it.
    QByteArray ring(qsizetype(kRingRecords) * recordSize, '\0');
    for (qsizetype k = 0; k < records.size(); ++k)
        ring.replace(k * recordSize, recordSize, records[k]);
    // The content is synced before the rename; otherwise a crash could leave the final name on a
    // file whose data never reached the disk.
    const bool written = writeFully(file.fd(), 0, ring.constData(), ring.size()) && ::fsync(file.fd()) == 0;
    const QString error = written ? QString() : systemError();
    file = posix::WorkFile(); // closed before the rename
    if (!written) {
        QFile::remove(building);
        return error;
    }
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString renameError = systemError();
        QFile::remove(building);
        return renameError;
    }
    // The rename is an entry in the folder, which the sync of the file itself does not cover.
    posix::syncFolderOf(path);
    return {};
}

// The whole records of a file of the wrong size, in ring order from the oldest,
// and how many used records (a cut last one among them) were not whole.
struct Salvage {
    QList<QByteArray> records;
    int lost = 0;
};

Salvage salvage(const QString &path, const RingLayout &layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype size = layout.recordSize;
    // With records of 100 bytes, a file of 250 bytes has 2 whole records, and the loop below looks
    // at byte 200 for the flag of the cut one. Flags beyond the whole records stay 0, so the
    // search for positions still gets a full ring.
    const int whole = int(std::min<qsizetype>(bytes.size() / size, kRingRecords));
    QByteArray flags(kRingRecords, '\0');
    for (int k = 0; k < whole; ++k)
        flags[k] = bytes[k * size];
    Salvage found;
    // Records past the ring, and a cut last one, cannot be told apart from garbage.
    for (qsizetype at = whole * size; at < bytes.size(); at += size)
        found.lost += bytes[at] != 0 ? 1 : 0;
    const int read = FindRingPositions(flags).read;
    // Starts at the read position and wraps: from 998 the order is 998, 999, 0, 1 and so on. The
    // records are appended in that order, which makes the oldest one record 0 of the new ring.
    for (int n = 0; n < kRingRecords; ++n) {
        const int k = (read + n) % kRingRecords;
        if (flags[k] == 0)
            continue;
        const QByteArray record = bytes.mid(k * size, size);
        if (layout.isWholeRecord(record))
            found.records.append(record);
        else
            ++found.lost;
    }
    return found;
}

} // namespace

RingPrepared prepareRingFile(const QString &path, const RingLayout &layout)
{
    const int recordSize = layout.recordSize;
    RingPrepared prepared;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        prepared.error = QStringLiteral("not a file");
        return prepared;
    }
    // The integer division lets a tail shorter than one record pass, which is where the writer's
    // place lies. With records of 100 bytes, sizes from 100000 to 100099 are accepted.
    if (info.exists() && info.size() / recordSize == kRingRecords) {
        prepared.ok = true;
        return prepared;
    }
    Salvage found;
    if (info.exists() && info.size() != 0) {
        // The records are read while the file still has its name; the rename below takes it away
        // from `path`.
        found = salvage(path, layout);
        prepared.movedAside = asideName(path);
        if (!QFile::rename(path, prepared.movedAside)) {
            prepared.error = QStringLiteral("cannot move it aside to %1").arg(prepared.movedAside);
            prepared.movedAside.clear();
            return prepared;
        }
    }
    prepared.error = makeRing(path, recordSize, found.records);
    if (prepared.error.isEmpty()) {
        prepared.saved = int(found.records.size());
        prepared.lost = found.lost;
    }
    prepared.ok = prepared.error.isEmpty();
    return prepared;
}

std::optional<RingFile> RingFile::open(const QString &path, int recordSize, QString *error)
{
    posix::WorkFile file = posix::openInWorkspace(path, O_RDWR);
    if (!file) {
        if (error)
            *error = file.error();
        return std::nullopt;
    }
    // The descriptor passes to the RingFile, whose destructor closes it.
    return RingFile(file.release(), recordSize, path);
}

RingFile::RingFile(int fd, int recordSize, QString path) : fd_(fd), recordSize_(recordSize), path_(std::move(path)) {}

RingFile::RingFile(RingFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), recordSize_(other.recordSize_), path_(std::move(other.path_))
{
}

RingFile &RingFile::operator=(RingFile &&other) noexcept
{
    // Without this check a self-assignment would close the very descriptor it goes on to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        recordSize_ = other.recordSize_;
        path_ = std::move(other.path_);
    }
    return *this;
}

RingFile::~RingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString RingFile::fileName() const
{
    return QFileInfo(path_).fileName();
}

bool RingFile::readAt(qint64 offset, char *bytes, qint64 size) const
{
    return readFully(fd_, offset, bytes, size);
}

bool RingFile::writeAt(qint64 offset, const char *bytes, qint64 size)
{
    return writeFully(fd_, offset, bytes, size);
}

std::optional<QByteArray> RingFile::readFlags() const
{
    // One read of the whole ring replaces a thousand small ones. The result is a copy, so later
    // changes through this or another handle do not show in it.
    QByteArray whole(qsizetype(kRingRecords) * recordSize_, '\0');
    if (!readAt(0, whole.data(), whole.size()))
        return std::nullopt;
    QByteArray flags(kRingRecords, '\0');
    for (int k = 0; k < kRingRecords; ++k)
        flags[k] = whole[qsizetype(offsetOf(k))];
    return flags;
}

std::optional<int> RingFile::writerPlace() const
{
    // A newly made ring ends at its last record, so this read comes up short and the result is
    // nothing until the first fill.
    char bytes[kWriterPlaceSize];
    if (!readAt(offsetOf(kRingRecords), bytes, kWriterPlaceSize) || std::memcmp(bytes, kWriterTag, 4) != 0)
        return std::nullopt;
    const quint16 place = qFromLittleEndian<quint16>(bytes + 4);
    // The complement is cast back because ~ works on int: place 999 is 0x03E7 and its partner
    // 0xFC18. The range check keeps callers from being given a record number past 999.
    if (quint16(~place) != qFromLittleEndian<quint16>(bytes + 6) || place >= kRingRecords)
        return std::nullopt;
    return int(place);
}

bool RingFile::writeWriterPlace(int place)
{
    char bytes[kWriterPlaceSize];
    std::memcpy(bytes, kWriterTag, 4);
    qToLittleEndian(quint16(place), bytes + 4);
    qToLittleEndian(quint16(~quint16(place)), bytes + 6);
    return writeAt(offsetOf(kRingRecords), bytes, kWriterPlaceSize);
}

std::optional<std::uint8_t> RingFile::readFlag(int index) const
{
    char flag = 0;
    if (!readAt(offsetOf(index), &flag, 1))
        return std::nullopt;
    return std::uint8_t(flag);
}

std::optional<QByteArray> RingFile::readRecord(int index) const
{
    QByteArray record(recordSize_, '\0');
    if (!readAt(offsetOf(index), record.data(), recordSize_))
        return std::nullopt;
    return record;
}

bool RingFile::writeFlag(int index, char flag)
{
    return writeAt(offsetOf(index), &flag, 1);
}

RingFile::Filled RingFile::fill(int index, const QByteArray &content)
{
    // Pads short content with zeros and cuts what exceeds recordSize - 1, so the write covers the
    // whole record after its flag. Callers must check the length themselves, as a cut is not
    // reported.
    const QByteArray body = content.leftJustified(recordSize_ - 1, '\0', true);
    // The place first: cut short after it, the file shows a free record behind the
    // writer, never the newest record as the oldest.
    if (!writeWriterPlace((index + 1) % kRingRecords) || !writeAt(offsetOf(index) + 1, body.constData(), body.size()) ||
        !writeFlag(index, kUsed))
        return Filled::Failed;
    return ::fdatasync(fd_) == 0 ? Filled::OnDisk : Filled::NotSynced;
}

bool RingFile::release(int index)
{
    const QByteArray zeros(recordSize_, '\0');
    return writeAt(offsetOf(index) + 1, zeros.constData(), recordSize_ - 1) && writeFlag(index, 0);
}

// `to` must be free, which is not checked here. The records between `from` and `to` must be free
// too, because settleMovedCopies() takes the nearest used record before a copy for its original.
bool RingFile::move(int from, int to)
{
    const std::optional<QByteArray> record = readRecord(from);
    if (!record)
        return false;
    // Up to the end of this sync the original is untouched, so a failure only needs the target
    // freed again.
    if (!writeAt(offsetOf(to) + 1, record->constData() + 1, recordSize_ - 1) || !writeFlag(to, kMovedCopy) ||
        ::fdatasync(fd_) != 0) {
        release(to);
        return false;
    }
    if (!release(from)) {
        release(to);
        return false;
    }
    return writeFlag(to, kUsed);
}

std::optional<int> RingFile::settleMovedCopies()
{
    std::optional<QByteArray> flags = readFlags();
    if (!flags)
        return std::nullopt;
    int freed = 0;
    for (int copy = 0; copy < kRingRecords; ++copy) {
        if (flags->at(copy) != kMovedCopy)
            continue;
        // Walks back over free records to the nearest used one. For a copy in 1 with 0 and 999
        // free and 998 used, it stops at 998. If nothing else is used, it comes round to the copy
        // itself.
        int before = (copy + kRingRecords - 1) % kRingRecords;
        while (before != copy && flags->at(before) == 0)
            before = (before + kRingRecords - 1) % kRingRecords;
        const std::optional<QByteArray> original = readRecord(before);
        const std::optional<QByteArray> moved = readRecord(copy);
        if (!original || !moved)
            return std::nullopt;
        // The flags are left out of the comparison, since original and copy differ there. `before
        // != copy` keeps a lone copy, which always equals itself, from being freed. Different
        // content means that the original is already gone and the neighbour is another message.
        if (before != copy && original->mid(1) == moved->mid(1)) {
            if (!release(before))
                return std::nullopt;
            (*flags)[before] = 0;
            ++freed;
        }
        // Done with or without an original, so that a later start does not compare this record
        // with its neighbour again, which might by then hold an equal message.
        if (!writeFlag(copy, kUsed))
            return std::nullopt;
        (*flags)[copy] = kUsed;
    }
    return freed;
}

} // namespace qm::packetbuf
