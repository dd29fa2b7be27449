/*
 * Lists the scanner's result dialogs as pairs of a dialog name and the function that makes that
 * dialog. The makers are only named here, not called, so building the table opens nothing and
 * needs no channel; a maker gets its channel and context when it is run. Every call of
 * scannerDialogs builds a fresh vector and returns it by value, so a caller that changes its copy
 * leaves later calls unaffected. The table holds no conditions: where a computer family has
 * several variants of a dialog, each has its own name, and the choice lies with whoever supplies
 * the name.
 */
#include "scanner/views/archiveviews.h"
#include "scanner/views/instantvalues.h"
#include "scanner/views/resultdialoghost.h"

#include "scanner/views/alarmviews.h"
#include "scanner/views/constants.h"
#include "scanner/views/cosvaristatic.h"
#include "scanner/views/dailyalarmviews.h"
#include "scanner/views/identification.h"
#include "scanner/views/interventionviews.h"
#include "scanner/views/mireldastatic.h"
#include "scanner/views/securityview.h"
#include "scanner/views/tarvenixstatic.h"
#include "scanner/views/systemeditors.h"
#include "scanner/views/operativeeditors.h"

namespace qm::scanner {

// One line per dialog, as it lands: {"TarvenixArchiveDlgProc", makeTarvenixArchiveDialog},
std::vector<ScannerDialog> scannerDialogs()
{
    // Each name is the maker's name without "make" and with "DlgProc" added:
    // makeMireldaDailyArchiveP26 stands beside "MireldaDailyArchiveP26DlgProc". The compiler
    // checks only that the maker exists and fits; a misspelt or repeated name, or a maker set
    // beside another dialog's name, still builds, so compare both halves when adding a line. A new
    // maker also needs its header included above. Variants such as V38, V45, Reverse and P26 read
    // different record layouts and cannot stand in for each other, though one maker may still
    // adapt to its channel, as makeMireldaDailyArchiveV38 does for Delvane records.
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
        {"TarvenixArchiveDlgProc", makeTarvenixArchive},
        {"MireldaArchiveDlgProc", makeMireldaArchive},
        {"MireldaArchiveP26DlgProc", makeMireldaArchiveP26},
        {"MireldaHourlyArchiveEnergyDlgProc", makeMireldaHourlyArchiveEnergy},
        {"MireldaOperativeArchiveV45DlgProc", makeMireldaOperativeArchiveV45},
        {"MireldaHourlyArchiveV45DlgProc", makeMireldaHourlyArchiveV45},
        {"CosvariArchiveDlgProc", makeCosvariArchive},
        {"CosvariArchiveV7DlgProc", makeCosvariArchiveV7},
        {"MireldaDailyArchiveV38DlgProc", makeMireldaDailyArchiveV38},
        {"MireldaDailyArchiveV45DlgProc", makeMireldaDailyArchiveV45},
        {"MireldaDailyArchiveReverseDlgProc", makeMireldaDailyArchiveReverse},
        {"MireldaDailyArchiveP26DlgProc", makeMireldaDailyArchiveP26},
        {"MireldaCycleByIndexDlgProc", makeMireldaCycleByIndex},
        {"HemlarIdentificationDlgProc", makeHemlarIdentification},
        {"HemlarDiagnosticsDlgProc", makeHemlarDiagnostics},
        {"HemlarInterventionsDlgProc", makeHemlarInterventions},
        {"HemlarInstantValuesDlgProc", makeHemlarInstantValues},
        {"HemlarCalibrationQualityDlgProc", makeHemlarCalibrationQuality},
        {"HemlarAveragesDlgProc", makeHemlarAverages},
        {"TarvenixSystemParamsDlgProc", makeTarvenixSystemParams},
        {"QuindleSystemParamsDlgProc", makeQuindleSystemParams},
        {"CosvariSystemParamsDlgProc", makeCosvariSystemParams},
        {"MireldaSystemParamsDlgProc", makeMireldaSystemParams},
        {"OperativeStaticParamsDlgProc", makeOperativeStaticParams},
        {"OperativeStaticParamsAltDlgProc", makeOperativeStaticParamsAlt},
        {"OperativeGasCompositionDlgProc", makeOperativeGasComposition},
        {"TarvenixIdentificationDlgProc", makeTarvenixIdentification},
        {"MireldaIdentificationDlgProc", makeMireldaIdentification},
        {"CosvariIdentificationDlgProc", makeCosvariIdentification},
        {"MireldaConstantsDlgProc", makeMireldaConstants},
    };
}

} // namespace qm::scanner
