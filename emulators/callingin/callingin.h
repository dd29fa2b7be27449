#pragma once

#include "emulators/callingin/device.h"

#include <QStringList>

#include <optional>

// callingin: calling-in flow computers for tests and the demo. Each device
// connects to the network server, sends its messages and checks the replies.
namespace qm::callingin {

enum Exit { Ok = 0, Unanswered = 1, Usage = 64 };

// The devices a command line asks for (without the program name); nothing and a
// reason when it is wrong.
std::optional<QList<DeviceSettings>> parseCommandLine(const QStringList &arguments, QString *problem);

// The help text, with what the devices do where no rule says.
QString helpText();

// Runs the devices to their end; the exit code (Unanswered when a message was
// given up or a reply was wrong).
int run(const QStringList &arguments);

} // namespace qm::callingin
