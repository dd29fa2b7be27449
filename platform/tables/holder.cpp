#include "platform/tables/holder.h"

#include "platform/fsevents/queue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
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

void waitUnclaimed(const QString &tablePath, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (isClaimed(tablePath)) {
        if (deadline.hasExpired())
            throw Error(ErrorKind::Busy, QStringLiteral("%1: claimed by another program").arg(tablePath), tablePath);
        QThread::msleep(5);
    }
}

} // namespace detail

// Where a held file lies and how it was asked for.
struct Asked {
    QString folder; // the database's folder
    QString name;   // the table's name as the caller spelt it
};

struct TableHolder::Held {
    QString path;
    QString folder;
    QByteArray fileName, logName, markName; // the file's name and its log's and claim's, in its folder
    int watch = -1;                          // of its folder; -1: looked at instead
    std::vector<Asked> asked;                // the names that found this file
    detail::Connection connection;           // not open while the file is borrowed
    bool borrowed = false;
    bool letGoOnReturn = false;
    // What the folder's queue told since the file was last checked.
    bool replaced = false;         // another file now, or this one changed under the log
    bool claimMarked = false;      // a claim mark is there
    bool writtenElsewhere = false; // another connection committed
    detail::TableFile file;
    FieldList layout;
    std::optional<qint64> schemaVersion; // when the layout was read
    std::uint64_t changeMark = 0;        // moved by every change the queue told
    qint64 changesWhenLent = 0;          // the connection's rows changed, when it was last lent
    std::optional<FileStamp> stamp;      // when the file was last given back (an unwatched folder's)

    bool wasAskedAs(const QString &folderOf, const QString &nameOf) const
    {
        return std::any_of(asked.begin(), asked.end(),
                           [&](const Asked &a) { return a.name == nameOf && a.folder == folderOf; });
    }
    void rememberAsked(const QString &folderOf, const QString &nameOf)
    {
        if (!wasAskedAs(folderOf, nameOf))
            asked.push_back({folderOf, nameOf});
    }
};

// An idle file let go, with what its connection left for the next one.
struct TableHolder::Closed {
    // Which changes of its names are its holder's own.
    enum class Phase {
        Closing, // the close's checkpoint writes the file and its removal of the log ends it
        Closed,  // none
        Opening, // an open of the holder's makes the log
    };
    QString path;
    QString folder;
    QByteArray fileName;
    int watch = -1;
    dev_t device = 0;
    ino_t inode = 0;
    detail::Lineage lineage;
    Phase phase = Phase::Closing;

    // Whether a change in its folder leaves the lineage standing: not of the file's
    // names (its log, journal, claim mark, or a name that matches it without case), or
    // its holder's own. The index beside the log holds nothing that the log does not,
    // and every opener makes it anew.
    bool survives(const QByteArray &name, std::uint32_t mask)
    {
        if (name.size() < fileName.size() || name.first(fileName.size()).compare(fileName, Qt::CaseInsensitive) != 0)
            return true;
        const QByteArray suffix = name.sliced(fileName.size());
        if (suffix == "-shm")
            return true;
        if (!name.startsWith(fileName))
            return false;
        switch (phase) {
        case Phase::Closing:
            if (suffix == "-wal" && mask == IN_DELETE) {
                phase = Phase::Closed;
                return true;
            }
            return suffix.isEmpty() && mask == IN_MODIFY;
        case Phase::Closed:
            return false;
        case Phase::Opening:
            // Made, and given the file's owner when the holder runs as root.
            return suffix == "-wal" && (mask & ~std::uint32_t(IN_CREATE | IN_ATTRIB)) == 0;
        }
        return false;
    }
};

namespace {

// What a folder's watch reports: every change of a name, of a file's attributes or
// of its content, and the folder itself going.
constexpr std::uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kNameChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

} // namespace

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
    if (changes_ >= 0)
        ::close(changes_);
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

