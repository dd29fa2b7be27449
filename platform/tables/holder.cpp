#include "platform/tables/holder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::tables {

namespace {

QByteArray markPathOf(const QString &tablePath)
{
    return QFile::encodeName(tablePath) + "-claim";
}

// What a file looked like when its holder last used it: another program that
// replaced it, or wrote it other than through the log, changed this.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static std::optional<FileStamp> of(const QString &path)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return std::nullopt;
        return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<qint64> schemaVersion(detail::Connection &connection)
{
    try {
        detail::Statement version(connection, QStringLiteral("PRAGMA schema_version"));
        if (version.step())
            return version.columnInt64(0);
    } catch (const Error &) {
        // A file that no longer reads is opened anew, and its error reported then.
    }
    return std::nullopt;
}

QStringList absoluteFolders(const QStringList &folders)
{
    QStringList absolute;
    for (const QString &folder : folders)
        absolute.append(QDir(folder).absolutePath());
    return absolute;
}

enum class Locking { Locked, Unsupported, TimedOut };

// Takes the exclusive lock of a claim mark, waiting for another claim of the file
// until the deadline.
Locking lockBefore(int descriptor, const QDeadlineTimer &deadline)
{
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return Locking::Unsupported;
        if (deadline.hasExpired())
            return Locking::TimedOut;
        QThread::msleep(5);
    }
    return Locking::Locked;
}

// The holders of this process, which a claim made here asks directly: the thread
// that claims may be the one that holds the file.
std::mutex holdersMutex;
std::vector<TableHolder *> holdersOfProcess;

} // namespace

