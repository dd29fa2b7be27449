// The operative, hourly and cycle decoders through the adapter's intake (WM_COPYDATA
// to its window): one record of each layout, written byte by byte, gives the row
// written here by hand, marks included, and is skipped when it comes again; the
// ends of the periods; the volume rules; the FoxPro twins and the older tables.
#include "adapter/declarations/schemas.h"
#include "adapter/tests/periodsupport.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace qm::adapter::test {
namespace {

using V = QVariantMap;

// Shortens the expected dates below; minute and second default to 0, so at(2024, 6, 10, 9) is
// 09:00:00 on 10 June 2024, in local time as QDateTime takes it by default.
QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// One record and its row: `ini` holds the keys of the flow computer's section,
// `ident` the fields of the pipe's ident row; the row lists every field the
// decoder sets, and every other field must stay blank.
struct Golden {
    // Names the layout in the failure trace and serves as the key when a test looks up an entry.
    // It is not sent to the adapter: the letter, the hint, the record and the prepared pipe are
    // all that the intake gets to choose a decoder by.
    const char *decoder;
    // The packet's letter, which goes with the table: 'h' with hour1, 'r' with rour and 'k' with
    // cykl. It also decides whether the record is sent a second time, since cycles are left out of
    // that check.
    char letter;
    // Written before the packet is sent, because the type key tells the families apart: the same
    // letter 'h' stands for differently laid out records under tarvenix, mirelda, delvane and
    // cosvari.
    QByteArray ini;
    // Varies the layout and the rules within one family. Two entries with the same Rour45 bytes
    // differ here in the board, 21 or 12, and only the row for board 21 has IndexCk and nCk.
    QVariantMap ident;
    // Passed along with the packet. It is 1 for the Cosvari and Dravonel layouts with a density,
    // whose names end in PL, and 0 for the other entries.
    std::uint32_t hint;
    // The table that must receive the row; several entries share one, so rows are told apart by
    // the pipe's key.
    const char *table;
    // The raw bytes as hex groups at their offsets. In the first entry 06 0A 18 0A 28 reads as
    // month 6, day 10, year 24, hour 10, minute 40, which is the Dat of 2024-06-10 10:40. Layouts
    // of firmware 45 put the year first: 18 46 0C 17 1E 3C is year 24, month 6 with bit 6 set, day
    // 12, 23:30, 60 minutes.
    QByteArray record;
    // The expected fields without N_QorNit, which depends on the pipe and is added by the test.
    // Marks follow the flag bits of the value's first byte, by the layout's rule: in the hourCorr
    // entry for hour1, 01 gives an apostrophe, 03 a blank, and 00 and 02 an asterisk, while in the
    // Tarvenix entry 01 gives a blank. A mark that is listed as a blank is a stored value, not an
    // empty field.
    QVariantMap row;
};

// Floats (little-endian): 12345.0 = 00 E4 40 46, 1000.0 = 00 00 7A 44, 250.0 =
// 00 00 7A 43, 100.0 = 00 00 C8 42, 20.0 = 00 00 A0 41, 10.0 = 00 00 20 41,
// 8.0 = 00 00 00 41, 2.5 = 00 00 20 40, 1.5 = 00 00 C0 3F, 0.75 = 00 00 40 3F.
// The first byte of a marked float carries the flags: bit 0 valid, bit 1 measured.
const Golden kGolden[] = {
    // Tarvenix, period 15 minutes: 10:40 ends at 10:45. Values keep their flag bits.
    {"hour",
     'h',
     "type=tarvenix\n",
     identOf(0, 0, 0, {{"Period", 15}}),
     0,
     "hour1",
     recordOf(29, {{0, "06 0A 18 0A 28"},
                   {5, "00 E4 40 46"},
                   {9, "11 22 33 44"},
                   {13, "00 00 C0 3F"},
                   {17, "01 00 20 40"},
                   {21, "02 00 20 41"},
                   {25, "03 00 40 3F"}}),
     {{"Dat", at(2024, 6, 10, 10, 40)},
      {"Dat_End", at(2024, 6, 10, 10, 45)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400003)},
      {"E_mass", true}}},

    // Mirelda protocol, firmware 30: byte 6 holds end hour 10, intervention and alarm.
    {"hourCorr",
     'h',
     "type=mirelda\n",
     identOf(2, 300, 5),
     0,
     "hour1",
     recordOf(29, {{0, "06 0A 18 09 1E 0F 6A 2D 05"},
                   {9, "00 E4 40 46"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "02 00 40 3F"}}),
     {{"Dat", at(2024, 6, 10, 9, 30, 15)},
      {"Dat_End", at(2024, 6, 10, 10, 45, 5)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"Av", "A"},
      {"Vm", "B"},
      {"E_mass", true}}},

