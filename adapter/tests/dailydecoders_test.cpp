// The daily decoders through the adapter's intake (WM_COPYDATA to its window): one
// record of each layout, written byte by byte, gives the row written here by hand,
// marks included, and is skipped when it comes again; a record without a valid
// date is refused alone; the FoxPro twins and the density input of Cosvari pipes.
#include "adapter/tests/dailysupport.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"

#include <QFile>

namespace qm::adapter::test {
namespace {

using V = QVariantMap;

// The time is in the machine's local zone, as no zone is given. Seconds matter for the layouts
// whose record holds them: in the first SytkiCorr record the start bytes 09 1E 0F read 9:30:15.
QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// One record and its row: `ini` holds the keys of the flow computer's section,
// `ident` the fields of the pipe's ident row; the row lists every field the
// decoder sets, and every other field must stay blank.
struct Golden {
    // Only a label for the failure trace. The intake is never told this name, so the adapter must
    // reach the layout from the section, the ident row, the hint and the record itself.
    const char *decoder;
    // Goes in directly below the section header and is followed by the next header without a
    // separator, so each text has to end with a newline.
    QByteArray ini;
    QVariantMap ident;
    // Passed on as the last argument of sendPacket. The Cosvari entries with density in the record
    // (SytkiCSPL, SytkiDRPL) use 1, every other entry 0.
    std::uint32_t hint;
    // The table in which the row is looked for. Layouts of the same family differ here: Sytki3721
    // and Sytki38 go to sut38, SytkiCorr and SytkiF6 to sutki.
    const char *table;
    // Given as offset and hex bytes, with the total length first. Where a record has an end hour,
    // its low five bits are the hour and the upper three are flags: 88 is hour 8 with bit 7, which
    // moves the end to the next day in the firmware 30 entry; 69 is hour 9 with bits 6 and 5,
    // giving Av "A" and Vm "B" in the SytkiDelv entry.
    QByteArray record;
    // Marks follow the flag byte of each float, and differ by layout. In the first SytkiCorr
    // record Perep starts with 01 and gets an apostrophe, Davl with 03 and gets a blank, Temp with
    // 00 and Plotn with 02 and both get an asterisk. Some layouts also clear the flag bits from
    // the stored number (2.5), others keep them, which the row then states through floatOfBits.
    // The pipe number is left out, as it depends on the computer the test assigns.
    QVariantMap row;
};

// These keys must stay above kGolden. The table calls identOf while it is being initialised, and
// objects of one source file are initialised in the order of their definitions, so keys defined
// further down would still be unconstructed.
const QString kTypeTV = QStringLiteral("TypeTV");
const QString kTypDan = QStringLiteral("TypDan");
const QString kNPlat = QStringLiteral("NPlat");
const QString kKontrH = QStringLiteral("KontrH");

// Builds an ident row from the four fields the entries here share plus extras such as Schet or
// Kondens. typDan holds the firmware times ten: 300 stands for firmware 30, 450 for 45. The extras
// are taken by value, so the caller's map stays as it was.
V identOf(int family, int typDan, int board, QTime contractHour, V more = {})
{
    // insert replaces an existing key, so a TypeTV, TypDan, NPlat or KontrH among the extras would
    // lose to the argument.
    more.insert(kTypeTV, family);
    more.insert(kTypDan, typDan);
    more.insert(kNPlat, board);
    more.insert(kKontrH, contractHour);
    return more;
}

// Floats (little-endian): 12345.0 = 00 E4 40 46, 1000.0 = 00 00 7A 44, 250.0 =
// 00 00 7A 43, 100.0 = 00 00 C8 42, 55.5 = 00 00 5E 42, 20.0 = 00 00 A0 41,
// 10.0 = 00 00 20 41, 8.0 = 00 00 00 41, 4.0 = 00 00 80 40, 3.5 = 00 00 60 40,
// 2.5 = 00 00 20 40, 1.5 = 00 00 C0 3F, 0.75 = 00 00 40 3F, 0.5 = 00 00 00 3F.
// The first byte of a marked float carries the flags: bit 0 valid, bit 1 measured.
const Golden kGolden[] = {
    {"Sytki",
     "type=tarvenix\n",
     identOf(0, 0, 0, QTime(9, 0)),
     0,
     "sutki",
     recordOf(27, {{0, "03 0C 05"},
                   {3, "00 E4 40 46"},
                   {7, "11 22 33 44"},
                   {11, "00 00 C0 3F"},
                   {15, "01 00 20 40"},
                   {19, "02 00 20 41"},
                   {23, "03 00 40 3F"}}),
     {{"Dat", at(2005, 3, 12, 9)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400003)},
      {"E_mass", true}}},

