#pragma once

#include "platform/ui/reportlist.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QDialog;
class QWidget;

// The report list of the scanner's result dialogs (platform/ui/reportlist.h), named
// by the control id of the dialog templates.
namespace qm::scanner {

// The identifier of the list in every list-view template.
inline constexpr int kResultListId = 1056;

// The object name by which tests and the dialogs find a control: "id<N>".
QString controlName(int id);

// The 8-point font of the dialog templates; where the template's face is missing,
// Liberation Sans keeps the widths the columns were laid out for.
QFont dialogFont(const char *face = "MS Sans Serif");

// The report list under the object name "id<N>" of its template.
class ReportList : public ui::ReportList {
    Q_OBJECT
public:
    explicit ReportList(int id, QWidget *parent = nullptr, Selection selection = Selection::Multiple);
};

// Inserts a column of `width` pixels captioned `caption` at `index` (an index past
// the last column appends); the new column's index, -1 without a list.
int InsertListColumn(ReportList *list, int index, int width, const QString &caption);

// Stretches the dialog's list (kResultListId) over its whole client area.
void FitListToClient(QDialog *dialog);

// The two-column list of parameter names and values that the editors and the
// identification dialogs fill, one row per call in call order.
//
//   CParamList params;
//   params.Bind(dialog, 1056);
//   params.AddColumn(0, 150, "Параметр");
//   params.AddColumn(1, 100, "Значение");
//   params.AddFloatRow("Плотность", reply + 21);
class CParamList {
public:
    // Finds the list `controlId` in the dialog; false when there is none.
    bool Bind(QWidget *dialog, int controlId);
    int AddColumn(int index, int width, const QString &caption);
    // An empty row: a visual separator that takes a row index like any other.
    void AddBlankRow();
    void AddTextRow(const QString &name, const QString &text);
    // "%d".
    void AddIntRow(const QString &name, int value);
    // FormatFloatAuto of a float field, without byte swap, scale 1 and unit.
    void AddFloatRow(const QString &name, const std::uint8_t *field);
    // "%.6f" of a float field (little-endian).
    void AddFloat6Row(const QString &name, const std::uint8_t *field);
    int rows() const { return m_row; }

private:
    ReportList *m_list = nullptr;
    int m_row = 0;
};

} // namespace qm::scanner
