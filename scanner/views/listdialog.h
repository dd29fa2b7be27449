#pragma once

#include "scanner/views/reportlist.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

// The frame of every list view among the scanner's result dialogs: a sizeable
// dialog of one template holding one report list (kResultListId) that covers its
// client area, filled once when the dialog is made, one row per record of the
// channel's archive buffer. A list view ends only by Esc or the close box, with
// Rejected, so nothing is ever written back after it.
//
// A view is a function that makes the dialog and fills it (see listdialog_test.cpp
// for a whole view):
//
//   QDialog *makeArchiveView(CChannel &channel, const DialogContext &)
//   {
//       auto *dialog = new ResultListDialog(channel, 124);
//       dialog->setWindowTitle(QString("Tarvenix %1, Run %2 : …").arg(dialog->address()).arg(dialog->run()));
//       dialog->addColumn("Время записи", 95);
//       dialog->addColumn("Объем", 70);
//       for (const std::uint8_t *record : dialog->records()) {
//           ListRow row = dialog->addRow(record);
//           row.setText(0, QString::asprintf("%.2d.%.2d.%.2d", record[1], record[0], record[2]));
//           row.setFloat(1, 5);
//       }
//       return dialog;
//   }
namespace qm::scanner {

class CChannel;

// A dialog template of the list views. The list's own place in the template does
// not matter: it is fitted to the client area as the dialog opens.
struct ListTemplate {
    int id = 0;
    QSize size; // dialog units
    const char *font = "MS Sans Serif";
    bool singleSelection = false;
    const char *caption = ""; // before the view sets its title
};

// The template of that number; null for a number no list view uses.
const ListTemplate *FindListTemplate(int id);

// Dialog units of the font of `widget` in pixels, as Windows measures them.
QSize dialogUnitsToPixels(const QWidget *widget, QSize units);

class ResultListDialog;

// One row of a list view being filled from one record. The numeric cells read the
// record at an offset with the channel's byte order (CChannel::NeedsByteSwap) or
// the order given.
class ListRow {
public:
    ListRow(ResultListDialog &dialog, int row, const std::uint8_t *record);

    int index() const { return m_row; }
    const std::uint8_t *record() const { return m_record; }

    void setText(int column, const QString &text);
    // FormatFloatAuto, scale 1, no unit: "NAN" for the device's no-value mark.
    void setFloat(int column, int offset);
    void setFloat(int column, int offset, bool swap);
    // "%d" of a signed 32-bit or 16-bit field.
    void setInt32(int column, int offset);
    void setInt16(int column, int offset);

private:
    ResultListDialog &m_dialog;
    int m_row;
    const std::uint8_t *m_record;
};

class ResultListDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog of list template `templateId` (FindListTemplate; another number
    // gets the size of 125) for the channel whose request has just read the records.
    ResultListDialog(CChannel &channel, int templateId, QWidget *parent = nullptr);

    CChannel &channel() const { return m_channel; }
    ReportList *list() const { return m_list; }
    // The last reply of the device, as the titles read it.
    const std::uint8_t *reply() const;
    int address() const;
    // The run in the low four bits of reply byte 4.
    int run() const;
    int replyFunction() const;
    // The channel's byte order for the numeric cells.
    bool swap() const;

    // Appends a column of `width` pixels; its index.
    int addColumn(const QString &caption, int width);

    // The whole records of the archive buffer, in buffer order: size / record size
    // of them (bytes that do not fill a record are not shown). A letter without a
    // record size gives none and a line in the channel's log box.
    std::vector<const std::uint8_t *> records() const;
    // A new row at the end of the list for `record`.
    ListRow addRow(const std::uint8_t *record);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CChannel &m_channel;
    ReportList *m_list;
};

} // namespace qm::scanner
