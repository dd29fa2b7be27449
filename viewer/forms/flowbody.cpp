/*
 * Builds printable flow reports from one constant descriptor per body and fills them from the
 * viewer state while they print. The constructor lays out the bands once and hangs hooks on them;
 * the hooks later look their controls up by name, so the names in the column tables and constants
 * tie the two phases together. Where a body has day subtotals, the group header clears daySums_,
 * each printed row adds to it and the day footer prints it. Columns with a slot take their
 * quantity, field, caption, unit and mask from slots_, which is refilled at the start of a run.
 */
#include "viewer/forms/flowbody.h"

#include "common/config/tarvenix.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/forms/formparts.h"

#include <QDir>

#include <algorithm>

namespace qm::viewer {

namespace {

using forms::dataCell;
using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;
using Q = FlowQuantity;

constexpr ThreeLanguageText kPageWord{u"стр.", u"стор.", u"page"};
constexpr ThreeLanguageText kTotalCaption{u"Всего", u"Усього", u"Common"};
constexpr ThreeLanguageText kDayTotalCaption{u"Всего за сутки", u"Усього за добу", u"Common for day"};
// One label stands over both mark cells, Av and Vm, so the blanks inside the text spread its two
// halves over them.
constexpr ThreeLanguageText kMarksCaption{u"Ав.  Вм.", u"Ав.  Вт.", u"A    I"};
constexpr ThreeLanguageText kDiffPressureCaption{u"Ср. перепад", u"Сер. перепад", u"Av. DP"};
constexpr ThreeLanguageText kPressureCaption{u"Ср. давл.", u"Сер. тиск", u"Av. press."};
constexpr ThreeLanguageText kTemperatureCaption{u"Ср. темпер.", u"Сер. темпер.", u"Av. temper."};
// Used by the temperature column of kDirectReverseColumns, which is 16 wide where the other tables
// give temperature 20 or more.
constexpr ThreeLanguageText kShortTemperatureCaption{u"Ср. темп.", u"Сер. темп.", u"Av. temp."};
constexpr ThreeLanguageText kDensityCaption{u"Ср. плотн.", u"Сер. густина", u"Av. density"};
constexpr ThreeLanguageText kCalorificCaption{u"Тепл. сгор.", u"Тепл. гор.", u"Heat comb."};
constexpr ThreeLanguageText kMassFlowCaption{u"Ср. расход", u"Сер. витрата", u"Av. flow rate"};
constexpr ThreeLanguageText kCounterCaption{u"Показания", u"Показання", u"Indication"};
// Printed in the unit's place under kCounterCaption, so that the two lines read as one phrase.
constexpr ThreeLanguageText kCounterUnit{u"счетчика", u"лiчильника", u"of counter"};

// The title by the data kind of the report. Cycle data has no title in the design
// but its Russian caption: the Ukrainian and English ones are authored.
struct KindTitle {
    // Compared with the CurDataKind of the view: 'd' finds the daily title, 'r' the hourly one.
    char dataKind;
    ThreeLanguageText text;
    bool authored;
};
constexpr KindTitle kTitles[] = {
    {'d', {u"СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", u"ДОБОВI ВИМIРЮВАЛЬНI ДАНI", u"DAY MESUARED DATA"}, false},
    {'h', {u"ОПЕРАТИВНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", u"ОПЕРАТИВНI ВИМIРЮВАЛЬНI ДАНI", u"OPERATIVE MESUARED DATA"}, false},
    {'r', {u"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", u"ГОДИННI ВИМIРЮВАЛЬНI ДАНI", u"HOUR MESUARED DATA"}, false},
    {'k', {u"РЕЗУЛЬТАТЫ ОПРОСА ВЫЧИСЛИТЕЛЯ", u"РЕЗУЛЬТАТИ ОПИТУВАННЯ ОБЧИСЛЮВАЧА", u"COMPUTER POLL RESULTS"}, true},
};
// Index 3 is the 'k' row. A row inserted before it must move this index too, or the fallback title
// changes.
constexpr const KindTitle &kCycleTitle = kTitles[3];

// Searches the table in order; a data kind that has no row gets the cycle title, so the result is
// a valid reference for every input.
const ThreeLanguageText &titleOf(char dataKind)
{
    for (const KindTitle &title : kTitles)
        if (title.dataKind == dataKind)
            return title.text;
    return kCycleTitle.text;
}

constexpr qreal kPageTextPoints = 8;

// The fixed columns left of the value columns.
constexpr qreal kDateLeft = 0;
// The two time cells share what the dash leaves of timeWidth, half each.
constexpr qreal kDashWidth = 4;
// Taken from the right end of a flagged column. The value gives up one more, which keeps a gap
// between the number and its flag.
constexpr qreal kFlagWidth = 3;

// Decides between the working and the standard conditions for the sub-captions under a volume
// caption.
bool isWorking(Q quantity)
{
    return quantity == Q::WorkingVolume || quantity == Q::ReverseWorkingVolume;
}

// The key of [ColNames] a user caption comes from.
const tarvenix::Key<QString> &userCaptionKey(Q quantity)
{
    // In the table below, TQR and TQRM are the bodies with user column names, and both use
    // kOrificeColumns. Of its four quantities the default branch therefore serves the standard
    // volume.
    switch (quantity) {
    case Q::DiffPressure:
        return tarvenix::colnames::perepad;
    case Q::Pressure:
        return tarvenix::colnames::davl;
    case Q::Temperature:
        return tarvenix::colnames::temper;
    default:
        return tarvenix::colnames::rasx;
    }
}

// Columns: quantity, caption, unit, field, flag, mask, sum, left, width[, volume caption, caption text, board field].
const FlowColumn kOrificeColumns[] = {
    {Q::StandardVolume, "Rasx", "eval", "Rasx", nullptr, nullptr, nullptr, 50, 36},
    {Q::DiffPressure, "perep", "eper", "Perep", "Pp", "######0.0", nullptr, 86, 26},
    {Q::Pressure, "davl", "edavl", "Davl", "Pd", "#####0.00", nullptr, 112, 26},
    {Q::Temperature, "temp", "etemp", "Temp", "Pt", "#####0.00", nullptr, 138, 26},
};
// The two volumes name the same volume caption, Obem, and stand side by side, so addColumnCaptions
// joins them under one heading. They have no mask here because maskOf derives it from the settings
// and the meter's digits. The field Perep holds the working volume in this table but the
// differential pressure in the orifice tables: the quantity, not the field name, tells what a
// column shows.
const FlowColumn kMeterColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr2", 50, 32, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 82, 30, "Obem"},
    {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, 112, 26},
    {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, 138, 26},
};
// Same places as kMeterColumns, but with its own names for the period sums and wider masks for
// pressure and temperature.
const FlowColumn kSummaryMeterColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr3", 50, 32, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr4", 82, 30, "Obem"},
    {Q::Pressure, "Davl", "Edavl", "Davl", "Pd", "#####0.00", nullptr, 112, 26},
    {Q::Temperature, "Temp", "Etemp", "Temp", "Pt", "#####0.00", nullptr, 138, 26},
};

// Narrower than kOrificeColumns, so the four columns end at 132 + 24 = 156. There the extra column
// of 18 begins, and it ends at 174, the marksLeft of the bodies that use this table.
const FlowColumn kWideOrificeColumns[] = {
    {Q::StandardVolume, "Rasx", "EVal", "Rasx", nullptr, nullptr, nullptr, 50, 34},
    {Q::DiffPressure, "Perep", "EPer", "Perep", "Pp", "######0.0", nullptr, 84, 24},
    {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "#####0.00", nullptr, 108, 24},
    {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "#####0.00", nullptr, 132, 24},
};
// The columns end at 126 + 20 = 146; the extra column of 20 then reaches 166, which is the
// marksLeft of these bodies. A change of one width has to be carried through all of these numbers.
const FlowColumn kNarrowMeterColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr2", 50, 28, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 78, 26, "Obem"},
    {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, 104, 22},
    {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, 126, 20},
};
// Same geometry as kNarrowMeterColumns; the names of the sum controls differ.
const FlowColumn kNarrowSummaryMeterColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr3", 50, 28, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr4", 78, 26, "Obem"},
    {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, 104, 22},
    {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, 126, 20},
};
// The density or calorific-value column of those bodies, before the marks.
constexpr FlowColumn kOrificeDensity{Q::Density, "Plotn", "EPlotn", "Plotn", "Pl", "#0.0000", nullptr, 156, 18};
// Shares the field, flag and control names with the density column. The quantity alone switches
// the caption and the unit, so a body can hold one of the two but not both.
constexpr FlowColumn kOrificeCalorific{Q::CalorificValue, "Plotn", "EPlotn", "Plotn", "Pl",
                                       "#0.0000",         nullptr, 156,      18};
