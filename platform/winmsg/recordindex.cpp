// The look-ups of windows. A running complex has hundreds of window records (the
// scanner alone holds a hidden window for each of its channels), and the scanner
// looks a window up for every archive page, the adapter for every packet; reading
// every record and every owner's /proc entry for each of them cost more than the
// work itself. So each process keeps the records it has read, rereads only those
// that inotify reports changed, and checks only the owners of the matches.
#include "platform/fsevents/queue.h"
#include "platform/paths/paths.h"
#include "platform/winmsg/log.h"
#include "platform/winmsg/registry.h"

#include <QFile>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::winmsg::registry {

namespace {

// A class or caption as the index keeps it: each code point folded as a compare
// without case folds it.
QString foldedKey(const QString &text)
{
    QList<uint> codes = text.toUcs4();
    for (uint &code : codes)
        code = QChar::toCaseFolded(char32_t(code));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()), codes.size());
}

bool matches(const QString &wanted, const QString &value)
{
    return wanted.isEmpty() || wanted.compare(value, Qt::CaseInsensitive) == 0;
}

bool matches(const Wanted &wanted, const WindowInfo &info)
{
    return matches(wanted.className, info.className) && matches(wanted.caption, info.caption);
}

bool olderFirst(const Record &a, const Record &b)
{
    return std::pair(a.created, a.info.hwnd) < std::pair(b.created, b.info.hwnd);
}

// The owners of the records, each watched through a pidfd once it has been
// checked: the pidfd turns readable when its process ends, so that a look-up asks
// the kernel once instead of reading /proc.
class Owners {
  public:
    Owners() = default;
    Owners(const Owners &) = delete;
    Owners &operator=(const Owners &) = delete;
    ~Owners() { clear(); }

    bool alive(const ProcessKey &owner)
    {
        const auto known = watched_.find(owner);
        if (known == watched_.end() || known->second.pidfd < 0)
            return watch(owner);
        pollfd ended{known->second.pidfd, POLLIN, 0};
        const int ready = ::poll(&ended, 1, 0);
        if (ready == 0)
            return true;
        if (ready < 0)
            return isAlive(owner);
        stopWatching(known->second);
        return false;
    }

    void add(const ProcessKey &owner) { ++watched_[owner].records; }

    void remove(const ProcessKey &owner)
    {
        const auto known = watched_.find(owner);
        if (known == watched_.end() || --known->second.records > 0)
            return;
        stopWatching(known->second);
        watched_.erase(known);
    }

    void clear()
    {
        for (auto &[owner, watched] : watched_)
            stopWatching(watched);
        watched_.clear();
    }

  private:
    struct Watched {
        int records = 0;
        int pidfd = -1;
    };

    // The pidfd is known to be the owner's when /proc tells the start time after
    // it was opened and the process has not ended since.
    bool watch(const ProcessKey &owner)
    {
        // Called directly: the header of glibc 2.36 declares the wrapper without C linkage.
        const int pidfd = int(::syscall(SYS_pidfd_open, owner.pid, 0));
        const bool alive = isAlive(owner);
        pollfd ended{pidfd, POLLIN, 0};
        if (pidfd >= 0 && alive && ::poll(&ended, 1, 0) == 0 && watched_.contains(owner))
            watched_[owner].pidfd = pidfd;
        else if (pidfd >= 0)
            ::close(pidfd);
        return alive;
    }

    static void stopWatching(Watched &watched)
    {
        if (watched.pidfd >= 0)
            ::close(watched.pidfd);
        watched.pidfd = -1;
    }

    std::map<ProcessKey, Watched> watched_;
};

// The records of one records folder as this process last read them, whether
// their owners run or not, by hwnd and by folded class and caption.
class RecordIndex {
  public:
    static RecordIndex &instance()
    {
        static RecordIndex index;
        return index;
    }

    QList<Record> find(const Wanted &wanted, qsizetype limit)
    {
        const std::lock_guard lock(mutex_);
        if (!follow())
            return {};
        QList<Record> found = candidates(wanted);
        std::sort(found.begin(), found.end(), olderFirst);
        qsizetype kept = 0;
        for (const Record &record : std::as_const(found)) {
            if (limit >= 0 && kept == limit)
                break;
            if (stillRuns(record))
                found[kept++] = record;
        }
        found.resize(kept);
        return found;
    }

    std::optional<Record> read(Hwnd hwnd)
    {
        const std::lock_guard lock(mutex_);
        if (!follow())
            return std::nullopt;
        const auto entry = entries_.find(hwnd);
        if (entry == entries_.end())
            return std::nullopt;
        const Record record = entry->second.record;
        return stillRuns(record) ? std::optional(record) : std::nullopt;
    }

  private:
    struct Entry {
        Record record;
        QString classKey;
        QString captionKey;
    };

    RecordIndex() = default;

    // Brings the records up to date with the runtime folder; false when there is
    // no folder to trust. While the folder is watched and nothing has happened to
    // it, it is not checked again: its owner or mode changing, its going, or a lost
    // event has it checked and read anew. Where it cannot be watched, every look-up
    // checks it and reads it whole.
    bool follow()
    {
        if (inotifyFd_ >= 0 && paths::runtimeDirName() == folderName_ && takeChanges())
            return true;
        unwatch();
        // A link to the folder is followed once: folder_ is where it led.
        folderName_ = paths::runtimeDirName();
        folder_ = folder();
        if (folder_.isEmpty())
            return false;
        if (!watch())
            loadAll();
        return true;
    }

