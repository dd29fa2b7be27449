#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QMarginsF>
#include <QWidget>

#include <span>
#include <vector>

// The frame every flow report body shares: page, bands, title by data kind and the
// "no data" rule, page word and number, date and time cells, captions and units by
// language, masks, the day subtotals of the summary forms and the totals. A body
// is a descriptor of data; the frame builds its bands and fills them from the
// viewer's state as they print.
namespace qm::viewer {

// What a value column of a body shows; it decides the column's captions, unit and mask.
enum class FlowQuantity {
    StandardVolume,
    WorkingVolume,
    ReverseStandardVolume,
    ReverseWorkingVolume,
    Mass,
    MassFlowRate,
    DiffPressure,
    Pressure,
    Temperature,
    Density,
    CalorificValue,
    CounterReading,
    HeatOfCombustion,
    Energy,
};

struct FlowColumn {
    FlowQuantity quantity;
    // The caption's control; under a volume caption, the volume's sub-caption.
    const char *caption;
    const char *unit;  // the unit's control; nullptr: none
    const char *field; // the Sgraf field, also the name of its cell
    const char *flag;  // the flag field printed after the value; nullptr: none
    const char *mask;  // a fixed print format; nullptr: the frame's mask of the quantity
    const char *sum;   // the engine's sum of the column in the summary; nullptr: none
    qreal left;        // millimetres from the left margin
    qreal width;
    // The caption over this and the neighbouring volume column; nullptr: none.
    const char *volumeCaption = nullptr;
    // A caption of the column's own in place of the quantity's.
    const ThreeLanguageText *captionText = nullptr;
    // The counter reading of boards 26 to 29, printed in the same place.
    const char *boardField = nullptr;
    // A quantity slot: what it shows comes from the body's slot table for each
    // report (caption, unit, field and mask); -1: the column's own quantity.
    int slot = -1;
    // Off on operative and hourly data; the frame and the marks close up by its width.
    bool hourlyOff = false;
};

// What a quantity slot shows in one report. A blank field leaves the slot empty.
struct QuantitySlot {
    FlowQuantity quantity = FlowQuantity::Density;
    QString caption;
    QString unit;
    QString field;
    QString mask;
};
using QuantitySlots = std::vector<QuantitySlot>;

// When the begin and end times of a row print.
enum class FlowTimes {
    Volume, // not on daily rows summed within the day, of version 37 on, or of families 1 and 3
    Mass,   // not on daily rows summed within the day or of version 37 on
    Always,
    NotDaily, // not on daily rows
    None,     // the body has no time column
};

// The total under a body: the view's total of the period, or the engine's sums
// of the volume columns over the printed rows.
enum class FlowTotal { ViewTotal, ColumnSums };

// The energy total under the energy column: none, the engine's sum of the
// printed rows, or the view's total of the period.
enum class EnergyTotal { None, ColumnSum, ViewTotal };

struct FlowBodyDescriptor {
    const char *name;
    // Names of the page words of the page header and footer, the date and marks captions.
    const char *headerPageWord = "QRLabel8";
    const char *footerPageWord = "QRLabel1";
    const char *dateCaption = "QRLabel11";
    const char *marksCaption = "QRLabel2";
    std::span<const FlowColumn> columns;
    // The density or calorific-value column after them; nullptr: none.
    const FlowColumn *extraColumn = nullptr;
    FlowTimes times = FlowTimes::Volume;
    FlowTotal total = FlowTotal::ViewTotal;
    const char *totalFormat = "%10.3f";
    // The unit label beside the view's total; nullptr: none.
    const char *totalUnit = "tm3";
    // Grouped by day on Stroka, with the page header on the first page too.
    bool summary = false;
    // Summary forms: a subtotal line after each day.
    bool daySubtotals = true;
    // The subtotal format; nullptr: one decimal in cubic metres, four in thousands.
    const char *subtotalFormat = nullptr;
    // The working volume's sum shows the decimals of its rows.
    bool workingSumAsRows = false;
    // Meter runs: condensate takes the mass-and-volume caption as DensityInput 2 does.
    bool condensateMassCaption = true;
    // The volume captions say direct and reverse.
    bool directReverse = false;
    // Captions from Tarvenix.ini [ColNames] under ICsOption.
    bool userColumnNames = false;
    // The detail rows take the size of the main window's font dialog.
    bool detailFontFromDialog = false;
    QMarginsF margins{20, 10, 10, 10}; // left, top, right, bottom
    qreal bandWidth = 180;
    // The date and time columns, left of the value columns.
    qreal dateWidth = 22;
    qreal timeWidth = 28;
    qreal marksLeft = 164;
    qreal fontPoints = 10;
    qreal captionPoints = 8;
    // The totals reach left beyond their columns to this width; 0: their columns' width.
    qreal totalWidth = 0;
    // The face of the title, the column captions and the flags, and that of the rest.
    const char *captionFace = "MS Sans Serif";
    const char *baseFace = "MS Sans Serif";

