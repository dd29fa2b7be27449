#pragma once

#include "common/device.h"
#include "common/language.h"

#include <QString>

#include <array>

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
    int OpStFxp = 0;                 // OpStFXP, a byte
    std::array<bool, 10> IsQByRun{}; // "isQ" + run = 1, for the selected run
    bool IpServ = false;             // IPServ = 1: served by the network server
    bool IniTypeOption = false;      // IpServ and IniType = 1
    QString CalcStandardText;        // AlgStr; the identification may replace it
    QString CompositionUnitText;     // "% об." or "МД%" by CNC_CHROM
    QString CalorificUnitText;       // "ккал/м3" or "МДж/м3" by TPL_CHROM
    // From the pipe's ident row.
    bool Condensate = false;  // Kondens = 1
    bool QminAOption = false; // QminA = 1, where the table has the field
    QString TypDanText;       // TypDan of a Cosvari pipe, for the reports
};

} // namespace qm::viewer
