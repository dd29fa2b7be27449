#pragma once

#include "common/config/ombrel.h"
#include "scanner/channel/channelstate.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm::scanner {

using LogSink = std::function<void(const QString &line)>;

// The settings of computer `number` from its [qor<N>] section, read over the ones a
// channel holds (a value that a branch does not read keeps what it had). Nothing
// when the section holds a value the scanner refuses; the held settings then stand.
// A calling-in controller (IPServ) has no link of the scanner's: its settings start
// afresh, without link keys, and it gets the eeprom and seconds flags. The adapter
// file's messages go to `log`.
std::optional<ComputerSettings> readComputerSettings(const ombrel::Ombrel &ini, int number,
                                                     const ComputerSettings &held, const LogSink &log);

// True when [qor<number>] IPServ marks a calling-in controller.
bool isInitiativeController(const ombrel::Ombrel &ini, int number);

// The line adapter's values of computer `number` from the calibration file named by
// [modules] adapt_cfg, over `adapter`: the options take their defaults first, then
// the file's fields in order; the fields read before a fault keep their values.
void readAdapterCalibration(const ombrel::Ombrel &ini, int number, AdapterSettings &adapter, const LogSink &log);

} // namespace qm::scanner
