#pragma once

#include "common/language.h"

#include <QString>

#include <array>

// The viewer's texts in the language of the run: every caption, unit word, column
// heading and event text that it shows in more than one place. They are filled once
// at start for the language and then only read, through a const LangTexts.
// Texts are exactly as the viewer has always shown them, with their blanks,
// abbreviations, misspellings and mixed Latin and Cyrillic letters.
namespace qm::viewer {

// The language of the viewer, chosen once at start by the regional country code
// ("7" Russian, "380" Ukrainian, anything else English).
UiLanguage startLanguage();

struct LangTexts {
    UiLanguage Language = UiLanguage::Russian;

    // Archive and view kinds.
    QString TxtInstant, TxtDaily, TxtOperative, TxtHourly, TxtCyclic, TxtMonthly, TxtAlarmAdj, TxtData, TxtDiagnostic,
        TxtSecurityArchive, TxtMessages, TxtInterventions;
    // Column words.
    QString TxtParameter, TxtOld, TxtNew, TxtValueAbbr, TxtTime, TxtBeginAbbr, TxtEndAbbr, TxtReport, TxtMass,
        TxtAvgAbbr, TxtPressAbbr, TxtTempAbbr, TxtTemperature, TxtDensAbbr, TxtDpAbbr, TxtVolume, TxtVolumeCap,
        TxtDirect, TxtReverse, TxtFlowRate;
    // Comparison captions.
    QString TxtComparison, TxtOfHourly, TxtOfCyclic, TxtOfDailyAverage, TxtOfOperative, TxtOfVolumesFor,
        TxtOfPressuresFor, TxtOfDpsFor, TxtOfDensitiesFor, TxtOfTemperaturesFor;
    // Parameter, period and device words.
    QString TxtAngular, TxtFlanged, TxtAbsolute, TxtGauge, TxtHourlyAdj, TxtDailyAdj, TxtMonthlyAdj, TxtCalcAbbr,
        TxtLineAbbr, TxtThousand, TxtOn, TxtOff, TxtNoDataLower, TxtTotal, TxtForDay, TxtForMonth, TxtForPeriod,
        TxtVariable, TxtOfDaily, TxtCounter, TxtMeasure, TxtIntervalYears, TxtEdgeRadius, TxtDpHighCorrection,
        TxtDpLowCorrection, TxtFlowCalcBy, TxtCompressCalcBy, TxtBaseModelName, TxtD4ModelName, TxtDu6gModelName,
        TxtDifference, TxtDurationAbbr, TxtHms, TxtDensityCap, TxtDensity, TxtHeatComb, TxtHeating, TxtEnergy,
        TxtAndHigher;
    // Chromatograph, alarm-summary and report words.
    QString TxtIndex, TxtCompressFactor, TxtSumOfAll, TxtOven, TxtGas, TxtRelativeAbbr, TxtCalibrationCpv, TxtNoLinkCpv,
        TxtAccept, TxtCancel, TxtHigher, TxtFractionVolume, TxtFractionMolar, TxtCount, TxtPowerCut,
        TxtSinceMeasureStart, TxtAlarmSituations, TxtMeasAlarmSit, TxtLowPdP, TxtLowFlow, TxtAuthorized, TxtFull,
        TxtAccFree, TxtCoeff, TxtNoData, TxtListsOff, TxtDate, TxtTimeCol, TxtFor, TxtFrom, TxtTo, TxtYear, TxtWorkCond,
        TxtStdCond, TxtKgM3, TxtNorm, TxtStatus, TxtHexane, TxtAlarmMark, TxtIntervMark, TxtOperator,
        TxtSummaryQuestion, TxtPrintQuestion, TxtHeatMJ, TxtHeatKcal;
    // The higher and the lower specific heat of combustion, composed of three words.
    QString TxtHeatHigher, TxtHeatLower;