TableHolder::HeldList::iterator TableHolder::findAsked(const QString &folder, const QString &name)
{
    return std::find_if(held_.begin(), held_.end(),
                        [&](const auto &held) { return held->watch >= 0 && held->wasAskedAs(folder, name); });
}

int TableHolder::watchOf(const QString &folder)
{
    // Made at the first file held: a holder that holds none takes no queue.
    if (changes_ == kNoQueueYet)
        changes_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (changes_ < 0)
        return -1;
    for (const WatchedFolder &watched : watches_) {
        if (watched.folder == folder)
            return watched.path.watch;
    }
    fsevents::PathWatch path = fsevents::watchPath(changes_, QFile::encodeName(folder), kWatched);
    if (path.watch < 0) {
        removeUnused(path);
        return -1;
    }
    watches_.push_back({folder, std::move(path)});
    return watches_.back().path.watch;
}

void TableHolder::removeUnused(const fsevents::PathWatch &path)
{
    for (const int watch : path.watches()) {
        if (std::none_of(watches_.begin(), watches_.end(),
                         [watch](const WatchedFolder &other) { return other.path.uses(watch); }))
            ::inotify_rm_watch(changes_, watch);
    }
}

void TableHolder::forgetPathsChangedBy(int watch, const QByteArray &name, std::uint32_t mask)
{
    for (auto watched = watches_.begin(); watched != watches_.end();) {
        if (!watched->path.isBrokenBy(watch, name, mask)) {
            ++watched;
            continue;
        }
        for (const auto &held : held_) {
            if (held->watch >= 0 && held->folder == watched->folder)
                held->replaced = true;
        }
        forgetClosed([&](const Closed &closed) { return closed.folder == watched->folder; });
        const fsevents::PathWatch path = std::move(watched->path);
        watched = watches_.erase(watched);
        removeUnused(path);
    }
}

void TableHolder::forgetAllWatches()
{
    closed_.clear();
    for (const WatchedFolder &watched : std::exchange(watches_, {}))
        removeUnused(watched.path);
}

void TableHolder::readChanges()
{
    if (changes_ < 0)
        return;
    fsevents::takeQueued(changes_, [this](const inotify_event &event) {
        noteChange(event.wd, event.len > 0 ? QByteArray(event.name) : QByteArray(), event.mask);
        return true;
    });
}

void TableHolder::lookUpChanges()
{
    if (stretch_.depth > 0 && stretch_.thread == std::this_thread::get_id()) {
        if (stretch_.looked)
            return;
        stretch_.looked = true;
    }
    readChanges();
}

void TableHolder::noteChange(int watch, const QByteArray &name, std::uint32_t mask)
{
    if (mask & IN_Q_OVERFLOW) {
        // Changes were lost: no held file can be trusted, nor any path.
        for (const auto &held : held_)
            held->replaced = true;
        forgetAllWatches();
        return;
    }
    forgetPathsChangedBy(watch, name, mask);
    noteChangeOfClosed(watch, name, mask);
    for (const auto &held : held_) {
        if (held->watch != watch)
            continue;
        Held &file = *held;
        if (name.compare(file.fileName, Qt::CaseInsensitive) == 0) {
            file.changeMark = ++lastMark_;
            // A write while it is lent is its borrower's own.
            if ((mask & kNameChanged) || ((mask & IN_MODIFY) && name == file.fileName && !file.borrowed))
                file.replaced = true;
        } else if (name == file.logName) {
            if (mask & IN_MODIFY)
                file.changeMark = ++lastMark_;
            if ((mask & IN_MODIFY) && !file.borrowed)
                file.writtenElsewhere = true;
        } else if (name == file.markName) {
            // A mark is made before it is locked: it is looked at for as long as it is there.
            if (mask & (IN_CREATE | IN_MOVED_TO))
                file.claimMarked = true;
            else if (mask & (IN_DELETE | IN_MOVED_FROM))
                file.claimMarked = false;
        }
    }
}

