#pragma once

#include <QString>

// Where a channel writes its lines: the log box (exchange lines, dumps) and the
// status box (result and status lines) of its window. The scanner program gives
// each channel its window's output; the headless core and the tests give their own.
// Worker threads write through it as well as the UI thread.
namespace qm::scanner {

// Value labels of a channel window, by their control ids.
enum class ChannelLabel {
    ComputerValue = 1024,
    RunValue = 1025,
    Difference = 1044, // 1044..1049: the six values of an instantaneous read
    DifferenceCaption = 1080,
    IncrementCaption = 1081,
    ComputerCaption = 1082,
    RunCaption = 1083,
};

class ChannelOutput {
public:
    virtual ~ChannelOutput() = default;
    virtual void logLine(const QString &line) = 0;
    virtual void statusLine(const QString &line) = 0;
    // The state line of the window ("Соединение", a request name).
    virtual void stateText(const QString &text) { Q_UNUSED(text) }
    // A value label of the window (ChannelLabel, or 1044..1049 for the values);
    // a caption label is shown when it gets text and hidden when it gets none.
    virtual void label(int control, const QString &text)
    {
        Q_UNUSED(control)
        Q_UNUSED(text)
    }
    // The busy or the idle picture and tray icon.
    virtual void busy(bool busy) { Q_UNUSED(busy) }
    // Exchange dumps meant for the daily log file alone; dropped while logging is off.
    virtual void logFileText(const QString &text) { Q_UNUSED(text) }
    // A dialog or message box of the channel's worker is about to open: what the
    // worker wrote before it shows first.
    virtual void beforeDialog() {}
    // A message box over the main window (a failed address look-up); without a
    // window the text goes to the log box.
    virtual void messageBox(const QString &text, const QString &caption)
    {
        Q_UNUSED(caption)
        logLine(text);
    }
};

} // namespace qm::scanner
