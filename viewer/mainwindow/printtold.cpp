/*
 * Runs an operator's command with a collector of printed files around it, then names those files
 * in one message box.
 */
#include "viewer/mainwindow/printtold.h"

#include "platform/report/print.h"
#include "platform/ui/messagebox.h"
#include "viewer/mainwindow/texts.h"

namespace qm::viewer {

void tellingPrintedFiles(QWidget *parent, UiLanguage language, const std::function<void()> &command)
{
    // Made before the command runs, because it stands for the span in which the command's files
    // are gathered.
    const report::PrintedFiles printed;
    command();
    const QStringList &files = printed.files();
    if (!printed.outermost() || files.isEmpty())
        return;
    const QString told = files.size() == 1
                             ? inLanguage(text::ReportWrittenToFile, language).arg(files.front())
                             : inLanguage(text::ReportsWrittenToFiles, language).arg(files.join(QLatin1Char('\n')));
    ui::messageBox(parent, told, QString::fromUtf16(text::ApplicationTitle), ui::MB_OK | ui::MB_ICONINFORMATION,
                   language);
}

} // namespace qm::viewer
