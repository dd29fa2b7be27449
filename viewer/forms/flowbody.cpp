#include "viewer/forms/flowbody.h"

#include "common/config/tarvenix.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/forms/formparts.h"

#include <QDir>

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

constexpr ThreeLanguageText kPageWord{u"стр.", u"стор.", u"page"};
constexpr ThreeLanguageText kTotalCaption{u"Всего", u"Усього", u"Common"};
constexpr ThreeLanguageText kMarksCaption{u"Ав.  Вм.", u"Ав.  Вт.", u"A    I"};
constexpr ThreeLanguageText kDiffPressureCaption{u"Ср. перепад", u"Сер. перепад", u"Av. DP"};
constexpr ThreeLanguageText kPressureCaption{u"Ср. давл.", u"Сер. тиск", u"Av. press."};
constexpr ThreeLanguageText kTemperatureCaption{u"Ср. темпер.", u"Сер. темпер.", u"Av. temper."};

// The title by the data kind of the report. Cycle data has no title in the design
// but its Russian caption: the Ukrainian and English ones are authored.
struct KindTitle {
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
constexpr const KindTitle &kCycleTitle = kTitles[3];

const ThreeLanguageText &titleOf(char dataKind)
{
    for (const KindTitle &title : kTitles)
        if (title.dataKind == dataKind)
            return title.text;
    return kCycleTitle.text;
}

constexpr qreal kPageTextPoints = 8;
constexpr qreal kCaptionPoints = 8;
constexpr qreal kBandWidth = 180; // A4 less the design margins

// The fixed columns left and right of the value columns.
constexpr qreal kDateLeft = 0, kDateWidth = 22;
constexpr qreal kTimeLeft = 22, kTimeWidth = 28;
constexpr qreal kTimeCellWidth = 12, kDashWidth = 4;
constexpr qreal kMarksLeft = 164, kMarksWidth = 16;
constexpr qreal kFlagWidth = 3;

report::FontSpec baseFont(qreal points) { return fontOf(forms::kSansSerif, points); }

const ThreeLanguageText *captionOf(FlowQuantity quantity)
{
    switch (quantity) {
    case FlowQuantity::DiffPressure:
        return &kDiffPressureCaption;
    case FlowQuantity::Pressure:
        return &kPressureCaption;
    case FlowQuantity::Temperature:
        return &kTemperatureCaption;
    case FlowQuantity::StandardVolume:
    case FlowQuantity::WorkingVolume:
        break;
    }
    return nullptr;
}

QString unitOf(FlowQuantity quantity, const PipeContext &context)
{
    switch (quantity) {
    case FlowQuantity::DiffPressure:
        return context.DpUnitText;
    case FlowQuantity::Pressure:
        return context.PressureUnitText;
    case FlowQuantity::Temperature:
        return context.TempUnitText;
    case FlowQuantity::StandardVolume:
    case FlowQuantity::WorkingVolume:
        break;
    }
    return context.VolumeUnitText;
}

// The key of [ColNames] a user caption comes from.
const tarvenix::Key<QString> &userCaptionKey(FlowQuantity quantity)
{
    switch (quantity) {
    case FlowQuantity::DiffPressure:
        return tarvenix::colnames::perepad;
    case FlowQuantity::Pressure:
        return tarvenix::colnames::davl;
    case FlowQuantity::Temperature:
        return tarvenix::colnames::temper;
    case FlowQuantity::StandardVolume:
    case FlowQuantity::WorkingVolume:
        break;
    }
    return tarvenix::colnames::rasx;
}

bool isVolume(FlowQuantity quantity)
{
    return quantity == FlowQuantity::StandardVolume || quantity == FlowQuantity::WorkingVolume;
}

const FlowColumn kOrificeColumns[] = {
    {FlowQuantity::StandardVolume, "Rasx", "eval", "Rasx", nullptr, nullptr, nullptr, 50, 36},
    {FlowQuantity::DiffPressure, "perep", "eper", "Perep", "Pp", "######0.0", nullptr, 86, 26},
    {FlowQuantity::Pressure, "davl", "edavl", "Davl", "Pd", "#####0.00", nullptr, 112, 26},
    {FlowQuantity::Temperature, "temp", "etemp", "Temp", "Pt", "#####0.00", nullptr, 138, 26},
};

const FlowBodyDescriptor kOrificeBody{
    .name = "TQR",
    .headerPageWord = "QRLabel8",
    .footerPageWord = "QRLabel1",
    .dateCaption = "QRLabel11",
    .marksCaption = "QRLabel2",
    .columns = kOrificeColumns,
    .userColumnNames = true,
    .margins = QMarginsF(20, 10, 10, 10),
};

const FlowColumn kMeterColumns[] = {
    {FlowQuantity::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", nullptr, "QRExpr2", 50, 32},
    {FlowQuantity::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 82, 30},
    {FlowQuantity::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, 112, 26},
    {FlowQuantity::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, 138, 26},
};

const FlowBodyDescriptor kMeterBody{
    .name = "TQR1",
    .headerPageWord = "QRLabel5",
    .footerPageWord = "QRLabel1",
    .dateCaption = "QRLabel12",
    .marksCaption = "QRLabel4",
    .volumeCaption = "Obem",
    .columns = kMeterColumns,
    .total = FlowTotal::ColumnSums,
    .detailFontFromDialog = true,
    .margins = QMarginsF(20, 10, 10, 10),
};

const QString kTimeCaption = QStringLiteral("Tim");
const QString kTimeRule = QStringLiteral("TimRule");
const QString kTotal = QStringLiteral("Sum");
const QString kTotalUnit = QStringLiteral("tm3");
const QString kTotalCaptionName = QStringLiteral("Vsego");
const QString kColumnHeaderBand = QStringLiteral("QRBand2");
const QString kDetailBand = QStringLiteral("QRBand3");
const QString kSummaryBand = QStringLiteral("QRBand4");

// The counter's decimals, 0 to 3; the identification always sets one, and any
// other text shows the most decimals rather than hide any.
int meterDecimals(const QString &meterDigits)
{
    bool ok = false;
    const int decimals = meterDigits.trimmed().toInt(&ok);
    return ok && decimals >= 0 && decimals <= 3 ? decimals : 3;
}

} // namespace

const FlowBodyDescriptor &orificeFlowBody() { return kOrificeBody; }
const FlowBodyDescriptor &meterFlowBody() { return kMeterBody; }

QString standardVolumeMask(bool showInM3)
{
    return showInM3 ? QStringLiteral("#####0.0") : QStringLiteral("#####0.0000");
}

QString workingVolumeMask(bool showInM3, const QString &meterDigits)
{
    static const QString inM3[] = {QStringLiteral("#####0"), QStringLiteral("#####0.0"), QStringLiteral("#####0.00"),
                                   QStringLiteral("#####0.00")};
    static const QString inThousands[] = {QStringLiteral("#####0.000"), QStringLiteral("#####0.0000"),
                                          QStringLiteral("#####0.00000"), QStringLiteral("#####0.00000")};
    return (showInM3 ? inM3 : inThousands)[meterDecimals(meterDigits)];
}

QString workingVolumeSumMask(bool showInM3, const QString &meterDigits)
{
    const int decimals = meterDecimals(meterDigits);
    if (!showInM3 && decimals > 0)
        return QStringLiteral("#####0.0000");
    return workingVolumeMask(showInM3, meterDigits);
}

FlowBodyForm::FlowBodyForm(const FlowBodyDescriptor &descriptor, ViewerState &state, QWidget *owner)
    : QWidget(owner), descriptor_(descriptor), state_(state), form_(QLatin1String(descriptor.name))
{
    build();
}

void FlowBodyForm::build()
{
    form_.page.margins = descriptor_.margins;
    form_.page.firstPageHeader = false;
    form_.page.lastPageFooter = true;
    form_.page.printIfEmpty = true;
    addPageHeader();
    addTitle();
    addColumnHeader();
    addDetail();
    addSummary();
    addPageFooter();
}

void FlowBodyForm::addPageHeader()
{
    Band &band = form_.add(BandKind::PageHeader, QStringLiteral("QRBand5"), 7);
    band.add(label(QStringLiteral("HeadL"), 0, 0, 150, Align::Left, baseFont(kPageTextPoints)));
    Control &page = band.add(label(QLatin1String(descriptor_.headerPageWord), 150, 0, 30, Align::Right,
                                   baseFont(kPageTextPoints)));
    page.kind = Control::Kind::PageNumber;
    band.add(rule(Control::Kind::HLine, QStringLiteral("HeadRule"), 0, 5, kBandWidth));
    band.beforePrint = [this](Band &header) {
        header.control(QStringLiteral("HeadL")).text = state_.reports.ReportPipeLine;
        header.control(QLatin1String(descriptor_.headerPageWord)).text = inLanguage(kPageWord, state_.Language) + u' ';
        return true;
    };
}

void FlowBodyForm::addTitle()
{
    Band &band = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 10);
    Control title = label(QStringLiteral("Rezult"), 0, 2, kBandWidth, Align::Centre,
                          fontOf(forms::kSansSerif, descriptor_.fontPoints, true));
    title.text = inLanguage(kCycleTitle.text, UiLanguage::Russian);
    band.add(title);
    band.beforePrint = [this](Band &titleBand) { return printTitle(titleBand); };
}