// Differs from kOrificeCalorific in the mask; TQRM_PLTsg uses it.
constexpr FlowColumn kOrificeWideCalorific{Q::CalorificValue, "Plotn", "EPlotn", "Plotn", "Pl",
                                           "#####0.0000",     nullptr, 156,      18};
// Three decimals here, where the orifice density column has four.
constexpr FlowColumn kMeterDensity{Q::Density, "Plotn", "EPlotn", "Plotn", "Pl", "#0.000", nullptr, 146, 20};
constexpr FlowColumn kMeterCalorific{Q::CalorificValue, "Plotn", "EPlotn", "Plotn", "Pl", "#0.0000", nullptr, 146, 20};
// The summary counterpart of kMeterCalorific, used by TQRScM_PLTsg with a wider mask.
constexpr FlowColumn kMeterWideCalorific{Q::CalorificValue, "Plotn", "EPlotn", "Plotn", "Pl",
                                         "#####0.0000",     nullptr, 146,      20};

// The mass has no mask of its own and prints with the standard volume's. The flow rate reads the
// field Perep and, unlike in kMassDensityColumns, has no flag.
const FlowColumn kMassColumns[] = {
    {Q::Mass, "Rasx", "eval", "Rasx", nullptr, nullptr, nullptr, 50, 40},
    {Q::MassFlowRate, "perep", "eper", "Perep", nullptr, "######0.0", nullptr, 90, 40},
};
// The extra measured columns take the total width from 130 to 164: 50 + 34 = 84, 84 + 28 = 112,
// 112 + 26 = 138, 138 + 26 = 164.
const FlowColumn kMassDensityColumns[] = {
    {Q::Mass, "Rasx", "eval", "Rasx", nullptr, nullptr, nullptr, 50, 34},
    {Q::MassFlowRate, "perep", "eper", "Perep", "Pp", "######0.0", nullptr, 84, 28},
    {Q::Temperature, "QRLabel2", "ETemp", "Temp", "Pt", "#####0.0000", nullptr, 112, 26},
    {Q::Density, "QRLabel4", "EPlotn", "Plotn", "Pl", "#####0.0000", nullptr, 138, 26},
};

// The last column has a board field, SchetF, as well as Plotn. Both cells lie on the same spot,
// and printDetail shows one of them according to the board model.
const FlowColumn kCounterReadingColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr2", 50, 32, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 82, 30, "Obem"},
    {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, 112, 22},
    {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, 134, 22},
    {Q::CounterReading, "Plotn", "EPlotn", "Plotn", nullptr, "#0.0", nullptr, 156, 20, nullptr, nullptr, "SchetF"},
};
// The body that uses this table has no time cells, so the volumes start at 22 instead of 50. Obem
// covers the direct pair from 22 to 76 and Obem_1 the reverse pair from 76 to 128. The last column
// ends at 162 + 16 = 178, the body's marksLeft.
const FlowColumn kDirectReverseColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr2", 22, 28, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 50, 26, "Obem"},
    {Q::ReverseWorkingVolume, "QRLabel7", nullptr, "Perep_1", nullptr, nullptr, "QRExpr3", 76, 26, "Obem_1"},
    {Q::ReverseStandardVolume, "QRLabel8", nullptr, "Rasx_1", nullptr, nullptr, "QRExpr4", 102, 26, "Obem_1"},
    {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, 128, 18},
    {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, 146, 16, nullptr, &kShortTemperatureCaption},
    {Q::CounterReading, "Plotn", "EPlotn", "Plotn", nullptr, "#0.0", nullptr, 162, 16},
};

// The bodies below that set these margins also set bandWidth to 190; the two values belong
// together.
constexpr QMarginsF kNarrowMargins{10, 10, 10, 10};

// The plain bodies, their summary twins with day subtotals, and the variants.
const FlowBodyDescriptor kBodies[] = {
    {.name = "TQR", .columns = kOrificeColumns, .userColumnNames = true},
    {.name = "TQR1",
     .headerPageWord = "QRLabel5",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kMeterColumns,
     .total = FlowTotal::ColumnSums,
     .detailFontFromDialog = true},
    {.name = "TQRM",
     .marksCaption = "QRLabel3",
     .columns = kOrificeColumns,
     .times = FlowTimes::Always,
     .totalUnit = "QRLabel2",
     .summary = true,
     .userColumnNames = true},
    {.name = "TQScM",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kSummaryMeterColumns,
     .times = FlowTimes::NotDaily,
     .total = FlowTotal::ColumnSums,
     .summary = true},
    {.name = "TQR_PL",
     .columns = kWideOrificeColumns,
     .extraColumn = &kOrificeDensity,
     .totalUnit = nullptr,
     .margins = kNarrowMargins,
     .bandWidth = 190,
     .marksLeft = 174},
    {.name = "TQR1_PL",
     .headerPageWord = "QRLabel5",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kNarrowMeterColumns,
     .extraColumn = &kMeterDensity,
     .total = FlowTotal::ColumnSums,
     .workingSumAsRows = true,
     .condensateMassCaption = false,
     .marksLeft = 166},
    {.name = "TQRM_PL",
     .marksCaption = "QRLabel3",
     .columns = kWideOrificeColumns,
     .extraColumn = &kOrificeDensity,
     .times = FlowTimes::NotDaily,
     .totalUnit = "QRLabel2",
     .summary = true,
     .margins = kNarrowMargins,
     .bandWidth = 190,
     .marksLeft = 174},
    {.name = "TQRScM_PL",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kNarrowSummaryMeterColumns,
     .extraColumn = &kMeterDensity,
     .times = FlowTimes::NotDaily,
     .total = FlowTotal::ColumnSums,
     .summary = true,
     .condensateMassCaption = false,
     .marksLeft = 166},
    {.name = "TQR_PLTsg",
     .columns = kWideOrificeColumns,
     .extraColumn = &kOrificeCalorific,
     .totalUnit = nullptr,
     .margins = kNarrowMargins,
     .bandWidth = 190,
     .marksLeft = 174},
    {.name = "TQR1_PLTsg",
     .headerPageWord = "QRLabel5",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kNarrowMeterColumns,
     .extraColumn = &kMeterCalorific,
     .total = FlowTotal::ColumnSums,
     .workingSumAsRows = true,
     .condensateMassCaption = false,
     .marksLeft = 166},
    {.name = "TQRM_PLTsg",
     .marksCaption = "QRLabel3",
     .columns = kWideOrificeColumns,
     .extraColumn = &kOrificeWideCalorific,
     .times = FlowTimes::NotDaily,
     .totalUnit = "QRLabel2",
     .summary = true,
     .margins = kNarrowMargins,
     .bandWidth = 190,
     .marksLeft = 174},
    {.name = "TQRScM_PLTsg",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kNarrowSummaryMeterColumns,
     .extraColumn = &kMeterWideCalorific,
     .times = FlowTimes::NotDaily,
     .total = FlowTotal::ColumnSums,
     .summary = true,
     .condensateMassCaption = false,
     .marksLeft = 166},
    {.name = "TQR_RFT", .columns = kMassColumns, .times = FlowTimes::Mass, .totalFormat = "%10.1f"},
    {.name = "TQR_RFTPL",
     .marksCaption = "QRLabel3",
     .columns = kMassDensityColumns,
     .times = FlowTimes::Mass,
     .totalFormat = "%10.1f"},
    {.name = "TQRM_RFT",
     .marksCaption = "QRLabel3",
     .columns = kMassColumns,
     .times = FlowTimes::Always,
     .totalFormat = "%10.1f",
     .totalUnit = "QRLabel2",
     .summary = true,
     .subtotalFormat = "%10.1f"},
    {.name = "TQRM_RFTPL",
     .marksCaption = "QRLabel6",
     .columns = kMassDensityColumns,
     .times = FlowTimes::Always,
     .totalFormat = "%10.1f",
     .totalUnit = "QRLabel7",
     .summary = true,
     .subtotalFormat = "%10.1f"},
    {.name = "TQRScM_SCH",
     .headerPageWord = "QRLabel5",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kCounterReadingColumns,
     .times = FlowTimes::NotDaily,
     .total = FlowTotal::ColumnSums,
     .summary = true,
     .daySubtotals = false,
     .condensateMassCaption = false,
     .margins = kNarrowMargins,
     .bandWidth = 190,
     .marksLeft = 176},
    {.name = "TQRScM_OSTREV",
     .headerPageWord = "QRLabel5",
     .dateCaption = "QRLabel12",
     .marksCaption = "QRLabel4",
     .columns = kDirectReverseColumns,
     .times = FlowTimes::None,
     .total = FlowTotal::ColumnSums,
     .summary = true,
     .daySubtotals = false,
     .condensateMassCaption = false,
     .directReverse = true,
     .margins = kNarrowMargins,
     .bandWidth = 190,
     .marksLeft = 178,
     .captionFace = "Arial"},
};

