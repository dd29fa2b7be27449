#pragma once

// Data-kind letters: one letter per archive or parameter kind, shared by the
// dispatcher, the scanner, the adapter and the viewer.
namespace qm::DataKind {

constexpr char Identification = 'i';
constexpr char Instantaneous = 'c';
constexpr char Static = 's';
constexpr char System = 'y';
constexpr char GasParamsWrite = 'w';
constexpr char Daily = 'd';
constexpr char Operative = 'h';
constexpr char Alarms = 'a';
constexpr char Interventions = 'u';
constexpr char Hourly = 'r';
constexpr char Cycle = 'k';
constexpr char CycleByIndex = 'K';
constexpr char Monthly = 'p';
constexpr char Security = 'b';
constexpr char GasComposition = 'F';
constexpr char Configuration = 'f';
constexpr char Constants = 'n';
constexpr char ClockCorrection = 't';
constexpr char DailyAlarms = 'L';
constexpr char OperativeStatic = 'O';
constexpr char ConfigurationFixed = 'N';
constexpr char IdentAndState = 'V';
constexpr char ArchiveIndexes = 'X';

// Chromatograph controller kinds.
constexpr char ControllerIdent = 'I';
constexpr char ControllerIdentS = 'S';
constexpr char ControllerDiagnostics = 'A';
constexpr char ControllerInterventions = 'U';
constexpr char ControllerCalibration = 'Q';
constexpr char ControllerFiveMinute = 'M';
constexpr char ControllerHourly = 'H';
constexpr char ControllerDaily = 'D';
constexpr char ControllerRolling = 'R';

// Report letters the dispatcher passes to the viewer.
constexpr char ReportDailyOperative = '0';
constexpr char ReportDailyHourly = '1';
constexpr char ReportMonthly = '2';

constexpr bool isReportLetter(char c) { return c == '0' || c == '1' || c == '2'; }

constexpr bool isControllerLetter(char c)
{
    return c == 'I' || c == 'A' || c == 'U' || c == 'Q' || c == 'M' || c == 'H' || c == 'D'
        || c == 'R';
}

} // namespace qm::DataKind
