#include "platform/ui/showcommand.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qm::ui {

namespace {

// A child of the window: it watches the window's paints and goes after its call.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget *window, std::function<void()> then) : QObject(window), then_(std::move(then))
    {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the paint and its flush to the screen end first.
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

} // namespace

void applyShowCommand(QWidget *window, winmsg::ShowCommand command)
{
    switch (command) {
    case winmsg::ShowCommand::Hide:
        window->hide();
        break;
    case winmsg::ShowCommand::Minimize:
        window->showMinimized();
        break;
    case winmsg::ShowCommand::Restore:
        window->showNormal();
        window->raise();
        window->activateWindow();
        break;
    case winmsg::ShowCommand::ShowNormal:
    case winmsg::ShowCommand::Show:
        window->show();
        break;
    }
}

void afterFirstPaint(QWidget *window, std::function<void()> then)
{
    new FirstPaintWatch(window, std::move(then));
}

} // namespace qm::ui