namespace detail {

Claim::Claim(const QString &tablePath, std::chrono::milliseconds timeout) : markPath_(markPathOf(tablePath))
{
    // The mark is locked for as long as the claim lives; a mark left by a program that
    // died is not locked and claims nothing. A mark that the claim ending just before
    // unlinked is made again.
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        descriptor_ = ::open(markPath_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor_ < 0)
            break; // a folder that takes no mark holds no file a holder could keep
        const Locking locking = lockBefore(descriptor_, deadline);
        if (locking != Locking::Locked) {
            ::close(std::exchange(descriptor_, -1));
            if (locking == Locking::Unsupported)
                break;
            throw Error(ErrorKind::Busy,
                        QStringLiteral("%1: claimed by another program").arg(QFile::decodeName(markPath_)), tablePath);
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(descriptor_, &locked) == 0 && ::stat(markPath_.constData(), &named) == 0 &&
            locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
            break;
        ::close(std::exchange(descriptor_, -1));
    }
    letGoInThisProcess(tablePath);
}

Claim::~Claim()
{
    if (descriptor_ < 0)
        return;
    ::unlink(markPath_.constData());
    ::close(descriptor_);
}

bool isClaimed(const QString &tablePath)
{
    const QByteArray mark = markPathOf(tablePath);
    struct stat info {};
    if (::stat(mark.constData(), &info) != 0)
        return false;
    const int descriptor = ::open(mark.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool locked = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return locked;
}

} // namespace detail

struct TableHolder::Held {
    QString path;
    detail::Connection connection; // not open while the file is borrowed
    bool borrowed = false;
    bool letGoOnReturn = false;
    detail::TableFile file;
    FieldList layout;
    std::optional<qint64> schemaVersion; // when the layout was read
    std::optional<FileStamp> stamp;      // when the file was last given back
};

TableHolder::TableHolder() : TableHolder(Timing{}) {}

TableHolder::TableHolder(Timing timing) : TableHolder(timing, {}) {}

TableHolder::TableHolder(Timing timing, const QStringList &folders)
    : timing_(timing), folders_(absoluteFolders(folders)), watcher_([this] { watch(); })
{
    const std::lock_guard lock(holdersMutex);
    holdersOfProcess.push_back(this);
}

TableHolder::~TableHolder()
{
    {
        const std::lock_guard lock(holdersMutex);
        std::erase(holdersOfProcess, this);
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
    letGoIdle();
}

int TableHolder::heldCount() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(held_.size());
}

TableHolder::HeldList::iterator TableHolder::find(const QString &path)
{
    return std::find_if(held_.begin(), held_.end(), [&](const auto &held) { return held->path == path; });
}

std::optional<detail::OpenedFile> TableHolder::borrow(const QString &path)
{
    const std::lock_guard lock(mutex_);
    const auto held = find(path);
    if (held == held_.end() || (*held)->borrowed)
        return std::nullopt;
    Held &file = **held;
    if (FileStamp::of(path) != file.stamp || detail::isClaimed(path) ||
        schemaVersion(file.connection) != file.schemaVersion) {
        close(held, false);
        return std::nullopt;
    }
    file.borrowed = true;
    lastUse_ = std::chrono::steady_clock::now();
    detail::OpenedFile opened{std::move(file.connection), file.file, file.layout};
    opened.connection.lendFrom(weak_from_this());
    return opened;
}

bool TableHolder::holds(const QString &path) const
{
    return folders_.isEmpty() || folders_.contains(QFileInfo(path).absolutePath());
}

void TableHolder::adopt(detail::OpenedFile &opened)
{
    const QString &path = opened.connection.path();
    if (!holds(path) || detail::isClaimed(path))
        return;
    const std::lock_guard lock(mutex_);
    if (find(path) != held_.end())
        return; // in use by another caller: this one closes as usual
    auto held = std::make_unique<Held>();
    held->path = path;
    held->borrowed = true;
    held->file = opened.file;
    held->layout = opened.layout;
    held->schemaVersion = schemaVersion(opened.connection);
    held_.push_back(std::move(held));
    lastUse_ = std::chrono::steady_clock::now();
    opened.connection.lendFrom(weak_from_this());
    wake_.notify_all();
}

void TableHolder::giveBack(detail::Connection connection)
{
    const std::lock_guard lock(mutex_);
    const auto held = find(connection.path());
    if (held == held_.end())
        return;
    Held &file = **held;
    file.borrowed = false;
    file.connection = std::move(connection);
    lastUse_ = std::chrono::steady_clock::now();
    // A connection left in a transaction is closed, which rolls it back.
    if (file.letGoOnReturn || file.connection.inTransaction() || detail::isClaimed(file.path)) {
        close(held, false);
        return;
    }
    file.stamp = FileStamp::of(file.path);
}

void TableHolder::letGo(const QString &path)
{
    const std::lock_guard lock(mutex_);
    const auto held = find(path);
    if (held == held_.end())
        return;
    if ((*held)->borrowed)
        (*held)->letGoOnReturn = true;
    else
        close(held, false);
}

void TableHolder::letGoIdle()
{
    const std::lock_guard lock(mutex_);
    closeIdle(false);
}

// Looks for claims while files are held, and lets every file go once the holder has
// been idle long enough.
void TableHolder::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (held_.empty()) {
            wake_.wait(lock);
            continue;
        }
        wake_.wait_for(lock, timing_.claimCheck);
        if (stopping_)
            break;
        closeIdle(std::chrono::steady_clock::now() - lastUse_ < timing_.idle);
    }
}

void TableHolder::closeIdle(bool claimedOnly)
{
    for (auto held = held_.begin(); held != held_.end();) {
        if ((*held)->borrowed || (claimedOnly && !detail::isClaimed((*held)->path))) {
            ++held;
            continue;
        }
        close(held, !claimedOnly);
        held = held_.begin();
    }
}

void TableHolder::close(HeldList::iterator held, bool checkpoint)
{
    std::unique_ptr<Held> file = std::move(*held);
    held_.erase(held);
    if (checkpoint && file->connection.isOpen()) {
        try {
            // Readers of other programs may keep part of the log; closing the last
            // connection checkpoints and removes it.
            file->connection.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        } catch (const Error &) {
            // The log is checkpointed by the next writer.
        }
    }
}

void letGoInThisProcess(const QString &path)
{
    const std::lock_guard lock(holdersMutex);
    for (TableHolder *holder : holdersOfProcess)
        holder->letGo(path);
}

} // namespace qm::tables
