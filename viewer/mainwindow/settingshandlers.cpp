// Handlers of the settings menu and of the list: the list's font and background,
// the export of the shown list to a spreadsheet file that the desktop opens, and
// the help file.
#include "viewer/mainwindow/desktopopener.h"
#include "viewer/mainwindow/tarvenixform.h"
#include "viewer/mainwindow/texts.h"

#include "platform/paths/paths.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/listexport.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>

namespace qm::viewer {

void TTarvenix::buildSettingsHandlers()
{
    connect(menus_->action("N57"), &QAction::triggered, this, [this] { N57Click(); });
    connect(menus_->action("N65"), &QAction::triggered, this, [this] { N65Click(); });
    connect(menus_->action("Excel1"), &QAction::triggered, this, [this] { Excel1Click(); });
    connect(menus_->action("N49"), &QAction::triggered, this, [this] { N49Click(); });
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

// The list's background; kept on close.
void TTarvenix::N65Click()
{
    QColorDialog dialog(MyList2->palette().color(QPalette::Base), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPalette colours = MyList2->palette();
    colours.setColor(QPalette::Base, dialog.selectedColor());
    MyList2->setPalette(colours);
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
    const QString path = QDir(exportFolder())
                             .filePath(QStringLiteral("list-%1.xlsx")
                                           .arg(options_.clock().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
    const QString problem = writeListWorkbook(path, rows);
    if (!problem.isEmpty()) {
        tell(text::ExportFailed, problem);
        return;
    }
    openWithDesktop(path);
}

void TTarvenix::N49Click()
{
    openWithDesktop(QDir(paths::homeDir()).filePath(QString::fromUtf16(text::HelpFile)));
}

void TTarvenix::openWithDesktop(const QString &path)
{
    DesktopOpener &opener = options_.opener ? *options_.opener : systemOpener();
    if (!QFileInfo::exists(path) || !opener.open(QUrl::fromLocalFile(path)))
        tell(text::FileNotOpened, path);
}

} // namespace qm::viewer