void FlowBodyForm::addColumnHeader()
{
    constexpr qreal kHeight = 11;
    Band &band = form_.add(BandKind::ColumnHeader, kColumnHeaderBand, kHeight);
    band.add(forms::frame(QStringLiteral("HeaderFrame"), 0, 0, kBandWidth, kHeight));
    band.add(label(QLatin1String(descriptor_.dateCaption), kDateLeft, 1, kDateWidth, Align::Centre,
                   baseFont(kCaptionPoints)));
    band.add(rule(Control::Kind::VLine, kTimeRule, kTimeLeft, 0, kHeight));
    band.add(label(kTimeCaption, kTimeLeft, 1, kTimeWidth, Align::Centre, baseFont(kCaptionPoints)));
    addColumnCaptions(band, kHeight);
    band.add(rule(Control::Kind::VLine, QStringLiteral("MarksRule"), kMarksLeft, 0, kHeight));
    Control marks = label(QLatin1String(descriptor_.marksCaption), kMarksLeft, 1, kMarksWidth, Align::Centre,
                          baseFont(kCaptionPoints));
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
    constexpr qreal kSecondLine = 5.5;
    qreal volumeLeft = kBandWidth, volumeRight = 0;
    for (const FlowColumn &column : descriptor_.columns) {
        const bool underVolumeCaption = descriptor_.volumeCaption && isVolume(column.quantity);
        const qreal ruleTop = underVolumeCaption && column.left > volumeLeft ? kSecondLine : 0;
        band.add(rule(Control::Kind::VLine, QString::fromLatin1(column.caption) + QStringLiteral("Rule"), column.left,
                      ruleTop, height - ruleTop));
        band.add(label(QLatin1String(column.caption), column.left, underVolumeCaption ? kSecondLine + 0.5 : 1,
                       column.width, Align::Centre, baseFont(kCaptionPoints)));
        if (column.unit)
            band.add(label(QLatin1String(column.unit), column.left, kSecondLine, column.width, Align::Centre,
                           baseFont(kCaptionPoints)));
        if (underVolumeCaption) {
            volumeLeft = std::min(volumeLeft, column.left);
            volumeRight = std::max(volumeRight, column.left + column.width);
        }
    }
    if (!descriptor_.volumeCaption)
        return;
    band.add(label(QLatin1String(descriptor_.volumeCaption), volumeLeft, 1, volumeRight - volumeLeft, Align::Centre,
                   baseFont(kCaptionPoints)));
    band.add(rule(Control::Kind::HLine, QStringLiteral("ObemRule"), volumeLeft, kSecondLine, volumeRight - volumeLeft));
}

