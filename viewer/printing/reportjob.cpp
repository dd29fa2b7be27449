/*
 * Turns the list of form names composed from the viewer's state into a previewed or printed
 * composite. ReportJob::run composes the list, sets the page margins from the settings, binds the
 * listed forms to their work tables and hands the job to a ReportOutput. The name arrays at the
 * top drive both the margins and the choice of table. Margins must be parsed before tables are
 * opened, and the tables must stay open until the output returns. The forms belong to the
 * registry's owner, so margins set here stay on them after the job.
 */
#include "viewer/printing/reportjob.h"

#include "platform/format/regional.h"
#include "platform/report/rows.h"
#include "platform/tables/table.h"
#include "viewer/core/log.h"
#include "viewer/core/reporttitle.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/reportforms.h"
#include "viewer/reports/reporttexts.h"

#include <QLocale>
#include <QObject>
#include <QWidget>

#include <cmath>
#include <deque>
#include <span>

namespace qm::viewer::reports {

namespace {

using namespace Qt::StringLiterals;

// The flow and energy bodies, which print Sgraf, and the event lists: both
// margins come from the settings.
constexpr const char *kBodies[] = {
    "TQR",
    "TQRM",
    "TQR_PL",
    "TQR_PLTsg",
    "TQRM_PL",
    "TQRM_PLTsg",
    "TQR1",
    "TQR1_PL",
    "TQR1_PLTsg",
    "TQScM",
    "TQRScM_PL",
    "TQRScM_SCH",
    "TQRScM_PLTsg",
    "TQRep_Energy",
    "TQRep_Energy1",
    "TQRep_Energy2",
    "TQRepEnergyDiaf",
    "TQRepEnergyDiaf1",
    "TQRepEnergyDiaf2",
    "TQRepMEnDiaf",
    "TQRepMEnDiaf1",
    "TQRepMEnDiaf2",
    "TQRepMEnSch",
    "TQRepMEnSch1",
    "TQRepMEnSch2",
};
// These share the bodies' margins but not their table: each has its own entry in kFormTables, TQAv
// with 's' and TQVm with 'u'.
constexpr const char *kLists[] = {"TQAv", "TQAv23", "TQVm23", "TQVm", "TQSH23"};
// Spans let one loop walk two arrays of different lengths.
constexpr std::span<const char *const> kBodiesAndLists[] = {kBodies, kLists};

// The work table each form prints other than the bodies, by its kind letter;
// forms named nowhere fill their rows themselves or print none.
struct FormTable {
    // The name the form is looked up by in the registry, compared with case.
    const char *form;
    // The letter workTableSchema() takes; case matters, as TQVm has 'u' and TQVm23 'U'.
    char kind;
};

constexpr FormTable kFormTables[] = {
    {"TQAv", 's'},      {"TQBezop", 's'},     {"TQrepObj", 's'},   {"TQAv23", 'A'},        {"TQVm", 'u'},
    {"TQVm23", 'U'},    {"TQSH23", 'M'},      {"TQD23", 'D'},      {"TQPasport", 'f'},     {"TQPasportD", 'f'},
    {"THeadF", 'f'},    {"THeadTV", 'f'},     {"TQNak", 'k'},      {"TQNakCV", 'K'},       {"TQAvSit", 'i'},
    {"TQAvPr", 'z'},    {"TQDayAvar36", 'L'}, {"TObjRep", 'g'},    {"TObjRepComp", 'g'},   {"TQR_RFT", 'g'},
    {"TQR_RFTPL", 'g'}, {"TQRM_RFT", 'g'},    {"TQRM_RFTPL", 'g'}, {"TQRScM_OSTREV", 'g'},
};

// Looks in kFormTables first, then among the bodies, which share 'g'. TQAvSit gives 'i', TQR1_PL
// gives 'g', and TFooter, found in neither, gives nullopt.
std::optional<char> workTableKindOf(const QString &form)
{
    for (const FormTable &entry : kFormTables)
        if (form == QLatin1String(entry.form))
            return entry.kind;
    for (const char *body : kBodies)
        if (form == QLatin1String(body))
            return 'g';
    return std::nullopt;
}

// The daily alarm summaries as the sutavar and sutavarCS views read them.
class DayAlarmSummaryRows final : public report::RowSource {
  public:
    // Holds its own list, so a later change of the state's summaries does not alter the rows of a
    // running job.
    explicit DayAlarmSummaryRows(QList<DayAlarmSummaryRow> rows) : rows_(std::move(rows)) {}

