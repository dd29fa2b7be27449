#include "packetbuf/ringfile.h"

#include "packetbuf/ringpositions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace qm::packetbuf {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A name beside the file that nothing holds yet.
QString asideName(const QString &path)
{
    const QString stamped =
        path + QStringLiteral(".wrong-size-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stamped;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stamped + QStringLiteral("-%1").arg(n);
    return name;
}

// Whole reads and writes at a place in the file; a short count is an error.
bool writeFully(int fd, qint64 offset, const char *bytes, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, std::size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool readFully(int fd, qint64 offset, char *bytes, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, std::size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A ring of `records` from record 0 and free records after them, written beside
// the file and renamed over it, so that a file cut short by a crash is never
// taken for a ring.
QString makeRing(const QString &path, int recordSize, const QList<QByteArray> &records = {})
{
    const QString building = path + QStringLiteral(".new");
    const QByteArray native = QFile::encodeName(building);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError();
    QByteArray ring(qsizetype(kRingRecords) * recordSize, '\0');
    for (qsizetype k = 0; k < records.size(); ++k)
        ring.replace(k * recordSize, recordSize, records[k]);
    const bool written = writeFully(fd, 0, ring.constData(), ring.size()) && ::fsync(fd) == 0;
    const QString error = written ? QString() : systemError();
    ::close(fd);
    if (!written) {
        QFile::remove(building);
        return error;
    }
    if (::rename(native.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString renameError = systemError();
        QFile::remove(building);
        return renameError;
    }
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
    const int whole = int(std::min<qsizetype>(bytes.size() / size, kRingRecords));
    QByteArray flags(kRingRecords, '\0');
    for (int k = 0; k < whole; ++k)
        flags[k] = bytes[k * size];
    Salvage found;
    // Records past the ring, and a cut last one, cannot be told apart from garbage.
    for (qsizetype at = whole * size; at < bytes.size(); at += size)
        found.lost += bytes[at] != 0 ? 1 : 0;
    const int read = FindRingPositions(flags).read;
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
    if (info.exists() && info.size() / recordSize == kRingRecords) {
        prepared.ok = true;
        return prepared;
    }
    Salvage found;
    if (info.exists() && info.size() != 0) {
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError();
        return std::nullopt;
    }
    return RingFile(fd, recordSize, path);
}

RingFile::RingFile(int fd, int recordSize, QString path) : fd_(fd), recordSize_(recordSize), path_(std::move(path)) {}

RingFile::RingFile(RingFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), recordSize_(other.recordSize_), path_(std::move(other.path_))
{
}

RingFile &RingFile::operator=(RingFile &&other) noexcept
{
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
    QByteArray whole(qsizetype(kRingRecords) * recordSize_, '\0');
    if (!readAt(0, whole.data(), whole.size()))
        return std::nullopt;
    QByteArray flags(kRingRecords, '\0');
    for (int k = 0; k < kRingRecords; ++k)
        flags[k] = whole[qsizetype(offsetOf(k))];
    return flags;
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

RingFile::Filled RingFile::fill(int index, const QByteArray &content)
{
    constexpr char kUsed = 1;
    const QByteArray body = content.leftJustified(recordSize_ - 1, '\0', true);
    if (!writeAt(offsetOf(index) + 1, body.constData(), body.size()) || !writeAt(offsetOf(index), &kUsed, 1))
        return Filled::Failed;
    return ::fdatasync(fd_) == 0 ? Filled::OnDisk : Filled::NotSynced;
}

bool RingFile::release(int index)
{
    const QByteArray zeros(recordSize_, '\0');
    return writeAt(offsetOf(index) + 1, zeros.constData(), recordSize_ - 1) && writeAt(offsetOf(index), zeros.constData(), 1);
}

} // namespace qm::packetbuf