// Names shared by the methods that build a control and those that print it. A name spelled
// differently in one of them would no longer find its control.
const QString kTimeCaption = QStringLiteral("Tim");
const QString kTimeRule = QStringLiteral("TimRule");
const QString kTotal = QStringLiteral("Sum");
const QString kTotalCaptionName = QStringLiteral("Vsego");
const QString kDayTotal = QStringLiteral("SumR");
const QString kDayWorkTotal = QStringLiteral("SumPer");
// Made where the body takes its total from the view and names a totalUnit; the printing code tests
// the same conditions before it looks this name up.
const QString kDayTotalUnit = QStringLiteral("tm3");
const QString kDayTotalCaptionName = QStringLiteral("Vsegosut");
// The energy totals, of the period and of the day. Both are created without a place and are
// positioned at print time by placeEnergyTotal.
const QString kEnergyTotal = QStringLiteral("SumE");
const QString kDayEnergyTotal = QStringLiteral("SumEn");
const QString kHeaderFrame = QStringLiteral("HeaderFrame");
const QString kMarksRule = QStringLiteral("MarksRule");
const QString kColumnHeaderBand = QStringLiteral("ColumnHeader");
const QString kDetailBand = QStringLiteral("Detail");
// The group header names its footer by this string, which must equal the name of the band that
// addDayFooter makes.
const QString kDayFooterBand = QStringLiteral("DayFooter");
const QString kSummaryBand = QStringLiteral("Summary");
// What a day's subtotal and the report's total left out, under them.
const QString kDayGaps = QStringLiteral("DayGaps");
const QString kPeriodGaps = QStringLiteral("PeriodGaps");
// Used for the band and again for adding and printing its gap note, so the three places agree on
// the plain height.
constexpr qreal kDayFooterHeight = 7;
constexpr qreal kSummaryHeight = 8;

} // namespace

// The identification always sets one; any other text shows the most decimals
// rather than hide any.
int meterDecimals(const QString &meterDigits)
{
    // The range check also guards the four-entry mask tables, which are indexed with this result.
    // " 2 " gives 2 after trimming, while an empty text, "x", "-1" and "5" give 3.
    bool ok = false;
    const int decimals = meterDigits.trimmed().toInt(&ok);
    return ok && decimals >= 0 && decimals <= 3 ? decimals : 3;
}

std::span<const FlowBodyDescriptor> flowBodies()
{
    return kBodies;
}

// Takes the table as a parameter, so the same search serves tables other than kBodies. Names must
// match exactly, case included. An unknown name ends the program through qFatal, which does not
// return, so callers need not test the result.
const FlowBodyDescriptor &bodyNamed(std::span<const FlowBodyDescriptor> bodies, const char *name)
{
    for (const FlowBodyDescriptor &body : bodies)
        if (qstrcmp(body.name, name) == 0)
            return body;
    qFatal("no report body %s", name);
}

const FlowBodyDescriptor &flowBody(const char *name)
{
    return bodyNamed(kBodies, name);
}

const FlowBodyDescriptor &orificeFlowBody()
{
    return flowBody("TQR");
}
const FlowBodyDescriptor &meterFlowBody()
{
    return flowBody("TQR1");
}

// Both masks resolve the same amount: one decimal of a cubic metre equals four decimals of a
// thousand, as 1234.5 and 1.2345 show.
QString standardVolumeMask(bool showInM3)
{
    return showInM3 ? QStringLiteral("#####0.0") : QStringLiteral("#####0.0000");
}

// The meter's decimals pick the mask, and thousands need three decimals more for the same
// resolution. One meter decimal gives "#####0.0" in m3 and "#####0.0000" in thousands. Three
// decimals print like two, which is why the last two entries of each table are equal.
QString workingVolumeMask(bool showInM3, const QString &meterDigits)
{
    static const QString inM3[] = {QStringLiteral("#####0"), QStringLiteral("#####0.0"), QStringLiteral("#####0.00"),
                                   QStringLiteral("#####0.00")};
    static const QString inThousands[] = {QStringLiteral("#####0.000"), QStringLiteral("#####0.0000"),
                                          QStringLiteral("#####0.00000"), QStringLiteral("#####0.00000")};
    return (showInM3 ? inM3 : inThousands)[meterDecimals(meterDigits)];
}

// In thousands a sum is held to four decimals once the meter has decimals: with two of them the
// rows show five decimals and their sum four. In m3, or without meter decimals, the sum has the
// mask of the rows.
QString workingVolumeSumMask(bool showInM3, const QString &meterDigits)
{
    const int decimals = meterDecimals(meterDigits);
    if (!showInM3 && decimals > 0)
        return QStringLiteral("#####0.0000");
    return workingVolumeMask(showInM3, meterDigits);
}

FlowBodyForm::FlowBodyForm(const FlowBodyDescriptor &descriptor, ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), descriptor_(descriptor), columns_(descriptor.columns.begin(), descriptor.columns.end()),
      state_(state), form_(QLatin1String(descriptor.name))
{
    // Appended last because it stands right of the other columns, just before the marks. It has to
    // be in columns_ before build() lays the columns out.
    if (descriptor.extraColumn)
        columns_.push_back(*descriptor.extraColumn);
    // One sum per column under the same index, so the vector is sized after the extra column has
    // been added.
    daySums_.assign(columns_.size(), 0);
    build();
}

// Lays out the bands once; texts, masks and visibility that depend on the viewer state are left to
// the hooks. The hooks capture this, so the object must stay where it is for as long as form_ can
// run.
void FlowBodyForm::build()
{
    form_.page.margins = descriptor_.margins;
    form_.page.firstPageHeader = descriptor_.summary || descriptor_.pageHeaderOnFirstPage;
    form_.page.lastPageFooter = true;
    // A report without rows still prints, so that printTitle can put the no-data text on the page.
    form_.page.printIfEmpty = true;
    // The slots are worked out anew at run start, before the printing hooks need them. Bodies
    // without a slot table leave slots_ untouched.
    form_.onRunStart = [this](report::Form &) {
        if (descriptor_.slotTable)
            slots_ = descriptor_.slotTable(state_);
    };
    addPageHeader();
    addTitle();
    addColumnHeader();
    // TQRScM_SCH and TQRScM_OSTREV are summaries without day subtotals: they get the day group but
    // no footer, which is why the footer below has a condition of its own.
    if (descriptor_.summary)
        addDayGroup();
    addDetail();
    if (descriptor_.summary && descriptor_.daySubtotals)
        addDayFooter();
    addSummary();
    addPageFooter();
}

