#pragma once

#include "platform/winmsg/winmsg.h"

#include <QObject>

#include <functional>

namespace qm::winmsg {

// A window that other programs find by class and caption and send messages to.
// Create and destroy it on the application's main thread; its handler runs there,
// one message at a time, in arrival order.
//
//   Window window(QString(), QString::fromUtf16(Caption::Scanner));
//   window.setHandler([&](const Message &m) -> std::int32_t {
//       if (m.msg == WM_POLL_REQUEST)
//           return acceptPollRequest(m.wParam, m.lParam);
//       return window.defaultHandler(m);
//   });
class Window : public QObject {
    Q_OBJECT

  public:
    // Returns what the sender of a sent message receives; ignored for a posted one.
    using Handler = std::function<std::int32_t(const Message &message)>;

    Window(const QString &className, const QString &caption, QObject *parent = nullptr);
    // With its user value in the record from the start: one record write where
    // setUserValue() after the constructor makes two.
    Window(const QString &className, const QString &caption, std::int32_t userValue, QObject *parent = nullptr);
    ~Window() override;

    // 0 when the window could not be registered (the reason is logged).
    Hwnd hwnd() const { return info_.hwnd; }
    QString className() const { return info_.className; }
    QString caption() const { return info_.caption; }
    void setCaption(const QString &caption);

    // The window's user value (GWL_USERDATA); a data-link window holds its COM number here.
    std::int32_t userValue() const { return info_.userValue; }
    void setUserValue(std::int32_t value);

    // Whether the program shows this window (the UI keeps it up to date). A second
    // instance brings the first one forward only when it is visible.
    bool isVisible() const { return info_.visible; }
    void setVisible(bool visible);

    // Takes every message; leave what it does not handle to defaultHandler().
    void setHandler(Handler handler);

    // WM_CLOSE: emits closeRequested(), or ends the event loop when nothing listens
    // to it; WM_QUIT: ends the event loop; WM_SHOWWINDOW: emits showRequested().
    // Returns 0.
    std::int32_t defaultHandler(const Message &message);

  signals:
    void closeRequested();
    void showRequested(qm::winmsg::ShowCommand command);

  private:
    friend class Hub;

    std::int32_t handle(const Message &message);
    void saveRecord();

    WindowInfo info_;
    std::int64_t created_ = 0;
    Handler handler_;
};

} // namespace qm::winmsg
