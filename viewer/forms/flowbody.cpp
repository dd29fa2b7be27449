#include "viewer/forms/flowbody.h"

#include "common/config/tarvenix.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"

#include <QDir>

namespace qm::viewer {

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

// A text of the form in Russian, Ukrainian and English.
struct FormText {
    const char *russian;
    const char *ukrainian;
    const char *english;
};

QString textOf(const FormText &text, UiLanguage language)
{
    switch (language) {
    case UiLanguage::Ukrainian:
        return QString::fromUtf8(text.ukrainian);
    case UiLanguage::English:
        return QString::fromUtf8(text.english);
    case UiLanguage::Russian:
        break;
    }
    return QString::fromUtf8(text.russian);
}

const FormText kPageWord{"стр.", "стор.", "page"};
const FormText kTotalCaption{"Всего", "Усього", "Common"};
const FormText kMarksCaption{"Ав.  Вм.", "Ав.  Вт.", "A    I"};
const FormText kDiffPressureCaption{"Ср. перепад", "Сер. перепад", "Av. DP"};
const FormText kPressureCaption{"Ср. давл.", "Сер. тиск", "Av. press."};
const FormText kTemperatureCaption{"Ср. темпер.", "Сер. темпер.", "Av. temper."};

const FormText kDailyTitle{"СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", "ДОБОВI ВИМIРЮВАЛЬНI ДАНI", "DAY MESUARED DATA"};
const FormText kOperativeTitle{"ОПЕРАТИВНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", "ОПЕРАТИВНI ВИМIРЮВАЛЬНI ДАНI",
                               "OPERATIVE MESUARED DATA"};
const FormText kHourlyTitle{"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", "ГОДИННI ВИМIРЮВАЛЬНI ДАНI", "HOUR MESUARED DATA"};
// Cycle data: the design caption; the Ukrainian and English texts are authored.
const FormText kCycleTitle{"РЕЗУЛЬТАТЫ ОПРОСА ВЫЧИСЛИТЕЛЯ", "РЕЗУЛЬТАТИ ОПИТУВАННЯ ОБЧИСЛЮВАЧА",
                           "COMPUTER POLL RESULTS"};

const FormText &titleOf(char dataKind)
{
    switch (dataKind) {
    case 'd':
        return kDailyTitle;
    case 'h':
        return kOperativeTitle;
    case 'r':
        return kHourlyTitle;
    default:
        return kCycleTitle;
    }
}

const char kBaseFace[] = "MS Sans Serif";
constexpr qreal kPageTextPoints = 8;
constexpr qreal kCaptionPoints = 8;
constexpr qreal kBandWidth = 180; // A4 less the design margins

// The fixed columns left and right of the value columns.
constexpr qreal kDateLeft = 0, kDateWidth = 20;
constexpr qreal kTimeLeft = 20, kTimeWidth = 22;
constexpr qreal kMarksLeft = 164, kMarksWidth = 16;
constexpr qreal kFlagWidth = 3;

report::FontSpec fontOf(qreal points, bool bold = false)
{
    report::FontSpec font;
    font.face = QLatin1String(kBaseFace);
    font.points = points;
    font.bold = bold;
    return font;
}

Control label(const QString &name, qreal left, qreal top, qreal width, Align align, qreal points)
{
    Control control;
    control.kind = Control::Kind::Label;
    control.name = name;
    control.left = left;
    control.top = top;
    control.width = width;
    control.align = align;
    control.font = fontOf(points);
    return control;
}

Control dataCell(const QString &name, const QString &field, qreal left, qreal width, Align align, qreal points)
{
    Control control = label(name, left, 0.5, width, align, points);
    control.kind = Control::Kind::Data;
    control.field = field;
    return control;
}

Control rule(Control::Kind kind, const QString &name, qreal left, qreal top, qreal length)
{
    Control control;
    control.kind = kind;
    control.name = name;
    control.left = left;
    control.top = top;
    (kind == Control::Kind::HLine ? control.width : control.height) = length;
    return control;
}

const FormText *captionOf(FlowQuantity quantity)
{
    switch (quantity) {
    case FlowQuantity::DiffPressure:
        return &kDiffPressureCaption;
    case FlowQuantity::Pressure:
        return &kPressureCaption;
    case FlowQuantity::Temperature:
        return &kTemperatureCaption;
    case FlowQuantity::StandardVolume:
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
        break;
    }
    return tarvenix::colnames::rasx;
}

const FlowColumn kOrificeColumns[] = {
    {FlowQuantity::StandardVolume, "Rasx", "eval", "Rasx", nullptr, nullptr, 42, 38},
    {FlowQuantity::DiffPressure, "perep", "eper", "Perep", "Pp", "######0.0", 80, 28},
    {FlowQuantity::Pressure, "davl", "edavl", "Davl", "Pd", "#####0.00", 108, 28},
    {FlowQuantity::Temperature, "temp", "etemp", "Temp", "Pt", "#####0.00", 136, 28},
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
    .fontPoints = 10,
};

const QString kTimeCaption = QStringLiteral("Tim");
const QString kTimeRule = QStringLiteral("TimRule");
const QString kTotal = QStringLiteral("Sum");
const QString kTotalUnit = QStringLiteral("tm3");
const QString kTotalCaptionName = QStringLiteral("Vsego");

} // namespace

