#pragma once

#include "common/config/ombrel.h"
#include "pollhistory/historyfile.h"
#include "pollhistory/historylist.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPrinter>

#include <functional>
#include <memory>

class QAction;

namespace qm::pollhistory {

class CLumetraView;

// The local time of a refresh; tests put in a fixed one.
using LocalClock = std::function<QDateTime()>;

// The program's frame: menu, toolbar, status bar and the list view over the
// mapped history file.
class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    CMainFrame(ombrel::Ombrel ini, std::unique_ptr<HistoryFile> file, LocalClock clock = &QDateTime::currentDateTime,
               QWidget *parent = nullptr);
    ~CMainFrame() override;

    // Reads the list again (F5, menu, toolbar).
    void refresh();
    void print();
    void printPreview();
    void printerSetup();
    void about();

    CLumetraView *view() const { return m_view; }
    const HistoryList &list() const { return m_list; }
    QPrinter &printer() { return m_printer; }

  private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    // The box for an empty list; true when there is something to print.
    bool hasRowsToPrint();
    void offerPrintFolder();

    ombrel::Ombrel m_ini;
    std::unique_ptr<HistoryFile> m_file;
    LocalClock m_clock;
    HistoryList m_list;
    QPrinter m_printer;
    CLumetraView *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;

    QAction *m_exitAction = nullptr;
    QAction *m_statusBarAction = nullptr;
    QAction *m_refreshAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_previewAction = nullptr;
    QAction *m_setupAction = nullptr;
    QAction *m_aboutAction = nullptr;
};

// Finds the history file as ombrel.ini names it, maps it and makes the frame with
// the list filled. Null, after the box "Не могу создать файл истории", when the
// file cannot be opened or mapped: the program ends then.
std::unique_ptr<CMainFrame> startLumetra(LocalClock clock = &QDateTime::currentDateTime);

} // namespace qm::pollhistory
