#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

// Where things are at run time.
//
// - The programs folder holds the executables; a program named in an ini file or
//   a default ("Kalmet.exe", "c:\dispatch\scanner.exe") is found there by its base
//   name, without case and without ".exe".
// - The home folder stands for the original's program folder for everything but
//   executables: ini files, tables, ring files, logs.
// - A Windows path maps under the home folder with its drive letter dropped.
// - A file that the complex names is found without regard to case when the exact
//   name is missing.
namespace qm::paths {

// $QUELMAR_PROGRAMS_DIR, else the folder of the running executable.
QString programsDir();

// $QUELMAR_HOME, else the current folder.
QString homeDir();

// $QUELMAR_CONFIG_DIR, else the home folder: where a bare ini name resolves.
QString configDir();

// Private folder of the window-message endpoints: $QUELMAR_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/quelmar, else /tmp/quelmar-<uid>. runtimeDir() creates it with
// mode 0700; runtimeDirName() only names it.
QString runtimeDirName();
QString runtimeDir();

// A folder of this user's alone: a folder, not a link to one, owned by this user
// and closed to everyone else (what runtimeDir() must be before it is used).
bool isPrivateFolder(const QString &path);

// "c:\dispatch\tables" → <home>/dispatch/tables; "tables" → <home>/tables;
// "\\server\share\x" → <home>/server/share/x. A Linux absolute path stays.
QString mapWindowsPath(const QString &path);
QString mapWindowsPath(const QString &path, const QString &home);

// A path as a settings file keeps it, so that the workspace (the home folder) can
// move or be copied to another seat: a path inside the home folder relative to it
// ("dispatch/tables"), any other as it stands. mapWindowsPath() takes it back.
QString workspacePath(const QString &path);
QString workspacePath(const QString &path, const QString &home);

// The existing file or folder whose path matches `path` without regard to case,
// component by component; `path` itself when it exists or nothing matches.
QString findNoCase(const QString &path);

// `name` within `folder`, found without regard to case.
QString fileInFolder(const QString &folder, const QString &name);
// The same with what the disk told of the path found: asking it whether the path is
// a file or a folder looks at the disk no more.
QFileInfo fileInfoInFolder(const QString &folder, const QString &name);

// Base name of a program: "c:\dispatch\Kalmet.exe" → "Kalmet".
QString programBaseName(const QString &program);

// The executable in the programs folder that `program` names; empty when none.
QString programPath(const QString &program);
QString programPath(const QString &program, const QString &programsFolder);

} // namespace qm::paths
