#include "adapter/core/adapter.h"

#include "adapter/declarations/log.h"
#include "common/captions.h"
#include "common/messages.h"

namespace qm::adapter {

TAdapter::TAdapter(Alerts &alerts, StartOptions options)
    : files_(SettingsFiles::locate()), settings_(readSettings(files_, options.locale)),
      databases_(Databases::fromSettings(settings_)), alerts_(alerts),
      window_(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter)),
      serverStart_(options.serverWindowDeadline)
{
    status_.showTitle(QString::fromUtf16(Caption::Adapter));
    // Tables made by versions without the index get it once, here.
    databases_.varpel.addMissingLookups();
    window_.setHandler([this](const winmsg::Message &message) { return handle(message); });
    route(WM_SETTINGS_CHANGED, [this](const winmsg::Message &) { return rereadSettings(); });
    // The window exists before the server starts, so that the packet buffer it
    // starts in turn finds this adapter instead of starting another.
    serverStart_.startIfNeeded(files_.ombrel);
}

void TAdapter::route(std::uint32_t msg, Handler handler)
{
    routes_[msg] = std::move(handler);
}

void TAdapter::shutdown()
{
    serverStart_.stopWatching();
    postQuitToPartners();
}

std::int32_t TAdapter::handle(const winmsg::Message &message)
{
    const auto route = routes_.find(message.msg);
    if (route != routes_.end())
        return route->second(message);
    // Until a part takes packets and queries, a sender hears "not stored" and "no
    // such pipe", never an answer that looks like success.
    if (message.msg == WM_COPYDATA || message.msg == WM_LAST_RECORD_QUERY) {
        qCWarning(lcAdapter).nospace() << "no part of the adapter handles message 0x" << Qt::hex << message.msg;
        return kNotHandled;
    }
    return window_.defaultHandler(message);
}

std::int32_t TAdapter::rereadSettings()
{
    rereadChangedSettings(settings_, files_.tarvenix);
    emit settingsReread();
    return 0;
}

void postQuitToPartners()
{
    for (const char16_t *caption : {Caption::NetServer, Caption::PacketBuffer}) {
        if (const winmsg::Hwnd hwnd = winmsg::FindWindow(QString(), QString::fromUtf16(caption)))
            winmsg::PostMessage(hwnd, WM_QUIT, 0, 0);
    }
}

} // namespace qm::adapter