void FlowBodyForm::addDetail()
{
    const report::FontSpec font = baseFont(descriptor_.fontPoints);
    Band &band = form_.add(BandKind::Detail, kDetailBand, 5);
    band.add(dataCell(QStringLiteral("Dat1"), QStringLiteral("Dat"), kDateLeft, 0.5, kDateWidth, Align::Centre, font));
    const auto firstFive = [](Control &, QString &text) { text.truncate(5); };
    band.add(dataCell(QStringLiteral("Tim1"), QStringLiteral("Dat"), kTimeLeft, 0.5, kTimeCellWidth, Align::Right,
                      font))
        .onPrint = firstFive;
    Control dash = label(QStringLiteral("TimDash"), kTimeLeft + kTimeCellWidth, 0.5, kDashWidth, Align::Centre, font);
    dash.text = QStringLiteral("-");
    band.add(dash);
    band.add(dataCell(QStringLiteral("Tim2"), QStringLiteral("DatE"), kTimeLeft + kTimeCellWidth + kDashWidth, 0.5,
                      kTimeCellWidth, Align::Left, font))
        .onPrint = firstFive;
    for (const FlowColumn &column : descriptor_.columns) {
        const bool flagged = column.flag != nullptr;
        Control &value = band.add(dataCell(QLatin1String(column.field), QLatin1String(column.field), column.left, 0.5,
                                           column.width - (flagged ? kFlagWidth + 1 : 2), Align::Right, font));
        if (column.mask)
            value.mask = QLatin1String(column.mask);
        if (flagged)
            band.add(dataCell(QLatin1String(column.flag), QLatin1String(column.flag),
                              column.left + column.width - kFlagWidth, 0.5, kFlagWidth, Align::Left, font));
    }
    band.add(dataCell(QStringLiteral("Av"), QStringLiteral("Av"), kMarksLeft + 2, 0.5, 4, Align::Centre, font));
    band.add(dataCell(QStringLiteral("Vm"), QStringLiteral("Vm"), kMarksLeft + 9, 0.5, 4, Align::Centre, font));
    band.beforePrint = [this](Band &detail) {
        printDetail(detail);
        return true;
    };
}

