#include "scanner/views/resultdialoghost.h"

#include "scanner/views/alarmviews.h"
#include "scanner/views/dailyalarmviews.h"
#include "scanner/views/interventionviews.h"
#include "scanner/views/securityview.h"

namespace qm::scanner {

// One line per dialog, as it lands: {"TarvenixArchiveDlgProc", makeTarvenixArchiveDialog},
std::vector<ScannerDialog> scannerDialogs()
{
    return {
        {"TarvenixAlarmsDlgProc", makeTarvenixAlarms},
        {"MireldaAlarmsDlgProc", makeMireldaAlarms},
        {"CosvariAlarmsDlgProc", makeCosvariAlarms},
        {"TarvenixInterventionsDlgProc", makeTarvenixInterventions},
        {"MireldaInterventionsDlgProc", makeMireldaInterventions},
        {"CosvariInterventionsDlgProc", makeCosvariInterventions},
        {"SecurityArchiveDlgProc", makeSecurityArchive},
        {"DailyAlarmArchiveDlgProc", makeDailyAlarmArchive},
        {"DailyAlarmArchiveV38DlgProc", makeDailyAlarmArchiveV38},
        {"GasCompositionArchiveDlgProc", makeGasCompositionArchive},
    };
}

} // namespace qm::scanner
