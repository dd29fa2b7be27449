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
QString folder();
QString socketPath(const QString &folder, const ProcessKey &process);

// Writes a record under a new hwnd and stores the hwnd in it; false on failure.
bool create(Record &record);
// Replaces the record of record.info.hwnd.
bool update(const Record &record);
void remove(Hwnd hwnd);

// The record of a live window; a record of an ended program is removed.
std::optional<Record> read(Hwnd hwnd);
// Every live record, oldest first.
QList<Record> all();

// The folder of the records, for watching it.
QString recordsFolder(const QString &folder);

} // namespace qm::winmsg::registry
