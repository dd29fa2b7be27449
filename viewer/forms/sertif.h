#pragma once

#include "platform/tables/database.h"
#include "platform/tables/tablemodel.h"
#include "viewer/core/viewerstate.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

// The monthly gas quality certificate dialog "Сертификат" (TSertif): the header
// texts and the [sertif] keys, the choice of the pipe whose daily volumes go into
// the day rows, the day-by-day grid over Sgraf23 where the operator enters the
// laboratory's values, and the signatories. Made once; each showing reads Sgraf23
// and the keys afresh.
//
//   sertif->connectServices({work, search, fillDays, iniPath});
//   if (sertif->runFor(month)) print TQD23;
namespace qm::viewer {

class TableSearch;

namespace certificate {

// The grid's text and colour of a cell: column 0 the day in fuchsia; the values
// with their column's printf format, grey where computed, black where entered,
// empty when blank or of a magnitude below 0.00001.
QString gridText(int column, const QVariant &value);
QColor gridColour(int column);

// The daily volumes of the work table Sgraf by day of `month`, summed over the
// day's rows (a day of several stretches), in thousands of m3 (`inM3`: Sgraf holds m3).
std::map<int, double> dailyVolumes(tables::Table &sgraf, QDate month, bool inM3);

} // namespace certificate

// Paints and edits the certificate's columns (the grid's column number is the
// certificate's); typed numbers take the regional decimal separator or a point.
class CertificateCellDelegate : public QStyledItemDelegate {
  public:
    explicit CertificateCellDelegate(QObject *parent = nullptr);

    // What paint() draws for the cell.
    QStyleOptionViewItem cellStyle(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The certificate column a model column shows; -1 for none.
    void setColumnMap(std::vector<int> certificateColumns) { columns_ = std::move(certificateColumns); }

  private:
    int certificateColumn(const QModelIndex &index) const;

    std::vector<int> columns_;
};

// The grid DBGrid1: the editor open on the current cell, a new row appended by
// Down on the last row or Insert, Ctrl+Delete deletes the current row once the
// operator confirms, and a new row left empty goes when the focus leaves the grid.
class CertificateGrid : public QTableView {
  public:
    explicit CertificateGrid(QWidget *parent = nullptr);

    void setTableModel(tables::TableModel *model);
    // Hands the open cell editor's text to the model.
    void commitEdit();

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void appendRow();
    void deleteRow();
    void focusMoved(QWidget *from, QWidget *to);

    tables::TableModel *model_ = nullptr;
};

class TSertif : public QDialog {
    Q_OBJECT

  public:
    // What the dialog works with besides the viewer's state.
    struct Services {
        // The work tables Sgraf23 and Sgraf.
        tables::Database work{QString()};
        // The pipe list's search over the ident table.
        TableSearch *search = nullptr;
        // Runs the daily view for a pipe key into Sgraf, its list hidden (CertificateFill).
        std::function<void(int pipeKey)> fillDays;
        // Tarvenix.ini.
        QString iniPath;
    };

    explicit TSertif(ViewerState &state, QWidget *owner = nullptr);
    ~TSertif() override;

    void connectServices(Services services);

    // The report command's step: the month as the period, the dialog shown modally;
    // true when it closed with "Принять".
    bool runFor(QDate month);

    // Leaving the pipe choice: the chosen pipe's daily volumes into PV26.
    void ComboBox1Change();

    tables::TableModel *gridModel() const { return model_.get(); }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void build();
    QLabel *labelNamed(const char *name);
    void FormActivate();
    void setCaptions();
    void openGrid();
    void readPipeList();
    void readKeys();
    void Button1Click();
    void setVolumes(const std::map<int, double> &volumes);
    int columnWidth(int column, const QStringList &heading) const;
    void placeBlocks();

    ViewerState &state_;
    Services services_;
    QDate month_;
    std::unique_ptr<tables::TableModel> model_;
    std::map<QString, QLabel *> labels_;
    QLineEdit *ePered, *ePrin, *eKerivn1, *eKerivn2, *eFamily1, *eFamily2, *eDat1, *eDat2;
    QComboBox *ComboBox1;
    CertificateGrid *DBGrid1;
    QWidget *blocks_;
    CertificateCellDelegate *delegate_;
};

} // namespace qm::viewer