const FlowBodyDescriptor &orificeFlowBody() { return kOrificeBody; }

QString standardVolumeMask(bool showInM3)
{
    return showInM3 ? QStringLiteral("#####0.0") : QStringLiteral("#####0.0000");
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
    band.add(label(QStringLiteral("HeadL"), 0, 0, 150, Align::Left, kPageTextPoints));
    Control &page = band.add(label(QLatin1String(descriptor_.headerPageWord), 150, 0, 30, Align::Right,
                                   kPageTextPoints));
    page.kind = Control::Kind::PageNumber;
    band.add(rule(Control::Kind::HLine, QStringLiteral("HeadRule"), 0, 5, kBandWidth));
    band.beforePrint = [this](Band &header) {
        header.control(QStringLiteral("HeadL")).text = state_.reports.ReportPipeLine;
        header.control(QLatin1String(descriptor_.headerPageWord)).text = textOf(kPageWord, state_.Language) + u' ';
        return true;
    };
}

void FlowBodyForm::addTitle()
{
    Band &band = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 10);
    Control title = label(QStringLiteral("Rezult"), 0, 2, kBandWidth, Align::Centre, descriptor_.fontPoints);
    title.font.bold = true;
    title.text = QString::fromUtf8(kCycleTitle.russian);
    band.add(title);
    band.beforePrint = [this](Band &titleBand) { return printTitle(titleBand); };
}

void FlowBodyForm::addColumnHeader()
{
    constexpr qreal kHeight = 11;
    Band &band = form_.add(BandKind::ColumnHeader, QStringLiteral("QRBand2"), kHeight);
    Control frame = rule(Control::Kind::Rectangle, QStringLiteral("HeaderFrame"), 0, 0, 0);
    frame.width = kBandWidth;
    frame.height = kHeight;
    band.add(frame);
    band.add(label(QLatin1String(descriptor_.dateCaption), kDateLeft, 1, kDateWidth, Align::Centre, kCaptionPoints));
    band.add(rule(Control::Kind::VLine, kTimeRule, kTimeLeft, 0, kHeight));
    band.add(label(kTimeCaption, kTimeLeft, 1, kTimeWidth, Align::Centre, kCaptionPoints));
    for (const FlowColumn &column : descriptor_.columns) {
        band.add(rule(Control::Kind::VLine, QString::fromLatin1(column.caption) + QStringLiteral("Rule"), column.left, 0, kHeight));
        band.add(label(QLatin1String(column.caption), column.left, 1, column.width, Align::Centre, kCaptionPoints));
        band.add(label(QLatin1String(column.unit), column.left, 5.5, column.width, Align::Centre, kCaptionPoints));
    }
    band.add(rule(Control::Kind::VLine, QStringLiteral("MarksRule"), kMarksLeft, 0, kHeight));
    Control marks = label(QLatin1String(descriptor_.marksCaption), kMarksLeft, 1, kMarksWidth, Align::Centre,
                          kCaptionPoints);
    marks.text = QString::fromUtf8(kMarksCaption.russian);
    band.add(marks);
    band.beforePrint = [this](Band &header) {
        printColumnHeader(header);
        return true;
    };
}

void FlowBodyForm::addDetail()
{
    const qreal points = descriptor_.fontPoints;
    Band &band = form_.add(BandKind::Detail, QStringLiteral("QRBand3"), 5);
    band.add(dataCell(QStringLiteral("Dat1"), QStringLiteral("Dat"), kDateLeft, kDateWidth, Align::Centre, points));
    const auto firstFive = [](Control &, QString &text) { text.truncate(5); };
    band.add(dataCell(QStringLiteral("Tim1"), QStringLiteral("Dat"), kTimeLeft, 9.5, Align::Right, points)).onPrint =
        firstFive;
    Control dash = label(QStringLiteral("TimDash"), kTimeLeft + 9.5, 0.5, 3, Align::Centre, points);
    dash.text = QStringLiteral("-");
    band.add(dash);
    band.add(dataCell(QStringLiteral("Tim2"), QStringLiteral("DatE"), kTimeLeft + 12.5, 9.5, Align::Left, points))
        .onPrint = firstFive;
    for (const FlowColumn &column : descriptor_.columns) {
        const bool flagged = column.flag != nullptr;
        Control &value = band.add(dataCell(QLatin1String(column.field), QLatin1String(column.field), column.left,
                                       column.width - (flagged ? kFlagWidth + 1 : 2), Align::Right, points));
        if (column.mask)
            value.mask = QLatin1String(column.mask);
        if (flagged)
            band.add(dataCell(QLatin1String(column.flag), QLatin1String(column.flag), column.left + column.width - kFlagWidth,
                          kFlagWidth, Align::Left, points));
    }
    band.add(dataCell(QStringLiteral("Av"), QStringLiteral("Av"), kMarksLeft + 2, 4, Align::Centre, points));
    band.add(dataCell(QStringLiteral("Vm"), QStringLiteral("Vm"), kMarksLeft + 9, 4, Align::Centre, points));
    band.beforePrint = [this](Band &detail) {
        printDetail(detail);
        return true;
    };
}

