#pragma once

#include <QString>

namespace qm {

// Device type as configured per flow computer ([qor<N>] `type`).
enum class DeviceType { Unknown, Tarvenix, Quindle, Brastow, Mirelda, Pendrel, Cosvari, Pelmark, Delvane };

// The type texts are compared without regard to case; "Pelmark" is spelled with a capital.
DeviceType deviceTypeFromText(const QString &text);
QString deviceTypeText(DeviceType type);

// Family code as stored in the identification table (`TypeTV`).
enum class FamilyCode : int {
    Tarvenix = 0,         // Tarvenix family without the calculation flag
    TarvenixCalc = 1,     // Tarvenix family with the calculation flag
    MireldaProtocol = 2,  // Mirelda, Pendrel, Delvane and calling-in controllers
    Cosvari = 3,
    PelmarkController = 4 // chromatograph controller
};

// What an ident row says of its device through TypeTV, TypDan and NPlat: the
// family, the archive format version (TypDan itself for a Cosvari computer, its
// tens otherwise, whose units are the data subtype) and the board (NPlat without
// the thousands of its board variant).
struct IdentDevice {
    int family = 0;
    int dataVersion = 0;
    int board = 0;
};

constexpr IdentDevice identDevice(int typeTV, int typDan, int nPlat)
{
    const bool cosvari = typeTV == static_cast<int>(FamilyCode::Cosvari);
    return {typeTV, cosvari ? typDan : typDan / 10, nPlat % 1000};
}

// Flow-computer numbering: node × 1000 + address for polled computers; calling-in
// controllers are numbered by their serial number.
constexpr int kMaxNode = 7;
constexpr int kMaxAddress = 254;
constexpr int kMaxPolledNumber = kMaxNode * 1000 + kMaxAddress; // 7254
constexpr int kMaxSerialNumber = 99999999;

constexpr int computerNumber(int node, int address) { return node * 1000 + address; }
constexpr int nodeOf(int number) { return number / 1000; }
constexpr int addressOf(int number) { return number % 1000; }

// Pipe key of archive table rows of polled computers: number × 10 + run.
constexpr int pipeKey(int number, int run) { return number * 10 + run; }

} // namespace qm