void FlowBodyForm::addPageHeader()
{
    const qreal width = descriptor_.bandWidth;
    Band &band = form_.add(BandKind::PageHeader, QStringLiteral("PageHeader"), 7);
    // The line of text and the page number split the band: the number has the last 30, the text
    // the rest.
    band.add(label(QStringLiteral("HeadL"), 0, 0, width - 30, Align::Left, fontOf(baseFace(), kPageTextPoints)));
    Control &page = band.add(label(QLatin1String(descriptor_.headerPageWord), width - 30, 0, 30, Align::Right,
                                   fontOf(baseFace(), kPageTextPoints)));
    page.kind = Control::Kind::PageNumber;
    band.add(rule(Control::Kind::HLine, QStringLiteral("HeadRule"), 0, 5, width));
    band.beforePrint = [this](Band &header) {
        // Read when the band prints, so a form that is run again follows a changed pipe line or
        // language.
        header.control(QStringLiteral("HeadL")).text = state_.reports.ReportPipeLine;
        header.control(QLatin1String(descriptor_.headerPageWord)).text = inLanguage(kPageWord, state_.Language) + u' ';
        return true;
    };
}

void FlowBodyForm::addTitle()
{
    Band &band = form_.add(BandKind::Title, QStringLiteral("Title"), 10);
    Control title = label(QStringLiteral("Rezult"), 0, 2, descriptor_.bandWidth, Align::Centre,
                          fontOf(QLatin1String(descriptor_.captionFace), descriptor_.fontPoints, true));
    // A starting text; printTitle replaces it whether or not there are rows.
    title.text = inLanguage(kCycleTitle.text, UiLanguage::Russian);
    band.add(title);
    band.beforePrint = [this](Band &titleBand) { return printTitle(titleBand); };
}

void FlowBodyForm::addColumnHeader()
{
    constexpr qreal kHeight = 11;
    const report::FontSpec font = fontOf(QLatin1String(descriptor_.captionFace), descriptor_.captionPoints);
    Band &band = form_.add(BandKind::ColumnHeader, kColumnHeaderBand, kHeight);
    band.add(forms::frame(kHeaderFrame, 0, 0, descriptor_.bandWidth, kHeight));
    band.add(label(QLatin1String(descriptor_.dateCaption), kDateLeft, 1, descriptor_.dateWidth, Align::Centre, font));
    // Bodies without times have neither this rule nor this caption. The hooks that look them up
    // must test the same condition first.
    if (descriptor_.times != FlowTimes::None) {
        band.add(rule(Control::Kind::VLine, kTimeRule, descriptor_.dateWidth, 0, kHeight));
        band.add(label(kTimeCaption, descriptor_.dateWidth, 1, descriptor_.timeWidth, Align::Centre, font));
    }
    addColumnCaptions(band, kHeight);
    const qreal marksLeft = descriptor_.marksLeft;
    band.add(rule(Control::Kind::VLine, kMarksRule, marksLeft, 0, kHeight));
    // The caption fills what is left of the band: with marksLeft 174 and a band of 190 it is 16
    // wide.
    Control marks = label(QLatin1String(descriptor_.marksCaption), marksLeft, 1, descriptor_.bandWidth - marksLeft,
                          Align::Centre, font);
    // With user column names on, printColumnHeader returns before it sets the marks caption. The
    // text given here then stays until a run without those names replaces it.
    marks.text = inLanguage(kMarksCaption, UiLanguage::Russian);
    band.add(marks);
    band.beforePrint = [this](Band &header) {
        printColumnHeader(header);
        return true;
    };
}

// A caption over each column and its unit under it; under a volume caption, the
// volume columns carry their sub-captions below a rule.
void FlowBodyForm::addColumnCaptions(Band &band, qreal height)
{
    // Half the header's height of 11: captions above, units and sub-captions below.
    constexpr qreal kSecondLine = 5.5;
    const report::FontSpec font = fontOf(QLatin1String(descriptor_.captionFace), descriptor_.captionPoints);
    // The volume caption now open, or null between groups.
    const char *group = nullptr;
    qreal groupLeft = 0;
    // The width of a shared caption is known only when its last column has passed, so the label
    // and the rule below it are added on closing. In kMeterColumns the group Obem opens at 50 and
    // closes at 112, the left edge of the pressure, which makes it 62 wide.
    const auto closeGroup = [&](qreal right) {
        if (!group)
            return;
        band.add(label(QLatin1String(group), groupLeft, 1, right - groupLeft, Align::Centre, font));
        band.add(rule(Control::Kind::HLine, QLatin1String(group) + QStringLiteral("Rule"), groupLeft, kSecondLine,
                      right - groupLeft));
        group = nullptr;
    };
    for (const FlowColumn &column : columns_) {
        // Compares the characters, because equal literals need not have the same address. A
        // different volume caption ends the open group and starts a new one: in the direct and
        // reverse body Obem closes at 76 and Obem_1 opens there.
        const bool continuesGroup = group && column.volumeCaption && qstrcmp(group, column.volumeCaption) == 0;
        if (!continuesGroup)
            closeGroup(column.left);
        if (column.volumeCaption && !group) {
            group = column.volumeCaption;
            groupLeft = column.left;
        }
        // Inside a group the dividing line starts below the shared caption, otherwise it would cut
        // through it.
        const qreal ruleTop = continuesGroup ? kSecondLine : 0;
        band.add(rule(Control::Kind::VLine, QString::fromLatin1(column.caption) + QStringLiteral("Rule"), column.left,
                      ruleTop, height - ruleTop));
        band.add(label(QLatin1String(column.caption), column.left, column.volumeCaption ? kSecondLine + 0.5 : 1,
                       column.width, Align::Centre, font));
        if (column.unit)
            band.add(label(QLatin1String(column.unit), column.left, kSecondLine, column.width, Align::Centre, font));
    }
    // Closes a group that runs on to the last column, where no later column does it. Nothing
    // happens when no group is open.
    closeGroup(descriptor_.marksLeft);
}

// The day group on Stroka: its header starts the day's sums and prints nothing.
void FlowBodyForm::addDayGroup()
{
    // The height of 0 keeps the band invisible; it exists for its hook and its link to the footer.
    Band &band = form_.add(BandKind::GroupHeader, QStringLiteral("QRGroup1"), 0);
    band.groupField = QStringLiteral("Stroka");
    if (descriptor_.daySubtotals)
        band.footer = kDayFooterBand;
    band.beforePrint = [this](Band &) {
        std::fill(daySums_.begin(), daySums_.end(), 0.0);
        // Kept for printDayFooter, which uses it as an index into the gaps of the days. Text that
        // is not a number counts as 0.
        dayGroup_ = forms::currentRowValue(form_, QStringLiteral("Stroka")).toString().trimmed().toInt();
        return true;
    };
}

void FlowBodyForm::addDetail()
{
    const report::FontSpec font = fontOf(baseFace(), descriptor_.fontPoints);
    const report::FontSpec flagFont = fontOf(QLatin1String(descriptor_.captionFace), descriptor_.fontPoints);
    Band &band = form_.add(BandKind::Detail, kDetailBand, 5);
    band.add(dataCell(QStringLiteral("Dat1"), QStringLiteral("Dat"), kDateLeft, 0.5, descriptor_.dateWidth, Align::Centre,
                      font));
    // Same condition as in addColumnHeader, so time cells and their caption exist together.
    if (descriptor_.times != FlowTimes::None)
        addTimeCells(band, font);
    for (const FlowColumn &column : columns_) {
        const bool flagged = column.flag != nullptr;
        // A flagged column at 112 with width 26 prints its value from 112 to 134 and its flag from
        // 135 to 138. Without a flag the value gives up just 2 at the right edge.
        const qreal width = column.width - (flagged ? kFlagWidth + 1 : 2);
        Control &value = band.add(dataCell(QLatin1String(column.field), QLatin1String(column.field), column.left, 0.5,
                                           width, Align::Right, font));
        if (column.mask)
            value.mask = QLatin1String(column.mask);
        // A second cell on the same place for boards that report this reading in another field.
        // The right side of an assignment is evaluated first, so the mask is read from value
        // before add() is called for the new cell.
        if (column.boardField)
            band.add(dataCell(QLatin1String(column.boardField), QLatin1String(column.boardField), column.left, 0.5,
                              width, Align::Right, font))
                .mask = value.mask;
        if (flagged)
            band.add(dataCell(QLatin1String(column.flag), QLatin1String(column.flag),
                              column.left + column.width - kFlagWidth, 0.5, kFlagWidth, Align::Left, flagFont));
    }
    const qreal marksLeft = descriptor_.marksLeft;
    // Both marks share the space right of marksLeft: (190 - 174) / 2 = 8 each. placeMarks repeats
    // the calculation, so a change here belongs there too.
    const qreal markWidth = (descriptor_.bandWidth - marksLeft) / 2;
    band.add(dataCell(QStringLiteral("Av"), QStringLiteral("Av"), marksLeft, 0.5, markWidth, Align::Centre, font));
    band.add(dataCell(QStringLiteral("Vm"), QStringLiteral("Vm"), marksLeft + markWidth, 0.5, markWidth, Align::Centre,
                      font));
    band.beforePrint = [this](Band &detail) {
        printDetail(detail);
        return true;
    };
    // Sums are gathered where a day footer will print them. The hook reads the current row of
    // form_.rows, so it depends on the row set still standing on the row just printed.
    if (descriptor_.summary && descriptor_.daySubtotals)
        band.afterPrint = [this](Band &, bool) { addRowToDaySums(); };
}

