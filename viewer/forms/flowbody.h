#pragma once

#include "platform/report/form.h"
#include "viewer/core/viewerstate.h"

#include <QMarginsF>
#include <QWidget>

#include <optional>
#include <span>

// The frame every flow report body shares: page, bands, title by data kind and the
// "no data" rule, page word and number, date and time cells, captions and units by
// language, volume masks and the totals. A body is a descriptor of data; the frame
// builds its bands and fills them from the viewer's state as they print.
namespace qm::viewer {

// What a value column of a body shows; it decides the column's captions, unit and mask.
enum class FlowQuantity { StandardVolume, WorkingVolume, DiffPressure, Pressure, Temperature };

struct FlowColumn {
    FlowQuantity quantity;
    // The caption's control; under a body's volume caption, the volume's sub-caption.
    const char *caption;
    const char *unit;  // the unit's control; nullptr: none
    const char *field; // the Sgraf field, also the name of its cell
    const char *flag;  // the flag field printed after the value; nullptr: none
    const char *mask;  // a fixed print format; nullptr: the frame's volume mask
    const char *sum;   // the engine's sum of the column in the summary; nullptr: none
    qreal left;        // millimetres from the left margin
    qreal width;
};

// The total under a body: the view's total of the period, or the sums of the
// volume columns over the printed rows.
enum class FlowTotal { ViewTotal, ColumnSums };

struct FlowBodyDescriptor {
    const char *name;
    // Names of the page words of the page header and footer, the date and marks captions.
    const char *headerPageWord;
    const char *footerPageWord;
    const char *dateCaption;
    const char *marksCaption;
    // Meter runs: one caption over both volume columns; nullptr: a caption per column.
    const char *volumeCaption = nullptr;
    std::span<const FlowColumn> columns;
    FlowTotal total = FlowTotal::ViewTotal;
    // Captions from Tarvenix.ini [ColNames] under ICsOption.
    bool userColumnNames = false;
    // The detail rows take the size of the main window's font dialog.
    bool detailFontFromDialog = false;
    QMarginsF margins; // left, top, right, bottom
    qreal fontPoints = 10;
};

// The orifice and averaging pitot tube body.
const FlowBodyDescriptor &orificeFlowBody();
// The meter run body.
const FlowBodyDescriptor &meterFlowBody();

// The standard volume masks by ShowInM3: one decimal in cubic metres, four in thousands.
QString standardVolumeMask(bool showInM3);
// The working volume masks of a row and of the sum by the counter's decimals
// (MeterDigitsText); the sum shows at most four decimals in thousands.
QString workingVolumeMask(bool showInM3, const QString &meterDigits);
QString workingVolumeSumMask(bool showInM3, const QString &meterDigits);

// One body form: long-lived, made once with the other report forms. The report
// builders set its rows and margins and add form() to a composite job.
class FlowBodyForm : public QWidget {
  public:
    FlowBodyForm(const FlowBodyDescriptor &descriptor, ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() { return form_; }

  private:
    void build();
    void addPageHeader();
    void addTitle();
    void addColumnHeader();
    void addColumnCaptions(report::Band &band, qreal height);
    void addDetail();
    void addSummary();
    void addPageFooter();

    bool printTitle(report::Band &band);
    void printColumnHeader(report::Band &band);
    void printVolumeCaption(report::Band &band, const QString &prefix);
    void applyUserColumnNames(report::Band &band);
    void showViewTotal(bool shown);
    void printDetail(report::Band &band);
    void printSummary(report::Band &band);
    QString maskOf(const FlowColumn &column, bool sum) const;
    bool userColumnNamesOn() const;
    bool hidesTimes() const;

    const FlowBodyDescriptor &descriptor_;
    ViewerState &state_;
    report::Form form_;
};

} // namespace qm::viewer