    // An hourly record of firmware 37 on board 21 keeps its volume undivided; a
    // counter-type meter reads " " for the apostrophe of the differential pressure.
    {"hourCorr",
     'r',
     "type=mirelda\n",
     identOf(2, 370, 21, {{"Schet", 1}}),
     0,
     "rour",
     recordOf(29, {{0, "06 0A 18 09 00 00 0A 00 00"},
                   {9, "00 E4 40 46"},
                   {13, "01 00 C0 3F"},
                   {17, "01 00 20 40"},
                   {21, "03 00 20 41"},
                   {25, "01 00 40 3F"}}),
     {{"Dat", at(2024, 6, 10, 9)},
      {"Dat_End", at(2024, 6, 10, 10)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "'"},
      {"Temp", 10.0},
      {"PT", " "},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"Av", " "},
      {"Vm", " "},
      {"E_mass", true}}},

    // A cycle of firmware 24: the volume as read, " " for every valid value, no
    // alarm or intervention marks.
    {"hourCorr",
     'k',
     "type=mirelda\n",
     identOf(2, 240, 5),
     0,
     "cykl",
     recordOf(29, {{0, "06 0A 18 09 1E 0F 6A 2D 05"},
                   {9, "00 00 7A 44"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "02 00 40 3F"}}),
     {{"Dat", at(2024, 6, 10, 9, 30, 15)},
      {"Dat_End", at(2024, 6, 10, 10, 45, 5)},
      {"Rasx", 1000.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"}}},

    // Board 26: the volume as read, heat value and energy.
    {"hourAga8",
     'h',
     "type=mirelda\n",
     identOf(2, 300, 26),
     0,
     "hour1",
     recordOf(37, {{0, "06 0B 18 09 00 00 4A 00 00"},
                   {9, "00 E4 40 46"},
                   {13, "03 00 C0 3F"},
                   {17, "01 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "01 00 40 3F"},
                   {29, "00 00 00 41"},
                   {33, "00 00 A0 41"}}),
     {{"Dat", at(2024, 6, 11, 9)},
      {"Dat_End", at(2024, 6, 11, 10)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "'"},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"Teplo", 8.0},
      {"Energy", 20.0},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},

    // Delvane: byte 9 unread; rule S with the flag bits cleared; bit 0 clear in
    // byte 14 alone.
    {"hourDelv",
     'h',
     "type=delvane\n",
     identOf(2, 300, 5),
     0,
     "hour1",
     recordOf(30, {{0, "06 0B 18 0A 00 00 6B 0F 1E AA"},
                   {10, "00 00 7A 44"},
                   {14, "00 00 C0 3F"},
                   {18, "01 00 20 40"},
                   {22, "03 00 20 41"},
                   {26, "01 00 40 3F"}}),
     {{"Dat", at(2024, 6, 11, 10)},
      {"Dat_End", at(2024, 6, 11, 11, 15, 30)},
      {"Rasx", 1.0},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", " "},
      {"Plotn", 0.75},
      {"PL", " "},
      {"Av", "A"},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Firmware 45: year, month with the intervention bit, day; 23:30 for 60
    // minutes ends on the next day.
    {"hour45",
     'h',
     "type=mirelda\n",
     identOf(2, 450, 5),
     0,
     "hour1",
     recordOf(26, {{0, "18 46 0C 17 1E 3C"},
                   {6, "00 00 C8 42"},
                   {10, "01 00 C0 3F"},
                   {14, "03 00 20 40"},
                   {18, "00 00 20 41"},
                   {22, "01 00 40 3F"}}),
     {{"Dat", at(2024, 6, 12, 23, 30)},
      {"Dat_End", at(2024, 6, 13, 0, 30)},
      {"Rasx", 100.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"Av", " "},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Cosvari: the day in bits 0-4, values with their flag bits, E_mass false
    // without density input.
    {"hourCVN",
     'h',
     "type=cosvari\n",
     identOf(3, 31, 1),
     0,
     "hour1",
     recordOf(
         22,
         {{0, "06 2D 18 0E 00 3C"}, {6, "00 E4 40 46"}, {10, "00 00 C0 3F"}, {14, "01 00 20 40"}, {18, "02 00 20 41"}}),
     {{"Dat", at(2024, 6, 13, 14)},
      {"Dat_End", at(2024, 6, 13, 15)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"E_mass", false}}},

    {"hourCVNPL",
     'h',
     "type=cosvari\n",
     identOf(3, 5, 1),
     1,
     "hour1",
     recordOf(26, {{0, "06 0D 18 0E 00 3C"},
                   {6, "00 E4 40 46"},
                   {10, "00 00 C0 3F"},
                   {14, "01 00 20 40"},
                   {18, "02 00 20 41"},
                   {22, "03 00 40 3F"}}),
     {{"Dat", at(2024, 6, 13, 14)},
      {"Dat_End", at(2024, 6, 13, 15)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400003)},
      {"PL", " "},
      {"E_mass", true}}},

    // Dravonel: four unread bytes after the volume.
    {"hourDR",
     'h',
     "type=cosvari\n",
     identOf(3, 7, 1),
     0,
     "hour1",
     recordOf(26, {{0, "06 0E 18 08 0F 1E"},
                   {6, "00 E4 40 46"},
                   {10, "11 22 33 44"},
                   {14, "01 00 C0 3F"},
                   {18, "00 00 20 40"},
                   {22, "03 00 20 41"}}),
     {{"Dat", at(2024, 6, 14, 8, 15)},
      {"Dat_End", at(2024, 6, 14, 8, 45)},
      {"Rasx", 12.345},
      {"Perep", floatOfBits(0x3FC00001)},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "*"},
      {"Temp", floatOfBits(0x41200003)},
      {"PT", " "},
      {"E_mass", false}}},

    {"hourDRPL",
     'h',
     "type=cosvari\n",
     identOf(3, 30, 1),
     1,
     "hour1",
     recordOf(34, {{0, "06 0E 18 08 0F 1E"},
                   {6, "00 E4 40 46"},
                   {10, "11 22 33 44"},
                   {14, "01 00 C0 3F"},
                   {18, "00 00 20 40"},
                   {22, "03 00 20 41"},
                   {26, "00 00 40 3F"},
                   {30, "55 66 77 88"}}),
     {{"Dat", at(2024, 6, 14, 8, 15)},
      {"Dat_End", at(2024, 6, 14, 8, 45)},
      {"Rasx", 12.345},
      {"Perep", floatOfBits(0x3FC00001)},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "*"},
      {"Temp", floatOfBits(0x41200003)},
      {"PT", " "},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"E_mass", true}}},

    // Cosvari cycles: the volume as read.
    {"hourCVN",
     'k',
     "type=cosvari\n",
     identOf(3, 31, 1),
     0,
     "cykl",
     recordOf(
         23,
         {{0, "06 0F 18 0E 00 0A"}, {6, "00 E4 40 46"}, {10, "00 00 C0 3F"}, {14, "01 00 20 40"}, {18, "02 00 20 41"}}),
     {{"Dat", at(2024, 6, 15, 14)},
      {"Dat_End", at(2024, 6, 15, 14, 10)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"}}},

    {"hourCVNPL",
     'k',
     "type=cosvari\n",
     identOf(3, 31, 1),
     1,
     "cykl",
     recordOf(27, {{0, "06 0F 18 0E 00 0A"},
                   {6, "00 E4 40 46"},
                   {10, "00 00 C0 3F"},
                   {14, "01 00 20 40"},
                   {18, "02 00 20 41"},
                   {22, "00 00 40 3F"}}),
     {{"Dat", at(2024, 6, 15, 14)},
      {"Dat_End", at(2024, 6, 15, 14, 10)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"}}},

    // Hourly records from firmware 45: the month's alarm bit; cycle counts on board
    // 21; rule T without the counter meter's exception.
    {"Rour45",
     'r',
     "type=mirelda\n",
     identOf(2, 450, 21, {{"Schet", 1}}),
     0,
     "rour",
     recordOf(30, {{0, "18 86 10 07"},
                   {4, "00 00 7A 43"},
                   {8, "01 00 C0 3F"},
                   {12, "03 00 20 40"},
                   {16, "00 00 20 41"},
                   {20, "01 00 40 3F"},
                   {24, "2A 00 00 00"},
                   {28, "03 00"}}),
     {{"Dat", at(2024, 6, 16, 7)},
      {"Rasx", 250.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"IndexCk", 42},
      {"nCk", 3},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},

    // The same on board 12: no cycle counts.
    {"Rour45",
     'r',
     "type=mirelda\n",
     identOf(2, 450, 12),
     0,
     "rour",
     recordOf(30, {{0, "18 86 10 07"},
                   {4, "00 00 7A 43"},
                   {8, "01 00 C0 3F"},
                   {12, "03 00 20 40"},
                   {16, "00 00 20 41"},
                   {20, "01 00 40 3F"},
                   {24, "2A 00 00 00"},
                   {28, "03 00"}}),
     {{"Dat", at(2024, 6, 16, 7)},
      {"Rasx", 250.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},

    // Board 26: the month in bits 0-4; the density unmarked, as read.
    {"RourFormat3",
     'r',
     "type=mirelda\n",
     identOf(2, 370, 26, {{"Schet", 1}}),
     0,
     "rour",
     recordOf(37, {{0, "26 11 18 08 00 00 49 00 00"},
                   {9, "00 00 C8 42"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "01 00 40 3F"},
                   {29, "00 00 00 41"},
                   {33, "00 00 A0 41"}}),
     {{"Dat", at(2024, 6, 17, 8)},
      {"Dat_End", at(2024, 6, 17, 9)},
      {"Rasx", 100.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400001)},
      {"Teplo", 8.0},
      {"Energy", 20.0},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},

    {"RourFormat4",
     'r',
     "type=mirelda\n",
     identOf(2, 450, 27),
     0,
     "rour",
     recordOf(45, {{0, "06 12 18 08 00 00 29 00 00"},
                   {9, "00 00 C8 42"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "01 00 40 3F"},
                   {29, "00 00 00 41"},
                   {33, "00 00 A0 41"},
                   {37, "EE EE"},
                   {39, "10 00 00 00"},
                   {43, "02 00"}}),
     {{"Dat", at(2024, 6, 18, 8)},
      {"Dat_End", at(2024, 6, 18, 9)},
      {"Rasx", 100.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400001)},
      {"Teplo", 8.0},
      {"Energy", 20.0},
      {"IndexCk", 16},
      {"nCk", 2},
      {"Av", " "},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Cosvari hours: 23:00 for 60 minutes ends at midnight of the next day.
    {"RourCVN",
     'r',
     "type=cosvari\n",
     identOf(3, 31, 1),
     0,
     "rour",
     recordOf(
         21, {{0, "06 13 18 17 3C"}, {5, "00 E4 40 46"}, {9, "00 00 C0 3F"}, {13, "01 00 20 40"}, {17, "02 00 20 41"}}),
     {{"Dat", at(2024, 6, 19, 23)},
      {"Dat_End", at(2024, 6, 20, 0)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"E_mass", false}}},

    {"RourCVNPL",
     'r',
     "type=cosvari\n",
     identOf(3, 31, 1),
     1,
     "rour",
     recordOf(25, {{0, "06 13 18 17 3C"},
                   {5, "00 E4 40 46"},
                   {9, "00 00 C0 3F"},
                   {13, "01 00 20 40"},
                   {17, "02 00 20 41"},
                   {21, "03 00 40 3F"}}),
     {{"Dat", at(2024, 6, 19, 23)},
      {"Dat_End", at(2024, 6, 20, 0)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400003)},
      {"PL", " "},
      {"E_mass", true}}},

    {"RourDR",
     'r',
     "type=cosvari\n",
     identOf(3, 7, 1),
     0,
     "rour",
     recordOf(25, {{0, "06 14 18 05 3C"},
                   {5, "00 E4 40 46"},
                   {9, "11 22 33 44"},
                   {13, "01 00 C0 3F"},
                   {17, "00 00 20 40"},
                   {21, "03 00 20 41"}}),
     {{"Dat", at(2024, 6, 20, 5)},
      {"Dat_End", at(2024, 6, 20, 6)},
      {"Rasx", 12.345},
      {"Perep", floatOfBits(0x3FC00001)},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "*"},
      {"Temp", floatOfBits(0x41200003)},
      {"PT", " "},
      {"E_mass", false}}},

    {"RourDRPL",
     'r',
     "type=cosvari\n",
     identOf(3, 30, 1),
     1,
     "rour",
     recordOf(33, {{0, "06 14 18 05 3C"},
                   {5, "00 E4 40 46"},
                   {9, "11 22 33 44"},
                   {13, "01 00 C0 3F"},
                   {17, "00 00 20 40"},
                   {21, "03 00 20 41"},
                   {25, "00 00 40 3F"},
                   {29, "55 66 77 88"}}),
     {{"Dat", at(2024, 6, 20, 5)},
      {"Dat_End", at(2024, 6, 20, 6)},
      {"Rasx", 12.345},
      {"Perep", floatOfBits(0x3FC00001)},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "*"},
      {"Temp", floatOfBits(0x41200003)},
      {"PT", " "},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"E_mass", true}}},
};

using PeriodDecoders = PeriodIntakeTest;

// Runs the whole table of golden records through the intake. Each entry gets a flow computer of
// its own, its record is sent once and its single row compared in full; then, except for cycles,
// the same packet is sent again and must add nothing. A new layout is covered by adding an entry
// to kGolden, with no change here.
TEST_F(PeriodDecoders, EachLayoutGivesItsRowAndIsSkippedWhenSentAgain)
{
    // Raised before use, so the first entry runs on computer 11. Fresh numbers keep entries that
    // write to the same table, often with the same date, from being counted as each other's rows
    // or repeats.
    int computer = 10;
    for (const Golden &golden : kGolden) {
        SCOPED_TRACE(testing::Message() << golden.decoder << " " << golden.letter);
        ++computer;
        // The pipe's key is the computer's number times ten plus the run, here run 1: computer 11
        // gives 111. The literal keys in the tests below follow the same rule, 71 for computer 7
        // and 81 for computer 8.
        const int pipe = computer * 10 + 1;
        // The computer's section and the ident row must be there before the packet, as the choice
        // of layout and the volume, mark and period rules depend on them.
        preparePipe(computer, golden.ini, golden.ident);
        // Copied because the entry is const and the key is known only now; without the key the
        // comparison would meet a field that is set but not expected.
        QVariantMap expected = golden.row;
        expected.insert(QStringLiteral("N_QorNit"), pipe);

        ASSERT_EQ(sendPacket(golden.letter, 1, computer, golden.record, golden.hint), PacketIntake::kStored);
        const QList<QVariantMap> rows = rowsOf(QString::fromLatin1(golden.table), pipe);
        // Stops the test here when nothing was stored, since rows.front() needs a row; more than
        // one row would mean that the record was split or stored twice.
        ASSERT_EQ(rows.size(), 1);
        expectRow(rows.front(), expected);

        // Cycles are stored as they come.
        if (golden.letter != 'k') {
            // A repeated record is answered with kStored as well, so the answer alone cannot show
            // that it was skipped. The row count on the next line does that.
            EXPECT_EQ(sendPacket(golden.letter, 1, computer, golden.record, golden.hint), PacketIntake::kStored);
            EXPECT_EQ(rowsOf(QString::fromLatin1(golden.table), pipe).size(), 1) << "stored already";
        }
    }
}

// Delvane records hold month, day and year, and the walk reads them so: a later
// record after a stored one is new.
TEST_F(PeriodDecoders, ADelvaneRecordAfterAStoredOneIsStored)
{
    // Reuses the golden bytes rather than building a record anew. The result is dereferenced at
    // once, so kGolden has to keep an entry named hourDelv.
    const Golden &delvane = *std::find_if(std::begin(kGolden), std::end(kGolden), [](const Golden &golden) {
        return std::strcmp(golden.decoder, "hourDelv") == 0;
    });
    QByteArray nextDay = delvane.record;
    // Byte 1 is the day: 0x0B becomes 0x0C, so the record moves from 11 to 12 June 2024 while the
    // time and the values stay the same. Only the date can then tell it from the stored one.
    nextDay[1] = char(nextDay[1] + 1);
    int computer = 90;
    // The same bytes go out under both letters, as this layout serves the operative and the hourly
    // table alike. Each letter gets its own computer, 91 and then 92, so that the two runs stay
    // independent.
    for (const auto &[letter, table] : {std::pair{'h', "hour1"}, std::pair{'r', "rour"}}) {
        SCOPED_TRACE(letter);
        ++computer;
        preparePipe(computer, delvane.ini, delvane.ident);
        ASSERT_EQ(sendPacket(letter, 1, computer, delvane.record, 0), PacketIntake::kStored);
        ASSERT_EQ(sendPacket(letter, 1, computer, nextDay, 0), PacketIntake::kStored);
        const QList<QVariantMap> rows = rowsOf(QString::fromLatin1(table), computer * 10 + 1);
        // One row here would mean that the later record was taken for one already stored.
        ASSERT_EQ(rows.size(), 2);
        // The last row is the one stored last; its 10:00 comes from byte 3, 0x0A, which both
        // records share.
        EXPECT_EQ(rows.back().value(QStringLiteral("Dat")).toDateTime(), at(2024, 6, 12, 10));
    }
}

// The Tarvenix period ends at the next multiple of the pipe's period; a period that
// ends at midnight ends at 00:00 of its own date, and a period of 0 counts as 60.
TEST_F(PeriodDecoders, TheTarvenixPeriodEndsAtTheNextMultipleOfThePipesPeriod)
{
    // The end is worked out from the start and the period. With 15, minute 40 goes up to 45; with
    // 30, 23:45 goes up to midnight, which is kept as 00:00 of 10 June and so lies before the
    // start. With 120 the expected end for 10:00 is 11:00, the end of the hour, not 12:00. The
    // period of 0 takes 10:20 to 11:00, just as 60 would.
    const struct {
        int period;
        QTime start;
        QDateTime end;
    } cases[] = {
        {60, QTime(23, 0), at(2024, 6, 10, 0, 0)},   {15, QTime(10, 40), at(2024, 6, 10, 10, 45)},
        {120, QTime(10, 0), at(2024, 6, 10, 11, 0)}, {0, QTime(10, 20), at(2024, 6, 10, 11, 0)},
        {30, QTime(23, 45), at(2024, 6, 10, 0, 0)},
    };
    int computer = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " from " << c.start.toString().toStdString());
        ++computer;
        // The period lives in the ident row and not in the record, so each case needs a pipe
        // prepared with its own value.
        preparePipe(computer, "type=tarvenix\n", identOf(0, 0, 0, {{"Period", c.period}}));
        // The record carries a start and a volume but no end, so whatever Dat_End holds must have
        // been derived by the decoder. The date is 10 June 2024 in all the cases, which makes a
        // move to the next day visible.
        const QByteArray record =
            PeriodRecordBuilder("hour", 'h').start(QDateTime(QDate(2024, 6, 10), c.start)).value("Rasx", 5).bytes();
        ASSERT_EQ(sendPacket('h', 1, computer, record), PacketIntake::kStored);
        const QList<QVariantMap> rows = rowsOf(QStringLiteral("hour1"), computer * 10 + 1);
        ASSERT_EQ(rows.size(), 1);
        // Compares the date along with the time: for the periods that end at midnight, 11 June
        // 00:00 would be the same moment of the clock but a wrong row.
        EXPECT_EQ(rows[0].value("Dat_End").toDateTime(), c.end);
    }
}

// A Mirelda-protocol record holds the end's time of day only: a period that ends
// at midnight ends at 00:00 of the next day, across month and year ends.
TEST_F(PeriodDecoders, AMireldaPeriodEndingAtMidnightEndsOnTheNextDay)
{
    // An end that is earlier in the day than the start belongs to the next day. The cases cross a
    // month, a year, and the end of February in a leap year and in a common one: 28 February leads
    // to the 29th in 2024 but to 1 March in 2023. One period runs past midnight, from 23:40 to
    // 00:10:30, and the last one, 10:00 to 11:00, must stay on its own date.
    const struct {
        QDateTime start;
        QTime end;
        QDateTime stored;
    } cases[] = {
        {at(2024, 3, 31, 23), QTime(0, 0), at(2024, 4, 1, 0)},
        {at(2024, 12, 31, 23), QTime(0, 0), at(2025, 1, 1, 0)},
        {at(2024, 2, 28, 23), QTime(0, 0), at(2024, 2, 29, 0)},
        {at(2024, 2, 29, 23), QTime(0, 0), at(2024, 3, 1, 0)},
        {at(2023, 2, 28, 23), QTime(0, 0), at(2023, 3, 1, 0)},
        {at(2024, 3, 31, 23, 40), QTime(0, 10, 30), at(2024, 4, 1, 0, 10, 30)},
        {at(2024, 3, 31, 10), QTime(11, 0), at(2024, 3, 31, 11)},
    };
    int computer = 10;
    for (const auto &c : cases) {
        // Each of the seven cases runs through four layout and letter pairs, which takes computers
        // 11 to 38. The letter chooses the table, so the rule is checked in all three tables as
        // well as for the Delvane layout.
        for (const auto &[decoder, letter, table] :
             {std::tuple{"hourCorr", 'h', "hour1"}, std::tuple{"hourCorr", 'r', "rour"},
              std::tuple{"hourCorr", 'k', "cykl"}, std::tuple{"hourDelv", 'h', "hour1"}}) {
            SCOPED_TRACE(testing::Message()
                         << decoder << " " << letter << " from " << c.start.toString(Qt::ISODate).toStdString());
            ++computer;
            // The Delvane layout is reached through the type in the computer's section; the ident
            // row is the same for all four, so the type and the letter make the only difference.
            preparePipe(computer, std::strcmp(decoder, "hourDelv") == 0 ? "type=delvane\n" : "type=mirelda\n",
                        identOf(2, 300, 5));
            // The builder places the start and the end where the named layout has them, so one
            // expression serves layouts with different offsets. Only the end's time of day is
            // passed, as the record has no room for its date.
            const QByteArray record = PeriodRecordBuilder(decoder, letter).start(c.start).end(c.end).bytes();
            ASSERT_EQ(sendPacket(letter, 1, computer, record), PacketIntake::kStored);
            const QList<QVariantMap> rows = rowsOf(QString::fromLatin1(table), computer * 10 + 1);
            ASSERT_EQ(rows.size(), 1);
            // The start must come through unchanged: moving the date is meant for the end alone.
            EXPECT_EQ(rows[0].value("Dat").toDateTime(), c.start);
            EXPECT_EQ(rows[0].value("Dat_End").toDateTime(), c.stored);
        }
    }
}

// A Tarvenix period that the device cut short ends where the next one begins.
TEST_F(PeriodDecoders, ATarvenixPeriodCutShortEndsWhereTheNextBegins)
{
    // Two pipes get identical settings and the same first record. Only pipe 71 then receives a
    // shorter period, so pipe 81 shows what happens without one.
    preparePipe(7, "type=tarvenix\n", identOf(0, 0, 0, {{"Period", 60}}));
    preparePipe(8, "type=tarvenix\n", identOf(0, 0, 0, {{"Period", 60}}));
    // Builds a record of 10 June 2024 that differs only in start and volume; the end is left to
    // the decoder, which takes it from the period of 60.
    const auto period = [](QTime start, float volume) {
        return PeriodRecordBuilder("hour", 'h')
            .start(QDateTime(QDate(2024, 6, 10), start))
            .value("Rasx", volume)
            .bytes();
    };
    // On its own this period runs from 10:00 to 11:00, as the next multiple of 60 minutes says.
    ASSERT_EQ(sendPacket('h', 1, 7, period(QTime(10, 0), 1000)), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('h', 1, 8, period(QTime(10, 0), 1000)), PacketIntake::kStored);

    // This start lies inside the stored period of 10:00 to 11:00, so storing it has to change an
    // earlier row too: the first row's end moves back from 11:00 to 10:40. The new row gets its
    // own end by the usual rule, 11:00.
    ASSERT_EQ(sendPacket('h', 1, 7, period(QTime(10, 40), 2000)), PacketIntake::kStored);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("hour1"), 71);
    // Guards the indexed reads below, which rely on two rows in the order of storing.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Dat_End").toDateTime(), at(2024, 6, 10, 10, 40));
    EXPECT_EQ(rows[1].value("Dat").toDateTime(), at(2024, 6, 10, 10, 40));
    EXPECT_EQ(rows[1].value("Dat_End").toDateTime(), at(2024, 6, 10, 11, 0));
    // The correction has to be limited to the pipe of the new record; a search by time alone would
    // also have cut this row to 10:40.
    EXPECT_EQ(rowsOf(QStringLiteral("hour1"), 81)[0].value("Dat_End").toDateTime(), at(2024, 6, 10, 11, 0))
        << "another pipe's period is left alone";

    // This record starts exactly where the second row ends, so there is nothing to cut. It covers
    // the boundary: a period that merely touches the next one is complete.
    ASSERT_EQ(sendPacket('h', 1, 7, period(QTime(11, 0), 3000)), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("hour1"), 71)[1].value("Dat_End").toDateTime(), at(2024, 6, 10, 11, 0))
        << "a period that ran its full length keeps its end";
}

// Periods follow each other in time whatever order they come in: one stored late (a
// packet offered again after later ones) ends the period before it where it begins,
// and ends where the period after it begins.
TEST_F(PeriodDecoders, ATarvenixPeriodStoredLateFitsBetweenItsNeighbours)
{
    // With a period of 60 each of the three records below would end at 11:00 if it stood alone, so
    // any other end comes from a neighbour.
    preparePipe(7, "type=tarvenix\n", identOf(0, 0, 0, {{"Period", 60}}));
    const auto period = [](QTime start) {
        return PeriodRecordBuilder("hour", 'h').start(QDateTime(QDate(2024, 6, 10), start)).value("Rasx", 1000).bytes();
    };
    // The order is the point of the test. After 10:00 and 10:50 the rows are 10:00-10:50 and
    // 10:50-11:00. The late 10:40 then cuts the first one to 10:40 and itself ends at 10:50, where
    // its follower begins, and not at 11:00.
    for (const QTime start : {QTime(10, 0), QTime(10, 50), QTime(10, 40)})
        ASSERT_EQ(sendPacket('h', 1, 7, period(start)), PacketIntake::kStored);

    QList<std::pair<QDateTime, QDateTime>> periods;
    // Only the two times are kept, so that one comparison shows the whole sequence when it fails.
    for (const QVariantMap &row : rowsOf(QStringLiteral("hour1"), 71))
        periods.append({row.value("Dat").toDateTime(), row.value("Dat_End").toDateTime()});
    // The expected list follows the order of storing and not that of time, so the late period of
    // 10:40 stands last.
    EXPECT_EQ(periods, (QList<std::pair<QDateTime, QDateTime>>{{at(2024, 6, 10, 10, 0), at(2024, 6, 10, 10, 40)},
                                                               {at(2024, 6, 10, 10, 50), at(2024, 6, 10, 11, 0)},
                                                               {at(2024, 6, 10, 10, 40), at(2024, 6, 10, 10, 50)}}));
}

// The Mirelda operative and hourly volume is in units but for condensate runs and
// firmware 37 on board 21; hour45 and hourAga8 read it as it is.
TEST_F(PeriodDecoders, TheVolumeRuleOfEachLayout)
{
    // Each case sends 5000 and names what the table must hold: 5.0 where the volume is divided by
    // 1000, 5000.0 where it is kept. The cases come mostly in pairs that differ in one condition,
    // such as board 21 against 12 for firmware 37, or Kondens set against not set, so a failure
    // points at the condition.
    const struct {
        const char *decoder;
        char letter;
        QVariantMap ident;
        double stored;
    } cases[] = {
        {"hourCorr", 'r', identOf(2, 370, 21), 5000.0},
        {"hourCorr", 'r', identOf(2, 370, 12), 5.0},
        {"hourCorr", 'h', identOf(2, 300, 12, {{"Kondens", 1}}), 5000.0},
        {"hourCorr", 'h', identOf(2, 300, 12), 5.0},
        {"hourDelv", 'r', identOf(2, 300, 12, {{"Kondens", 1}}), 5000.0},
        {"hourDelv", 'r', identOf(2, 300, 12), 5.0},
        {"hour45", 'h', identOf(2, 450, 12), 5000.0},
    };
    int computer = 10;
    for (const auto &c : cases) {
        // The number is raised only on the next line, hence the + 1: the trace shows the computer
        // that the case really uses.
        SCOPED_TRACE(testing::Message() << c.decoder << " " << c.letter << " " << computer + 1);
        ++computer;
        // The layout's name decides the section's type here, since the cases hold only the ident
        // fields.
        const bool delvane = std::strcmp(c.decoder, "hourDelv") == 0;
        preparePipe(computer, delvane ? "type=delvane\n" : "type=mirelda\n", c.ident);
        PeriodRecordBuilder record(c.decoder, c.letter);
        record.start(at(2024, 6, 10, 9)).value("Rasx", 5000);
        // The layouts differ in how they give the end: hour45 holds a length in minutes, the
        // others the end's time of day. Both branches describe the same period, 09:00 to 10:00.
        if (std::strcmp(c.decoder, "hour45") == 0)
            record.length(60);
        else
            record.end(QTime(10, 0));
        // The packet is sent without a hint, so the pipe's settings and the letter have to lead to
        // the intended layout.
        ASSERT_EQ(sendPacket(c.letter, 1, computer, record.bytes()), PacketIntake::kStored);
        const QList<QVariantMap> rows =
            rowsOf(QString::fromLatin1(c.letter == 'h' ? "hour1" : "rour"), computer * 10 + 1);
        ASSERT_EQ(rows.size(), 1);
        // 5000 is exact as a single-precision number, so the stored result can be compared closely
        // with either 5000.0 or 5.0.
        EXPECT_DOUBLE_EQ(rows[0].value("Rasx").toDouble(), c.stored);
    }
}

// A packet may hold several records, and one with an impossible date must not take its neighbours
// with it. The bad ones are logged by their offset, the good ones before and after them are
// stored, and the packet as a whole is still answered with kNotStored.
TEST_F(PeriodDecoders, ARecordWithoutAValidDateIsRefusedAndTheOthersAreStored)
{
    // Firmware 450 on a mirelda computer leads to the hour45 layout, whose records are 26 bytes
    // long; the offsets in the log messages below rest on that.
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 5));
    const auto period = [](const QDateTime &start) {
        return PeriodRecordBuilder("hour45", 'h').start(start).length(60).value("Rasx", 10).bytes();
    };
    // Starts as a valid record of 11:00, so the month is the only thing wrong with it.
    QByteArray badMonth = period(at(2024, 6, 10, 11));
    badMonth[1] = char(13); // month 13
    QByteArray badHour = period(at(2024, 6, 10, 12));
    // Byte 3 is the hour in this layout, after year, month and day; 24 is the first value past the
    // valid 0 to 23.
    badHour[3] = char(24);
    // Has to exist before the packet is sent, or the messages about the refused records would be
    // missed.
    LogCapture log(lcAdapter());

    // The four records start at bytes 0, 26, 52 and 78. The two bad ones stand in the middle, so
    // the last row proves that the decoder goes on after a refusal, even after two in a row.
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(2024, 6, 10, 10)) + badMonth + badHour + period(at(2024, 6, 10, 13))),
              PacketIntake::kNotStored);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("hour1"), 71);
    // Exactly two rows: neither bad date may have been turned into some other, valid one.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Dat").toDateTime(), at(2024, 6, 10, 10));
    EXPECT_EQ(rows[1].value("Dat").toDateTime(), at(2024, 6, 10, 13));
    // The message gives the position inside the packet, one record length in; the next one is at
    // twice that.
    EXPECT_TRUE(log.contains(QStringLiteral("hour45 does not store the record at byte 26")));
    EXPECT_TRUE(log.contains(QStringLiteral("hour45 does not store the record at byte 52")));
}