void FlowBodyForm::addTimeCells(Band &band, const report::FontSpec &font)
{
    // Cuts a formatted time to its first five characters, so 10:00:00 prints as 10:00.
    const auto firstFive = [](Control &, QString &text) { text.truncate(5); };
    const qreal left = descriptor_.dateWidth;
    const qreal cellWidth = (descriptor_.timeWidth - kDashWidth) / 2;
    // Start and end come from two fields of the row: Dat, which also feeds the date cell, and
    // DatE.
    band.add(dataCell(QStringLiteral("Tim1"), QStringLiteral("Dat"), left, 0.5, cellWidth, Align::Right, font))
        .onPrint = firstFive;
    Control dash = label(QStringLiteral("TimDash"), left + cellWidth, 0.5, kDashWidth, Align::Centre, font);
    dash.text = QStringLiteral("-");
    band.add(dash);
    band.add(dataCell(QStringLiteral("Tim2"), QStringLiteral("DatE"), left + cellWidth + kDashWidth, 0.5, cellWidth,
                      Align::Left, font))
        .onPrint = firstFive;
}

// The day's subtotal: the standard volume or mass, and the working volume of meter runs.
void FlowBodyForm::addDayFooter()
{
    const report::FontSpec font = fontOf(baseFace(), descriptor_.fontPoints);
    const qreal width = descriptor_.bandWidth;
    Band &band = form_.add(BandKind::GroupFooter, kDayFooterBand, kDayFooterHeight);
    band.add(rule(Control::Kind::HLine, QStringLiteral("DayRuleTop"), 0, 0.5, width));
    band.add(label(kDayTotalCaptionName, kDateLeft, 1.5, descriptor_.dateWidth + descriptor_.timeWidth,
                   Align::Left, font));
    // Only volumes and masses get a control here, although daySums_ gathers a sum for every
    // column. The names are fixed, so a body should have no more than one working volume and one
    // standard volume or mass, as is so in the tables above.
    for (const FlowColumn &column : columns_) {
        if (column.quantity == Q::WorkingVolume)
            band.add(totalUnder(kDayWorkTotal, column, font));
        if (column.quantity == Q::StandardVolume || column.quantity == Q::Mass) {
            band.add(totalUnder(kDayTotal, column, font));
            // A unit is added beside the total of the view only; bodies with column sums have
            // none.
            if (descriptor_.total == FlowTotal::ViewTotal && descriptor_.totalUnit)
                band.add(label(kDayTotalUnit, column.left + column.width, 2, 0, Align::Left,
                               fontOf(baseFace(), descriptor_.captionPoints)));
        }
    }
    // Position and width are 0 for now, because the slots decide at run time which column shows
    // the energy.
    if (descriptor_.energyTotal != EnergyTotal::None)
        band.add(label(kDayEnergyTotal, 0, 1.5, 0, Align::Right, font));
    band.add(rule(Control::Kind::HLine, QStringLiteral("DayRuleBottom"), 0, 6.5, width));
    forms::addGapNote(band, kDayGaps, kDateLeft, kDayFooterHeight, font);
    band.beforePrint = [this](Band &footer) {
        printDayFooter(footer);
        return true;
    };
}

void FlowBodyForm::addSummary()
{
    const report::FontSpec font = fontOf(baseFace(), descriptor_.fontPoints);
    Band &band = form_.add(BandKind::Summary, kSummaryBand, kSummaryHeight);
    band.add(rule(Control::Kind::HLine, QStringLiteral("SumRule"), 0, 0.5, descriptor_.bandWidth));
    band.add(label(kTotalCaptionName, kDateLeft, 1.5, descriptor_.dateWidth + descriptor_.timeWidth,
                   Align::Left, font));
    forms::addGapNote(band, kPeriodGaps, kDateLeft, kSummaryHeight, font);
    // A total from the view is a plain label that printSummary fills. Bodies with column sums get
    // null here, and the engine adds up their fields instead.
    if (const FlowColumn *total = totalColumn()) {
        band.add(totalUnder(kTotal, *total, font));
        if (descriptor_.totalUnit)
            band.add(label(QLatin1String(descriptor_.totalUnit), total->left + total->width, 2, 0, Align::Left,
                           fontOf(baseFace(), descriptor_.captionPoints)));
    }
    // Each column that names a sum gets a control that totals the column's field. Its mask is set
    // in printSummary, since it depends on the unit and the meter.
    for (const FlowColumn &column : columns_) {
        if (!column.sum || descriptor_.total != FlowTotal::ColumnSums)
            continue;
        Control sum = totalUnder(QLatin1String(column.sum), column, font);
        sum.kind = Control::Kind::Sum;
        sum.field = QLatin1String(column.field);
        band.add(sum);
    }
    if (descriptor_.energyTotal != EnergyTotal::None) {
        Control &energy = band.add(label(kEnergyTotal, 0, 1.5, 0, Align::Right, font));
        // Here the engine adds up the field Energy; for a total from the view the control stays a
        // label, and printSummary writes its text.
        if (descriptor_.energyTotal == EnergyTotal::ColumnSum) {
            energy.kind = Control::Kind::Sum;
            energy.field = QStringLiteral("Energy");
            energy.mask = QStringLiteral("#####0.000");
        }
    }
    band.beforePrint = [this](Band &summary) {
        printSummary(summary);
        return true;
    };
}

void FlowBodyForm::addPageFooter()
{
    const qreal width = descriptor_.bandWidth;
    Band &band = form_.add(BandKind::PageFooter, QStringLiteral("PageFooter"), 6);
    band.add(rule(Control::Kind::HLine, QStringLiteral("FootRule"), 0, 0.5, width));
    // The name differs from that of the header's page number as the descriptor gives them
    // separately, and each hook looks the control up in its own band.
    Control &page = band.add(label(QLatin1String(descriptor_.footerPageWord), width - 30, 1.5, 30, Align::Right,
                                   fontOf(baseFace(), kPageTextPoints)));
    page.kind = Control::Kind::PageNumber;
    band.beforePrint = [this](Band &footer) {
        footer.control(QLatin1String(descriptor_.footerPageWord)).text = inLanguage(kPageWord, state_.Language) + u' ';
        return true;
    };
}

// The column that the view's total stands under; none for the engine's sums.
const FlowColumn *FlowBodyForm::totalColumn() const
{
    // Callers use the null result as the sign that no kTotal control was made.
    if (descriptor_.total != FlowTotal::ViewTotal)
        return nullptr;
    for (const FlowColumn &column : columns_)
        if (column.quantity == Q::StandardVolume || column.quantity == Q::Mass)
            return &column;
    return nullptr;
}

