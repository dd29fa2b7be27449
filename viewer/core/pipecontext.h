#pragma once

#include "common/device.h"
#include "common/language.h"

#include <QDate>
#include <QString>
#include <QTime>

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
    QString CurPipeIdText;    // the key the ident row is found by
    QString CurComputerName;  // [qor<N>] name
    QString CurPipeName;      // ident NameNit
    QString MeterTypeText, FactoryNumberText, ComplexNameText, FirmwareVersionText, OrganisationText;
    // The archive format version before the last firmware change; 0: none.
    int OldFirmwareVersion = 0;
    // The gas day of the last configuration change and its hour; invalid: none known.
    QDate ConfigChangeDate;
    int ConfigChangeHour = 0;
    QTime ContractHour; // ident KontrH
    int PollPeriodMinutes = 60;
    std::chrono::minutes PollPeriod{60};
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
};

} // namespace qm::viewer