void FlowBodyForm::addSummary()
{
    const report::FontSpec font = baseFont(descriptor_.fontPoints);
    Band &band = form_.add(BandKind::Summary, kSummaryBand, 8);
    band.add(rule(Control::Kind::HLine, QStringLiteral("SumRule"), 0, 0.5, kBandWidth));
    band.add(label(kTotalCaptionName, kDateLeft, 1.5, kTimeLeft + kTimeWidth, Align::Left, font));
    if (descriptor_.total == FlowTotal::ViewTotal) {
        const FlowColumn &volume = descriptor_.columns.front();
        band.add(label(kTotal, volume.left, 1.5, volume.width - 2, Align::Right, font));
        band.add(label(kTotalUnit, volume.left + volume.width, 1.5, 0, Align::Left, baseFont(kCaptionPoints)));
    }
    for (const FlowColumn &column : descriptor_.columns) {
        if (!column.sum)
            continue;
        Control sum = label(QLatin1String(column.sum), column.left, 1.5,
                            column.width - (column.flag ? kFlagWidth + 1 : 2), Align::Right, font);
        sum.kind = Control::Kind::Sum;
        sum.field = QLatin1String(column.field);
        band.add(sum);
    }
    band.beforePrint = [this](Band &summary) {
        printSummary(summary);
        return true;
    };
}