bool FlowBodyForm::printTitle(Band &band)
{
    // Moving to the first row answers whether there is one; a missing row set counts as empty too.
    const bool empty = !form_.rows || !form_.rows->first();
    const bool summaryKept = descriptor_.summaryWhenEmpty;
    // Without rows the bands that would show data are switched off, leaving the page header and
    // footer, this title and, where the body asks for it, the summary. The flag is assigned both
    // ways, so a later run with rows switches the bands on again.
    for (Band &other : form_.bands)
        if (other.kind != BandKind::PageHeader && other.kind != BandKind::PageFooter && &other != &band &&
            !(summaryKept && other.kind == BandKind::Summary))
            other.enabled = !empty;
    band.control(QStringLiteral("Rezult")).text =
        empty ? state_.texts.TxtNoData : inLanguage(titleOf(state_.view.CurDataKind), state_.Language);
    return true;
}

// Tells whether rows print their start and end times. Data that is not daily shows them for
// Volume, Mass and NotDaily alike; the rules differ for daily data.
bool FlowBodyForm::timesShown() const
{
    const bool daily = state_.view.CurDataKind == 'd';
    const bool summed = state_.settings.marks.SummSutki;
    const int version = state_.context.DataVersion;
    const FamilyCode family = state_.context.DeviceFamily;
    switch (descriptor_.times) {
    case FlowTimes::Volume:
        // Daily rows keep their times only if the day is not summed, the data version is below 37
        // and the device is of neither family named here. Version 36 of another family shows them,
        // version 37 does not.
        return !daily ||
               !(summed || version >= 37 || family == FamilyCode::TarvenixCalc || family == FamilyCode::Cosvari);
    case FlowTimes::Mass:
        // The same rule without the device family.
        return !daily || !(summed || version >= 37);
    case FlowTimes::NotDaily:
        return !daily;
    case FlowTimes::Always:
        return true;
    case FlowTimes::None:
        break;
    }
    return false;
}

// The body must allow user names and the option must be on. Header, rows, day footer and summary
// all ask here, so they switch together.
bool FlowBodyForm::userColumnNamesOn() const
{
    return descriptor_.userColumnNames && state_.settings.ICsOption;
}

QString FlowBodyForm::baseFace() const
{
    return QLatin1String(descriptor_.baseFace);
}

const QuantitySlot *FlowBodyForm::slotOf(const FlowColumn &column) const
{
    // Null for a column without a slot, whose index is negative, and for an index beyond slots_,
    // as before the first run when slots_ is still empty. The sign is tested before the cast,
    // since a negative number would become a huge index.
    return column.slot >= 0 && std::size_t(column.slot) < slots_.size() ? &slots_[std::size_t(column.slot)] : nullptr;
}

// The slot decides when there is one, so a column can show another quantity than its table row
// names.
FlowQuantity FlowBodyForm::quantityOf(const FlowColumn &column) const
{
    const QuantitySlot *slot = slotOf(column);
    return slot ? slot->quantity : column.quantity;
}

QString FlowBodyForm::fieldOf(const FlowColumn &column) const
{
    // A slot column without a slot yields an empty field instead of falling back on its own;
    // columnShown takes the empty field as the sign to hide it.
    if (column.slot >= 0) {
        const QuantitySlot *slot = slotOf(column);
        return slot ? slot->field : QString();
    }
    return QLatin1String(column.field);
}

// Two separate reasons hide a column: it is switched off for the data kinds 'h' and 'r', or its
// slot is blank. A column without a slot is subject to the first reason only.
bool FlowBodyForm::columnShown(const FlowColumn &column) const
{
    const char kind = state_.view.CurDataKind;
    if (column.hourlyOff && (kind == 'h' || kind == 'r'))
        return false;
    return column.slot < 0 || !fieldOf(column).isEmpty();
}

// Counts the hidden columns marked hourlyOff. A column hidden merely because its slot is blank
// keeps its space, and so adds nothing.
qreal FlowBodyForm::closedWidth() const
{
    qreal width = 0;
    for (const FlowColumn &column : columns_)
        if (column.hourlyOff && !columnShown(column))
            width += column.width;
    return width;
}

// Finds the first visible column that shows energy, through the slots where a column has one.
const FlowColumn *FlowBodyForm::energyColumn() const
{
    for (const FlowColumn &column : columns_)
        if (quantityOf(column) == Q::Energy && columnShown(column))
            return &column;
    return nullptr;
}

// The energy total stands under the energy column, wherever the slots put it.
void FlowBodyForm::placeEnergyTotal(Control &total) const
{
    const FlowColumn *column = energyColumn();
    // With no energy column on show the total is hidden, and the place it had before does not
    // matter.
    total.visible = column != nullptr;
    if (!column)
        return;
    // A temporary control serves to work out the place. Only left and width are copied, so the
    // kind, field, mask and text of the real total survive.
    const Control placed = totalUnder(total.name, *column, total.font);
    total.left = placed.left;
    total.width = placed.width;
}

// A total right-aligned under its column's values, as wide as the body's totals.
Control FlowBodyForm::totalUnder(const QString &name, const FlowColumn &column, const report::FontSpec &font) const
{
    // The right edge is that of the value cell: 112 + 26 - 4 = 134 for a flagged column, 50 + 36 -
    // 2 = 84 for an unflagged one. When totalWidth is larger than the column the total grows to
    // the left, so the digits stay aligned.
    const qreal right = column.left + column.width - (column.flag ? kFlagWidth + 1 : 2);
    const qreal width = std::max(descriptor_.totalWidth, right - column.left);
    return label(name, right - width, 1.5, width, Align::Right, font);
}

QString FlowBodyForm::captionOf(const FlowColumn &column, const QString &prefix) const
{
    const UiLanguage language = state_.Language;
    // The order sets the precedence: the slot's caption, then the column's own text, then the
    // caption of the quantity.
    if (const QuantitySlot *slot = slotOf(column))
        return slot->caption;
    if (column.captionText)
        return inLanguage(*column.captionText, language);
    switch (column.quantity) {
    case Q::StandardVolume:
        // A body may ask for the unit inside the caption; DensityInput 2 then turns it into mass
        // over volume.
        if (descriptor_.volumeCaptionWithUnit)
            return volumeCaption(prefix, state_.context.DensityInput == 2);
        return prefix + state_.context.QuantityWord + state_.texts.TxtStdCond;
    case Q::Mass:
        return prefix + state_.context.QuantityWord;
    case Q::MassFlowRate:
        return inLanguage(kMassFlowCaption, language);
    case Q::DiffPressure:
        return inLanguage(kDiffPressureCaption, language);
    case Q::Pressure:
        return inLanguage(kPressureCaption, language);
    case Q::Temperature:
        return inLanguage(kTemperatureCaption, language);
    case Q::Density:
        return inLanguage(kDensityCaption, language);
    case Q::CalorificValue:
        return inLanguage(kCalorificCaption, language);
    case Q::CounterReading:
        return inLanguage(kCounterCaption, language);
    // These quantities have no caption of their own here. In the tables above such volumes belong
    // to a shared caption and are named by printVolumeCaptions. Listing them instead of using a
    // default lets a compiler warn when a new quantity is left out.
    case Q::WorkingVolume:
    case Q::ReverseStandardVolume:
    case Q::ReverseWorkingVolume:
    case Q::HeatOfCombustion:
    case Q::Energy:
        break;
    }
    return {};
}

QString FlowBodyForm::unitOf(const FlowColumn &column) const
{
    if (const QuantitySlot *slot = slotOf(column))
        return slot->unit;
    const PipeContext &context = state_.context;
    switch (column.quantity) {
    // The mass flow rate shares the unit text of the differential pressure, just as both come from
    // the field Perep.
    case Q::DiffPressure:
    case Q::MassFlowRate:
        return context.DpUnitText;
    case Q::Pressure:
        return context.PressureUnitText;
    case Q::Temperature:
        return context.TempUnitText;
    case Q::Density:
        return state_.texts.TxtKgM3;
    case Q::CalorificValue:
        return state_.texts.TxtHeatMJ;
    case Q::CounterReading:
        return inLanguage(kCounterUnit, state_.Language);
    case Q::HeatOfCombustion:
    case Q::Energy:
        return context.HeatUnitText;
    // Volumes and masses all print in the volume unit of the pipe.
    default:
        return context.VolumeUnitText;
    }
}