void TableHolder::noteChangeOfClosed(int watch, const QByteArray &name, std::uint32_t mask)
{
    for (auto closed = closed_.begin(); closed != closed_.end();) {
        if (closed->watch != watch || closed->survives(name, mask))
            ++closed;
        else
            closed = closed_.erase(closed);
    }
}

std::vector<TableHolder::Closed>::iterator TableHolder::findClosed(const QString &path)
{
    return std::find_if(closed_.begin(), closed_.end(), [&](const Closed &closed) { return closed.path == path; });
}

void TableHolder::forgetClosed(const std::function<bool(const Closed &)> &which)
{
    std::erase_if(closed_, which);
}

// Whether an operation claims the file now; in a watched folder only a mark that is
// there is looked at.
bool TableHolder::isClaimed(Held &file)
{
    return (file.watch < 0 || file.claimMarked) && detail::isClaimed(file.path);
}

// Whether an idle held file is still the one the holder opened, as it left it.
bool TableHolder::isUnchanged(Held &file)
{
    if (file.watch < 0)
        return FileStamp::of(file.path) == file.stamp && !detail::isClaimed(file.path) &&
               schemaVersion(file.connection) == file.schemaVersion;
    if (file.replaced || isClaimed(file))
        return false;
    if (file.writtenElsewhere) {
        if (schemaVersion(file.connection) != file.schemaVersion)
            return false;
        file.writtenElsewhere = false;
    }
    return true;
}

TableHolder::Held *TableHolder::stillHeld(const QString &folder, const QString &name)
{
    lookUpChanges();
    const auto held = findAsked(folder, name);
    return held == held_.end() || (*held)->replaced ? nullptr : held->get();
}

std::optional<QString> TableHolder::heldFile(const QString &folder, const QString &name)
{
    const std::lock_guard lock(mutex_);
    if (const Held *held = stillHeld(folder, name))
        return held->path;
    return std::nullopt;
}

std::optional<std::uint64_t> TableHolder::changeMark(const QString &folder, const QString &name)
{
    const std::lock_guard lock(mutex_);
    // A file of a folder not watched has a mark that nothing moves.
    if (const Held *held = stillHeld(folder, name); held && held->watch >= 0)
        return held->changeMark;
    return std::nullopt;
}

std::optional<detail::OpenedFile> TableHolder::borrow(const QString &folder, const QString &name)
{
    const std::lock_guard lock(mutex_);
    lookUpChanges();
    if (!holdsFolder(folder))
        return std::nullopt;
    watchOf(folder);
    return lend(findAsked(folder, name), folder, name);
}

std::optional<detail::OpenedFile> TableHolder::borrow(const QString &folder, const QString &name, const QString &path)
{
    const std::lock_guard lock(mutex_);
    lookUpChanges();
    if (!holds(path))
        return std::nullopt;
    watchOf(QFileInfo(path).absolutePath());
    std::optional<detail::OpenedFile> lent = lend(find(path), folder, name);
    if (const auto closed = findClosed(path); !lent && closed != closed_.end()) {
        // The caller opens the file now. An open that never came to be held leaves the
        // phase to this one: whatever it made meanwhile is not vouched for.
        if (closed->phase == Closed::Phase::Closed)
            closed->phase = Closed::Phase::Opening;
        else
            closed_.erase(closed);
    }
    return lent;
}

std::optional<detail::OpenedFile> TableHolder::lend(HeldList::iterator held, const QString &folder, const QString &name)
{
    if (held == held_.end() || (*held)->borrowed)
        return std::nullopt;
    Held &file = **held;
    if (!isUnchanged(file)) {
        close(held, false);
        return std::nullopt;
    }
    file.rememberAsked(folder, name);
    file.borrowed = true;
    file.changesWhenLent = file.connection.totalChanges();
    lastUse_ = std::chrono::steady_clock::now();
    detail::OpenedFile opened{std::move(file.connection), file.file, file.layout};
    opened.connection.lendFrom(weak_from_this());
    return opened;
}

