#pragma once

#include <QString>

// Where a channel writes its lines: the log box (exchange lines, dumps) and the
// status box (result and status lines) of its window. The scanner program gives
// each channel its window's output; the headless core and the tests give their own.
// Worker threads write through it as well as the UI thread.
namespace qm::scanner {

class ChannelOutput {
public:
    virtual ~ChannelOutput() = default;
    virtual void logLine(const QString &line) = 0;
    virtual void statusLine(const QString &line) = 0;
};

} // namespace qm::scanner