void FlowBodyForm::addPageFooter()
{
    Band &band = form_.add(BandKind::PageFooter, QStringLiteral("QRBand6"), 6);
    band.add(rule(Control::Kind::HLine, QStringLiteral("FootRule"), 0, 0.5, kBandWidth));
    Control &page = band.add(label(QLatin1String(descriptor_.footerPageWord), 150, 1.5, 30, Align::Right,
                                   baseFont(kPageTextPoints)));
    page.kind = Control::Kind::PageNumber;
    band.beforePrint = [this](Band &footer) {
        footer.control(QLatin1String(descriptor_.footerPageWord)).text = inLanguage(kPageWord, state_.Language) + u' ';
        return true;
    };
}

bool FlowBodyForm::printTitle(Band &band)
{
    const bool empty = !form_.rows || !form_.rows->first();
    for (const QString &name : {kColumnHeaderBand, kDetailBand, kSummaryBand})
        form_.band(name).enabled = !empty;
    band.control(QStringLiteral("Rezult")).text =
        empty ? state_.texts.TxtNoData : inLanguage(titleOf(state_.view.CurDataKind), state_.Language);
    return true;
}

// Daily data summed within the day has no times of its own.
static bool summedDaily(const ViewerState &state)
{
    return state.view.CurDataKind == 'd' && state.settings.marks.SummSutki;
}

bool FlowBodyForm::hidesTimes() const
{
    if (state_.view.CurDataKind != 'd')
        return false;
    const FamilyCode family = state_.context.DeviceFamily;
    return state_.settings.marks.SummSutki || state_.context.DataVersion >= 37 || family == FamilyCode::TarvenixCalc ||
           family == FamilyCode::Cosvari;
}

bool FlowBodyForm::userColumnNamesOn() const { return descriptor_.userColumnNames && state_.settings.ICsOption; }

void FlowBodyForm::printColumnHeader(Band &band)
{
    const UiLanguage language = state_.Language;
    const LangTexts &texts = state_.texts;
    const PipeContext &context = state_.context;
    band.control(QLatin1String(descriptor_.dateCaption)).text = texts.TxtDate;
    band.control(kTimeCaption).text = texts.TxtTimeCol;
    const bool timeShown = !summedDaily(state_);
    band.control(kTimeCaption).visible = timeShown;
    band.control(kTimeRule).visible = timeShown;

    // Each report takes the prefix from its own data kind.
    const int version = context.DataVersion;
    const QString prefix = state_.view.CurDataKind == 'd' && version >= 38 && version <= 44 ? texts.TxtAccFree
                                                                                            : context.VolumeKindPrefix;
    if (userColumnNamesOn()) {
        applyUserColumnNames(band);
        return;
    }
    for (const FlowColumn &column : descriptor_.columns) {
        Control &caption = band.control(QLatin1String(column.caption));
        caption.visible = true;
        if (const ThreeLanguageText *text = captionOf(column.quantity))
            caption.text = inLanguage(*text, language);
        else if (!descriptor_.volumeCaption)
            caption.text = prefix + context.QuantityWord + texts.TxtStdCond;
        if (column.unit) {
            Control &unit = band.control(QLatin1String(column.unit));
            unit.text = unitOf(column.quantity, context);
            unit.visible = true;
        }
    }
    if (descriptor_.volumeCaption)
        printVolumeCaption(band, prefix);
    band.control(QLatin1String(descriptor_.marksCaption)).text = inLanguage(kMarksCaption, language);
    form_.control(kTotalCaptionName).text = inLanguage(kTotalCaption, language);
    showViewTotal(true);
}

