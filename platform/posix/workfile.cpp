/*
 * Opens, appends to and replaces files without following a symbolic link in the last part of the
 * path, and syncs the bytes written before a write counts as done. File contents are reached
 * through openInWorkspace(), whose WorkFile either owns a descriptor or carries an error text. The
 * two synced writers return nothing on success and the error text otherwise. For files of lines,
 * openToAppendLines() first has a cut last line moved to a file beside it and only then opens for
 * appending.
 */
#include "platform/posix/workfile.h"

#include "platform/posix/wholeio.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::posix {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// After a short write the next call starts `done` bytes in. On a failed write errno is still set,
// and lastError() reads it.
bool writeWhole(int fd, const QByteArray &bytes)
{
    return transferWhole(bytes.size(), [&](qint64 done) {
        return ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    });
}

QString lastError(const QString &path) { return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))); }

} // namespace

WorkFile::~WorkFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left with -1, so one object alone closes the descriptor.
WorkFile::WorkFile(WorkFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_))
{
}

WorkFile &WorkFile::operator=(WorkFile &&other) noexcept
{
    // Without this test, moving an object to itself would close the descriptor it is to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::move(other.error_);
    }
    return *this;
}

// From here on the caller has to close the descriptor; the destructor finds -1 and does nothing.
int WorkFile::release() { return std::exchange(fd_, -1); }

QString openError(const QString &path, int error)
{
    // O_NOFOLLOW answers ELOOP for a link in the last component.
    struct stat info {};
    // Too many links higher up in the path give ELOOP as well, so lstat() confirms that the last
    // part is a link. The error comes as an argument because lstat() may change errno.
    if (error == ELOOP && ::lstat(native(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return QStringLiteral("%1 is a symbolic link; a program does not follow one where it writes").arg(path);
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

WorkFile openInWorkspace(const QString &path, int flags, mode_t mode)
{
    // O_NOFOLLOW concerns the last part of the path only; links among the folders above it are
    // followed. The mode counts only when the file is created.
    const int fd = ::open(native(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0)
        return WorkFile(fd, {});
    // Making the message may change errno, so it is saved and set again for callers that look at
    // it.
    const int error = errno;
    WorkFile failed(-1, openError(path, error));
    errno = error;
    return failed;
}

std::optional<QString> refusedLink(const QString &path)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return openError(path, ELOOP);
    return std::nullopt;
}

std::optional<QString> appendSynced(const QString &path, const QByteArray &bytes)
{
    const WorkFile file = openInWorkspace(path, O_WRONLY | O_CREAT | O_APPEND);
    if (!file)
        return file.error();
    struct stat before {};
    // An existing but empty file counts as new, so its folder is synced too.
    const bool existed = ::fstat(file.fd(), &before) == 0 && before.st_size > 0;
    if (!writeWhole(file.fd(), bytes) || ::fdatasync(file.fd()) != 0) {
        const QString error = lastError(path);
        const int cut = ::ftruncate(file.fd(), before.st_size);
        Q_UNUSED(cut);
        return error;
    }
    // The first line of a file made now is there after a cut only with its folder.
    if (!existed)
        syncFolderOf(path);
    return std::nullopt;
}

std::optional<QString> replaceSynced(const QString &path, const QByteArray &bytes, mode_t mode)
{
    static std::atomic<unsigned> counter{0};
    // The process number keeps processes apart and the counter keeps calls within one apart: the
    // first call in process 812 for "a.ini" writes "a.ini.tmp812.0". The name lies in the target's
    // folder, since rename() cannot cross file systems.
    const QString temporary =
        QStringLiteral("%1.tmp%2.%3").arg(path).arg(::getpid()).arg(counter.fetch_add(1));
    const WorkFile file = openInWorkspace(temporary, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (!file)
        return file.error();
    // The bytes are synced before the rename; the other way round, a power cut could leave the
    // final name on a file whose contents never reached the disk.
    if (!writeWhole(file.fd(), bytes) || ::fsync(file.fd()) != 0 ||
        ::rename(native(temporary).constData(), native(path).constData()) != 0) {
        // The text is made before unlink(), which may change errno.
        const QString error = lastError(path);
        ::unlink(native(temporary).constData());
        return error;
    }
    syncFolderOf(path);
    return std::nullopt;
}

bool syncFolderOf(const QString &path)
{
    const int fd = ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString tornPathOf(const QString &path) { return path + QStringLiteral(".torn"); }

std::optional<TornTail> setApartTornTail(const QString &path, char lineEnd)
{
    const QString apartPath = tornPathOf(path);
    const WorkFile file = openInWorkspace(path, O_RDWR);
    struct stat info {};
    if (!file || ::fstat(file.fd(), &info) != 0 || info.st_size == 0)
        return std::nullopt;
    // The cut part is at most one line: it is looked for from the end.
    constexpr off_t kStep = 65536;
    off_t end = info.st_size;
    QByteArray tail;
    off_t wholeUpTo = 0;
    // With "one\n" and 70000 more bytes, the first step reads from 4468 to 70004 and finds no line
    // end. The second reads from 0 and finds it at 3, so wholeUpTo is 4 and the tail is 4464 +
    // 65536 = 70000 bytes. With no line end at all wholeUpTo stays 0 and the whole file is the
    // tail.
    while (end > 0) {
        const off_t from = std::max<off_t>(0, end - kStep);
        QByteArray chunk(qsizetype(end - from), '\0');
        if (!transferWhole(chunk.size(), [&](qint64 done) {
                return ::pread(file.fd(), chunk.data() + done, std::size_t(chunk.size() - done), from + off_t(done));
            }))
            return std::nullopt;
        const qsizetype last = chunk.lastIndexOf(lineEnd);
        if (last >= 0) {
            wholeUpTo = from + off_t(last) + 1;
            tail.prepend(chunk.mid(last + 1));
            break;
        }
        tail.prepend(chunk);
        end = from;
    }
    // The last byte is a line end, so nothing was cut.
    if (tail.isEmpty())
        return std::nullopt;
    TornTail torn{tail, {}};
    // Kept apart first: a cut in between leaves it in both, never in neither.
    if (!appendSynced(apartPath, tail + lineEnd))
        torn.keptIn = apartPath;
    if (::ftruncate(file.fd(), wholeUpTo) != 0 || ::fdatasync(file.fd()) != 0)
        return std::nullopt;
    return torn;
}

WorkFile openToAppendLines(const QString &path, char lineEnd, mode_t mode)
{
    // This must come before the open below: after a cut "thr", an appended "next" would otherwise
    // read as the line "thrnext".
    if (const std::optional<TornTail> torn = setApartTornTail(path, lineEnd))
        qWarning().noquote() << QStringLiteral("%1 ended in a cut line of %2 bytes; set apart to %3")
                                    .arg(path)
                                    .arg(torn->bytes.size())
                                    .arg(torn->keptIn.isEmpty() ? QStringLiteral("nowhere (it could not be kept)")
                                                                : torn->keptIn);
    return openInWorkspace(path, O_WRONLY | O_CREAT | O_APPEND, mode);
}

} // namespace qm::posix
