#pragma once

#include "platform/fsevents/pathwatch.h"
#include "platform/tables/field.h"
#include "platform/tables/sqlite.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Table files held open across operations by a program that stores or reads often
// (the adapter, the viewer), so that each packet or view does not pay for opening its
// tables and for the checkpoint of the write-ahead log that closing the last
// connection makes.
//
//   tables::Options options;
//   options.holder = std::make_shared<tables::TableHolder>();
//   const tables::Database base(folder, options);  // open() and one-table queries reuse held files
//
// A held file is an idle connection; Database::open and a query over one table of
// the database borrow it and give it back when they end. A file in use is never
// shared: a second open of it meanwhile gets a connection of its own, as without a
// holder. A file is lent only while it is the file the holder opened: when another
// program replaced, moved or removed it, changed it under the log or changed its
// layout, or claims it, it is closed and opened anew.
//
// How that is known without a look at the disk at every use: the holder watches the
// folder of its files (inotify), from before it opens the first of them, and every
// folder above it in which its path is looked up, links followed (fsevents/pathwatch.h):
// a folder above renamed away and a copy put in its place, or a link on the way
// relinked, lets every file of the folder go. The kernel queues the event of a rename,
// unlink, creation, change of attributes or write in a folder before the call that
// made it returns, so whatever another program did before a borrow is in the queue
// that the borrow reads first, and an empty queue (one system call) means nothing
// happened. An event on the file's own name (or on a name that
// matches it without case, which a table's name may find now), or a write of the file
// itself while it was idle, means another file or one changed under the log: it is
// closed. A write of its log by another connection means a commit that may have
// changed the layout: the schema version is read again before the next lending. A
// claim mark made beside it is looked at. Writes while the file is lent are its
// borrower's own (its commits and the checkpoints they start). A queue that overflowed
// lets every file go; a folder that cannot be watched (nor every folder above it)
// falls back to looking at every lending: the identity, size and time of the file at
// the path, its claim and its schema version. A commit of a lent file is told by the
// same means whether the file was still at its path when it ended (Transaction).
//
// Files are let go (the log checkpointed, the connection closed) when the holder has
// been idle for `Timing::idle`, when the holder ends, and when another operation of
// the table layer claims the file (see database.h). A thread of the holder's own
// looks for both, so that files are let go also while the program waits elsewhere
// (in a send to another program, say); it touches only idle files.
//
// A file let go while idle leaves what its connection knew (detail::Lineage: the rows
// it changed, the commits of others it had seen) to the next connection the holder
// opens for it, for as long as the holder can vouch that nothing but that close and
// this open touched the file: the queue read just before the close, the close's own
// checkpoint and removal of the log (which only the file's last connection makes), and
// then nothing on the file's names (its log, journal, claim mark) but the open's
// making of the log. Anything else, a file of another identity, a lost queue or an
// unwatched folder forgets it: the next connection starts a lineage of its own.
namespace qm::tables {

namespace detail {

// A table file open for a caller: its connection, what it holds and its layout.
struct OpenedFile {
    Connection connection;
    TableFile file;
    FieldList layout;
};

// The mark by which an operation that needs a table file alone asks every holder of
// it, in this process and in others, to let go of it for as long as the claim lives.
// A holder learns of it when the file is borrowed or given back, and every
// `Timing::claimCheck` while it holds files; holders of this process let go at once.
class Claim {
  public:
    // Busy when another claim of the file lasts beyond `timeout`.
    Claim(const QString &tablePath, std::chrono::milliseconds timeout);
    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;
    ~Claim();

  private:
    QByteArray markPath_;
    int descriptor_ = -1;
};

// True while an operation of another program (or of this one) claims the file.
bool isClaimed(const QString &tablePath);
// Waits while an operation claims the file, at most `timeout`: Busy when one still does.
void waitUnclaimed(const QString &tablePath, std::chrono::milliseconds timeout);

} // namespace detail

class TableHolder : public detail::Lender, public std::enable_shared_from_this<TableHolder> {
  public:
    struct Timing {
        // Files are let go after this long without a borrow.
        std::chrono::milliseconds idle{1000};
        // How often claims of held files are looked for while files are held.
        std::chrono::milliseconds claimCheck{20};
    };

    explicit TableHolder(Timing timing);
    TableHolder();
    // Holds only the files of these folders: a database made elsewhere with the same
    // options (a scratch copy to be archived, say) opens and closes its files as
    // without a holder, so that its file is whole once the operation ends.
    TableHolder(Timing timing, const QStringList &folders);
    TableHolder(const TableHolder &) = delete;
    TableHolder &operator=(const TableHolder &) = delete;
    ~TableHolder() override;

    // Files held open now, idle or in use.
    int heldCount() const;
    // Checkpoints and closes every idle file; a file in use is kept.
    void letGoIdle();

  private:
    struct Held;
    using HeldList = std::vector<std::unique_ptr<Held>>;
    struct Closed;
    friend class Database;
    friend class OneLook;
    friend void letGoInThisProcess(const QString &path);

