#pragma once

#include "common/config/ombrel.h"
#include "confeditor/flowcomputer.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace qm::confeditor {

// "Конфигурация вычислителя (контроллера)": one flow computer's section of
// ombrel.ini. It shows only the fields that the type and the link need; "OK"
// checks the entries against each other and the other flow computers, asks, and
// writes the section.
class FlowComputerDialog : public QDialog {
    Q_OBJECT

  public:
    // `number` is the flow computer to change, 0 for a new one.
    FlowComputerDialog(ombrel::Ombrel ini, int number, QWidget *parent = nullptr);

    void accept() override;

  private:
    // The entries as they stand.
    FlowComputerSettings entered() const;

    QWidget *buildIdentity();
    QWidget *buildLink();
    QWidget *buildRuns();
    QWidget *buildAnalyserFiles();
    QWidget *buildChromatograph();
    QWidget *buildArchiveStart();

    // A field with its label at (row, column), spanning `span` columns, and its unit after it.
    QLineEdit *addEdit(QGridLayout *grid, int row, int column, int id, const char16_t *label,
                       const char16_t *unit = nullptr, int span = 1);
    QComboBox *addList(QGridLayout *grid, int row, int column, int id, const char16_t *label, const QStringList &rows,
                       int span = 1);
    void follow(int id, QWidget *companion);

    void display(const FlowComputerSettings &settings);
    void applyRules();
    void callingInChanged(bool ticked);
    void baudRateChosen(int row);
    void chooseReportFile(int k);

    template <typename Control> Control *control(int id) const;

    ombrel::Ombrel ini_;
    int number_;
    QHash<int, QList<QWidget *>> companions_; // labels, units and groups that follow a field
    QLabel *portLabel_ = nullptr;
    bool showing_ = false;
};

// The editor as the flow-computer list opens it; true when it saved.
bool editFlowComputer(QWidget *owner, const ombrel::Ombrel &ini, int number);

} // namespace qm::confeditor