    // What the quantity slots of the columns show in the report about to print.
    QuantitySlots (*slotTable)(const ViewerState &state) = nullptr;
    EnergyTotal energyTotal = EnergyTotal::None;
    // The page header prints on the first page of a body without day groups too.
    bool pageHeaderOnFirstPage = false;
    // The time caption shows whatever the daily rows do.
    bool timeCaptionAlways = false;
    // Without rows the summary still prints.
    bool summaryWhenEmpty = false;
    // The working volume's rows take the standard volume's masks.
    bool workingRowsAsStandard = false;
    // Mass over volume turns the volume sub-captions into "m3" and "t".
    bool massSubCaptions = true;
    // The standard volume's caption names the quantity and the unit, with no unit below.
    bool volumeCaptionWithUnit = false;
    // Captions of the body's own in place of the frame's; nullptr: the frame's.
    const ThreeLanguageText *marksCaptionText = nullptr;
    const ThreeLanguageText *dayTotalCaptionText = nullptr;
};

// The bodies by name (TQR, TQR1, TQRM, ...), in the order the viewer makes them.
std::span<const FlowBodyDescriptor> flowBodies();
const FlowBodyDescriptor &flowBody(const char *name);
// The body of that name among `bodies`; a missing name is a programming error.
const FlowBodyDescriptor &bodyNamed(std::span<const FlowBodyDescriptor> bodies, const char *name);
const FlowBodyDescriptor &orificeFlowBody();
const FlowBodyDescriptor &meterFlowBody();

// The counter's decimals (MeterDigitsText), 0 to 3.
int meterDecimals(const QString &meterDigits);
// The standard volume masks by ShowInM3: one decimal in cubic metres, four in thousands.
QString standardVolumeMask(bool showInM3);
// The working volume masks of a row and of the sum by the counter's decimals
// (MeterDigitsText); the sum shows at most four decimals in thousands.
QString workingVolumeMask(bool showInM3, const QString &meterDigits);
QString workingVolumeSumMask(bool showInM3, const QString &meterDigits);

// One body form: long-lived, made once with the other report forms. The report
// builders set its rows and margins and add form() to a composite job.
class FlowBodyForm : public ReportFormWidget {
  public:
    FlowBodyForm(const FlowBodyDescriptor &descriptor, ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }

  private:
    void build();
    void addPageHeader();
    void addTitle();
    void addColumnHeader();
    void addColumnCaptions(report::Band &band, qreal height);
    void addDayGroup();
    void addDetail();
    void addTimeCells(report::Band &band, const report::FontSpec &font);
    void addDayFooter();
    void addSummary();
    void addPageFooter();

    bool printTitle(report::Band &band);
    void printColumnHeader(report::Band &band);
    void printVolumeCaptions(report::Band &band, const QString &prefix);
    void applyUserColumnNames(report::Band &band);
    void showTotals(bool shown);
    void printDetail(report::Band &band);
    void addRowToDaySums();
    void printDayFooter(report::Band &band);
    void printSummary(report::Band &band);
    QString maskOf(const FlowColumn &column, bool sum) const;
    QString captionOf(const FlowColumn &column, const QString &prefix) const;
    QString unitOf(const FlowColumn &column) const;
    bool userColumnNamesOn() const;
    bool timesShown() const;
    const FlowColumn *totalColumn() const;
    QString baseFace() const;
    // A column as this report prints it: a slot shows what the slot table says.
    const QuantitySlot *slotOf(const FlowColumn &column) const;
    FlowQuantity quantityOf(const FlowColumn &column) const;
    QString fieldOf(const FlowColumn &column) const;
    bool columnShown(const FlowColumn &column) const;
    // How far the frame and the marks close up for the columns switched off.
    qreal closedWidth() const;
    const FlowColumn *energyColumn() const;
    void placeEnergyTotal(report::Control &total) const;
    report::Control totalUnder(const QString &name, const FlowColumn &column, const report::FontSpec &font) const;
    void placeMarks(report::Band &band) const;
    QString volumeCaption(const QString &prefix, bool massOrVolume) const;

    const FlowBodyDescriptor &descriptor_;
    std::vector<FlowColumn> columns_; // the descriptor's and its extra column
    ViewerState &state_;
    report::Form form_;
    // The sums of the day being printed, by column.
    std::vector<double> daySums_;
    // The day group (Stroka) whose rows print now.
    int dayGroup_ = -1;
    // What the quantity slots show in the report being printed.
    QuantitySlots slots_;
};

} // namespace qm::viewer
