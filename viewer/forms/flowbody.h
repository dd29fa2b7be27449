#pragma once

#include "platform/report/form.h"
#include "viewer/core/viewerstate.h"

#include <QMarginsF>
#include <QWidget>

#include <span>

// The frame every flow report body shares: page, bands, title by data kind and the
// "no data" rule, page word and number, date and time cells, captions and units by
// language, volume masks and the total. A body is a descriptor of data; the frame
// builds its bands and fills them from the viewer's state as they print.
namespace qm::viewer {

// What a value column of a body shows; it decides the column's captions, unit and mask.
enum class FlowQuantity { StandardVolume, DiffPressure, Pressure, Temperature };

struct FlowColumn {
    FlowQuantity quantity;
    const char *caption; // control names
    const char *unit;
    const char *field; // the Sgraf field, also the name of its cell
    const char *flag;  // the flag field printed after the value; nullptr: none
    const char *mask;  // a fixed print format; nullptr: the frame's volume mask
    qreal left;        // millimetres from the left margin
    qreal width;
};

struct FlowBodyDescriptor {
    const char *name;
    // Names of the page words of the page header and footer, the date and marks captions.
    const char *headerPageWord;
    const char *footerPageWord;
    const char *dateCaption;
    const char *marksCaption;
    std::span<const FlowColumn> columns;
    // Captions from Tarvenix.ini [ColNames] under ICsOption.
    bool userColumnNames = false;
    QMarginsF margins; // left, top, right, bottom
    qreal fontPoints = 10;
};

// The orifice and averaging pitot tube body.
const FlowBodyDescriptor &orificeFlowBody();

// The volume masks by ShowInM3: one decimal in cubic metres, four in thousands.
QString standardVolumeMask(bool showInM3);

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
    void addDetail();
    void addSummary();
    void addPageFooter();

    bool printTitle(report::Band &band);
    void printColumnHeader(report::Band &band);
    void applyUserColumnNames(report::Band &band);
    void printDetail(report::Band &band);
    bool hidesTimes() const;

    const FlowBodyDescriptor &descriptor_;
    ViewerState &state_;
    report::Form form_;
};

} // namespace qm::viewer