// The twin of each table takes the rows of the Mirelda-protocol layouts while its
// letter is in DBF_Types; the Tarvenix and Cosvari layouts and the cycles keep none.
TEST_F(PeriodDecoders, FoxProTwinsTakeTheRowsOfTheMireldaLayoutsOfTheirLetter)
{
    const QString dbf = inHome(QStringLiteral("dbf"));
    // Allows the letter r alone, so that hour1 can serve as the counterexample. The settings are
    // put in place before the pipes are prepared and the packets sent.
    startWith("[Files]\nBase_Path=c:\\base\nDBF=1\nDbf_Path=c:\\dbf\n[view]\nDBF_Types=r\n");
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 5));
    preparePipe(8, "type=cosvari\n", identOf(3, 31, 1));

    // The one packet that meets both conditions: a Mirelda-protocol layout, and a letter listed in
    // DBF_Types.
    EXPECT_EQ(sendPacket('r', 1, 7, PeriodRecordBuilder("Rour45", 'r').start(at(2024, 6, 1, 9)).bytes()),
              PacketIntake::kStored);
    // The right family with a letter that is not listed: the row is still stored in its table, as
    // the answer says, but must leave no twin.
    EXPECT_EQ(sendPacket('h', 1, 7, PeriodRecordBuilder("hour45", 'h').start(at(2024, 6, 1, 9)).length(60).bytes()),
              PacketIntake::kStored);
    // The opposite case: the letter r is listed, but a Cosvari layout keeps no twin. It goes to
    // the same table as the first packet, so a row written by mistake would show in the count
    // below.
    EXPECT_EQ(sendPacket('r', 1, 8, PeriodRecordBuilder("RourCVN", 'r').start(at(2024, 6, 1, 9)).length(60).bytes()),
              PacketIntake::kStored);

    const dbf::Table twin = dbf::Table::open(dbf::twinPath(dbf, QStringLiteral("rour")), dbf::Table::Access::Read);
    // Three packets were stored, yet the twin of rour holds one row.
    ASSERT_EQ(twin.rowCount(), 1);
    // The first column carries the pipe's key; 71 is run 1 of computer 7 and not 81, the Cosvari
    // pipe.
    EXPECT_EQ(twin.row(0).at(0).toInt(), 71);
    // The twin must not even be created, which is stricter than being empty.
    EXPECT_FALSE(QFile::exists(dbf::twinPath(dbf, QStringLiteral("hour1")))) << "h is not in DBF_Types";
}

