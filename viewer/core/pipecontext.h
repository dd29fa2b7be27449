#pragma once

#include "common/device.h"
#include "common/language.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <chrono>

// What the viewer knows of the selected pipe that its record decoders read: the
// device, its firmware and board, its options and the unit words of its values.
// The pipe selection fills it when a pipe is chosen.
namespace qm::viewer {

struct PipeContext {
    FamilyCode DeviceFamily = FamilyCode::Tarvenix; // ident TypeTV, 0..4
    int BoardModel = 0;
    int DataVersion = 0;
    UiLanguage Language = UiLanguage::Russian;
    bool IsBrastow = false; // [qor<N>] type is "brastow"
    int CalcMethod = 0;
    int CalcAlgorithm = 0;
    bool DpFlowmeter = true; // a differential-pressure run, not a counter
    int DensityInput = 0;
    QString MeterDigitsText; // decimals of the counter readings
    QString PressureUnitText, TempUnitText, DpUnitText, MassOrVolUnit;
    bool Gost8563Mode = false;        // [qor<N>] flow = 1
    QString DeviceCrcText;            // [qor<N>] CRC32
    bool LowDpChannel = false;        // ident LowPerep = 1
    bool EquivRoughnessBoard = false; // ident NPlat is 8, 9 or 12
    // The board of ident NPlat div 1000 above 0 with DataVersion 19 or more,
    // DataVersion 45 or more, or DataVersion 37 on board 21.
    bool ExtendedAlarmCodes = false;

    // Set by the identification.
    bool Identified = false; // the pipe's ident row was found
    bool IpServ = false;     // read: a pipe of a calling-in computer, set by the selection
    int OpStFxp = 0;         // read: [qor<N>] OpStFXP, set by the selection
    QString CalcStandardText; // the selection's [qor<N>] AlgStr, unless the algorithm names one
    // The flow computer as the views filter by it (alone for a pipe served by the
    // network server).
    QString CurPipeIdText;
    QString CurComputerName;  // [qor<N>] name
    QString CurPipeName;      // ident NameNit, or an object's caption (16 characters)
    QString MeterTypeText, FactoryNumberText, ComplexNameText, FirmwareVersionText, OrganisationText;
    // The archive format version before the last firmware change; 0: none.
    int OldFirmwareVersion = 0;
    // The gas day of the last configuration change and its hour; invalid: none known.
    QDate ConfigChangeDate;
    int ConfigChangeHour = 0;
    // The start of the gas day: KontrH of the first ident row, then of the pipe.
    QTime ContractHour;
    std::chrono::minutes PollPeriod{60}; // an object's: its own period
    int DataSubtype = 0;
    int MeterKind = 0; // 0 orifice, 1 counter, 2 averaging pitot tube
    bool Condensate = false;
    bool PitotTube = false;
    bool NakEnabled = false;
    bool B163Bit7Flag = false;
    bool B163ModeFlag = false;
    bool B153Bit1Flag = false;
    bool B153Bit2Flag = false;
    bool B153Bit6Flag = false;
    bool MonthArchiveAvailable = false; // bit 0 of ident B153
    bool CalorificForms = false;
    bool DensityInputPresent = false;
    QString MeterCalibText; // ident KalibSch, three decimals
    QString PressureKindText;
    QString VerxDpText, MinRSchText; // counters only
    QString CondensateText, MediumText, QuantityWord;
    QString MassOrVolUnitK, VolumeUnitText;
    QString HeatUnitText, AtmUnitText;
    QString FlowmeterText, FlowmeterAbbr;
    int MeterReadingDivisor = 1;
    int MeterReadingModulus = 0;
    QString DeviceTypeName;
    QString VolumeKindPrefix;

    // Set by the selection from [qor<N>].
    bool IsDelvane = false;         // type is "delvane"
    int CompressOption = 0;         // compress, a byte
    bool Ktr3Option = false;        // ktr3coeff <> 0
    int ChromType = 0;              // TYP_CHROM
    int ChromConcUnit = 0;          // CNC_CHROM
    int ChromHeatUnit = 0;          // TPL_CHROM
    int ChromCalc = 0;              // RASCH_CHROM
    int ChromReport = 0;            // RPT_CHROM
    bool B65Flag = false;           // bit 4 of b65, kept for DataVersion 37 only
    bool DirectReverseMode = false; // ostrev = 1
    bool Cmd8b96Bit1 = false, Cmd8b96Bit2 = false, Cmd8b96Bit3 = false;
    std::array<bool, 10> IsQByRun{}; // "isQ" + run = 1, for the selected run
    bool IniTypeOption = false;      // IpServ and IniType = 1
    QString CompositionUnitText;     // "% об." or "МД%" by CNC_CHROM
    QString CalorificUnitText;       // "ккал/м3" or "МДж/м3" by TPL_CHROM
    // From the pipe's ident row (and Condensate, IpServ, OpStFxp, CalcStandardText above).
    bool QminAOption = false; // QminA = 1, where the table has the field
    QString TypDanText;       // TypDan of a Cosvari pipe, for the reports
};

// The unit of the volumes (or masses) the views show: m3 with the setting m3, else
// thousands. The list's values, its column caption and its totals all take it.
inline QString volumeUnitText(const PipeContext &context, bool showInM3)
{
    return showInM3 ? context.MassOrVolUnit : context.MassOrVolUnitK;
}

} // namespace qm::viewer
