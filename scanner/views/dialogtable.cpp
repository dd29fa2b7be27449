#include "scanner/views/resultdialoghost.h"

#include "scanner/views/mireldastatic.h"

namespace qm::scanner {

// One line per dialog, as it lands: {"TarvenixArchiveDlgProc", makeTarvenixArchiveDialog},
std::vector<ScannerDialog> scannerDialogs()
{
    return {
        {"MireldaStaticParamsDlgProc", makeMireldaStaticParams},
        {"MireldaStaticParamsBlendDlgProc", makeMireldaStaticParamsBlend},
        {"MireldaStaticParamsKtr3DlgProc", makeMireldaStaticParamsKtr3},
        {"MireldaStaticParamsKtr3BlendDlgProc", makeMireldaStaticParamsKtr3Blend},
        {"MireldaStaticParamsV45DlgProc", makeMireldaStaticParamsV45},
    };
}

} // namespace qm::scanner
