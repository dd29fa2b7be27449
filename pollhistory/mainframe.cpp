/*
 * Builds the main window around one HistoryList, which refresh() fills from the mapped file and
 * which the view, printing and preview all read. What is printed is therefore the list as last
 * refreshed and sorted, not the file's state at that moment. One QPrinter serves the print,
 * preview and setup dialogs, so a setting made in one carries over to the next. startLumetra()
 * opens the file first and makes the frame only when that succeeds.
 */
#include "pollhistory/mainframe.h"

#include "common/pollhistorymap.h"
#include "platform/report/print.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"
#include "pollhistory/historyprint.h"
#include "pollhistory/lumetraview.h"
#include "pollhistory/texts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace qm::pollhistory {

namespace {

// The fallback is used when the icon theme has no icon of this name.
QIcon themeIcon(const char *name, const QIcon &fallback)
{
    return QIcon::fromTheme(QLatin1String(name), fallback);
}

// The program's own icons, where the desktop has no icon theme.
QIcon ownIcon(const char *name)
{
    // For example, "print" gives :/lumetra/icons/print.png, a file in the program's resources.
    return QIcon(QStringLiteral(":/lumetra/icons/%1.png").arg(QLatin1String(name)));
}

} // namespace

// `file` must not be null and must already be open, as the constructor ends by reading the list
// through it.
CMainFrame::CMainFrame(ombrel::Ombrel ini, std::unique_ptr<HistoryFile> file, LocalClock clock, QWidget *parent)
    : QMainWindow(parent), m_ini(std::move(ini)), m_file(std::move(file)), m_clock(std::move(clock)),
      m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(text::kDocumentTitle.toString() + QStringLiteral(" - ") + text::kProgramTitle.toString());
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8));
    setUpHistoryPrinter(m_printer);

    m_view = new CLumetraView(m_list, this);
    setCentralWidget(m_view);
    // The order of these calls matters: the menus and the toolbar take the actions made first, and
    // createMenus() also makes the toolbar object that createToolBar() fills.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    resize(800, 480);
    // Comes last because it fills m_view, which has to exist by then.
    refresh();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::createActions()
{
    m_exitAction = new QAction(text::kExit.toString(), this);
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

    m_statusBarAction = new QAction(text::kStatusBar.toString(), this);
    m_statusBarAction->setCheckable(true);
    m_statusBarAction->setChecked(true);
    // Connected after setChecked(true), so setting the initial state does not run the handler;
    // only later changes show or hide the bar.
    connect(m_statusBarAction, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    m_refreshAction = new QAction(themeIcon("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)),
                                  text::kRefresh.toString(), this);
    m_refreshAction->setShortcut(Qt::Key_F5);
    m_refreshAction->setStatusTip(text::kRefreshStatus.toString());
    m_refreshAction->setToolTip(text::kRefreshTip.toString());
    connect(m_refreshAction, &QAction::triggered, this, &CMainFrame::refresh);

    m_printAction = new QAction(themeIcon("document-print", ownIcon("print")), text::kPrint.toString(), this);
    m_printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_printAction->setStatusTip(text::kPrintStatus.toString());
    connect(m_printAction, &QAction::triggered, this, &CMainFrame::print);

    m_previewAction =
        new QAction(themeIcon("document-print-preview", ownIcon("preview")), text::kPreview.toString(), this);
    m_previewAction->setStatusTip(text::kPreviewStatus.toString());
    connect(m_previewAction, &QAction::triggered, this, &CMainFrame::printPreview);

    m_setupAction = new QAction(text::kPrinterSetup.toString(), this);
    connect(m_setupAction, &QAction::triggered, this, &CMainFrame::printerSetup);

    m_aboutAction = new QAction(themeIcon("help-about", style()->standardIcon(QStyle::SP_TitleBarContextHelpButton)),
                                text::kAbout.toString(), this);
    connect(m_aboutAction, &QAction::triggered, this, &CMainFrame::about);
}

void CMainFrame::createMenus()
{
    QMenu *file = menuBar()->addMenu(text::kMenuFile.toString());
    file->addAction(m_exitAction);

    // The toolbar is made here, before it has any buttons, because the View menu needs its toggle
    // action. Qt keeps that action's check mark in step with the bar's visibility, so it needs no
    // handler like the status bar's.
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    QAction *toolBarAction = m_toolBar->toggleViewAction();
    toolBarAction->setText(text::kToolBar.toString());
    QMenu *view = menuBar()->addMenu(text::kMenuView.toString());
    view->addAction(toolBarAction);
    view->addAction(m_statusBarAction);
    view->addSeparator();
    view->addAction(m_refreshAction);

    QMenu *print = menuBar()->addMenu(text::kMenuPrint.toString());
    print->addAction(m_printAction);
    print->addAction(m_previewAction);
    print->addSeparator();
    print->addAction(m_setupAction);

    QMenu *help = menuBar()->addMenu(text::kMenuHelp.toString());
    help->addAction(m_aboutAction);
}

void CMainFrame::createToolBar()
{
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->addAction(m_refreshAction);
    m_toolBar->addAction(m_previewAction);
    m_toolBar->addAction(m_printAction);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_aboutAction);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::createStatusBar()
{
    // A normal widget of the status bar: status tips cover it while they show.
    statusBar()->addWidget(new QLabel(text::kReady.toString()));
}

void CMainFrame::refresh()
{
    // The clock is asked anew at each refresh. The list keeps that time, and the printed title
    // shows it, however much later the printing is done.
    m_list.refresh(m_ini, *m_file, m_clock());
    m_view->showList();
}

bool CMainFrame::hasRowsToPrint()
{
    // print() and printPreview() ask this first, since an empty list has zero pages and the print
    // dialog would be given the range 1 to 0.
    if (!m_list.rows().empty())
        return true;
    ui::messageBox(this, text::kNoPollResults.toString(), QString(), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

void CMainFrame::print()
{
    if (!hasRowsToPrint())
        return;
    // Has to come before the dialog is made, so that the dialog starts from the new output file
    // name.
    offerPrintFolder();
    QPrintDialog dialog(&m_printer, this);
    // printHistory() knows only the whole list or a page range, so the dialog does not offer a
    // selection or the current page.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Pages count from 1: a list of 51 rows lets the user choose from 1 to 2.
    dialog.setMinMax(1, pageCount(int(m_list.rows().size())));
    if (dialog.exec() == QDialog::Accepted)
        printHistory(m_list, m_printer);
}

void CMainFrame::offerPrintFolder()
{
    // Where the complex prints to files, the dialog offers a new one in the print
    // folder, not one beside wherever the program was started.
    const QString folder = report::printFolder();
    // The folder is created only where printing goes to files. If it cannot be made, the printer
    // keeps the output name it had.
    if (report::printsToFolder() && QDir().mkpath(folder))
        m_printer.setOutputFileName(report::printFilePath(folder, text::kProgramTitle.toString()));
}

void CMainFrame::printPreview()
{
    if (!hasRowsToPrint())
        return;
    m_printer.setPrintRange(QPrinter::AllPages); // a range chosen for the last print is not the preview's
    QPrintPreviewDialog preview(&m_printer, this);
    // The preview asks for its pages again when a change of settings calls for it, and each time
    // the whole list is laid out anew on the printer it passes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { printHistory(m_list, *printer); });
    preview.exec();
}

void CMainFrame::printerSetup()
{
    // The dialog works on m_printer itself, so what the user accepts holds for the next print or
    // preview.
    QPageSetupDialog dialog(&m_printer, this);
    dialog.exec();
}

void CMainFrame::about()
{
    ui::messageBox(this, text::kAboutText.toString(), text::kAboutCaption.toString(),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
}

std::unique_ptr<CMainFrame> startLumetra(LocalClock clock)
{
    ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::PollHistory);
    auto file = std::make_unique<HistoryFile>();
    // The path is read from `ini` here, before the move below hands `ini` over to the frame.
    if (!file->openHistoryMap(PollHistoryMap::filePath(ini))) {
        // There is no frame yet, so the box has no parent.
        ui::messageBox(nullptr, text::kCannotCreateHistoryFile.toString(), text::kProgramTitle.toString(), ui::MB_OK);
        return nullptr;
    }
    return std::make_unique<CMainFrame>(std::move(ini), std::move(file), std::move(clock));
}

} // namespace qm::pollhistory
