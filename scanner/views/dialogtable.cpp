#include "scanner/views/instantvalues.h"
#include "scanner/views/resultdialoghost.h"

#include "scanner/views/alarmviews.h"
#include "scanner/views/cosvaristatic.h"
#include "scanner/views/dailyalarmviews.h"
#include "scanner/views/interventionviews.h"
#include "scanner/views/mireldastatic.h"
#include "scanner/views/securityview.h"
#include "scanner/views/tarvenixstatic.h"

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
        {"MireldaStaticParamsDlgProc", makeMireldaStaticParams},
        {"MireldaStaticParamsBlendDlgProc", makeMireldaStaticParamsBlend},
        {"MireldaStaticParamsKtr3DlgProc", makeMireldaStaticParamsKtr3},
        {"MireldaStaticParamsKtr3BlendDlgProc", makeMireldaStaticParamsKtr3Blend},
        {"MireldaStaticParamsV45DlgProc", makeMireldaStaticParamsV45},
        {"TarvenixStaticParamsDlgProc", makeTarvenixStaticParams},
        {"QuindleStaticParamsDlgProc", makeQuindleStaticParams},
        {"QuindleKtr3StaticParamsDlgProc", makeQuindleKtr3StaticParams},
        {"CosvariStaticParamsDlgProc", makeCosvariStaticParams},
        {"TarvenixInstantValuesDlgProc", makeTarvenixInstantValues},
        {"MireldaInstantValuesDlgProc", makeMireldaInstantValues},
        {"CosvariInstantValuesDlgProc", makeCosvariInstantValues},
    };
}

} // namespace qm::scanner