    // Model names of the Mirelda family by ident QorType 0..15.
    std::array<QString, 16> TxtModelNames;
    // Month names by month 1..12 at index 0..11: the nominative ones begin with a
    // blank and have at most 9 characters; the genitive ones follow a day number.
    std::array<QString, 12> MonthNames;
    std::array<QString, 12> MonthNamesGenitive;
    // The alarm situations by bit 0..62; entry 63 is bit 51 of a counter run.
    std::array<QString, 64> AlarmSitTexts;
    // The unreceived values, one per alarm-bit group (alarmbits.h).
    std::array<QString, 5> AlarmGroupTexts;
    // The gas components and properties of the gas passports.
    std::array<QString, 17> GasPassportTexts;
    // "one", "two", "three" after "по" (to one, two, three pipes).
    std::array<QString, 3> TxtPipeCountWords;
    // The total alarm duration and the duration on unauthorised constants.
    std::array<QString, 2> TxtAlarmSumCaptions;

    // The alarm decoder's sub-types: the magnetic-field signs by T_PARAM 1..3 at
    // index 0..2, the battery states by T_PARAM 0..4, and what a device
    // re-initialised by T_PARAM 0..39 (texts as stored, double and trailing blanks
    // included).
    std::array<QString, 3> MagnetFieldTexts;
    std::array<QString, 5> BatteryTexts;
    std::array<QString, 40> ReinitObjectTexts;

    // The chromatograph family. The English set repeats the Russian one except for
    // the calibration and status captions and the status texts of analysis records.
    QString TxtCalibrationQuality, TxtControllerStatus;
    // Status texts of the controller's analysis records, each after four blanks.
    std::array<QString, 13> ChromAnalysisStatusTexts;
    // The diagnostics 0..15 of the controller's status word and 16, the manual
    // calibration, each after four blanks.
    std::array<QString, 17> ChromDiagnosticTexts;
    // The same diagnostics 0..15, short.
    std::array<QString, 16> ChromStatusShortTexts;
    // The four operating modes of a PGC chromatograph.
    std::array<QString, 4> ChromModeTexts;
    // The analysed components and properties by field 0..19, and their units.
    std::array<QString, 20> ChromParamNames;
    std::array<QString, 20> ChromParamUnits;
    // Units by the unit code 0..25 of an intervention record.
    std::array<QString, 26> ChromUnitTexts;
    // Weekdays from Sunday: the full names by the device's day 1..7 at index 0..6,
    // the short ones by 0..6.
    std::array<QString, 7> WeekdayNames;
    std::array<QString, 7> WeekdayShortNames;
    // Summer and winter time; not required and required; absent and present.
    std::array<QString, 2> TimeKindTexts, RequiredTexts, PresenceTexts;
    // " ASCII", " RTU".
    std::array<QString, 2> LinkModeTexts;
    std::array<QString, 5> ParityTexts;
    std::array<QString, 3> ChromKindTexts;
    std::array<QString, 5> DeviceKindTexts;
    std::array<int, 21> BaudRates{};
    // Year words and the captions of the controller's tables and lists; the ones
    // with "%" are printf formats.
    QString TxtPreviousYear, TxtBaseYear, TxtTimeKind;
    QString TxtTable, TxtChromatograph, TxtComputerAddress, TxtMessage, TxtEvent, TxtObjectCause, TxtCurrent, TxtValue,
        TxtOfParameter, TxtOfSetpoint, TxtUnit, TxtOfMeasure, TxtForPeriodFrom, TxtCompiledBy, TxtCompiledByAt,
        TxtPeriodFromTo, TxtOfCount, TxtNotAFileOf;
};

// Every family of texts in the language: the captions and words, the composed
// heat texts, model names, month names, alarm-situation, unreceived-value and gas
// texts, counting words and alarm-duration captions (InitLanguageTexts), then the
// chromatograph family (InitChromatographTexts).
LangTexts InitLanguageTexts(UiLanguage language);

} // namespace qm::viewer
