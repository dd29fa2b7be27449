#pragma once

#include <QString>

// Where the complex's ini files (ombrel.ini, Tarvenix.ini) are: one rule for every
// program, so that the programs of one complex always read the same file.
namespace qm::config {

// The home folder's file (its name found without case) when it is there, else the
// configuration folder's ($QUELMAR_CONFIG_DIR, else the home folder), where a
// missing file is made.
QString iniFile(const QString &name);

} // namespace qm::config
