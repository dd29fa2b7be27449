#pragma once

#include "common/device.h"
#include "common/language.h"

#include <QString>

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
};

} // namespace qm::viewer
