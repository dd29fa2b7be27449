#pragma once

#include <QString>
#include <QStringList>

// For tests whose program under test starts a partner by name ("Trebusk.exe"):
// a private programs folder holds a launcher of that name that runs the stand-in.
//
//   standin::installLauncher(programs, "trebusk", {"--caption", "Trebusk", "--record", log});
//   qputenv("QUELMAR_PROGRAMS_DIR", programs);      // the program under test finds it there
//   ...
//   const QList<winmsg::Message> got = standin::readRecord(log);
//   standin::endWindowOwners("Trebusk");
namespace qm::standin {

// The stand-in executable of this build.
QString program();

// Writes `folder`/`name`: a script that runs the stand-in with these arguments.
bool installLauncher(const QString &folder, const QString &name, const QStringList &arguments);

// Ends the programs that own windows of this caption, by their process ids, and
// waits until their windows are gone. For programs that the program under test
// started and that no test holds a handle of.
void endWindowOwners(const QString &caption);

} // namespace qm::standin