// One caption over the working and standard volumes: the quantity and unit over
// the working and standard conditions, or mass over volume when the run may
// carry either.
void FlowBodyForm::printVolumeCaption(Band &band, const QString &prefix)
{
    const LangTexts &texts = state_.texts;
    const PipeContext &context = state_.context;
    QString caption, working = texts.TxtWorkCond, standard = texts.TxtStdCond;
    if (context.DensityInput == 2 || context.Condensate) {
        caption = prefix + texts.TxtMass + QString(14, u' ') + texts.TxtVolume;
        working = QStringLiteral("m3");
        standard = QStringLiteral("t");
    } else {
        caption = prefix + texts.TxtVolume + QStringLiteral(", ") + context.VolumeUnitText;
    }
    band.control(QLatin1String(descriptor_.volumeCaption)).text = caption;
    for (const FlowColumn &column : descriptor_.columns) {
        if (column.quantity == FlowQuantity::WorkingVolume)
            band.control(QLatin1String(column.caption)).text = working;
        else if (column.quantity == FlowQuantity::StandardVolume)
            band.control(QLatin1String(column.caption)).text = standard;
    }
}

void FlowBodyForm::showViewTotal(bool shown)
{
    if (descriptor_.total != FlowTotal::ViewTotal)
        return;
    for (const QString &name : {kTotal, kTotalUnit, kTotalCaptionName})
        form_.control(name).visible = shown;
    form_.control(kTotalUnit).text = state_.context.VolumeUnitText;
}

void FlowBodyForm::applyUserColumnNames(Band &band)
{
    const QString dir = state_.folders.IniDir;
    const tarvenix::Tarvenix ini(dir.isEmpty() ? tarvenix::locate()
                                               : QDir(dir).filePath(QLatin1String(tarvenix::kFileName)));
    const bool volumeShown = state_.reports.ColNamesVolume;
    for (const FlowColumn &column : descriptor_.columns) {
        Control &caption = band.control(QLatin1String(column.caption));
        caption.text = ini.read(userCaptionKey(column.quantity));
        caption.visible = column.quantity != FlowQuantity::StandardVolume || volumeShown;
        if (column.unit)
            band.control(QLatin1String(column.unit)).visible = false;
    }
    showViewTotal(false);
}

QString FlowBodyForm::maskOf(const FlowColumn &column, bool sum) const
{
    const bool inM3 = state_.settings.ShowInM3;
    const QString &digits = state_.context.MeterDigitsText;
    switch (column.quantity) {
    case FlowQuantity::StandardVolume:
        return standardVolumeMask(inM3);
    case FlowQuantity::WorkingVolume:
        return sum ? workingVolumeSumMask(inM3, digits) : workingVolumeMask(inM3, digits);
    case FlowQuantity::DiffPressure:
    case FlowQuantity::Pressure:
    case FlowQuantity::Temperature:
        break;
    }
    return QLatin1String(column.mask);
}

void FlowBodyForm::printDetail(Band &band)
{
    if (descriptor_.detailFontFromDialog) {
        const int points = state_.FontDialogPoints;
        for (Control &control : band.controls)
            control.font.points = points;
        band.height = forms::millimetres(points + 6);
    }
    band.control(QStringLiteral("Dat1")).mask = format::shortDateFormat();
    for (const char *name : {"Tim1", "Tim2"})
        band.control(QLatin1String(name)).mask = format::longTimeFormat();
    if (userColumnNamesOn()) {
        band.control(QLatin1String(descriptor_.columns.front().field)).visible = state_.reports.ColNamesVolume;
        return;
    }
    for (const FlowColumn &column : descriptor_.columns) {
        Control &cell = band.control(QLatin1String(column.field));
        cell.visible = true;
        cell.mask = maskOf(column, false);
    }
    const bool timesShown = !hidesTimes();
    for (const char *name : {"Tim1", "TimDash", "Tim2"})
        band.control(QLatin1String(name)).visible = timesShown;
}

void FlowBodyForm::printSummary(Band &band)
{
    if (descriptor_.total == FlowTotal::ViewTotal)
        band.control(kTotal).text = format::asprintf("%10.3f", state_.reports.ReportVolTotal);
    for (const FlowColumn &column : descriptor_.columns)
        if (column.sum)
            band.control(QLatin1String(column.sum)).mask = maskOf(column, true);
}

} // namespace qm::viewer
