/*
 * Finds a dialog factory by procedure name and has the bridge run it, reporting whether the
 * operator accepted.
 */
#include "scanner/views/resultdialoghost.h"

#include "platform/ui/bridge.h"
#include "scanner/channel/channel.h"

#include <QDialog>

#include <optional>
#include <string_view>

namespace qm::scanner {

ResultDialogs::ResultDialogs(ui::UiBridge &bridge, const std::vector<ScannerDialog> &dialogs) : m_bridge(bridge)
{
    // emplace keeps the first entry when a procedure name occurs twice.
    for (const ScannerDialog &dialog : dialogs)
        m_dialogs.emplace(dialog.procedure, dialog.make);
}

void ResultDialogs::setOptions(const GroupOptions &options)
{
    const std::lock_guard lock(m_mutex);
    m_context.options = options;
}

bool ResultDialogs::hasDialog(const char *procedure) const
{
    return m_dialogs.find(std::string_view(procedure)) != m_dialogs.end();
}

bool ResultDialogs::show(CChannel &channel, const ResultDialogChoice &choice)
{
    const auto found = m_dialogs.find(std::string_view(choice.procedure));
    if (found == m_dialogs.end())
        return false;
    DialogContext context;
    {
        // The options are copied so that the lock is released before the dialog opens;
        // setOptions() is not held up while the operator decides, and an open dialog keeps the
        // options it started with.
        const std::lock_guard lock(m_mutex);
        context = m_context;
    }
    const ResultDialogFactory &make = found->second;
    channel.output().beforeDialog();
    const std::optional<int> result = m_bridge.showDialog([&] { return make(channel, context); },
                                                          channel.stopSignal().descriptor());
    // An empty result compares unequal to Accepted and so gives false.
    return result == QDialog::Accepted;
}

} // namespace qm::scanner