// hour1 of an older layout gains the heat value and energy before the first row of
// boards 26..29; rour of an older layout gains the run before the first network row.
TEST_F(PeriodDecoders, AnOlderHour1GainsTheHeatValueAndEnergy)
{
    // Derives the older layout from today's schema by taking out the two fields, so the table
    // differs from the current one in nothing else, even after the schema gains fields.
    tables::FieldList older = schemas::hour1.fieldList();
    older.removeIf([](const tables::FieldDef &field) { return field.name == "Teplo" || field.name == "Energy"; });
    // Created ahead of the first packet, so that the decoder finds a table in place that lacks the
    // fields it is about to write.
    base().create(QStringLiteral("hour1"), older, tablePassword());
    // Board 27 lies in the range of 26 to 29, whose operative records bring a heat value and an
    // energy.
    preparePipe(7, "type=mirelda\n", identOf(2, 300, 27));

    // Only the times, the volume and the two added values are set: bytes 29 to 32 hold 8.0 and
    // bytes 33 to 36 hold 20.0, which fills the record to its 37 bytes. The rest stays zero.
    const QByteArray record =
        recordOf(37, {{0, "06 0B 18 09 00 00 0A 00 00"}, {9, "00 00 C8 42"}, {29, "00 00 00 41"}, {33, "00 00 A0 41"}});
    ASSERT_EQ(sendPacket('h', 1, 7, record), PacketIntake::kStored);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("hour1"), 71);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("Teplo").toDouble(), 8.0);
    EXPECT_EQ(rows[0].value("Energy").toDouble(), 20.0);
}

} // namespace
} // namespace qm::adapter::test