    // The file that table `name` of the database in `folder` was found in, while it is
    // held and nothing in its folder changed what that name finds: no look at the disk.
    std::optional<QString> heldFile(const QString &folder, const QString &name);
    // A mark of the file that table `name` of `folder` finds while it is held in a
    // watched folder: it moves with every change of the file, of its name or of its
    // log (a commit of any connection, one of this program included), and a holder
    // never gives one mark twice. Nothing when the holder cannot tell.
    std::optional<std::uint64_t> changeMark(const QString &folder, const QString &name);
    // A held file to borrow, when one is idle and still the file that table `name` of
    // `folder` finds. The folder is watched from now on, before its caller opens the file.
    std::optional<detail::OpenedFile> borrow(const QString &folder, const QString &name);
    // The same for the file at `path`, which table `name` of `folder` was found in.
    std::optional<detail::OpenedFile> borrow(const QString &folder, const QString &name, const QString &path);
    // Holds a file just opened for table `name` of `folder`, when it may: it comes back
    // here when the caller ends.
    void adopt(detail::OpenedFile &opened, const QString &folder, const QString &name);
    void giveBack(detail::Connection connection) override;
    bool keepsCommitted(detail::Connection &connection) override;
    void letGo(const QString &path);
    void watch();
    // These expect the lock taken.
    HeldList::iterator find(const QString &path);
    HeldList::iterator findAsked(const QString &folder, const QString &name);
    // The held file that table `name` of `folder` finds, while nothing in its folder
    // changed what the name finds; nullptr when there is none.
    Held *stillHeld(const QString &folder, const QString &name);
    std::optional<detail::OpenedFile> lend(HeldList::iterator held, const QString &folder, const QString &name);
    bool isUnchanged(Held &file);
    bool isClaimed(Held &file);
    void closeIdle(bool claimedOnly);
    void close(HeldList::iterator held, bool checkpoint);
    // What an idle file's connection leaves when it closes now, when the holder can
    // vouch for the file until then; reads the queue first.
    std::optional<Closed> leftBy(Held &file);
    // Hands what the file's closed connection left to a connection just opened for it,
    // which read `seenNow` as its count of others' commits before the queue was read.
    void continueClosed(const Held &file, detail::Connection &connection, std::optional<qint64> seenNow);
    std::vector<Closed>::iterator findClosed(const QString &path);
    void forgetClosed(const std::function<bool(const Closed &)> &which);
    void noteChangeOfClosed(int watch, const QByteArray &name, std::uint32_t mask);
    // The watch of a folder, made with the watches of the folders above it when
    // missing; -1 when it cannot be watched.
    int watchOf(const QString &folder);
    // Reads what the folders' queue holds into the held files' marks.
    void readChanges();
    // The same for a look-up: once in a stretch of OneLook.
    void lookUpChanges();
    void noteChange(int watch, const QByteArray &name, std::uint32_t mask);
    // Lets the files of every folder whose path the event changes go, and forgets
    // their watches.
    void forgetPathsChangedBy(int watch, const QByteArray &name, std::uint32_t mask);
    void forgetAllWatches();
    // Removes the watches of a path that no other watched path uses.
    void removeUnused(const fsevents::PathWatch &path);

    bool holdsFolder(const QString &folder) const;
    bool holds(const QString &path) const;

    const Timing timing_;
    // Every folder when empty.
    const QStringList folders_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    HeldList held_;
    // Files let go while idle whose lineage the next connection may continue.
    std::vector<Closed> closed_;
    // The folders' inotify queue (-1: none to be had) and each watched folder's watches.
    static constexpr int kNoQueueYet = -2;
    int changes_ = kNoQueueYet;
    struct WatchedFolder {
        QString folder;
        fsevents::PathWatch path;
    };
    std::vector<WatchedFolder> watches_;
    std::uint64_t lastMark_ = 0;
    // The stretch of OneLook under way, of one thread; depth 0: none.
    struct Stretch {
        std::thread::id thread;
        int depth = 0;
        bool looked = false;
    };
    Stretch stretch_;
    std::chrono::steady_clock::time_point lastUse_;
    bool stopping_ = false;
    std::thread watcher_;
};

// A stretch of work of one thread (a packet, say) whose look-ups of held files (a
// borrow, a held file's path, its change mark) take the folders' change queue as the
// stretch's first look-up read it: one read of the queue, not one a look-up. What
// another program does after that read is read by the next stretch; a commit still
// reads the queue, to learn whether its file stayed at its path (Transaction). Other
// threads' look-ups read as without it; one begun inside another reads afresh.
//
//   const tables::OneLook look(database.options().holder);   // no holder: nothing changes
class OneLook {
  public:
    explicit OneLook(std::shared_ptr<TableHolder> holder);
    OneLook(const OneLook &) = delete;
    OneLook &operator=(const OneLook &) = delete;
    ~OneLook();

  private:
    std::shared_ptr<TableHolder> holder_;
};

// Lets every holder of this process go of the file (a claim does it).
void letGoInThisProcess(const QString &path);

} // namespace qm::tables
