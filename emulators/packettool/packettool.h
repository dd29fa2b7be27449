#pragma once

#include "platform/tables/table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// packettool: sends packets from hex fixtures to the running adapter "KALMET" as
// the scanner and the packet buffer send them, and prints a live table as CSV, for
// tests and for people checking a site.
//
//   packettool send FIXTURE... [--letter L] [--computer N] [--run K] [--hint H] [--serial S] [--timeout MS]
//   packettool dump TABLE [--pipe N] [--base FOLDER]
//
// A fixture is a text file of one packet: its data as pairs of hex digits (blanks
// and line ends between them are free), "#" to the end of a line is a comment, and
// lines that begin with a key give the packet's key:
//
//   # A Tarvenix daily record of flow computer 5, run 1
//   letter d
//   computer 5
//   run 1
//   03 0C 05 00 E4 40 46 ...
//
// "letter", "computer", "run" (default 1) and "hint" (default 0) make a local
// packet (wParam the hint, dwData the packet key); "serial" makes a network record
// (wParam "RTV", dwData the serial, data the 5-byte header and the record). The
// options override the fixture's keys. Each packet's answer is printed: 0 stored,
// -1 not stored.
//
// dump prints the table's rows in table order (of one pipe with --pipe): the field
// names, then one line per row; blank fields are empty. The table is read from
// --base, else from the adapter's Base_Path in Tarvenix.ini, with its password.
namespace qm::packettool {

enum Exit { Ok = 0, NotStored = 1, NoAdapter = 2, Usage = 64 };

struct Fixture {
    char letter = 0;
    std::optional<int> computer;
    int run = 1;
    std::uint32_t hint = 0;
    std::optional<std::uint32_t> serial; // a network record
    QByteArray data;

    std::uint32_t wParam() const;
    std::uint32_t dwData() const;
};

// The fixture of this text; nothing, and `problem` set, when it does not read as one.
std::optional<Fixture> parseFixture(const QString &text, QString *problem);

// The field names, then the rows of the table (as its filter leaves them) in
// table order, as CSV lines.
QString csvOf(tables::Table &table);

// Runs the command in arguments (without the program name); returns the exit code.
int run(const QStringList &arguments);

} // namespace qm::packettool
