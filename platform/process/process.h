#pragma once

#include "platform/winmsg/winmsg.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <stop_token>

#include <sys/types.h>

// Starting the programs of the complex and waiting for their windows.
namespace qm::process {

// Splits a command line from an ini file into words by the Windows rules: blanks
// separate words, double quotes group them, and backslashes are literal except
// before a double quote ("c:\dispatch\scanner.exe 0" → c:\dispatch\scanner.exe, 0).
QStringList splitCommandLine(const QString &commandLine);

struct Started {
    pid_t pid = 0;   // 0 when the program did not start
    QString program; // the executable, or the name that was not found
    QString error;

    explicit operator bool() const { return pid > 0; }
};

// Starts a program, never through a shell, and does not wait for it. argv[0]
// names the program as an ini file or the original does ("Kalmet.exe",
// "c:\dispatch\scanner.exe"): it resolves by its base name, without case and
// without ".exe", in the programs folder. The program runs in the home folder,
// finds it in QUELMAR_HOME, and gets `show` as the hint for its main window.
Started start(const QStringList &argv, winmsg::ShowCommand show = winmsg::ShowCommand::ShowNormal);
Started startCommandLine(const QString &commandLine, winmsg::ShowCommand show = winmsg::ShowCommand::ShowNormal);

struct RunResult {
    enum class End {
        Exited,     // `exitCode` holds its exit status
        NotStarted, // no such program, or it could not start
        Crashed,    // ended by a signal
        TimedOut,   // killed at the deadline
    };
    End end = End::NotStarted;
    int exitCode = -1;
    QString error; // why there is no exit status

    bool succeeded() const { return end == End::Exited && exitCode == 0; }
};

// Runs a program to its end, found and started as start() does, with `input` on its
// standard input, and kills it when `timeout` passes. Meanwhile a local event loop
// handles window messages, timers and painting but no user input: the caller's
// windows stay drawn and answer other programs while nobody can work in them.
// Needs the application object.
RunResult runToEnd(const QStringList &argv, const QByteArray &input, std::chrono::milliseconds timeout);

// How the program that started us asked us to show our main window at first.
winmsg::ShowCommand startupShowCommand();

// Waits until a window of this class and caption (either may be empty) exists;
// 0 at the deadline or on a stop request. In place of waiting for a started
// program to become idle: for start-up before the event loop runs and for worker
// threads (a running event loop uses WindowWaiter). On the UI thread it handles
// the messages sent to the program's windows meanwhile; posts and timers wait.
winmsg::Hwnd WaitForWindow(const QString &className, const QString &caption, std::chrono::milliseconds timeout,
                           std::stop_token stop = {});

// Has the C library read the local time zone once for the life of the process: while
// TZ is unset it looks at the zone file again at every conversion of a local time,
// which a view of a month's hours does thousands of times. The zone is the system's
// all the same; a change of it is seen at the next start. Call first in main, before
// any thread starts.
void readTimeZoneOnce();

} // namespace qm::process