bool TableHolder::holdsFolder(const QString &folder) const
{
    return folders_.isEmpty() || folders_.contains(folder);
}

bool TableHolder::holds(const QString &path) const
{
    return holdsFolder(QFileInfo(path).absolutePath());
}

void TableHolder::adopt(detail::OpenedFile &opened, const QString &folder, const QString &name)
{
    const QString &path = opened.connection.path();
    if (!holds(path) || detail::isClaimed(path))
        return;
    const std::lock_guard lock(mutex_);
    // Read before the queue: another program's commit that the count takes in wrote the
    // log before, and that is in the queue read now.
    std::optional<qint64> seenNow;
    if (findClosed(path) != closed_.end()) {
        try {
            seenNow = opened.connection.dataVersion();
        } catch (const Error &) {
            // The lineage ends here.
        }
    }
    readChanges();
    if (find(path) != held_.end())
        return; // in use by another caller: this one closes as usual
    const QFileInfo info(path);
    auto held = std::make_unique<Held>();
    held->path = path;
    held->folder = info.absolutePath();
    held->fileName = QFile::encodeName(info.fileName());
    held->logName = held->fileName + "-wal";
    held->markName = held->fileName + "-claim";
    // Watched before the file was opened (borrow), or its changes since are unknown.
    for (const WatchedFolder &watched : watches_) {
        if (watched.folder == held->folder)
            held->watch = watched.path.watch;
    }
    held->asked.push_back({folder, name});
    held->borrowed = true;
    held->file = opened.file;
    held->layout = opened.layout;
    held->schemaVersion = schemaVersion(opened.connection);
    held->changeMark = ++lastMark_;
    held->claimMarked = ::access(markPathOf(path).constData(), F_OK) == 0;
    // The folder's changes since the open may have been read before the file was
    // held, and so gone unnoted: from here on they are noted, and one look tells
    // whether the file went before.
    held->replaced = opened.connection.hasMoved();
    continueClosed(*held, opened.connection, seenNow);
    held_.push_back(std::move(held));
    lastUse_ = std::chrono::steady_clock::now();
    opened.connection.lendFrom(weak_from_this());
    wake_.notify_all();
}

void TableHolder::continueClosed(const Held &file, detail::Connection &connection, std::optional<qint64> seenNow)
{
    const auto closed = findClosed(file.path);
    if (closed == closed_.end())
        return;
    const std::optional<FileStamp> stamp = FileStamp::of(file.path);
    if (seenNow && closed->phase == Closed::Phase::Opening && !file.replaced && file.watch >= 0 &&
        file.watch == closed->watch && stamp && stamp->device == closed->device && stamp->inode == closed->inode)
        connection.continueLineage(closed->lineage, *seenNow);
    closed_.erase(closed);
}

void TableHolder::giveBack(detail::Connection connection)
{
    const std::lock_guard lock(mutex_);
    const auto held = find(connection.path());
    // What the borrower wrote, read while the file still counts as lent: its own. A
    // borrower that only read leaves the queue to the next look, where whatever it
    // holds counts as another program's (a syscall spared on every read).
    if (held == held_.end() || connection.isServer() || connection.totalChanges() != (*held)->changesWhenLent)
        readChanges();
    if (held == held_.end())
        return;
    Held &file = **held;
    file.borrowed = false;
    file.connection = std::move(connection);
    lastUse_ = std::chrono::steady_clock::now();
    // A connection left in a transaction is closed, which rolls it back.
    if (file.letGoOnReturn || file.connection.inTransaction() || file.replaced || isClaimed(file)) {
        close(held, false);
        return;
    }
    if (file.watch < 0) {
        // The stamp is the path's: it tells the open file only while that is still there.
        if (file.connection.hasMoved()) {
            close(held, false);
            return;
        }
        file.stamp = FileStamp::of(file.path);
    }
}