void FlowBodyForm::printColumnHeader(Band &band)
{
    const LangTexts &texts = state_.texts;
    const PipeContext &context = state_.context;
    band.control(QLatin1String(descriptor_.dateCaption)).text = texts.TxtDate;
    if (descriptor_.times != FlowTimes::None) {
        // Plain bodies have no time caption on daily data summed within the day.
        const bool timeShown = descriptor_.summary || descriptor_.timeCaptionAlways ||
                               !(state_.view.CurDataKind == 'd' && state_.settings.marks.SummSutki);
        band.control(kTimeCaption).text = texts.TxtTimeCol;
        band.control(kTimeCaption).visible = timeShown;
        band.control(kTimeRule).visible = timeShown;
    }
    // Done before the branch for user column names, so the frame and the marks are placed in both
    // cases.
    placeMarks(band);

    // Each report takes the prefix from its own data kind.
    const int version = context.DataVersion;
    // Daily data of versions 38 to 44 has its own prefix. Version 45, or any other data kind,
    // takes the one of the pipe.
    const QString prefix =
        state_.view.CurDataKind == 'd' && version >= 38 && version <= 44 ? texts.TxtAccFree : context.VolumeKindPrefix;
    // User names replace captions, units and totals as a whole. The early return also keeps
    // showTotals(true) below from bringing the totals back.
    if (userColumnNamesOn()) {
        applyUserColumnNames(band);
        return;
    }
    for (const FlowColumn &column : columns_) {
        const bool shown = columnShown(column);
        Control &caption = band.control(QLatin1String(column.caption));
        caption.visible = shown;
        // The dividing line goes only with a column that closes up. A blank slot keeps its line,
        // because its space stays open.
        band.control(QLatin1String(column.caption) + QStringLiteral("Rule")).visible =
            !column.hourlyOff || shown;
        // Columns under a shared volume caption are skipped here; printVolumeCaptions writes both
        // their lines.
        if (!column.volumeCaption)
            caption.text = captionOf(column, prefix);
        if (column.unit) {
            Control &unit = band.control(QLatin1String(column.unit));
            unit.text = unitOf(column);
            unit.visible = shown;
        }
    }
    printVolumeCaptions(band, prefix);
    const ThreeLanguageText &marks = descriptor_.marksCaptionText ? *descriptor_.marksCaptionText : kMarksCaption;
    band.control(QLatin1String(descriptor_.marksCaption)).text = inLanguage(marks, state_.Language);
    // This label stands in the day footer, not in this band, so it is looked up through the whole
    // form. It exists under the same two conditions.
    if (descriptor_.summary && descriptor_.daySubtotals) {
        const ThreeLanguageText &day =
            descriptor_.dayTotalCaptionText ? *descriptor_.dayTotalCaptionText : kDayTotalCaption;
        form_.control(kDayTotalCaptionName).text = inLanguage(day, state_.Language);
    }
    // Brings back what an earlier run with user column names may have hidden.
    showTotals(true);
}

// The frame and the marks close up by the columns switched off; every page and
// every report places them from the design anew.
void FlowBodyForm::placeMarks(Band &band) const
{
    // Only the frame and the marks move, while the value columns keep their places. Columns that
    // can be switched off must therefore be the last before the marks: if one of 18 closes in
    // front of marks at 174, they move to 156 and a frame of 190 shrinks to 172.
    const qreal closed = closedWidth();
    // Called for the column header and for the detail band; the kind tells which controls the band
    // has.
    if (band.kind == BandKind::ColumnHeader) {
        band.control(kHeaderFrame).width = descriptor_.bandWidth - closed;
        band.control(kMarksRule).left = descriptor_.marksLeft - closed;
        band.control(QLatin1String(descriptor_.marksCaption)).left = descriptor_.marksLeft - closed;
        return;
    }
    const qreal markWidth = (descriptor_.bandWidth - descriptor_.marksLeft) / 2;
    band.control(QStringLiteral("Av")).left = descriptor_.marksLeft - closed;
    band.control(QStringLiteral("Vm")).left = descriptor_.marksLeft - closed + markWidth;
}

// The caption over the volumes: the quantity and its unit, or mass over volume.
QString FlowBodyForm::volumeCaption(const QString &prefix, bool massOrVolume) const
{
    const LangTexts &texts = state_.texts;
    // The 14 blanks set the two words apart, so that each falls over its own half of the caption.
    if (massOrVolume)
        return prefix + texts.TxtMass + QString(14, u' ') + texts.TxtVolume;
    const QString quantity = state_.context.Condensate ? texts.TxtMass : texts.TxtVolume;
    return prefix + quantity + QStringLiteral(", ") + state_.context.VolumeUnitText;
}

// The captions over the volume pairs: the quantity and unit over the working and
// standard conditions, mass over volume when the run may carry either, or the
// direction of the pair.
void FlowBodyForm::printVolumeCaptions(Band &band, const QString &prefix)
{
    const LangTexts &texts = state_.texts;
    const PipeContext &context = state_.context;
    // Density input 2 gives mass over volume in every body, condensate only in bodies that do not
    // switch it off through condensateMassCaption.
    const bool massOrVolume = context.DensityInput == 2 || (descriptor_.condensateMassCaption && context.Condensate);
    const QString quantity = context.Condensate ? texts.TxtMass : texts.TxtVolume;
    const QString ofUnit = QStringLiteral(", ") + context.VolumeUnitText;
    for (const FlowColumn &column : columns_) {
        if (!column.volumeCaption)
            continue;
        // The reverse pair is left out of mass over volume and keeps its direction, even when the
        // direct pair changes.
        const bool reverse = column.quantity == Q::ReverseStandardVolume || column.quantity == Q::ReverseWorkingVolume;
        const bool mass = massOrVolume && !reverse;
        QString caption;
        if (descriptor_.directReverse && !mass)
            caption = (reverse ? texts.TxtReverse : texts.TxtDirect) + u' ' + quantity + ofUnit;
        else
            caption = volumeCaption(prefix, mass);
        // Both columns of a pair name the same caption control. It is written twice, with the same
        // text each time.
        band.control(QLatin1String(column.volumeCaption)).text = caption;
        const bool working = isWorking(column.quantity);
        QString subCaption = working ? texts.TxtWorkCond : texts.TxtStdCond;
        // Under mass over volume a body may put units below: "m3" for the working and "t" for the
        // standard column. These come before a caption text of the column itself.
        if (mass && descriptor_.massSubCaptions)
            subCaption = working ? QStringLiteral("m3") : QStringLiteral("t");
        else if (column.captionText)
            subCaption = inLanguage(*column.captionText, state_.Language);
        band.control(QLatin1String(column.caption)).text = subCaption;
    }
}

void FlowBodyForm::showTotals(bool shown)
{
    // Column sums are not affected; from here on the body has a total of the view. Such a body
    // must have a standard volume or mass column, since the total's control is made under it and
    // is looked up below without a test.
    if (descriptor_.total != FlowTotal::ViewTotal)
        return;
    const QString unit = state_.context.VolumeUnitText;
    for (const QString &name : {kTotal, kTotalCaptionName})
        form_.control(name).visible = shown;
    if (descriptor_.totalUnit) {
        Control &totalUnit = form_.control(QLatin1String(descriptor_.totalUnit));
        totalUnit.visible = shown;
        totalUnit.text = unit;
    }
    // The day subtotal follows the period total. The conditions repeat those under which
    // addDayFooter made the controls.
    if (descriptor_.summary && descriptor_.daySubtotals) {
        for (const QString &name : {kDayTotal, kDayTotalCaptionName})
            form_.control(name).visible = shown;
        if (descriptor_.totalUnit)
            form_.control(kDayTotalUnit).visible = shown;
    }
}