    QStringList fieldNames() const override
    {
        // The position of a name is the column number value() switches on: Dat_End is 1 here and
        // case 1 there. Change both together.
        return {u"Dat"_s, u"Dat_End"_s, u"AlarmS"_s, u"AlarmW"_s, u"AlarmTimeSum"_s, u"AlarmTime1"_s, u"AlarmTime2"_s};
    }
    bool first() override
    {
        current_ = 0;
        return !rows_.isEmpty();
    }
    // With two rows this gives true, then false with current_ at 2, past the end; first() must be
    // called before value() is read again.
    bool next() override { return ++current_ < rows_.size(); }
    QVariant value(int column) const override
    {
        const DayAlarmSummaryRow &row = rows_.at(current_);
        switch (column) {
        case 0:
            return row.Dat;
        case 1:
            // A day without a valid end gives a null value rather than a variant holding an
            // invalid one.
            return row.Dat_End.isValid() ? QVariant(row.Dat_End) : QVariant();
        case 2:
            return row.AlarmS;
        case 3:
            return row.AlarmW;
        case 4:
            return row.AlarmTimeSum;
        case 5:
            return row.AlarmTime1;
        case 6:
            return row.AlarmTime2;
        default:
            return {};
        }
    }

  private:
    QList<DayAlarmSummaryRow> rows_;
    qsizetype current_ = 0;
};

// A form that was not made is skipped, so the name arrays may list more forms than exist.
void setBottomMargin(const ReportFormRegistry &forms, const char *name, double margin)
{
    if (report::Form *form = forms.form(QLatin1String(name)))
        form->page.margins.setBottom(margin);
}

void setTopMargin(const ReportFormRegistry &forms, const char *name, double margin)
{
    if (report::Form *form = forms.form(QLatin1String(name)))
        form->page.margins.setTop(margin);
}

const char *commercialHeaderOf(FamilyCode family)
{
    return family == FamilyCode::Tarvenix || family == FamilyCode::TarvenixCalc ? "THeadTV" : "THeadF";
}

// The forms' work tables, open while the job runs; closing gives the forms their
// rows back.
class OpenFormTables {
  public:
    OpenFormTables(const ReportJobServices &services, const QStringList &forms)
    {
        for (const QString &name : forms)
            open(services, name);
    }
    // The body runs before the members are destroyed, so the forms let go of their rows while the
    // tables behind them still exist.
    ~OpenFormTables()
    {
        for (report::Form *form : forms_)
            form->rows.reset();
    }
    OpenFormTables(const OpenFormTables &) = delete;
    OpenFormTables &operator=(const OpenFormTables &) = delete;

  private:
    void open(const ReportJobServices &services, const QString &name)
    {
        report::Form *form = services.forms.form(name);
        if (!form)
            return;
        // TSutAv prints from the state, not from a work table. workTableKindOf() does not know it,
        // so it has to be handled before that lookup.
        if (name == u"TSutAv"_s) {
            attach(*form, std::make_shared<DayAlarmSummaryRows>(services.state.dailyAlarms.summaries));
            return;
        }
        const std::optional<char> kind = workTableKindOf(name);
        if (!kind)
            return;
        // The schema is used at once, so a letter added to kFormTables must have one with at least
        // one name.
        const QString table = QLatin1String(workTableSchema(*kind)->names.front());
        // A work table not built yet is no error: the form is just not attached.
        if (!services.work.exists(table))
            return;
        tables_.push_back(services.work.open(table));
        attach(*form, report::tableRows(tables_.back()));
    }
    void attach(report::Form &form, std::shared_ptr<report::RowSource> rows)
    {
        form.rows = std::move(rows);
        forms_.push_back(&form);
    }

