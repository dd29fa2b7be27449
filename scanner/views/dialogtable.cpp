#include "scanner/views/archiveviews.h"
#include "scanner/views/resultdialoghost.h"

namespace qm::scanner {

// One line per dialog, as it lands: {"TarvenixArchiveDlgProc", makeTarvenixArchiveDialog},
std::vector<ScannerDialog> scannerDialogs()
{
    return {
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
    };
}

} // namespace qm::scanner
