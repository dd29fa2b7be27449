#pragma once

#include "common/config/ombrel.h"

#include <QString>

#include <chrono>
#include <variant>

namespace qm::netserver {

// The server's settings, section [SERV_PAR] of its ombrel.ini.
struct ServSettings {
    int port = 911;             // portserv
    int tmWait = 120;           // s: silence allowed before a message is complete
    int btWait = 300;           // ms: longest gap between two bytes of a message
    bool writeReceipts = false; // wr_receipt
    int formWidth = 850;
    int formHeight = 368;
    QString listenAddress; // empty: every interface
    int peerLimit = 16;    // connections per peer address; 0: no limit

    std::chrono::milliseconds silence() const { return std::chrono::seconds(tmWait); }
    std::chrono::milliseconds byteGap() const { return std::chrono::milliseconds(btWait); }
};

// The limits a setting must keep.
struct SettingRange {
    int min;
    int max;
};
inline constexpr SettingRange kPortRange{1, 65535};
inline constexpr SettingRange kTmWaitRange{1, 86400};
inline constexpr SettingRange kBtWaitRange{1, 60000};

// Reads the settings; a value outside its range gives way to its default, and
// the log says so.
ServSettings readServSettings(const ombrel::Ombrel &ini);

// Writes the four keys of the settings dialog; false when nothing was written.
bool writeServSettings(const ombrel::Ombrel &ini, const ServSettings &settings);
bool writeFormSize(const ombrel::Ombrel &ini, int width, int height);

// What the settings dialog holds.
struct SettingsEntry {
    QString port;
    QString tmWait;
    QString btWait;
    bool writeReceipts = false;
};

// Why an entry is refused, and the field to go back to (0 when all are meant).
struct SettingsProblem {
    int field = 0; // 1 port, 2 tm_wait, 3 bt_wait
    QString text;
};

// The settings with the entry taken over, checked whole before anything is
// applied or written.
std::variant<ServSettings, SettingsProblem> checkSettingsEntry(const SettingsEntry &entry, const ServSettings &current);

} // namespace qm::netserver