    // Firmware 30: the end lies on the next day.
    {"SytkiCorr",
     "type=mirelda\n",
     identOf(2, 300, 5, QTime(9, 0)),
     0,
     "sutki",
     recordOf(29, {{0, "06 0A 18 09 1E 0F 88 2D 05"},
                   {9, "00 E4 40 46"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "02 00 40 3F"}}),
     {{"Dat", at(2024, 6, 10, 9, 30, 15)},
      {"Dat_End", at(2024, 6, 11, 8, 45, 5)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"Av", " "},
      {"Vm", " "},
      {"E_mass", true}}},

    // Firmware 24: the same day, no alarm and intervention marks, " " for valid;
    // a condensate run keeps its volume undivided.
    {"SytkiCorr",
     "type=mirelda\n",
     identOf(2, 240, 5, QTime(9, 0), {{"Kondens", 1}}),
     0,
     "sutki",
     recordOf(29, {{0, "06 0A 18 09 1E 0F E8 2D 05"},
                   {9, "00 E4 40 46"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "02 00 40 3F"}}),
     {{"Dat", at(2024, 6, 10, 9, 30, 15)},
      {"Dat_End", at(2024, 6, 10, 8, 45, 5)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"E_mass", true}}},

    {"SytkiDelv",
     "type=delvane\n",
     identOf(2, 300, 5, QTime(9, 0)),
     0,
     "sutki",
     recordOf(30, {{0, "06 0B 18 0A 00 00 69 0F AA BB"},
                   {10, "00 00 7A 44"},
                   {14, "01 00 C0 3F"},
                   {18, "00 00 20 40"},
                   {22, "03 00 20 41"},
                   {26, "02 00 40 3F"}}),
     {{"Dat", at(2024, 6, 11, 10)},
      {"Dat_End", at(2024, 6, 11, 9, 15)},
      {"Rasx", 1.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "*"},
      {"Temp", 10.0},
      {"PT", " "},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"Av", "A"},
      {"Vm", "B"},
      {"E_mass", true}}},