void FlowBodyForm::addSummary()
{
    const FlowColumn &volume = descriptor_.columns.front();
    Band &band = form_.add(BandKind::Summary, QStringLiteral("QRBand4"), 8);
    band.add(rule(Control::Kind::HLine, QStringLiteral("SumRule"), 0, 0.5, kBandWidth));
    band.add(label(kTotalCaptionName, kDateLeft, 1.5, kTimeLeft + kTimeWidth, Align::Left, descriptor_.fontPoints));
    band.add(label(kTotal, volume.left, 1.5, volume.width - 2, Align::Right, descriptor_.fontPoints));
    band.add(label(kTotalUnit, volume.left + volume.width, 1.5, 0, Align::Left, kCaptionPoints));
    band.beforePrint = [this](Band &summary) {
        summary.control(kTotal).text = format::asprintf("%10.3f", state_.reports.ReportVolTotal);
        return true;
    };
}

void FlowBodyForm::addPageFooter()
{
    Band &band = form_.add(BandKind::PageFooter, QStringLiteral("QRBand6"), 6);
    band.add(rule(Control::Kind::HLine, QStringLiteral("FootRule"), 0, 0.5, kBandWidth));
    Control &page = band.add(label(QLatin1String(descriptor_.footerPageWord), 150, 1.5, 30, Align::Right,
                                   kPageTextPoints));
    page.kind = Control::Kind::PageNumber;
    band.beforePrint = [this](Band &footer) {
        footer.control(QLatin1String(descriptor_.footerPageWord)).text = textOf(kPageWord, state_.Language) + u' ';
        return true;
    };
}

bool FlowBodyForm::printTitle(Band &band)
{
    const bool empty = !form_.rows || !form_.rows->first();
    for (const char *name : {"QRBand2", "QRBand3", "QRBand4"})
        form_.band(QLatin1String(name)).enabled = !empty;
    band.control(QStringLiteral("Rezult")).text =
        empty ? state_.texts.TxtNoData : textOf(titleOf(state_.view.CurDataKind), state_.Language);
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
    if (descriptor_.userColumnNames && state_.settings.ICsOption) {
        applyUserColumnNames(band);
        return;
    }
    Band &summary = form_.band(QStringLiteral("QRBand4"));
    for (const FlowColumn &column : descriptor_.columns) {
        Control &caption = band.control(QLatin1String(column.caption));
        const FormText *text = captionOf(column.quantity);
        caption.text = text ? textOf(*text, language) : prefix + context.QuantityWord + texts.TxtStdCond;
        caption.visible = true;
        Control &unit = band.control(QLatin1String(column.unit));
        unit.text = unitOf(column.quantity, context);
        unit.visible = true;
    }
    band.control(QLatin1String(descriptor_.marksCaption)).text = textOf(kMarksCaption, language);
    for (const QString &name : {kTotal, kTotalUnit, kTotalCaptionName})
        summary.control(name).visible = true;
    summary.control(kTotalCaptionName).text = textOf(kTotalCaption, language);
    summary.control(kTotalUnit).text = context.VolumeUnitText;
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
        band.control(QLatin1String(column.unit)).visible = false;
    }
    Band &summary = form_.band(QStringLiteral("QRBand4"));
    for (const QString &name : {kTotal, kTotalUnit, kTotalCaptionName})
        summary.control(name).visible = false;
}

void FlowBodyForm::printDetail(Band &band)
{
    band.control(QStringLiteral("Dat1")).mask = format::shortDateFormat();
    for (const char *name : {"Tim1", "Tim2"})
        band.control(QLatin1String(name)).mask = format::longTimeFormat();
    const FlowColumn &volume = descriptor_.columns.front();
    Control &volumeCell = band.control(QLatin1String(volume.field));
    if (descriptor_.userColumnNames && state_.settings.ICsOption) {
        volumeCell.visible = state_.reports.ColNamesVolume;
        return;
    }
    volumeCell.visible = true;
    volumeCell.mask = standardVolumeMask(state_.settings.ShowInM3);
    const bool timesShown = !hidesTimes();
    for (const char *name : {"Tim1", "TimDash", "Tim2"})
        band.control(QLatin1String(name)).visible = timesShown;
}

} // namespace qm::viewer
