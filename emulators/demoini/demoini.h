#pragma once

#include "platform/profile/profile.h"

#include <QByteArray>
#include <QString>

// The demo's ini files across its starts: what the operator saved stays, and only
// what belongs to this run (the emulators' addresses and ports, the table server's
// port) is written over it.
namespace qm::demoini {

// Ini text as the demo ships it (UTF-8) in the form the profile layer reads.
profile::IniSnapshot parseText(const QByteArray &utf8);

// Brings the file at `path` to this run under the profile layer's lock:
// - a missing file is written whole: `defaults`, then `own` over them;
// - in a file that is there, a key of `defaults` is written only where the file
//   lacks it, in sections the file has (a section the operator removed stays out);
// - a key of `own` is written over the file's value, in any section but that of a
//   flow computer the file no longer has.
// False when nothing could be written.
bool bringUp(const QString &path, const profile::IniReader &defaults, const profile::IniReader &own);

} // namespace qm::demoini
