#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

// The blinking of an alert window: on every tick its background turns green when
// it is red and red otherwise, and the system beep sounds. The beep never waits.
namespace qm::adapter::ui {

class Blinker : public QObject {
    Q_OBJECT

  public:
    Blinker(QWidget *window, std::chrono::milliseconds interval);

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }
    std::chrono::milliseconds interval() const { return timer_.intervalAsDuration(); }

    void tick();

  private:
    QWidget *window_;
    QTimer timer_;
};

// Tests count the beeps instead of hearing them; an empty hook restores the beep.
void setBeepHook(std::function<void()> hook);

} // namespace qm::adapter::ui
