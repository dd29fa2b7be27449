/*
 * Defines two report forms: a header with the firm's name, the report's name and the time of
 * printing, and a table of the pipes' instant values. Both create their controls in the
 * constructor and take texts, units and language from the ViewerState in print hooks, so a setting
 * changed between two printings shows in the next one. The table is driven by kBodyColumns, from
 * which the headings and the detail cells are both made, so a caption and its values stay aligned.
 * Captions are then filled in by control name, which ties the name tables here to the controls the
 * forms add.
 */
#include "viewer/forms/liveforms.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/forms/formparts.h"

namespace qm::viewer {

using forms::dataCell;
using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

namespace {

constexpr qreal kBandWidth = 190; // A4 portrait within 10 mm margins
constexpr qreal kLine = 4.5;
const QString kPageWord = QStringLiteral("стр. ");

constexpr ThreeLanguageText kReportName{u"Оперативный отчет", u"Оперативний звіт", u"Operative report"};
constexpr ThreeLanguageText kMadeBy{u"составленный программой Quelmar", u"складений програмою Quelmar",
                                    u"made by programm Quelmar"};
constexpr ThreeLanguageText kBodyTitle{u"Мгновенные значения трубопроводов", u"Миттєвi значення трубопроводiв",
                                       u"Instant values of pipes"};

report::FontSpec plain(bool bold = false)
{
    return fontOf(forms::kArial, 8, bold);
}

report::FontSpec heading()
{
    return fontOf(forms::kArial, 6, true);
}

// A column of the body: its caption label, the unit label below it, and its cell.
struct BodyColumn {
    // Serves both as the row's field and as the name of the detail cell.
    const char *field;
    const char *caption; // the caption label's name
    const char *unit;    // the unit label's name, or none
    qreal left;
    qreal width;
    // The number format of the cell. Null for the text columns and for the volumes, whose text is
    // made by an onPrint hook instead.
    const char *mask;
};

// Positions are millimetres within the 190 mm band; the last column ends exactly there, at 173 +
// 17. Names must match those in kHeadings, in isVolume and in the hooks that look controls up.
constexpr BodyColumn kBodyColumns[] = {
    {"N_QorNit", "QRLabel16", nullptr, 0, 9, "00000"},
    {"Name", "QRLabel2", nullptr, 11, 28, nullptr},
    {"Dat", "QRLabel3", nullptr, 40, 30, nullptr},
    {"DaySpend", "QRLabel6", "eval", 71, 17, nullptr},
    {"YestSpend", "QRLabel15", "Eval1", 89, 17, nullptr},
    {"CurrSpend", "QRLabel7", "eval2", 107, 16, nullptr},
    {"PerPress", "QRLabel8", "eper", 124, 14, "#####0.000"},
    {"StPress", "QRLabel9", "edavl", 141, 13, "###0.00"},
    {"Temp", "QRLabel10", "etemp", 157, 13, "####0.000"},
    {"GazPlotnNU", "QRLabel14", "EPlotn", 173, 17, "##0.0000"},
};

// The validity mark printed right of its value.
constexpr struct {
    const char *field;
    // Each mark starts where its value's column ends and fills the 3 mm up to the next: PerPress
    // ends at 124 + 14 = 138 and StPress begins at 141. Moving a column means moving its mark.
    qreal left;
} kMarks[] = {{"Pp", 138}, {"Pd", 154}, {"Pt", 170}};

// QRLabel3, the date's caption, is not listed because the heading hook takes it from the state's
// texts. QRLabel5, 11 and 12 belong to no column and are added one by one in addHeadings.
const forms::Caption kHeadings[] = {
    {"QRLabel16", {u"N", u"N", u"N"}},
    {"QRLabel2", {u"Название т/п", u"Назва т/п", u"Pipe name"}},
    {"QRLabel5", {u"Время", u"Час", u"Time"}},
    {"QRLabel6", {u"Q с нач. суток", u"Q з початку доби", u"Q from day begin."}},
    {"QRLabel15", {u"Q за прошл. сутки", u"Q за минулу. добу", u"Q for yesterday"}},
    {"QRLabel7", {u"Расход", u"Витрата", u"Flow rate"}},
    {"QRLabel8", {u"Перепед", u"Перепед", u"Diff. press."}},
    {"QRLabel9", {u"Давл.", u"Тиск", u"Press."}},
    {"QRLabel10", {u"Темпер.", u"Темпер.", u"Temper."}},
    {"QRLabel11", {u"/", u"/", u"/"}},
    {"QRLabel12", {u"ч.", u"г.", u"h."}},
    {"QRLabel14", {u"Плотн.", u"Густина", u"Density"}},
};

// Picks the columns whose number depends on the ShowInM3 setting. Their unit labels are switched
// by the same setting in the heading hook, so a volume column added here needs its unit label
// handled there.
bool isVolume(const char *field)
{
    return qstrcmp(field, "DaySpend") == 0 || qstrcmp(field, "YestSpend") == 0 || qstrcmp(field, "CurrSpend") == 0;
}

void addPageNumber(report::Form &form, BandKind kind, const QString &name)
{
    Band &band = form.add(kind, name, 6);
    // The control is named after its band, as in "QRBand1Page", so the header's and the footer's
    // numbers have different names within one form.
    Control &page = band.add(label(name + QStringLiteral("Page"), kBandWidth - 30, 1, 30, Align::Right, plain()));
    page.kind = Control::Kind::PageNumber;
    page.text = kPageWord;
}

} // namespace

// The header form prints this same text as its title, so the report's name has one source.
QString liveReportName(UiLanguage language)
{
    return inLanguage(kReportName, language);
}

LiveHeaderForm::LiveHeaderForm(ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QStringLiteral("ThMgn")), clock_([] { return QDateTime::currentDateTime(); })
{
    form_.page.firstPageHeader = false;
    form_.page.lastPageFooter = true;
    Band &title = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 24);
    title.add(label(QStringLiteral("UMG"), 0, 1, kBandWidth, Align::Centre, fontOf(forms::kArial, 12, true)));
    title.add(label(QStringLiteral("MesD"), 0, 8, kBandWidth, Align::Centre, fontOf(forms::kArial, 12, true)));
    title.add(label(QStringLiteral("QRLabel3"), 0, 14, kBandWidth, Align::Centre, plain()));
    // The date ends at 165 mm, aligned right, and the time starts at 166, aligned left, so the two
    // read as one phrase whatever the length of the date.
    title.add(label(QStringLiteral("Dat1"), kBandWidth - 50, 19, 25, Align::Right, plain()));
    title.add(label(QStringLiteral("Time1"), kBandWidth - 24, 19, 24, Align::Left, plain()));
    title.beforePrint = [this](Band &band) {
        // The clock is read once per printing, so the date and the time belong to the same moment
        // even around midnight.
        const QDateTime now = clock_();
        const UiLanguage language = state_.Language;
        band.control(QStringLiteral("UMG")).text = state_.settings.FirmName;
        band.control(QStringLiteral("Dat1")).text = format::shortDateText(now.date());
        band.control(QStringLiteral("Time1")).text = now.time().toString(QStringLiteral("HH:mm"));
        band.control(QStringLiteral("MesD")).text = liveReportName(language);
        band.control(QStringLiteral("QRLabel3")).text = inLanguage(kMadeBy, language);
        return true;
    };
}

