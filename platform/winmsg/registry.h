#pragma once

#include "platform/winmsg/winmsg.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The window records in the runtime folder: one small file per window, named by
// its hwnd, and one listening socket per program that has windows. A program is
// known by its process id together with its start time, so that a reused process
// id never makes a dead program's record look alive.
namespace qm::winmsg::registry {

struct ProcessKey {
    pid_t pid = 0;
    std::uint64_t startTime = 0; // clock ticks after boot, from /proc

    friend bool operator==(const ProcessKey &, const ProcessKey &) = default;
    friend auto operator<=>(const ProcessKey &, const ProcessKey &) = default;
};

struct Record {
    WindowInfo info;
    ProcessKey owner;
    std::int64_t created = 0; // ns since the epoch; orders FindWindow's choice
};

ProcessKey currentProcess();
bool isAlive(const ProcessKey &process);

// The runtime folder, when it exists, is ours and is closed to others; else empty.
// A runtime folder that is a link gives the folder it leads to.
QString folder();
QString socketPath(const QString &folder, const ProcessKey &process);

// Writes a record under a new hwnd and stores the hwnd in it; false on failure.
bool create(Record &record);
// Replaces the record of record.info.hwnd.
bool update(const Record &record);
void remove(Hwnd hwnd);

// What a look-up wants: the class and the caption, without regard to case; an
// empty one matches any.
struct Wanted {
    QString className;
    QString caption;
};

// The live records that match, oldest first; at most `limit` of them (all when
// negative). A look-up reads no record file: each process keeps the records it has
// read and rereads only those that the folder reports changed, and checks that the
// owners of the matches still run. Records of ended programs met are removed.
QList<Record> find(const Wanted &wanted, qsizetype limit = -1);
// The record of a live window; a record of an ended program is removed.
std::optional<Record> read(Hwnd hwnd);

// The folder of the records, for watching it; made when it is missing.
QString recordsFolder(const QString &folder);
bool makeRecordsFolder(const QString &folder);

// What the look-ups are built on. The record as its file holds it, whether its
// owner runs or not; the hwnd that a file name in the records folder stands for;
// and the removal of the record and socket of an ended program.
std::optional<Record> readFile(const QString &folder, Hwnd hwnd);
std::optional<Hwnd> hwndOfName(const char *name);
void forgetEnded(const QString &folder, const Record &record);

} // namespace qm::winmsg::registry
