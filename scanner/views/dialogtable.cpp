#include "scanner/views/resultdialoghost.h"

#include "scanner/views/alarmviews.h"

namespace qm::scanner {

// One line per dialog, as it lands: {"TarvenixArchiveDlgProc", makeTarvenixArchiveDialog},
std::vector<ScannerDialog> scannerDialogs()
{
    return {
        {"TarvenixAlarmsDlgProc", makeTarvenixAlarms},
        {"MireldaAlarmsDlgProc", makeMireldaAlarms},
        {"CosvariAlarmsDlgProc", makeCosvariAlarms},
    };
}

} // namespace qm::scanner
