// Handlers of the settings menu and of the list: the list's font and background,
// the export of the shown list to a spreadsheet file in the workspace's documents
// folder that the desktop opens, and the help file.
#include "viewer/mainwindow/desktopopener.h"
#include "viewer/mainwindow/tarvenixform.h"
#include "viewer/mainwindow/texts.h"

#include "platform/paths/paths.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/computername.h"
#include "viewer/core/listexport.h"
#include "viewer/core/requestfile.h"
#include "viewer/mainwindow/nastr.h"
#include "viewer/mainwindow/printersettings.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/mainwindow/valuelist.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QTimer>

namespace qm::viewer {

void TTarvenix::buildSettingsHandlers()
{
    connect(menus_->action("N57"), &QAction::triggered, this, [this] { N57Click(); });
    connect(menus_->action("N65"), &QAction::triggered, this, [this] { N65Click(); });
    connect(menus_->action("Excel1"), &QAction::triggered, this, [this] { Excel1Click(); });
    connect(menus_->action("N49"), &QAction::triggered, this, [this] { N49Click(); });
    connect(menus_->action("N82"), &QAction::triggered, this, [this] { N82Click(); });
    connect(menus_->action("N61"), &QAction::triggered, this, [this] { PrinterSrv(); });
    Nastr = new TNastr(state_.Language, this);
    Nastr->takeFields = [this] { return takeEnvironment(); };
}

void TTarvenix::PrinterSrv()
{
    TPrintSrv dialog(state_.Language, this);
    const reports::ReportFormRegistry forms(*this);
    viewer::PrinterSrv(dialog, {state_, ini_, forms});
}

void TTarvenix::N82Click()
{
    Nastr->fill(ini_.snapshot());
    Nastr->open();
}

// Checked whole first: a refused field keeps the dialog open and nothing is written.
bool TTarvenix::takeEnvironment()
{
    const EnvironmentFields typed = Nastr->fields();
    const EnvironmentFields &shown = Nastr->shown();
    if (const std::optional<EnvironmentRefusal> refusal = checkEnvironment(typed, shown)) {
        tell(refusal->reason, refusal->detail);
        return false;
    }
    if (!ini_.apply(environmentBatch(typed, shown, Timer1->interval()))) {
        tell(text::SettingsNotSaved, ini_.path());
        return false;
    }
    applyEnvironment(typed, shown);
    return true;
}

void TTarvenix::applyEnvironment(const EnvironmentFields &typed, const EnvironmentFields &shown)
{
    ViewerSettings &settings = state_.settings;
    settings.RefreshSeconds = typed.refresh.trimmed().toInt();
    // An interval of 0 keeps the refresh from firing.
    Timer1->setInterval(settings.RefreshSeconds * 1000);
    if (settings.WorkstationMode && settings.RefreshSeconds > 0)
        Timer1->start();
    else
        Timer1->stop();
    settings.AvVmOption = typed.avVm;
    settings.Av1Option = typed.av1;
    settings.TsgOption = typed.tsg ? 1 : 0;
    setShowInM3(typed.m3);
    settings.FirmName = typed.firmName;
    const tarvenix::Tarvenix ini = ini_.snapshot();
    if (typed.archivePath != shown.archivePath)
        state_.folders.ArchivePath = ini.read(tarvenix::files::Arch_Path);
    if (typed.basePath != shown.basePath)
        changeBaseFolder(ini.read(tarvenix::files::Base_Path));
}

// The live tables, the left tree and the request file of another base folder; the
// Objects files stay where the start found them.
void TTarvenix::changeBaseFolder(const QString &folder)
{
    state_.folders.BasePath = folder;
    databases_.varpel = tables::Database(folder, databases_.varpel.options());
    // A workstation that started without pipes gets its contract hour and calendar
    // from the first base folder that has them.
    if (state_.pipe.IdentMissing)
        readIdent();
    openObjectsFile();
    if (!state_.pipe.ObjectsPresent) {
        ConfigMain();
        ClList2();
    } else {
        showLeftTree();
    }
    requests_->setStore(RequestStore::of(folder, databases_.varpel.options()), LocalComputerName());
    requests_->clearSlots();
}

// The list and the caption above it take the chosen font; it is kept on close.
void TTarvenix::N57Click()
{
    QFontDialog dialog(MyList2->font(), this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    MyList2->setFont(dialog.selectedFont());
    Label2->setFont(dialog.selectedFont());
}

// The list's background, which its caption line takes too; kept on close.
void TTarvenix::N65Click()
{
    QColorDialog dialog(MyList2->palette().color(QPalette::Base), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    setListBackground(*MyList2, *Label2, dialog.selectedColor());
}

void TTarvenix::Excel1Click()
{
    ListRows rows;
    for (int row = 0; row < MyList2->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < MyList2->columnCount(); ++column)
            cells.append(MyList2->cell(row, column));
        rows.append(cells);
    }
    const ExportFolder folder = documentsFolder(state_.Language);
    if (!folder.problem.isEmpty()) {
        tell(text::ExportFailed, folder.problem);
        return;
    }
    const QString path = exportFilePath(folder.path, options_.clock());
    const QString problem = writeListWorkbook(path, rows);
    if (!problem.isEmpty()) {
        tell(text::ExportFailed, problem);
        return;
    }
    // Where the file is, also when the desktop has no program that opens it.
    tell(text::ExportSaved,
         openedByDesktop(path) ? path : path + u'\n' + inLanguage(text::ExportNotOpened, state_.Language));
}

void TTarvenix::N49Click()
{
    const QString path = QDir(paths::homeDir()).filePath(QString::fromUtf16(text::HelpFile));
    if (!QFileInfo::exists(path)) {
        tell(text::HelpFileMissing, path);
        return;
    }
    if (!openedByDesktop(path))
        tell(text::FileNotOpened, path);
}

bool TTarvenix::openedByDesktop(const QString &path)
{
    DesktopOpener &opener = options_.opener ? *options_.opener : systemOpener();
    return QFileInfo::exists(path) && opener.open(QUrl::fromLocalFile(path));
}

} // namespace qm::viewer