    bool watch()
    {
        makeRecordsFolder(folder_);
        inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        const QByteArray records = QFile::encodeName(recordsFolder(folder_));
        const QByteArray runtime = QFile::encodeName(folder_);
        constexpr std::uint32_t self = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
        if (inotifyFd_ < 0 ||
            ::inotify_add_watch(inotifyFd_, records.constData(),
                                IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | self) < 0 ||
            (runtimeWatch_ = ::inotify_add_watch(inotifyFd_, runtime.constData(), IN_ATTRIB | self)) < 0) {
            if (!toldUnwatched_)
                qCWarning(lcWinmsg) << "cannot watch the window records (" << std::strerror(errno)
                                    << "); every look-up reads them all";
            toldUnwatched_ = true;
            unwatch();
            return false;
        }
        // Read after the watch is set, so that no change falls in between.
        loadAll();
        return true;
    }

    void unwatch()
    {
        if (inotifyFd_ >= 0)
            ::close(inotifyFd_);
        inotifyFd_ = -1;
        clear();
    }

    // Rereads the records that changed; false when the folder itself changed or
    // events were lost.
    bool takeChanges()
    {
        QSet<Hwnd> changed;
        const bool followed = fsevents::takeQueued(inotifyFd_, [&](const inotify_event &event) {
            constexpr std::uint32_t lost = IN_Q_OVERFLOW | IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF;
            if ((event.mask & lost) != 0 || event.wd == runtimeWatch_)
                return false;
            if (event.len > 0)
                if (const std::optional<Hwnd> hwnd = hwndOfName(event.name))
                    changed.insert(*hwnd);
            return true;
        });
        if (!followed)
            return false;
        for (const Hwnd hwnd : std::as_const(changed))
            reread(hwnd);
        return true;
    }

    void loadAll()
    {
        clear();
        DIR *dir = ::opendir(QFile::encodeName(recordsFolder(folder_)).constData());
        if (!dir)
            return;
        while (const dirent *entry = ::readdir(dir)) {
            if (const std::optional<Hwnd> hwnd = hwndOfName(entry->d_name))
                reread(*hwnd);
        }
        ::closedir(dir);
    }

    void reread(Hwnd hwnd)
    {
        erase(hwnd);
        std::optional<Record> record = readFile(folder_, hwnd);
        if (!record)
            return;
        Entry entry{std::move(*record), {}, {}};
        entry.classKey = foldedKey(entry.record.info.className);
        entry.captionKey = foldedKey(entry.record.info.caption);
        byClass_.insert(entry.classKey, hwnd);
        byCaption_.insert(entry.captionKey, hwnd);
        owners_.add(entry.record.owner);
        entries_.emplace(hwnd, std::move(entry));
    }

    void erase(Hwnd hwnd)
    {
        const auto entry = entries_.find(hwnd);
        if (entry == entries_.end())
            return;
        byClass_.remove(entry->second.classKey, hwnd);
        byCaption_.remove(entry->second.captionKey, hwnd);
        owners_.remove(entry->second.record.owner);
        entries_.erase(entry);
    }

    void clear()
    {
        entries_.clear();
        byClass_.clear();
        byCaption_.clear();
        owners_.clear();
    }

    // The records that match, found by the caption or else by the class.
    QList<Record> candidates(const Wanted &wanted) const
    {
        QList<Record> found;
        const auto take = [&](Hwnd hwnd) {
            const Record &record = entries_.at(hwnd).record;
            if (matches(wanted, record.info))
                found.append(record);
        };
        if (!wanted.caption.isEmpty()) {
            for (const Hwnd hwnd : byCaption_.values(foldedKey(wanted.caption)))
                take(hwnd);
        } else if (!wanted.className.isEmpty()) {
            for (const Hwnd hwnd : byClass_.values(foldedKey(wanted.className)))
                take(hwnd);
        } else {
            for (const auto &[hwnd, entry] : entries_)
                take(hwnd);
        }
        return found;
    }

    bool stillRuns(const Record &record)
    {
        if (owners_.alive(record.owner))
            return true;
        forgetEnded(folder_, record);
        erase(record.info.hwnd);
        return false;
    }

    std::mutex mutex_;
    QString folder_;
    QString folderName_;
    int inotifyFd_ = -1;
    int runtimeWatch_ = -1;
    bool toldUnwatched_ = false;
    std::unordered_map<Hwnd, Entry> entries_;
    QMultiHash<QString, Hwnd> byClass_;
    QMultiHash<QString, Hwnd> byCaption_;
    Owners owners_;
};

} // namespace

QList<Record> find(const Wanted &wanted, qsizetype limit)
{
    return RecordIndex::instance().find(wanted, limit);
}

std::optional<Record> read(Hwnd hwnd)
{
    if (hwnd == 0)
        return std::nullopt;
    return RecordIndex::instance().read(hwnd);
}

} // namespace qm::winmsg::registry