void FlowBodyForm::applyUserColumnNames(Band &band)
{
    const QString dir = state_.folders.IniDir;
    // The file is opened each time the header prints, so edited names show without a new form. An
    // empty folder setting leaves it to locate() to find the file.
    const tarvenix::Tarvenix ini(dir.isEmpty() ? tarvenix::locate()
                                               : QDir(dir).filePath(QLatin1String(tarvenix::kFileName)));
    const bool volumeShown = state_.reports.ColNamesVolume;
    for (const FlowColumn &column : columns_) {
        Control &caption = band.control(QLatin1String(column.caption));
        caption.text = ini.read(userCaptionKey(column.quantity));
        // The option can hide the standard volume; printDetail hides its cell by the same setting,
        // so the caption and the values go together.
        caption.visible = column.quantity != Q::StandardVolume || volumeShown;
        // The user's caption stands alone, without a unit line.
        if (column.unit)
            band.control(QLatin1String(column.unit)).visible = false;
    }
    showTotals(false);
}

QString FlowBodyForm::maskOf(const FlowColumn &column, bool sum) const
{
    const bool inM3 = state_.settings.ShowInM3;
    const QString &digits = state_.context.MeterDigitsText;
    // A slot brings its own mask, for rows and sums alike, and none of the rules below apply to
    // it.
    if (const QuantitySlot *slot = slotOf(column))
        return slot->mask;
    switch (column.quantity) {
    case Q::StandardVolume:
    case Q::Mass:
    // The reverse pair takes the masks the other way round from the direct one.
    case Q::ReverseWorkingVolume:
        return standardVolumeMask(inM3);
    case Q::WorkingVolume:
        // A sum normally uses the mask for sums, which may show fewer decimals than the rows. With
        // meter digits "2" and thousands, rows have five decimals and the sum four, unless
        // workingSumAsRows keeps five.
        if (sum)
            return descriptor_.workingSumAsRows ? workingVolumeMask(inM3, digits)
                                                : workingVolumeSumMask(inM3, digits);
        // A mask in the column table applies to the rows but not to the sum, which has returned
        // above.
        if (column.mask)
            return QLatin1String(column.mask);
        return descriptor_.workingRowsAsStandard ? standardVolumeMask(inM3) : workingVolumeMask(inM3, digits);
    case Q::ReverseStandardVolume:
        // No look at column.mask here, unlike the direct working volume.
        return sum && !descriptor_.workingSumAsRows ? workingVolumeSumMask(inM3, digits)
                                                    : workingVolumeMask(inM3, digits);
    default:
        // A null mask in the table becomes an empty string.
        return QLatin1String(column.mask);
    }
}

void FlowBodyForm::printDetail(Band &band)
{
    // The row height follows the chosen size, so larger text gets a taller band: 10 points give
    // the height for 16.
    if (descriptor_.detailFontFromDialog) {
        const int points = state_.FontDialogPoints;
        for (Control &control : band.controls)
            control.font.points = points;
        band.height = forms::millimetres(points + 6);
    }
    // Set at each row rather than at build time, so the regional formats in force at printing
    // apply.
    band.control(QStringLiteral("Dat1")).mask = format::shortDateFormat();
    if (descriptor_.times != FlowTimes::None)
        for (const char *name : {"Tim1", "Tim2"})
            band.control(QLatin1String(name)).mask = format::longTimeFormat();
    placeMarks(band);
    if (userColumnNamesOn()) {
        // The first column is the standard volume in kOrificeColumns, matching the caption that
        // applyUserColumnNames hides. The return leaves the other value cells with the fields and
        // masks they already have.
        band.control(QLatin1String(columns_.front().field)).visible = state_.reports.ColNamesVolume;
        return;
    }
    const int board = state_.context.BoardModel;
    // Boards 26 to 29 give the reading in the board field. Of the two cells on one spot the test
    // below shows one or the other, so that they do not print over each other.
    const bool boardReading = board >= 26 && board <= 29;
    for (const FlowColumn &column : columns_) {
        Control &cell = band.control(QLatin1String(column.field));
        const bool shown = columnShown(column);
        cell.visible = shown && (!column.boardField || !boardReading);
        // The cell is found by its fixed name while the field it reads may change with the slot.
        // Renaming it along with the field would break the next lookup.
        cell.field = fieldOf(column);
        cell.mask = maskOf(column, false);
        if (column.flag)
            band.control(QLatin1String(column.flag)).visible = shown;
        if (column.boardField)
            band.control(QLatin1String(column.boardField)).visible = boardReading;
    }
    if (descriptor_.times != FlowTimes::None) {
        const bool shown = timesShown();
        // The dash is switched with the two times, or it would stand alone in the row.
        for (const char *name : {"Tim1", "TimDash", "Tim2"})
            band.control(QLatin1String(name)).visible = shown;
    }
}

// Every row of the day counts; an empty value adds nothing.
void FlowBodyForm::addRowToDaySums()
{
    // A row with names but no values, used just to turn a field name into an index. A field that
    // the row set lacks is skipped, so its sum stays 0.
    const report::Row names{form_.rows->fieldNames(), {}};
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (const int index = names.column(fieldOf(columns_[i])); index >= 0)
            daySums_[i] += form_.rows->value(index).toDouble();
}

void FlowBodyForm::printDayFooter(Band &band)
{
    // A fixed subtotal format wins; otherwise the decimals are those of standardVolumeMask, one in
    // m3 and four in thousands.
    const char *format =
        descriptor_.subtotalFormat ? descriptor_.subtotalFormat : (state_.settings.ShowInM3 ? "%10.1f" : "%10.4f");
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Asks the slot for the quantity, so the energy sum is found in whichever column the slots
        // put it.
        const Q quantity = quantityOf(columns_[i]);
        if (quantity == Q::WorkingVolume)
            band.control(kDayWorkTotal).text = format::asprintf(format, daySums_[i]);
        else if (quantity == Q::StandardVolume || quantity == Q::Mass)
            band.control(kDayTotal).text = format::asprintf(format, daySums_[i]);
        else if (quantity == Q::Energy && descriptor_.energyTotal != EnergyTotal::None)
            band.control(kDayEnergyTotal).text = format::asprintf("%10.2f", daySums_[i]);
    }
    if (descriptor_.energyTotal != EnergyTotal::None)
        placeEnergyTotal(band.control(kDayEnergyTotal));
    if (descriptor_.total == FlowTotal::ViewTotal && descriptor_.totalUnit)
        band.control(kDayTotalUnit).text = state_.context.VolumeUnitText;
    const std::vector<QString> &gaps = state_.reports.DayGroupGaps;
    // The index must fall inside the list: day group 3 needs at least four entries. Outside it, or
    // with user column names on, the note gets an empty text.
    const bool known = !userColumnNamesOn() && dayGroup_ >= 0 && std::size_t(dayGroup_) < gaps.size();
    forms::printGapNote(band, kDayGaps, state_.texts.TxtNoDataLower, known ? gaps[std::size_t(dayGroup_)] : QString(),
                        kDayFooterHeight);
}

void FlowBodyForm::printSummary(Band &band)
{
    band.control(kTotalCaptionName).text = inLanguage(kTotalCaption, state_.Language);
    forms::printGapNote(band, kPeriodGaps, state_.texts.TxtNoDataLower,
                        userColumnNamesOn() ? QString() : state_.reports.PeriodGaps, kSummaryHeight);
    // Bodies with column sums have no such control, so the lookup must stay behind this test.
    if (totalColumn())
        band.control(kTotal).text = format::asprintf(descriptor_.totalFormat, state_.reports.ReportVolTotal);
    // The engine computes these sums; only their masks are set here, under the same condition that
    // created the controls.
    for (const FlowColumn &column : columns_)
        if (column.sum && descriptor_.total == FlowTotal::ColumnSums)
            band.control(QLatin1String(column.sum)).mask = maskOf(column, true);
    if (descriptor_.energyTotal == EnergyTotal::None)
        return;
    Control &energy = band.control(kEnergyTotal);
    placeEnergyTotal(energy);
    // A total from the view is written as text. With a column sum there is nothing to write, as
    // the control adds up its field itself.
    if (descriptor_.energyTotal == EnergyTotal::ViewTotal)
        energy.text = format::asprintf("%10.2f", state_.reports.ReportEnergyTotal);
}

} // namespace qm::viewer