    // A deque keeps its elements in place on push_back, so the row sources made from earlier
    // tables stay valid; a vector could move them.
    std::deque<tables::Table> tables_;
    std::vector<report::Form *> forms_;
};

} // namespace

// The base class gets the finished text for the log as UTF-8, which message() decodes; the parts
// are kept so that told() can word it in the operator's language.
MarginError::MarginError(const QString &text, QString key)
    : std::runtime_error(QString::fromUtf16(text::kNotAFloat).arg(text).toStdString()), text_(text),
      key_(std::move(key))
{
}

QString MarginError::told(UiLanguage language) const
{
    if (key_.isEmpty())
        return inLanguage(text::kTypedMarginNotANumber, language).arg(text_);
    // Both arguments go in one call, so a "%2" inside the stored text is not taken for the place
    // of the key.
    return inLanguage(text::kStoredMarginNotANumber, language).arg(text_, key_);
}

double marginOf(const QString &text, const QString &key)
{
    QString number = text.trimmed();
    const QChar separator = format::decimalSeparator();
    // Tested before the replacement, after which a typed point and a converted separator look
    // alike. With a decimal comma "12,5" gives 12.5 while "12.5" is refused.
    bool ok = separator == u'.' || !number.contains(u'.');
    number.replace(separator, u'.');
    const double value = ok ? QLocale::c().toDouble(number, &ok) : 0;
    // Empty text fails the conversion; "inf" and "nan" can pass it, hence the check for a finite
    // value. The error carries the text as it was given, untrimmed.
    if (!ok || !std::isfinite(value))
        throw MarginError(text, key);
    return value;
}

ReportMargins readReportMargins(const tarvenix::Tarvenix &ini)
{
    const auto stored = [&ini](const tarvenix::Key<QString> &key) {
        return marginOf(ini.readText(key), QLatin1String(key.name));
    };
    // When both margins are bad, the one read first is the one reported.
    const double bottom = stored(tarvenix::view::BotMarg);
    const double top = stored(tarvenix::view::TopMarg);
    // ReportMargins declares top first, the reverse of the reading order; a swap would still
    // compile.
    return {top, bottom};
}

report::Form *ReportFormRegistry::form(const QString &name) const
{
    // findChild() matches the object name and searches nested children too, so a form's widget
    // must carry its class name as object name.
    return reportFormOf(owner_.findChild<QWidget *>(name));
}

void applyBottomMargin(const ReportFormRegistry &forms, double margin)
{
    for (const std::span<const char *const> names : kBodiesAndLists)
        for (const char *name : names)
            setBottomMargin(forms, name, margin);
    // The footer gets no top margin from applyTopMargin().
    setBottomMargin(forms, "TFooter", margin);
}

void applyTopMargin(const ReportFormRegistry &forms, double margin, FamilyCode family)
{
    // Only the header of this family is set; the other keeps the margin it had.
    setTopMargin(forms, commercialHeaderOf(family), margin);
    for (const std::span<const char *const> names : kBodiesAndLists)
        for (const char *name : names)
            setTopMargin(forms, name, margin);
    setTopMargin(forms, "TQBezop", margin);
}

void applyReportMargins(const ReportFormRegistry &forms, const ReportMargins &margins, FamilyCode family)
{
    applyBottomMargin(forms, margins.bottom);
    applyTopMargin(forms, margins.top, family);
}

void ScreenReportOutput::preview(report::CompositeReport &job, const ReportComposition &)
{
    job.preview(parent_);
}

void ScreenReportOutput::print(report::CompositeReport &job, const ReportComposition &)
{
    job.printDirect();
}

ReportJob::ReportJob(ReportJobServices services, ComposeReport compose)
    : services_(std::move(services)), compose_(std::move(compose))
{
}

bool ReportJob::preview(ReportOutput &output)
{
    return run(output, Way::Preview);
}

bool ReportJob::print(ReportOutput &output)
{
    return run(output, Way::Print);
}

bool ReportJob::run(ReportOutput &output, Way way)
{
    ViewerState &state = services_.state;
    const ReportComposition composition = compose_(state);
    // Leaves before margins or tables are touched, so the forms stay as they were.
    if (composition.forms.isEmpty()) {
        qCInfo(lcViewer).noquote() << "No report form applies to data kind"
                                   << QChar::fromLatin1(state.view.CurDataKind);
        return false;
    }
    // A bad margin throws here, while no table is open yet.
    applyReportMargins(services_.forms, readReportMargins(services_.ini), state.context.DeviceFamily);
    // Declared before the job, so it is destroyed after it and the rows last through the whole
    // preview or print.
    const OpenFormTables open(services_, composition.forms);
    // Composes again whenever the composite asks for its forms, leaving out those not made. Tables
    // were opened for the first composition, so the state should go on choosing the same forms
    // while the job runs.
    report::CompositeReport job([this] {
        QList<report::Form *> forms;
        for (const QString &name : compose_(services_.state).forms)
            if (report::Form *form = services_.forms.form(name))
                forms << form;
        return forms;
    });
    job.setOrientation(composition.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    job.setTitle(ReportJobTitle(state));
    if (way == Way::Preview)
        output.preview(job, composition);
    else
        output.print(job, composition);
    // Means the job was handed to the output, whose methods return nothing; it does not tell
    // whether pages were printed.
    return true;
}

} // namespace qm::viewer::reports
