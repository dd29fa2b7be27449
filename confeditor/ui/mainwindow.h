#pragma once

#include "common/config/ombrel.h"
#include "confeditor/ui/editors.h"

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace qm::confeditor {

// The configuration program's main window "Конфигуратор": a row of six buttons,
// each opening an editor of ombrel.ini, and a window menu that opens the site
// tree. While the configurator of the viewer's settings runs, the window is
// hidden and waits for it to end, with its event loop running.
class MainWindow : public QDialog {
    Q_OBJECT

  public:
    MainWindow(ombrel::Ombrel ini, Editors editors, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Another start of the program asks for the window: shown at its normal size
    // and brought forward, unless the configurator runs.
    void restore();
    bool waitsForConfigurator() const { return waitsForConfigurator_; }

  signals:
    void visibilityChanged(bool visible);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    QPushButton *addButton(const char16_t *caption, int id);
    void buildWindowMenu();
    void openEditor(const Editors::Editor &editor);
    void openPaths();
    void openFlowComputers();
    void openGeneralSettings();
    void runDbConfigProgram();

    ombrel::Ombrel ini_;
    Editors editors_;
    QMenu *windowMenu_ = nullptr;
    bool waitsForConfigurator_ = false;
};

} // namespace qm::confeditor