LiveValuesForm::LiveValuesForm(ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QStringLiteral("TQMgnOper"))
{
    // The page number at the top appears on the first page as well.
    form_.page.firstPageHeader = true;
    form_.page.lastPageFooter = true;
    addBands();
}

// Null when there are no rows or the field is unknown, which the conversions in the detail hooks
// turn into zero or an invalid time.
QVariant LiveValuesForm::rowValue(const QString &field) const
{
    return forms::currentRowValue(form_, field);
}

void LiveValuesForm::addBands()
{
    addPageNumber(form_, BandKind::PageHeader, QStringLiteral("QRBand1"));
    Band &title = form_.add(BandKind::Title, QStringLiteral("QRBand2"), 9);
    title.add(label(QStringLiteral("QRLabel1"), 0, 2, kBandWidth, Align::Centre, fontOf(forms::kArial, 11, true)));
    title.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("QRLabel1")).text = inLanguage(kBodyTitle, state_.Language);
        return true;
    };
    addHeadings();
    addDetail();
    addPageNumber(form_, BandKind::PageFooter, QStringLiteral("QRBand5"));
}

void LiveValuesForm::addHeadings()
{
    Band &headings = form_.add(BandKind::ColumnHeader, QStringLiteral("QRBand3"), 11);
    // Widening by 2 mm on each side keeps the caption's centre: DaySpend's 71 to 88 becomes 69 to
    // 90, still centred on 79.5. The "Dat" column is the exception: its caption takes the left
    // half, 40 to 55, and leaves the right half to the time's caption.
    for (const BodyColumn &column : kBodyColumns) {
        // A caption may run a little into its neighbours' room: they are centred.
        const qreal width = qstrcmp(column.field, "Dat") == 0 ? column.width / 2 : column.width + 4;
        const qreal left = qstrcmp(column.field, "Dat") == 0 ? column.left : column.left - 2;
        headings.add(label(QLatin1String(column.caption), left, 1, width, Align::Centre, heading()));
        if (column.unit)
            headings.add(label(QLatin1String(column.unit), column.left, 5, column.width, Align::Centre, plain()));
    }
    // Stands over the right half of the "Dat" column, 55 to 70, where the cell prints the time
    // after the date.
    headings.add(label(QStringLiteral("QRLabel5"), 55, 1, 15, Align::Centre, heading()));
    // The flow's unit per hour: "<volume unit>" "/" "ч." side by side.
    headings.control(QStringLiteral("eval2")).width = 9;
    // The three labels share the flow column without overlapping: the unit from 107 to 116, the
    // slash to 118 and the hour mark to 123, the column's right edge.
    headings.add(label(QStringLiteral("QRLabel11"), 116, 5, 2, Align::Centre, plain()));
    headings.add(label(QStringLiteral("QRLabel12"), 118, 5, 5, Align::Left, plain()));
    headings.add(rule(Control::Kind::HLine, QStringLiteral("HeadRule"), 0, 10, kBandWidth));
    headings.beforePrint = [this](Band &band) {
        forms::applyCaptions(form_, kHeadings, state_.Language);
        const PipeContext &context = state_.context;
        // Must agree with the scaling in the detail cells: "m3" goes with the plain value, the
        // context's unit with the value divided by a thousand.
        const QString volume = state_.settings.ShowInM3 ? QStringLiteral("m3") : context.MassOrVolUnitK;
        for (const char *unit : {"eval", "Eval1", "eval2"})
            band.control(QLatin1String(unit)).text = volume;
        band.control(QStringLiteral("QRLabel3")).text = state_.texts.TxtDate;
        band.control(QStringLiteral("eper")).text = context.DpUnitText;
        band.control(QStringLiteral("edavl")).text = context.PressureUnitText;
        band.control(QStringLiteral("etemp")).text = context.TempUnitText;
        band.control(QStringLiteral("EPlotn")).text = state_.texts.TxtKgM3;
        return true;
    };
}

