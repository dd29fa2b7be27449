#pragma once

#include <QString>
#include <QStringList>

// What a program of the complex says about its own command line.
//
//   if (process::asksForHelp(arguments)) {
//       process::printUsage(usageText);
//       return 0;
//   }
namespace qm::process {

// Whether the command line asks for the usage: "--help" or "-h" before any "--".
bool asksForHelp(const QStringList &arguments);

// The usage on standard output, ending in a line break.
void printUsage(const QString &usage);

// The start of a program with a window that takes no options. "--help" prints
// `about` and answers false: the program ends with 0. Every other argument is
// named on standard error as one the program does not know, and is left aside.
bool startsWithoutOptions(const QString &program, const QStringList &arguments, const QString &about);

} // namespace qm::process
