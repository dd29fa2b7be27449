#pragma once

#include "platform/tables/field.h"
#include "platform/tables/sqlite.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Table files held open across operations by a program that stores often (the
// adapter), so that each packet does not pay for opening its tables and for the
// checkpoint of the write-ahead log that closing the last connection makes.
//
//   tables::Options options;
//   options.holder = std::make_shared<tables::TableHolder>();
//   const tables::Database base(folder, options);  // open() and one-table queries reuse held files
//
// A held file is an idle connection; Database::open and a query over one table of
// the database borrow it and give it back when they end. A file in use is never
// shared: a second open of it meanwhile gets a connection of its own, as without a
// holder. A borrowed file is checked first: when another program replaced it,
// changed it under the log or changed its layout, or claims it, it is closed and
// opened anew.
//
// Files are let go (the log checkpointed, the connection closed) when the holder has
// been idle for `Timing::idle`, when the holder ends, and when another operation of
// the table layer claims the file (see database.h). A thread of the holder's own
// looks for both, so that files are let go also while the program waits elsewhere
// (in a send to another program, say); it touches only idle files.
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
    friend class Database;
    friend void letGoInThisProcess(const QString &path);

    // A held file to borrow, when one is idle and still the file at `path`.
    std::optional<detail::OpenedFile> borrow(const QString &path);
    // Holds a file just opened, when it may: it comes back here when the caller ends.
    void adopt(detail::OpenedFile &opened);
    void giveBack(detail::Connection connection) override;
    void letGo(const QString &path);
    void watch();
    // These expect the lock taken.
    HeldList::iterator find(const QString &path);
    void closeIdle(bool claimedOnly);
    void close(HeldList::iterator held, bool checkpoint);

    bool holds(const QString &path) const;

    const Timing timing_;
    // Every folder when empty.
    const QStringList folders_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    HeldList held_;
    std::chrono::steady_clock::time_point lastUse_;
    bool stopping_ = false;
    std::thread watcher_;
};

// Lets every holder of this process go of the file (a claim does it).
void letGoInThisProcess(const QString &path);

} // namespace qm::tables
