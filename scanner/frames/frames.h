#pragma once

#include "common/config/ombrel.h"

#include <QString>

#include <cstdint>

// Request frames: the first frame of every request, built in the channel's send
// frame from its request, period and computer settings. Each family has one file
// that builds its frames:
//
//   framesstandard.cpp   Tarvenix family, Mirelda, Pendrel and Delvane without eeprom
//   framescosvari.cpp    Cosvari
//   frameseeprom.cpp     eeprom devices (and calling-in controllers)
//   framescontroller.cpp the chromatograph controller
//
// A frame is: start byte, address, length L (CRC included), function, run, …,
// CRC-16 of bytes 0 .. L−3, low byte first. A builder that has no frame for the
// request builds none and leaves the send frame as it was; the request is refused.
// Every builder marks the bytes that carry a password in the channel, so that no
// dump shows them.
namespace qm::scanner {

class CChannel;

// The cycle-request dialog's choices, taken on the UI thread when a request
// starts; the worker never reads the dialog.
struct CycleRequestChoices {
    bool lastRecords = true; // "Чтение последних записей архива"; else by interval
    int recordCount = 5;     // "Количество записей"
    unsigned fields = 0;     // bit k: check box of field k (0..3)
    // The interval's hours that the two hourly reads of a cycle read by interval ask for.
    ombrel::DeviceDate intervalBegin{2000, 1, 1, 0};
    ombrel::DeviceDate intervalEnd{2000, 1, 1, 0};
};

// The interval of the cycle-request dialog as it left it in [windows]
// (YearB, MonB, DayB, HourB and YearE, MonE, DayE, HourE).
void ReadCycleInterval(const ombrel::Ombrel &ini, CycleRequestChoices &choices);

// CRC-16 of bytes 0 .. L−3 of a frame whose byte 2 is L; 0xFFFF for L below 6.
std::uint16_t FrameCrc(const std::uint8_t *frame);
// Puts FrameCrc at L−2 (low byte) and L−1.
void SealFrame(std::uint8_t *frame);

// The first frame of the channel's request, by family. False, with a line in the
// status box, when the device has no frame for the request.
bool BuildRequestFrame(CChannel &channel, const CycleRequestChoices &choices);

// The request writes the run's gas composition to the device (Cosvari 'w', and 'w'
// of eeprom devices of firmware 30 and above with b163 bit 0x40); it is refused
// while the run's composition is not valid.
bool IsGasCompositionWrite(const CChannel &channel);

bool BuildStandardFrame(CChannel &channel);
bool BuildCosvariFrame(CChannel &channel);
bool BuildEepromFrame(CChannel &channel, const CycleRequestChoices &choices);
bool BuildControllerFrame(CChannel &channel);

// Moves the begin of the request period (and, for a request that does not write
// to the database, its end) to what the device can still hold.
void AdjustRequestPeriod(CChannel &channel);

// For the write requests that the parameter editors put into the send frame:
// `text` in the OEM code page, blank-padded to `width` bytes at `offset`, marked
// as a password for the dumps. The editor calls it after the frame's other bytes.
void PutPasswordField(CChannel &channel, int offset, const QString &text, int width);

} // namespace qm::scanner