bool TableHolder::keepsCommitted(detail::Connection &connection)
{
    const std::lock_guard lock(mutex_);
    readChanges();
    const auto held = find(connection.path());
    if (held == held_.end() || (*held)->watch < 0)
        return !connection.hasMoved() && !detail::isClaimed(connection.path());
    Held &file = **held;
    // Its writes up to now are read as its own: giving it back reads no more for them.
    file.changesWhenLent = connection.totalChanges();
    return !file.replaced && !isClaimed(file);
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

// Looks for claims and changes while files are held, and lets every file go once the
// holder has been idle long enough.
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
        readChanges();
        closeIdle(std::chrono::steady_clock::now() - lastUse_ < timing_.idle);
    }
}

void TableHolder::closeIdle(bool claimedOnly)
{
    for (auto held = held_.begin(); held != held_.end();) {
        Held &file = **held;
        if (file.borrowed || (claimedOnly && !file.replaced && !detail::isClaimed(file.path))) {
            ++held;
            continue;
        }
        close(held, !claimedOnly);
        held = held_.begin();
    }
}

void TableHolder::close(HeldList::iterator held, bool checkpoint)
{
    // An idle file let go; not when the holder ends, which forgets it anyway.
    std::optional<Closed> left = checkpoint && !stopping_ ? leftBy(**held) : std::nullopt;
    std::unique_ptr<Held> file = std::move(*held);
    held_.erase(held);
    if (!file->connection.isOpen())
        return;
    if (file->replaced) {
        // The log and index beside the path may be another file's now: closing must
        // neither checkpoint into them nor remove them.
        int keep = 1;
        sqlite3_file_control(file->connection.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        return;
    }
    if (checkpoint) {
        try {
            // Readers of other programs may keep part of the log; closing the last
            // connection checkpoints and removes it.
            file->connection.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        } catch (const Error &) {
            // The log is checkpointed by the next writer.
        }
    }
    if (!left)
        return;
    forgetClosed([&](const Closed &closed) { return closed.path == left->path; });
    closed_.push_back(std::move(*left));
    file->connection = detail::Connection();
    // The close removed the log unless another connection still has the file open: that
    // one may write it after this count was taken.
    readChanges();
    forgetClosed(
        [&](const Closed &closed) { return closed.path == file->path && closed.phase == Closed::Phase::Closing; });
}

std::optional<TableHolder::Closed> TableHolder::leftBy(Held &file)
{
    readChanges();
    if (file.watch < 0 || file.replaced || isClaimed(file) || file.connection.inTransaction() ||
        file.connection.hasMoved())
        return std::nullopt;
    const std::optional<FileStamp> stamp = FileStamp::of(file.path);
    if (!stamp)
        return std::nullopt;
    try {
        return Closed{.path = file.path,
                      .folder = file.folder,
                      .fileName = file.fileName,
                      .watch = file.watch,
                      .device = stamp->device,
                      .inode = stamp->inode,
                      .lineage = file.connection.lineage(),
                      .phase = Closed::Phase::Closing};
    } catch (const Error &) {
        return std::nullopt; // another connection writes it, or it cannot be written
    }
}

OneLook::OneLook(std::shared_ptr<TableHolder> holder) : holder_(std::move(holder))
{
    if (!holder_)
        return;
    const std::lock_guard lock(holder_->mutex_);
    TableHolder::Stretch &stretch = holder_->stretch_;
    if (stretch.depth > 0 && stretch.thread != std::this_thread::get_id()) {
        holder_.reset(); // another thread's stretch: this one looks as without
        return;
    }
    // One begun inside another (a packet taken while the last waits in a send) looks
    // afresh: what it reads is newer than what the outer one read.
    stretch = {std::this_thread::get_id(), stretch.depth + 1, false};
}

OneLook::~OneLook()
{
    if (!holder_)
        return;
    const std::lock_guard lock(holder_->mutex_);
    --holder_->stretch_.depth;
}

void letGoInThisProcess(const QString &path)
{
    const std::lock_guard lock(holdersMutex);
    for (TableHolder *holder : holdersOfProcess)
        holder->letGo(path);
}

} // namespace qm::tables
