#pragma once

#include "platform/winmsg/winmsg.h"

#include <QList>
#include <QString>
#include <QStringList>

// standin: a partner program of the complex in small. It registers a window of a
// given class and caption, records every message it receives, and answers each
// sent message with a configured result.
//
//   standin --caption T [--class C] [--user N] [--result R[,R...]] [--record PATH]
//           [--crash-at N]
//
// --result    answers in turn; the last one stays (default 0). "-1,0" refuses the
//             first message and stores the rest.
// --record    appends one line per message to PATH, written before the message
//             is answered; without it the lines go to standard output.
// --crash-at  the Nth message is recorded and the program ends at once without
//             answering it, as if it had died.
// WM_CLOSE and WM_QUIT are recorded, answered and end the program.
namespace qm::standin {

enum Exit { Ok = 0, Crashed = 3, Usage = 64 };

// Runs the program with its arguments (without the program name); the exit code.
int run(const QStringList &arguments);

// A record line: the message with all its data.
QString recordLine(const winmsg::Message &message);
// The messages of a record file, in the order they came. Lines that are not
// record lines are skipped.
QList<winmsg::Message> readRecord(const QString &path);

} // namespace qm::standin
