#pragma once

#include "common/config/keytypes.h"

// Every section and key of ombrel.ini, with its type, each program's default when
// the key is missing and the number of characters each program keeps. Programs
// read and write these declarations and never spell a key themselves.
//
// Defaults are written as text; an integer key reads its default as a number.
// Where a program's default depends on the moment (today's date) or on the dialog
// that reads it, the program passes its own default to the read.
namespace qm::ombrel {

// Short names of the readers, for the table below.
namespace by {
inline constexpr Reader S = Reader::Scanner;
inline constexpr Reader A = Reader::Adapter;
inline constexpr Reader V = Reader::Viewer;
inline constexpr Reader D = Reader::Dispatcher;
inline constexpr Reader H = Reader::PollHistory;
inline constexpr Reader N = Reader::NetServer;
inline constexpr Reader C = Reader::ConfigEditor;
} // namespace by

constexpr PerReader<const char *> is(const char *text) { return PerReader<const char *>(text); }
constexpr PerReader<int> keeps(int chars) { return PerReader<int>(chars); }

// [modules]: programs and shared files of the complex (Windows paths or bare names).
namespace modules {
using TextKey = Key<Kind::Modules, QString>;
inline constexpr TextKey scanner{"scanner", is("").with(by::D, "scanner.exe"),
                                 keeps(kWhole).with(by::D, 291).with(by::C, 259)};
inline constexpr TextKey kalmet{"kalmet", is("").with(by::S, "kalmet.exe"),
                                keeps(kWhole).with(by::S, 261).with(by::C, 259)};
inline constexpr TextKey halvorn{"halvorn", is(""), keeps(kWhole).with(by::C, 259)};
inline constexpr TextKey trebusk{"trebusk", is(""), keeps(kWhole).with(by::C, 259)};
inline constexpr TextKey history{"history", is("").with(by::S, "scan.hst").with(by::H, "scan.hst"),
                                 keeps(kWhole).with(by::H, 260).with(by::C, 259)};
inline constexpr TextKey adapt_cfg{"adapt_cfg", is("").with(by::S, "coeff.cfg")};
inline constexpr TextKey db_cfg{"db_cfg", is("").with(by::C, "sorvane.exe"), keeps(kWhole).with(by::C, 259)};
inline constexpr TextKey zoltrane{"zoltrane", is("").with(by::S, "zoltrane.exe")};

// What the configuration program puts into an empty key, after the home folder,
// each time its main window opens (in this order).
struct ModuleFile {
    const TextKey *key;
    const char *fileName;
};
inline constexpr std::array<ModuleFile, 7> kFilledByConfigEditor{{
    {&kalmet, "Kalmet.exe"},
    {&scanner, "Scanner.exe"},
    {&halvorn, "Halvorn.exe"},
    {&trebusk, "Trebusk.exe"},
    {&adapt_cfg, "coeff.cfg"},
    {&history, "Scan.hst"},
    {&db_cfg, "sorvane.exe"},
}};
} // namespace modules

// [groups]: general settings of the polling side.
namespace groups {
using IntKey = Key<Kind::Groups, int>;
using TextKey = Key<Kind::Groups, QString>;
using RealKey = Key<Kind::Groups, Real>;
inline constexpr IntKey watch{"watch", is("30000")}; // ms an idle connection is kept
inline constexpr IntKey retry_manual{"retry_manual", is("1")};
inline constexpr IntKey retry_auto{"retry_auto", is("1")};
inline constexpr IntKey OnePageToDB{"OnePageToDB", is("0").with(by::C, "1")};
// The scanner takes values outside (0, 10] as 0.001 itself. The key is spelled with a zero.
inline constexpr RealKey gq417_deltaC02{"gq417_deltaC02", is("0.001"), keeps(255)};
inline constexpr RealKey gq417_deltaN2{"gq417_deltaN2", is("0.001"), keeps(255)};
inline constexpr RealKey gq417_deltaGrav{"gq417_deltaGrav", is("0.001"), keeps(255)};
inline constexpr IntKey GQ417{"GQ417", is("0")};
// The dispatcher's trigger port; the network server's port is [SERV_PAR] portserv.
inline constexpr IntKey portserv{"portserv", is("0").with(by::C, "911"), keeps(255)};
inline constexpr IntKey korrtime{"korrtime", is("5"), keeps(255)};
inline constexpr IntKey delOpenPort{"delOpenPort", is("5"), keeps(255)};
inline constexpr IntKey noWrite{"noWrite", is("1")};
inline constexpr IntKey chng{"chng", is("0")};
inline constexpr IntKey log{"log", is("0")};
inline constexpr IntKey lastGr{"lastGr", is("255")}; // highest node in use
inline constexpr TextKey order{"order", is(""), keeps(kWhole).with(by::D, 16383).with(by::C, 4095)};
inline constexpr IntKey status{"status", is("0")};
inline constexpr IntKey const_{"const", is("0")};
inline constexpr IntKey dump{"dump", is("0")};
inline constexpr IntKey alarm149{"alarm149", is("0")};
inline constexpr IntKey recent{"recent", is("0")};
inline constexpr IntKey request{"request", is("0")};
inline constexpr IntKey stat{"stat", is("0")};
inline constexpr IntKey auto_{"auto", is("1")}; // the dispatcher's automatic mode
inline constexpr IntKey FTP_conn{"FTP_conn", is("0")};
// Address the dispatcher's trigger listener binds; empty binds every interface.
inline constexpr TextKey trigger_addr{"trigger_addr", is("")};
} // namespace groups

// [windows]: window positions (3000 = not placed yet) and remembered dialog values.
namespace windows {
using IntKey = Key<Kind::Windows, int>;
using IntFamily = KeyFamily<Kind::Windows, int>;
inline constexpr IntKey x{"x", is("3000")};
inline constexpr IntKey y{"y", is("3000")};
inline constexpr IntFamily x_n{"x", is("3000")}; // channel window n
inline constexpr IntFamily y_n{"y", is("3000")};
inline constexpr IntKey xckl{"xckl", is("3000")};
inline constexpr IntKey yckl{"yckl", is("3000")};
inline constexpr IntFamily Field{"Field", is("0")}; // Field0..Field3
inline constexpr IntFamily Type{"Type", is("0")};   // Type0, Type1
inline constexpr IntKey nZap{"nZap", is("5")};
// The scanner's own defaults for the period are today's date and hour: it passes them.
inline constexpr IntKey DayB{"DayB", is("1")};
inline constexpr IntKey MonB{"MonB", is("1")};
inline constexpr IntKey YearB{"YearB", is("2000")};
inline constexpr IntKey HourB{"HourB", is("0")};
inline constexpr IntKey DayE{"DayE", is("1")};
inline constexpr IntKey MonE{"MonE", is("1")};
inline constexpr IntKey YearE{"YearE", is("2000")};
inline constexpr IntKey HourE{"HourE", is("0")};
inline constexpr IntKey cx{"cx", is("3000")};
inline constexpr IntKey cy{"cy", is("3000")};
inline constexpr IntKey dx{"dx", is("3000")};
inline constexpr IntKey dy{"dy", is("3000")};
} // namespace windows

// [rts]: RTS switching delay of RS-485 links. Write br_<baud> through rtsDelayText().
namespace rts {
inline constexpr Key<Kind::Rts, int> delay{"delay", is("20")};
inline constexpr KeyFamily<Kind::Rts, int> br_{"br_", is("-1").with(by::C, "150")}; // br_9600
} // namespace rts

// [ports]: serial device of each COM number, com1=/dev/ttyUSB0.
namespace ports {
inline constexpr KeyFamily<Kind::Ports, QString> com{"com", is(dflt::kSerialDevice)};
} // namespace ports

// [qor<N>]: one flow computer.
namespace qor {
using IntKey = Key<Kind::Qor, int>;
using TextKey = Key<Kind::Qor, QString>;
using WordKey = Key<Kind::Qor, Word>;
using YearKey = Key<Kind::Qor, Year>;
using IntFamily = KeyFamily<Kind::Qor, int>;
using TextFamily = KeyFamily<Kind::Qor, QString>;
using WordFamily = KeyFamily<Kind::Qor, Word>;

// Identity and link. "$ERR$" marks an absent flow computer for the programs that list them.
// The configuration program keeps whole names, since its editor writes back what it
// loaded; its lists cut them for display.
inline constexpr TextKey name{
    "name",
    is("").with(by::C, "$ERR$").with(by::D, "$ERR$").with(by::H, "$ERR$").with(by::V, "no name").with(by::A, "no name"),
    keeps(kWhole).with(by::S, 18).with(by::D, 31).with(by::H, 31).with(by::V, 16)};
inline constexpr WordKey type{"type", is("mirelda").with(by::S, "TARVENIX").with(by::D, "Tarvenix"),
                              keeps(kWhole).with(by::D, 31)};
inline constexpr IntKey IPServ{"IPServ", is("0")};                    // 1: calls in, numbered by serial number
inline constexpr IntKey IniType{"IniType", is("0").with(by::A, "1")}; // 1 "СТ-Л-9", 2 "ovrant-s"
inline constexpr WordKey connect{"connect", is("direct").with(by::S, "UNKNOW"), keeps(kWhole).with(by::S, 255)};
inline constexpr IntKey com{"com", is("1").with(by::C, "")}; // COM number, or the site of a radio-telemetry link
inline constexpr IntKey rtu{"rtu", is("1")};
inline constexpr IntKey baudRate{"baudRate", is("2400").with(by::S, "0")};
inline constexpr WordKey iterface{"iterface", is("")}; // "rs-232", "rs-485"
inline constexpr IntKey preamb{"preamb", is("10").with(by::C, "5")};
inline constexpr IntKey wait{"wait", is("4000")};
inline constexpr IntKey interval{"interval", is("1000")};
inline constexpr IntKey repeat{"repeat", is("6")};
inline constexpr TextKey iniString{"iniString", is("at&fs0=0").with(by::C, "at&fE0s0=0"),
                                   keeps(kWhole).with(by::S, 127)};
inline constexpr TextKey atDial{"atDial", is("").with(by::C, "atd"), keeps(kWhole).with(by::S, 63)};
inline constexpr IntKey connectWait{"connectWait", is("50000")};
inline constexpr IntKey dialRpt{"dialRpt", is("3")};
inline constexpr IntKey line{"line", is("0")};
inline constexpr IntKey speed{"speed", is("4")};
inline constexpr IntKey outAmpl{"outAmpl", is("172")};
inline constexpr IntKey inpAmpl{"inpAmpl", is("251")};
inline constexpr TextKey addr{"addr", is(""), keeps(kWhole).with(by::S, 29)};
inline constexpr IntKey vPad{"vPad", is("0")};
inline constexpr TextKey IP{"IP", is("0.0.0.0"), keeps(kWhole).with(by::S, 19)};
inline constexpr IntKey PORT{"PORT", is("0").with(by::C, "911")};
// Device password and access code: never logged or shown in clear.
inline constexpr TextKey password{"password", is("").with(by::S, dflt::kDevicePassword), keeps(kWhole).with(by::S, 16)};
inline constexpr IntKey NeedRpassw{"NeedRpassw", is("0")};
inline constexpr TextKey Kod{"Kod", is("").with(by::S, dflt::kDevicePassword), keeps(kWhole).with(by::S, 4)};
inline constexpr TextKey nazvorg{"nazvorg", is(""), keeps(kWhole).with(by::C, 127)};
inline constexpr IntKey nrun{"nrun", is("1").with(by::D, "0")};
inline constexpr IntKey tacc{"tacc", is("60")};
inline constexpr IntKey ktr3coeff{"ktr3coeff", is("0")};
inline constexpr IntKey gas_blend{"gas_blend", is("0")};
inline constexpr IntKey GQ417{"GQ417", is("0")};

// Runs k = 1..3.
inline constexpr TextFamily run{"run", is(""), keeps(kWhole).with(by::S, 16).with(by::D, 31).with(by::H, 31)};
inline constexpr IntFamily stuff{"stuff", is("0")};         // composition number, 0 none
inline constexpr WordFamily press{"press", is("")};         // "abs", "izb"
inline constexpr WordFamily substance{"substance", is("")}; // "gas", "condensat-hand", "condensat-auto"
inline constexpr IntFamily gas_dens{"gas_dens", is("0")};
inline constexpr IntFamily count{"count", is("0")};
inline constexpr TextFamily count_type{"count_type", is("")};
inline constexpr TextFamily gq417_{"gq417_", is(""), keeps(kWhole).with(by::S, 255)};
inline constexpr IntFamily ONT{"ONT", is("0")};
inline constexpr IntFamily Ultr{"Ultr", is("0")};
inline constexpr IntFamily isQ{"isQ", is("0")};
inline constexpr IntFamily Alg{"Alg", is("0")};

// Chromatograph and report settings.
inline constexpr IntKey typ_chrom{"typ_chrom", is("0")};
inline constexpr IntKey cnc_chrom{"cnc_chrom", is("0")};
inline constexpr IntKey tpl_chrom{"tpl_chrom", is("0")};
inline constexpr IntKey rasch_chrom{"rasch_chrom", is("0")};
inline constexpr IntKey rpt_chrom{"rpt_chrom", is("0")};

// Where reading an empty archive starts. The adapter's defaults for YearBase and
// MonthBase are the current year and month: it passes them.
inline constexpr IntKey BaseDepth{"BaseDepth", is("0")};
inline constexpr YearKey YearBase{"YearBase", is("0")};
inline constexpr IntKey MonthBase{"MonthBase", is("0")};

// Device facts.
inline constexpr IntKey compress{"compress", is("0")};
inline constexpr IntKey req_to_sec{"req_to_sec", is("0")};
inline constexpr IntKey gost2005{"gost2005", is("0")};
inline constexpr IntKey eeprom{"eeprom", is("0")};
inline constexpr IntKey no_summer_winter{"no_summer_winter", is("0")};
inline constexpr IntKey noless25{"noless25", is("0")};
inline constexpr IntKey swap{"swap", is("0")};
inline constexpr IntKey nPlat{"nPlat", is("1")};
inline constexpr IntKey nVersPO{"nVersPO", is("0").with(by::A, "1")};
inline constexpr IntKey oldVersPO{"oldVersPO", is("0")};
inline constexpr TextKey versPOstr{"versPOstr", is("")};
inline constexpr TextKey CRC32{"CRC32", is("")};
inline constexpr IntKey passw_const{"passw_const", is("0")};
inline constexpr IntKey b153{"b153", is("0")};
inline constexpr IntKey b163{"b163", is("0")};
inline constexpr IntKey b65{"b65", is("0")};
inline constexpr IntKey SutkiBase{"SutkiBase", is("4")};
inline constexpr IntKey HourBase{"HourBase", is("2")};
inline constexpr IntKey MesBase{"MesBase", is("4")};
inline constexpr TextKey AlgStr{"AlgStr", is("")};
inline constexpr TextKey Zav_N{"Zav.N", is("")};
inline constexpr TextKey complname{"complname", is("")};
inline constexpr IntKey dP_Q_min{"dP(Q)min", is("0")};
inline constexpr IntKey OpStFXP{"OpStFXP", is("0")};
inline constexpr IntKey cmd8b96{"cmd8b96", is("0")};
inline constexpr IntKey KontrH{"KontrH", is("9")};
inline constexpr IntKey ostrev{"ostrev", is("0")};
inline constexpr IntKey newCnf{"newCnf", is("0")};
inline constexpr IntKey flow{"flow", is("0")};
inline constexpr IntKey poIndH{"poIndH", is("0")};

// Device dates. Older files hold the month of the configuration date as cfg_mont
// and the year of the first hourly record as h_beg_yea.
inline constexpr YearKey cfg_year{"cfg_year", is("0").with(by::A, "1").with(by::S, "2")};
inline constexpr IntKey cfg_month{"cfg_month", is("1"), keeps(kWhole), "cfg_mont"};
inline constexpr IntKey cfg_day{"cfg_day", is("1")};
inline constexpr IntKey cfg_hour{"cfg_hour", is("9").with(by::A, "1")};
inline constexpr YearKey newcfg_year{"newcfg_year", is("0")};
inline constexpr IntKey newcfg_month{"newcfg_month", is("1")};
inline constexpr IntKey newcfg_day{"newcfg_day", is("1")};
inline constexpr IntKey newcfg_hour{"newcfg_hour", is("9")};
inline constexpr YearKey lastcfg_year{"lastcfg_year", is("0")};
inline constexpr IntKey lastcfg_month{"lastcfg_month", is("0")};
inline constexpr IntKey lastcfg_day{"lastcfg_day", is("0")};
inline constexpr IntKey lastcfg_hour{"lastcfg_hour", is("0")};
inline constexpr YearKey h_beg_year{"h_beg_year", is("0"), keeps(kWhole), "h_beg_yea"};
inline constexpr IntKey h_beg_month{"h_beg_month", is("1")};
inline constexpr IntKey h_beg_day{"h_beg_day", is("1")};
inline constexpr IntKey h_beg_hour{"h_beg_hour", is("9")};
inline constexpr YearKey d_beg_year{"d_beg_year", is("0")};
inline constexpr IntKey d_beg_month{"d_beg_month", is("1")};
inline constexpr IntKey d_beg_day{"d_beg_day", is("1")};
inline constexpr IntKey d_beg_hour{"d_beg_hour", is("9")};
inline constexpr YearKey m_beg_year{"m_beg_year", is("1")};
inline constexpr IntKey m_beg_month{"m_beg_month", is("1")};

// The four keys of one device date; the monthly archive begin has no day and hour.
struct DateKeys {
    const YearKey *year;
    const IntKey *month;
    const IntKey *day;
    const IntKey *hour;
};
inline constexpr DateKeys configDate{&cfg_year, &cfg_month, &cfg_day, &cfg_hour};
inline constexpr DateKeys newConfigDate{&newcfg_year, &newcfg_month, &newcfg_day, &newcfg_hour};
inline constexpr DateKeys lastConfigDate{&lastcfg_year, &lastcfg_month, &lastcfg_day, &lastcfg_hour};
inline constexpr DateKeys hourlyArchiveBegin{&h_beg_year, &h_beg_month, &h_beg_day, &h_beg_hour};
inline constexpr DateKeys dailyArchiveBegin{&d_beg_year, &d_beg_month, &d_beg_day, &d_beg_hour};
inline constexpr DateKeys monthlyArchiveBegin{&m_beg_year, &m_beg_month, nullptr, nullptr};

// What the viewer reads of a flow computer's section, and all that the copy of the
// file kept for the workstations holds (common/siteconfig.h): no link, dial command,
// address, password or anything else a workstation has no use for reaches them.
inline constexpr const char *kReadByViewer[] = {
    name.name,       type.name,      IPServ.name,    IniType.name,     nazvorg.name,      ktr3coeff.name,
    typ_chrom.name,  cnc_chrom.name, tpl_chrom.name, rasch_chrom.name, rpt_chrom.name,    BaseDepth.name,
    YearBase.name,   MonthBase.name, compress.name,  nPlat.name,       oldVersPO.name,    versPOstr.name,
    CRC32.name,      b65.name,       AlgStr.name,    Zav_N.name,       complname.name,    OpStFXP.name,
    cmd8b96.name,    ostrev.name,    newCnf.name,    flow.name,        cfg_year.name,     cfg_month.name,
    cfg_month.alias, cfg_day.name,   cfg_hour.name,  newcfg_year.name, newcfg_month.name, newcfg_day.name,
    newcfg_hour.name};
inline constexpr const char *kFamiliesReadByViewer[] = {run.stem, count_type.stem, isQ.stem, Ultr.stem, Alg.stem};
} // namespace qor

// [stuff<N>]: gas compositions, N = 1..255; a section without name is no composition.
namespace stuff {
using TextKey = Key<Kind::Stuff, QString>;
using RealKey = Key<Kind::Stuff, Real>;
inline constexpr TextKey name{"name", is(""), keeps(kWhole).with(by::C, 63)};
inline constexpr TextKey substance{"substance", is("").with(by::S, "GAS")}; // "gas", "condensat"
inline constexpr RealKey press{"press", is(""), keeps(kWhole).with(by::C, 31)};
inline constexpr RealKey dens{"dens", is(""), keeps(kWhole).with(by::C, 31)};
inline constexpr RealKey co2{"co2", is(""), keeps(kWhole).with(by::C, 31)};
inline constexpr RealKey n2{"n2", is(""), keeps(kWhole).with(by::C, 31)};
inline constexpr RealKey tsg{"tsg", is("")};
} // namespace stuff

// [gr<N>]: poll groups, N = 1..255, listed by [groups] order.
namespace gr {
using TextKey = Key<Kind::Gr, QString>;
inline constexpr TextKey name{"name", is(""), keeps(kWhole).with(by::C, 31).with(by::D, 31)};
inline constexpr TextKey param{"param", is(""), keeps(kWhole).with(by::C, 31).with(by::D, 31)};
inline constexpr TextKey qor{"qor", is(""), keeps(kWhole).with(by::C, 99999).with(by::D, 16383)};
inline constexpr TextKey time{"time", is(""), keeps(kWhole).with(by::C, 1023).with(by::D, 1023)};
} // namespace gr

// [site<N>]: sites of radio-telemetry links, N = 1..8 (the com of their flow computers).
namespace site {
inline constexpr Key<Kind::Site, QString> name{"name", is(dflt::kSectionName), keeps(63)};
inline constexpr KeyFamily<Kind::Site, QString> grs{"grs", is(dflt::kKeyName), keeps(63)}; // station M
inline constexpr KeyFamily<Kind::Site, QString> qor{"qor", is("")}; // runs of station M: 10051,10052
} // namespace site

// [SERV_PAR]: the network server's settings.
namespace serv_par {
using IntKey = Key<Kind::ServPar, int>;
inline constexpr IntKey portserv{"portserv", is("911")};
inline constexpr IntKey tm_wait{"tm_wait", is("120")}; // s
inline constexpr IntKey bt_wait{"bt_wait", is("300")}; // ms
inline constexpr IntKey wr_receipt{"wr_receipt", is("0")};
inline constexpr IntKey form_width{"form_width", is("850")};
inline constexpr IntKey form_height{"form_height", is("368")};
// Address the device listener binds; empty binds every interface.
inline constexpr Key<Kind::ServPar, QString> listen_addr{"listen_addr", is("")};
// Connections allowed from one peer address at once; 0 = no limit. The default is
// more than a gateway of a real site holds open at once, and keeps one flooding
// address from taking every slot.
inline constexpr IntKey peer_limit{"peer_limit", is("16")};
} // namespace serv_par

} // namespace qm::ombrel
