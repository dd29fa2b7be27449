#pragma once

#include "platform/winmsg/winmsg.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// winmsgtool: finds windows, sends and posts messages and prints what a window
// receives, for tests and for people looking into a running complex.
//
//   winmsgtool list     [--class C] [--caption T]
//   winmsgtool send     TARGET --msg M [--wparam W] [--lparam L] [--timeout MS]
//   winmsgtool post     TARGET --msg M [--wparam W] [--lparam L]
//   winmsgtool copydata TARGET [--wparam W] [--dwdata D] (--hex BYTES | --file PATH) [--timeout MS]
//   winmsgtool listen   --class C --caption T [--user N] [--result R] [--count N] [--dump BYTES]
//
// TARGET is --hwnd H, or --class and/or --caption. Numbers are decimal, 0x hex or
// negative; a message may also be WM_CLOSE, WM_QUIT, WM_COPYDATA, WM_SHOWWINDOW,
// WM_USER or WM_USER+N.
namespace qm::winmsgtool {

enum Exit { Ok = 0, WindowGone = 1, DeadlinePassed = 2, Usage = 64 };

std::optional<std::uint32_t> parseNumber(const QString &text);
std::optional<std::uint32_t> parseMessage(const QString &text);

// One line per received message: how it came, its numbers, its sender and at
// most `dumpBytes` of its data in hex.
QString describe(const winmsg::Message &message, int dumpBytes);

// Runs the command in arguments (without the program name); returns the exit code.
int run(const QStringList &arguments);

} // namespace qm::winmsgtool