    // A counter-type meter: the apostrophe of the differential pressure reads " ".
    // The end never moves to the next day; the end-of-day bit is set here.
    {"Sytki3721",
     "type=mirelda\n",
     identOf(2, 370, 21, QTime(9, 0), {{"Schet", 1}}),
     0,
     "sut38",
     recordOf(61, {{0, "06 0C 18 09 00 00 8A 00 00"},
                   {9, "00 E4 40 46"},
                   {13, "01 00 C0 3F"},
                   {17, "01 00 20 40"},
                   {21, "03 00 20 41"},
                   {25, "01 00 40 3F"},
                   {29, "EE EE"},
                   {31, "00 00 C8 42"},
                   {35, "00 00 7A 43"},
                   {39, "05 00 00 80"},
                   {43, "05 00 FE 7F"},
                   {47, "40 E2 01 00"},
                   {51, "00 00 60 40"},
                   {55, "01 58 00 00"},
                   {59, "FE FF"}}),
     {{"Dat", at(2024, 6, 12, 9)},
      {"Dat_End", at(2024, 6, 12, 10)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "'"},
      {"Temp", 10.0},
      {"PT", " "},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"QSU", 100.0},
      {"QRU", 250.0},
      {"DlitAv", 5.5},
      {"DlitAv1", 5.0},
      {"SchN", 123456},
      {"SchF", 3.5},
      {"Index", 22529},
      {"nAv", 65534},
      {"Av", " "},
      {"Vm", " "},
      {"E_mass", true}}},

    // Bit 4 of b65; an ultrasonic counter run keeps the apostrophe.
    {"Sytki3721_1",
     "type=mirelda\nb65=16\nUltr1=1\n",
     identOf(2, 370, 21, QTime(9, 0), {{"Schet", 1}}),
     0,
     "sut38",
     recordOf(61, {{0, "06 0D 18 09 00 00 6A 1E 00"},
                   {9, "00 00 C8 42"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "03 00 40 3F"},
                   {29, "F9 FF FF FF"},
                   {33, "00 00 60 40"},
                   {37, "EE EE"},
                   {39, "00 00 C8 42"},
                   {43, "00 00 7A 43"},
                   {47, "05 00 00 80"},
                   {51, "07 00 00 00"},
                   {55, "2A 00 00 00"},
                   {59, "03 00"}}),
     {{"Dat", at(2024, 6, 13, 9)},
      {"Dat_End", at(2024, 6, 13, 10, 30)},
      {"Rasx", 100.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", " "},
      {"SchN", -7},
      {"SchF", 3.5},
      {"QSU", 100.0},
      {"QRU", 250.0},
      {"DlitAv", 5.5},
      {"DlitAv1", 7.0},
      {"Index", 42},
      {"nAv", 3},
      {"Av", "A"},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Board 26 with B163 bits 1-2 not both set: the density is kept as read, unmarked.
    {"SytkiF6",
     "type=mirelda\n",
     identOf(2, 370, 26, QTime(9, 0), {{"B163", 2}}),
     0,
     "sutki",
     recordOf(45, {{0, "06 0E 18 09 00 00 A8 00 00"},
                   {9, "00 E4 40 46"},
                   {13, "01 00 C0 3F"},
                   {17, "03 00 20 40"},
                   {21, "00 00 20 41"},
                   {25, "01 00 40 3F"},
                   {29, "00 00 00 41"},
                   {33, "00 00 A0 41"},
                   {37, "E8 03 00 00"},
                   {41, "00 00 5E 42"}}),
     {{"Dat", at(2024, 6, 14, 9)},
      {"Dat_End", at(2024, 6, 15, 8)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", floatOfBits(0x3F400001)},
      {"Teplo", 8.0},
      {"Energy", 20.0},
      {"SchN", 1000},
      {"SchF", 55.5},
      {"Av", " "},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Firmware 45 on board 27: the 113-byte records only.
    {"SytkiF7",
     "type=mirelda\n",
     identOf(2, 450, 27, QTime(9, 0)),
     0,
     "sutki",
     recordOf(113, {{0, "06 0F 18 07 00 00 C7 00 00"},
                    {9, "00 00 7A 43"},
                    {13, "03 00 C0 3F"},
                    {17, "01 00 20 40"},
                    {21, "01 00 20 41"},
                    {25, "00 00 40 3F"},
                    {29, "00 00 00 41"},
                    {33, "00 00 A0 41"},
                    {37, "E8 03 00 00"},
                    {41, "00 00 5E 42"},
                    {45, "EE EE"},
                    {47, "00 00 C8 42"},
                    {51, "00 00 7A 43"},
                    {55, "00 00 80 40"},
                    {59, "05 00 00 80"},
                    {63, "0A 00 02 00"},
                    {67, "10 00 00 00"},
                    {71, "02 00"},
                    {73, "0C 00 00 00 00 00 60 40"},
                    {81, "01 00 00 00 00 00 00 3F"},
                    {89, "00 00 00 00 00 00 40 3F"},
                    {97, "02 00 00 00 00 00 00 41"},
                    {105, "FF FF FF FF 00 00 00 3F"}}),
     {{"Dat", at(2024, 6, 15, 7)},
      {"Dat_End", at(2024, 6, 16, 7)},
      {"Rasx", 250.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "'"},
      {"Temp", 10.0},
      {"PT", "'"},
      {"Plotn", 0.75},
      {"Teplo", 8.0},
      {"Energy", 20.0},
      {"SchN", 1000},
      {"SchF", 55.5},
      {"QSU", 100.0},
      {"QRU", 250.0},
      {"EnergyAv", 4.0},
      {"DlitAv", 5.5},
      {"DlitAv1", 10.0},
      {"Index", 16},
      {"nAv", 2},
      {"SchBeg", 120003.5},
      {"QsuEnd", 10000.5},
      {"QsuAvEnd", 0.75},
      {"EnergyEnd", 20008.0},
      {"EnergyAvEnd", -9999.5},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},

    // A negative archive index is stored as the device gives it.
    {"Sytki38",
     "type=mirelda\n",
     identOf(2, 400, 5, QTime(9, 0)),
     0,
     "sut38",
     recordOf(54, {{0, "06 05 18 69"},
                   {4, "00 E4 40 46"},
                   {8, "01 00 C0 3F"},
                   {12, "03 00 20 40"},
                   {16, "00 00 20 41"},
                   {20, "01 00 40 3F"},
                   {24, "00 00 C8 42"},
                   {28, "00 00 7A 43"},
                   {32, "05 00 00 80"},
                   {36, "05 00 00 00"},
                   {40, "40 E2 01 00"},
                   {44, "00 00 60 40"},
                   {48, "FE FF FF FF"},
                   {52, "0A 00"}}),
     {{"Dat", at(2024, 6, 5, 9)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"QSU", 100.0},
      {"QRU", 250.0},
      {"DlitAv", 5.5},
      {"DlitAv1", 5.0},
      {"SchN", 123456},
      {"SchF", 3.5},
      {"Index", -2},
      {"nAv", 10},
      {"Av", "A"},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Year, month with the event bits, day; a negative archive index is stored as 0.
    {"Sytki45",
     "type=mirelda\n",
     identOf(2, 450, 5, QTime(9, 0)),
     0,
     "sut38",
     recordOf(54, {{0, "18 46 06 29"},
                   {4, "00 E4 40 46"},
                   {8, "01 00 C0 3F"},
                   {12, "03 00 20 40"},
                   {16, "00 00 20 41"},
                   {20, "01 00 40 3F"},
                   {24, "00 00 C8 42"},
                   {28, "00 00 7A 43"},
                   {32, "05 00 00 80"},
                   {36, "05 00 00 00"},
                   {40, "40 E2 01 00"},
                   {44, "00 00 60 40"},
                   {48, "FE FF FF FF"},
                   {52, "0A 00"}}),
     {{"Dat", at(2024, 6, 6, 9)},
      {"Rasx", 12345.0},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "'"},
      {"QSU", 100.0},
      {"QRU", 250.0},
      {"DlitAv", 5.5},
      {"DlitAv1", 5.0},
      {"SchN", 123456},
      {"SchF", 3.5},
      {"Index", 0},
      {"nAv", 10},
      {"Av", " "},
      {"Vm", "B"},
      {"E_mass", true}}},

    // Cosvari: the day in bits 0-4, values with their flag bits, E_mass false
    // without density input.
    {"SytkiCS",
     "type=cosvari\n",
     identOf(3, 31, 1, QTime(10, 0)),
     0,
     "sutki",
     recordOf(19, {{0, "06 27 18"}, {3, "00 E4 40 46"}, {7, "00 00 C0 3F"}, {11, "01 00 20 40"}, {15, "02 00 20 41"}}),
     {{"Dat", at(2024, 6, 7, 10)},
      {"Rasx", 12.345},
      {"Perep", 1.5},
      {"PP", "*"},
      {"Davl", floatOfBits(0x40200001)},
      {"PD", " "},
      {"Temp", floatOfBits(0x41200002)},
      {"PT", "*"},
      {"E_mass", false}}},

    {"SytkiCSPL",
     "type=cosvari\n",
     identOf(3, 5, 1, QTime(10, 0)),
     1,
     "sutki",
     recordOf(23, {{0, "06 07 18"},
                   {3, "00 E4 40 46"},
                   {7, "00 00 C0 3F"},
                   {11, "01 00 20 40"},
                   {15, "02 00 20 41"},
                   {19, "03 00 40 3F"}}),
     {{"Dat", at(2024, 6, 7, 10)},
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

    {"SytkiDR",
     "type=cosvari\n",
     identOf(3, 7, 1, QTime(10, 0)),
     0,
     "sutki",
     recordOf(23, {{0, "06 08 18"},
                   {3, "00 E4 40 46"},
                   {7, "11 22 33 44"},
                   {11, "01 00 C0 3F"},
                   {15, "00 00 20 40"},
                   {19, "03 00 20 41"}}),
     {{"Dat", at(2024, 6, 8, 10)},
      {"Rasx", 12.345},
      {"Perep", floatOfBits(0x3FC00001)},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", "*"},
      {"Temp", floatOfBits(0x41200003)},
      {"PT", " "},
      {"E_mass", false}}},

    {"SytkiDRPL",
     "type=cosvari\n",
     identOf(3, 30, 1, QTime(10, 0)),
     1,
     "sutki",
     recordOf(31, {{0, "06 09 18"},
                   {3, "00 E4 40 46"},
                   {7, "11 22 33 44"},
                   {11, "01 00 C0 3F"},
                   {15, "00 00 20 40"},
                   {19, "03 00 20 41"},
                   {23, "00 00 40 3F"},
                   {27, "55 66 77 88"}}),
     {{"Dat", at(2024, 6, 9, 10)},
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

// Sets up flow computers one after another within a single test. Each call of preparePipe adds a
// section to the settings text and an ident row for the computer's pipe, after which packets can
// be sent for that computer number. A test uses a fresh number for each setup, because a second
// call with the same one would add a second section of the same name.
class DailyDecoders : public DailyIntakeTest {
  protected:
    // Flow computer N with run 1 as its one pipe.
    void preparePipe(int computer, const QByteArray &ini, const QVariantMap &ident)
    {
        // Appended rather than replaced: the text is written out whole each time, so the sections
        // of the computers prepared earlier in the test remain in it.
        ombrelText += QByteArray("[qor") + QByteArray::number(computer) + "]\n" + ini;
        writeOmbrel(ombrelText);
        // The pipe number is the computer number followed by the run digit: computer 7 gives pipe
        // 71, computer 11 gives 111. The tests look up their rows by the same formula.
        putIdent(computer * 10 + 1, ident);
    }

    // Starts empty in every test, since GoogleTest creates a new fixture object for each one.
    QByteArray ombrelText;
};

// Every entry of kGolden gets a flow computer and pipe of its own, so that neither the rows nor
// the stored days of one layout can affect the next. The record is sent twice: the first time its
// row is compared field by field, the second time only the number of rows is checked.
TEST_F(DailyDecoders, EachLayoutGivesItsRowAndIsSkippedWhenSentAgain)
{
    // Raised before use, so the first entry gets computer 11 and pipe 111.
    int computer = 10;
    for (const Golden &golden : kGolden) {
        SCOPED_TRACE(golden.decoder);
        ++computer;
        const int pipe = computer * 10 + 1;
        preparePipe(computer, golden.ini, golden.ident);
        QVariantMap expected = golden.row;
        // Added here because the pipe number comes from the loop and not from the table of
        // entries. Without it the comparison would meet a filled field that the row does not list.
        expected.insert(QStringLiteral("N_QorNit"), pipe);

        // An assertion, not an expectation: if the packet is refused there is no row to compare.
        // It ends the whole test, so the entries after a failing one are not tried.
        ASSERT_EQ(sendPacket('d', 1, computer, golden.record, golden.hint), PacketIntake::kStored);
        const QList<QVariantMap> rows = rowsOf(QString::fromLatin1(golden.table), pipe);
        // Must come before rows.front(), which is undefined on an empty list.
        ASSERT_EQ(rows.size(), 1);
        // Derived values are part of the comparison. In the SytkiF7 record the integer 12 and the
        // float 3.5 give SchBeg 120003.5, that is 12 × 10000 + 3.5, and the integer -1 with 0.5
        // gives EnergyAvEnd -9999.5.
        expectRow(rows.front(), expected);

        // A packet with nothing new also answers kStored, so the answer alone does not show that
        // the record was skipped. The row count below does.
        EXPECT_EQ(sendPacket('d', 1, computer, golden.record, golden.hint), PacketIntake::kStored);
        EXPECT_EQ(rowsOf(QString::fromLatin1(golden.table), pipe).size(), 1) << "stored already";
    }
}

// The scanner reads from the last stored day on: a packet that repeats stored days
// adds only the days after them, for each way of telling the stored ones.
TEST_F(DailyDecoders, APacketThatRepeatsStoredDaysAddsOnlyTheLaterOnes)
{
    struct Case {
        const char *decoder;
        QByteArray ini;
        QVariantMap ident;
        // The start time of every record. For SytkiCorr it is 9:30, off the contract hour of 9:00,
        // as that layout carries its own start time; in the other cases it equals the contract
        // hour.
        QTime start;
    } const cases[] = {
        {"Sytki", "type=tarvenix\n", identOf(0, 0, 0, QTime(9, 0)), QTime(9, 0)},
        {"SytkiCorr", "type=mirelda\n", identOf(2, 300, 5, QTime(9, 0)), QTime(9, 30)},
        {"Sytki3721", "type=mirelda\n", identOf(2, 370, 21, QTime(9, 0)), QTime(9, 0)},
        {"Sytki45", "type=mirelda\n", identOf(2, 450, 5, QTime(9, 0)), QTime(9, 0)},
        {"SytkiDR", "type=cosvari\n", identOf(3, 7, 1, QTime(10, 0)), QTime(10, 0)},
    };
    int computer = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decoder);
        ++computer;
        preparePipe(computer, c.ini, c.ident);
        // Makes one record for the given day of June 2024; the results are joined to form packets
        // of several days.
        const auto day = [&c](int dayOfMonth, float volume) {
            DailyRecordBuilder record(c.decoder);
            record.start(QDateTime(QDate(2024, 6, dayOfMonth), c.start)).value("Rasx", volume);
            // Only some layouts have an end time: Sytki, for one, holds just a date before its
            // values. Where there is one, it is set an hour after the start.
            if (daily::layoutOf(c.decoder)->end)
                record.end(c.start.addSecs(3600));
            return record.bytes();
        };
        ASSERT_EQ(sendPacket('d', 1, computer, day(1, 1000) + day(2, 2000)), PacketIntake::kStored);
        // Days 1 and 2 are already stored, so only day 3 may be added. A failure to recognise a
        // stored day would show as more than three rows.
        ASSERT_EQ(sendPacket('d', 1, computer, day(1, 1000) + day(2, 2000) + day(3, 3000)), PacketIntake::kStored);

        // The cases store to different tables: Sytki3721 and Sytki45 to sut38, the others to
        // sutki. Joining both lists gives the pipe's rows without naming a table for each case.
        const QList<QVariantMap> rows =
            rowsOf(QStringLiteral("sutki"), computer * 10 + 1) + rowsOf(QStringLiteral("sut38"), computer * 10 + 1);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[2].value("Dat").toDateTime(), QDateTime(QDate(2024, 6, 3), c.start));
        // Compared as a ratio, because the layouts scale the volume differently. Sytki divides by
        // 1000 and turns 1000 and 3000 into 1 and 3, while Sytki45 keeps them as they are; the
        // third day is three times the first either way.
        EXPECT_EQ(rows[2].value("Rasx").toDouble(), rows[0].value("Rasx").toDouble() * 3);
    }
}

TEST_F(DailyDecoders, FirmwareAbove37OnBoard27StoresTheLongRecordsOnly)
{
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 27, QTime(9, 0)));
    const QByteArray records = DailyRecordBuilder("SytkiF7").start(at(2024, 6, 1, 9)).value("Rasx", 100).bytes() +
                               DailyRecordBuilder("SytkiF7").start(at(2024, 6, 2, 9)).value("Rasx", 200).bytes();
    // Twice 113 bytes. The length would also hold four 54-byte records with 10 bytes left over, so
    // the number of rows tells which record length was used.
    ASSERT_EQ(records.size(), 226);

    EXPECT_EQ(sendPacket('d', 1, 7, records), PacketIntake::kStored);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sutki"), 71);
    ASSERT_EQ(rows.size(), 2) << "two 113-byte records, not four 54-byte ones";
    EXPECT_EQ(rows[0].value("Dat").toDateTime(), at(2024, 6, 1, 9));
    // SytkiF7 keeps the volume undivided, so 200 comes back as 200, and a float holds it exactly.
    EXPECT_EQ(rows[1].value("Rasx").toDouble(), 200.0);
    // The table must not exist at all: no record of this packet may be taken as one for sut38.
    EXPECT_FALSE(base().exists(QStringLiteral("sut38")));
}

TEST_F(DailyDecoders, ARecordWithoutAValidDateIsRefusedAndTheOthersAreStored)
{
    preparePipe(7, "type=mirelda\n", identOf(2, 300, 5, QTime(9, 0)));
    // A valid 29-byte SytkiCorr record. Two of the four are damaged afterwards by changing a
    // single byte, so nothing else about them can cause the refusal.
    const auto stretch = [](QDateTime start) {
        return DailyRecordBuilder("SytkiCorr").start(start).end(QTime(12, 0)).value("Rasx", 1000).bytes();
    };
    QByteArray badEnd = stretch(at(2024, 6, 2, 9));
    // 25 is 0x19 and fits in the five hour bits, so removing the flag bits leaves it 25 and it
    // cannot pass as a valid hour.
    badEnd[6] = char(25); // end hour 25
    QByteArray badDate = stretch(at(2024, 6, 3, 9));
    badDate[0] = char(13); // month 13
    // Has to exist before the packet is sent, as the messages checked at the end are written
    // during the intake.
    LogCapture log(lcAdapter());

    // The valid records stand first and last, which shows that a refusal neither undoes the rows
    // before it nor stops the walk. The packet as a whole still answers kNotStored, even though
    // two of its records are in the table.
    EXPECT_EQ(sendPacket('d', 1, 7, stretch(at(2024, 6, 1, 9)) + badEnd + badDate + stretch(at(2024, 6, 4, 9))),
              PacketIntake::kNotStored);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sutki"), 71);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Dat").toDateTime(), at(2024, 6, 1, 9));
    EXPECT_EQ(rows[1].value("Dat").toDateTime(), at(2024, 6, 4, 9));
    // Offsets count from the start of the packet: with 29 bytes a record, the second begins at
    // byte 29 and the third at byte 58.
    EXPECT_TRUE(log.contains(QStringLiteral("SytkiCorr does not store the record at byte 29")));
    EXPECT_TRUE(log.contains(QStringLiteral("SytkiCorr does not store the record at byte 58")));
}

// The wall-clock times, as the table keeps them: an hour that comes twice in autumn
// may be taken for either of its two instants.
QStringList wallClock(const QList<QDateTime> &times)
{
    QStringList texts;
    // The format has no zone or offset, so both instants of 2024-10-27 03:30, in summer and in
    // winter time, give the same text.
    for (const QDateTime &time : times)
        texts.append(time.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return texts;
}

// The walk reads each record's local time once and the decoder takes it where it
// reads the start by the same layout: the rows bear the times the decoder's own
// layout gives, in a zone with summer time, across its start and its end, with a
// contract hour in the hour that comes twice in autumn.
TEST_F(DailyDecoders, EachRowBearsTheLocalTimeOfItsDecodersLayout)
{
    // Two hours ahead of UTC, three in summer, from the last Sunday of March at 3:00 to the last
    // Sunday of October at 4:00. In 2024 these are 31 March and 27 October. The rule is spelled
    // out, so the test needs no zone database, and tzset makes the C library take it up.
    qputenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4");
    tzset();
    // On 27 October the clock goes back from 4:00 to 3:00, so 3:30 comes twice. On 31 March it
    // jumps from 3:00 to 4:00 and 3:30 does not exist; the dates below pass over that day.
    const QTime contractHour(3, 30);
    preparePipe(7, "type=tarvenix\n", identOf(0, 0, 0, contractHour));
    QByteArray records;
    QList<QDateTime> expected;
    for (const QDate date :
         {QDate(2024, 3, 30), QDate(2024, 4, 1), QDate(2024, 10, 26), QDate(2024, 10, 27), QDate(2024, 10, 28)}) {
        // The Sytki record holds only month, day and year, so the time of day in the row has to
        // come from the contract hour in the ident row.
        const QByteArray record =
            DailyRecordBuilder("Sytki").start(QDateTime(date, contractHour)).value("Rasx", 1000).bytes();
        records += record;
        // The expected time is read back from the record's own bytes with the contract hour, not
        // copied from the date above. The result is dereferenced unchecked, so each date in the
        // list must be a valid one.
        expected.append(*recordTime(record, timelayouts::kMdyContract, contractHour));
    }
    ASSERT_EQ(sendPacket('d', 1, 7, records), PacketIntake::kStored);
    EXPECT_EQ(wallClock(storedTimes(QStringLiteral("sutki"), 71)), wallClock(expected));
    // The same five days again, including the one whose hour comes twice. If a stored time were
    // taken for the other instant and not recognised, a sixth row would appear.
    ASSERT_EQ(sendPacket('d', 1, 7, records), PacketIntake::kStored);
    EXPECT_EQ(wallClock(storedTimes(QStringLiteral("sutki"), 71)), wallClock(expected)) << "stored already";

    // SytkiCorr's walk masks the flag bits of the hour, its decoder does not.
    preparePipe(8, "type=mirelda\n", identOf(2, 300, 5, QTime(9, 0)));
    QByteArray flagged = DailyRecordBuilder("SytkiCorr").start(at(2024, 6, 1, 9)).end(QTime(12, 0)).bytes();
    // Byte 3 is the start hour. 0x29 is 9 with bit 5 set: masked it reads 9, unmasked 41, which is
    // no hour, so the record is refused although the walk can read its time.
    flagged[3] = char(0x29);
    EXPECT_EQ(sendPacket('d', 1, 8, flagged), PacketIntake::kNotStored);
    EXPECT_EQ(rowCount(QStringLiteral("sutki"), 81), 0);
}

TEST_F(DailyDecoders, FoxProTwinsTakeTheRowsOfTheMireldaLayoutsOnly)
{
    // The directory that c:\dbf in the settings below stands for.
    const QString dbf = inHome(QStringLiteral("dbf"));
    startWith("[Files]\nBase_Path=c:\\base\nDBF=1\nDbf_Path=c:\\dbf\n[view]\nDBF_Types=d\n");
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 5, QTime(9, 0)));
    preparePipe(8, "type=tarvenix\n", identOf(0, 0, 0, QTime(9, 0)));

    EXPECT_EQ(sendPacket('d', 1, 7, DailyRecordBuilder("Sytki45").start(at(2024, 6, 1, 9)).value("Rasx", 7).bytes()),
              PacketIntake::kStored);
    EXPECT_EQ(sendPacket('d', 1, 8, DailyRecordBuilder("Sytki").start(at(2024, 6, 1, 9)).value("Rasx", 7).bytes()),
              PacketIntake::kStored);

    // Pipe 71 has firmware 45, whose Sytki45 layout stores to sut38, so the twin is looked for
    // under that table's name. Its first column holds the pipe number.
    const dbf::Table twin = dbf::Table::open(dbf::twinPath(dbf, QStringLiteral("sut38")), dbf::Table::Access::Read);
    ASSERT_EQ(twin.rowCount(), 1);
    EXPECT_EQ(twin.row(0).at(0).toInt(), 71);
    // The Tarvenix row itself was stored in sutki. The check works because no Mirelda record in
    // this test goes to that table; one of SytkiCorr, for example, would.
    EXPECT_FALSE(QFile::exists(dbf::twinPath(dbf, QStringLiteral("sutki")))) << "the Tarvenix decoder keeps no twin";
}

// The density input that a Cosvari daily packet announces, against the stored VvodPlot.
TEST_F(DailyDecoders, CosvariPacketsKeepTheDensityInputOfTheirPipe)
{
    // The six cases cover each stored value 0, 1 and 2 with both hints. A stored 0 or 1 takes the
    // value of the hint, so 1 with hint 0 becomes 0, while a stored 2 stays 2 whatever the packet
    // announces.
    struct Case {
        int stored;
        std::uint32_t hint;
        int kept;
    } const cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 0, 2}, {2, 1, 2}, {1, 1, 1}, {0, 0, 0}};
    preparePipe(7, "type=cosvari\n", identOf(3, 31, 1, QTime(10, 0)));
    // Moved on by a day before each packet, so the first is for 2 June. Each case thus sends a day
    // that is not stored yet.
    QDate day(2024, 6, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " with hint " << c.hint);
        // Writes the ident row anew with the starting value of this case, since the packet of the
        // case before may have changed VvodPlot.
        putIdent(71, identOf(3, 31, 1, QTime(10, 0), {{"VvodPlot", c.stored}}));
        // The record has to match the hint, not the stored value: 23 bytes with a density for hint
        // 1, 19 bytes without one for hint 0.
        const char *decoder = c.hint == 1 ? "SytkiCSPL" : "SytkiCS";
        day = day.addDays(1);
        ASSERT_EQ(
            sendPacket('d', 1, 7, DailyRecordBuilder(decoder).start(QDateTime(day, QTime(10, 0))).bytes(), c.hint),
            PacketIntake::kStored);
        // Opened after the packet, within the loop, so that the value read is the one the intake
        // left behind.
        tables::Table ident = base().open(QStringLiteral("ident"));
        // Moves the table to the row of pipe 71, which the field access in the next line reads
        // from.
        ASSERT_TRUE(ident.locate(QStringLiteral("N_QorNit"), 71));
        EXPECT_EQ(ident.field(QStringLiteral("VvodPlot")).asInt(), c.kept);
    }
}

} // namespace
} // namespace qm::adapter::test
