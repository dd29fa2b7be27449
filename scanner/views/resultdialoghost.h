#pragma once

#include "scanner/results/resultdialogs.h"
#include "scanner/views/dialogcontext.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qm::ui {
class UiBridge;
}

// The scanner's result dialogs shown for its channels: the polling engine's choice
// (ShowResultDialog) names a dialog procedure; when a dialog of that name is
// registered here, the channel's worker has the UI thread make and show it through
// the bridge and waits for the operator, while the other channels and the main
// window go on. Dialogs of several channels stand side by side and close in any
// order; a stop of the channel's request closes its dialog (as Cancel).
//
//   auto dialogs = std::make_shared<ResultDialogs>(bridge, scannerDialogs());
//   environment->resultDialogs = dialogs;   // before the channels are made
namespace qm::scanner {

// One dialog by the procedure name of the choice table.
struct ScannerDialog {
    const char *procedure;
    ResultDialogFactory make;
};

class ResultDialogs : public ResultDialogHost {
public:
    ResultDialogs(ui::UiBridge &bridge, const std::vector<ScannerDialog> &dialogs);

    // The [groups] options the dialogs get; the program sets them whenever it
    // reads the channel map.
    void setOptions(const GroupOptions &options);

    bool hasDialog(const char *procedure) const override;
    bool show(CChannel &channel, const ResultDialogChoice &choice) override;

private:
    ui::UiBridge &m_bridge;
    std::map<std::string, ResultDialogFactory, std::less<>> m_dialogs; // fixed once made
    mutable std::mutex m_mutex;
    DialogContext m_context;
};

// Every result dialog and parameter editor the scanner has, by procedure name.
std::vector<ScannerDialog> scannerDialogs();

} // namespace qm::scanner
