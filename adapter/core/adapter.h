#pragma once

#include "adapter/core/alerts.h"
#include "adapter/core/databases.h"
#include "adapter/core/netserverstart.h"
#include "adapter/core/settings.h"
#include "adapter/core/status.h"
#include "platform/winmsg/window.h"

#include <QLocale>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

// The database adapter: the window "KALMET" through which packets, last-record
// queries and the settings notice arrive, the settings, the databases and the
// status the main window shows. All of its work runs on the UI thread, one message
// at a time.
//
// The parts of the adapter register for the messages they handle:
//
//   TAdapter adapter(alerts);
//   PacketIntake intake(adapter);
//   adapter.route(WM_COPYDATA, [&](const winmsg::Message &m) { return intake.handle(m); });
namespace qm::adapter {

struct StartOptions {
    // Decides the language when win.ini names none.
    QLocale locale = QLocale::system();
    // How long a started network server may take to show its window.
    std::chrono::milliseconds serverWindowDeadline{30000};
};

class TAdapter : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<std::int32_t(const winmsg::Message &message)>;

    // The answer to a packet or a last-record query that no part handles.
    static constexpr std::int32_t kNotHandled = -1;

    // The start: reads the settings, sets up the databases, opens the window and
    // starts the network server when some flow computer calls in.
    explicit TAdapter(Alerts &alerts, StartOptions options = {});

    const AdapterSettings &settings() const { return settings_; }
    const Databases &databases() const { return databases_; }
    MainStatus &status() { return status_; }
    Alerts &alerts() { return alerts_; }
    winmsg::Window &window() { return window_; }
    NetworkServerStart &networkServerStart() { return serverStart_; }

    // The part that handles a message number from now on (replacing an earlier one).
    void route(std::uint32_t msg, Handler handler);

    // The end: tells the network server and the packet buffer to quit.
    void shutdown();

  signals:
    // After the settings notice was applied.
    void settingsReread();

  private:
    std::int32_t handle(const winmsg::Message &message);
    std::int32_t rereadSettings();

    SettingsFiles files_;
    AdapterSettings settings_;
    Databases databases_;
    MainStatus status_;
    Alerts &alerts_;
    winmsg::Window window_;
    NetworkServerStart serverStart_;
    std::map<std::uint32_t, Handler> routes_;
};

// Posts WM_QUIT to the network server "HALVORN" and the packet buffer "Trebusk",
// each only when its window exists.
void postQuitToPartners();

} // namespace qm::adapter