void LiveValuesForm::addDetail()
{
    Band &detail = form_.add(BandKind::Detail, QStringLiteral("QRBand4"), kLine);
    for (const BodyColumn &column : kBodyColumns) {
        // Text is aligned left and numbers right, which also brings a number up against the
        // validity mark beside it.
        const bool text = qstrcmp(column.field, "Name") == 0 || qstrcmp(column.field, "Dat") == 0;
        Control &cell = detail.add(dataCell(QLatin1String(column.field), QLatin1String(column.field), column.left, 0.5,
                                            column.width, text ? Align::Left : Align::Right, plain()));
        if (column.mask)
            cell.mask = QLatin1String(column.mask);
        // The hook replaces the text the cell would show. It captures a view of the field name,
        // not a copy, which holds because the names are string literals.
        if (isVolume(column.field))
            cell.onPrint = [this, field = QLatin1String(column.field)](Control &, QString &shown) {
                const double value = rowValue(field).toDouble();
                // A value of 12345.6 prints as 12345.6 in cubic metres and as 12.346 otherwise. A
                // null value prints as zero, not as a blank.
                shown = state_.settings.ShowInM3 ? format::asprintf("%8.1f", value)
                                                 : format::asprintf("%8.3f", value * 0.001);
            };
    }
    // The field text of the reading's time; the half second is the grid's only.
    detail.control(QStringLiteral("Dat")).onPrint = [this](Control &, QString &shown) {
        const QDateTime moment = rowValue(QStringLiteral("Dat")).toDateTime();
        // A reading without a valid time leaves the cell empty.
        shown = moment.isValid() ? format::shortDateText(moment.date()) + u' ' + format::longTimeText(moment.time())
                                 : QString();
    };
    // The marks are plain data cells named after their fields, without a heading of their own.
    for (const auto &mark : kMarks)
        detail.add(dataCell(QLatin1String(mark.field), QLatin1String(mark.field), mark.left, 0.5, 3, Align::Left,
                            plain()));
}

} // namespace qm::viewer
