/*
 * Alternates a window's background between red and green on a timer, with a beep, or a hook in its
 * place, on each tick.
 */
#include "adapter/ui/blinker.h"

#include "adapter/ui/style.h"

#include <QApplication>
#include <QWidget>

namespace qm::adapter::ui {

namespace {

// One hook serves all blinkers; the local static is made on first use.
std::function<void()> &beepHook()
{
    static std::function<void()> hook;
    return hook;
}

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

} // namespace

Blinker::Blinker(QWidget *window, std::chrono::milliseconds interval) : window_(window)
{
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &Blinker::tick);
}

void Blinker::tick()
{
    setBackground(window_, background(window_) == kRed ? kGreen : kRed);
    beep();
}

void setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

} // namespace qm::adapter::ui
