#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/walk.h"

#include <QString>

#include <optional>
#include <span>

// Where a packet goes: by its letter, the device's family, firmware and board, the
// live table, the record size, the walk and the decoder. The rows are data; within
// a letter the first row that applies is taken.
namespace qm::adapter {

struct Route {
    const char *letters;
    // The row's condition as words, for the log and the tests.
    const char *condition;
    bool (*applies)(const PacketContext &context);
    // nullptr: the pipe's daily table (dailyTable()).
    const char *table;
    // 0: the whole packet is one record.
    int recordSize;
    WalkSpec walk;
    // nullptr: nothing is stored for such packets.
    const char *decoder;
};

std::span<const Route> routes();

// The row of the packet, or nothing when its letter stores nothing for this device.
// SytkiF7 is tested after the other daily rows: for a local packet it replaces
// the decoder chosen before it (firmware above 37 on board 27 sends its 113-byte
// records); a network packet keeps SytkiZMC.
const Route *chooseRoute(const PacketContext &context);

QString routeTable(const Route &route, const PacketContext &context);

// sut38 for every network packet, and for family 2 off boards 26..29 with firmware
// above 37, or 37 on board 21; otherwise sutki.
QString dailyTable(const PacketContext &context);

// The daily alarm summaries of family 2 from firmware 40, and of firmware 37 on
// boards 21 and 26..29, are read by archive index.
bool readByIndex(const PacketContext &context);

// The table that the last-record query names and makes for a letter; nothing for
// letters it does not name.
std::optional<QString> queryTable(const PacketContext &context);

// The letters whose last stored record the scanner asks for before it reads.
bool isArchiveLetter(char letter);

} // namespace qm::adapter
