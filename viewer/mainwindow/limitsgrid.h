#pragma once

#include "common/language.h"
#include "platform/tables/table.h"

#include <QDialog>
#include <QTableView>

#include <memory>

class QLineEdit;
class QPushButton;

namespace qm::tables {
class TableModel;
}

// The limits grid "Граничные значения": the flow and parameter limits of every pipe
// in the work table Granic, edited in place. The caller opens Granic (and deals with
// a busy or damaged one) and hands the table over; the grid keeps it until it closes.
//
//   form3->setTable(work.open("Granic"));
//   form3->exec();
namespace qm::viewer {

// The grid; it can store the cell being typed before the row is posted.
class LimitsView : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;
    // The open cell editor's text into the model, as leaving the cell does.
    void commitOpenEditor();
};

class TForm3 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm3(UiLanguage language, QWidget *parent = nullptr);
    ~TForm3() override;

    void setTable(tables::Table granic);
    tables::TableModel *model() const { return model_.get(); }

    // "Выход": stores the row in edit, lets the table go and closes; a row the table
    // refuses is told and stays in edit, and the window stays open.
    void Button1Click();

    QLineEdit *Edit1 = nullptr; // the column headings
    QLineEdit *Edit2 = nullptr; // the quantity headings
    LimitsView *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

  private:
    void setCaptions();
    void tellRefusal(const QString &reason);

    UiLanguage language_;
    std::unique_ptr<tables::TableModel> model_;
    bool refused_ = false;
};

} // namespace qm::viewer
