#pragma once

#include "common/config/ombrel.h"
#include "confeditor/flowcomputerlist.h"
#include "confeditor/ui/editors.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace qm::confeditor {

// "Вычислители (контроллеры)": the flow computers of ombrel.ini, sorted three
// ways; deletes one, and opens the flow-computer editor to add or change one.
// Space, Insert and Delete act while the list has the focus.
class FlowComputerListDialog : public QDialog {
    Q_OBJECT

  public:
    FlowComputerListDialog(ombrel::Ombrel ini, Editors::FlowComputerEditor editor, QWidget *parent = nullptr);

    // Lists the flow computers anew and selects `number` (the first entry for 0).
    void fillFlowComputerList(int number);
    void deleteFlowComputer();
    void openFlowComputerEditor(bool adding);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPushButton *addButton(const char16_t *caption, int id);
    QWidget *buildSortChoice();

    ombrel::Ombrel ini_;
    Editors::FlowComputerEditor editor_;
    SortMode sortMode_ = SortMode::None;
    QListWidget *list_ = nullptr;
};

} // namespace qm::confeditor
