/*
 * Shows a gas analysis as a passport for the operator to complete, and stores the result. The
 * constructor only builds the widgets, which later code finds by object name. showDay or
 * showInstant then fetches the analysis and goes through runWith, which remembers the work tables,
 * has FormActivate fill the dialog and runs it. Accepting copies the shown composition into the
 * RepHead table and then saves the operator's recurring texts to the settings. ChromCalc decides
 * whether uncertainties are computed (ISO) or replaced by a mark (GOST).
 */
#include "viewer/forms/passportdialog.h"

#include "common/config/tarvenix.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/database.h"
#include "platform/tables/error.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/log.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/tabletexts.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/passporttexts.h"
#include "viewer/reports/passporttable.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

using namespace passport;

const QString kCaption = QStringLiteral("Паспорт газа");

// The controls that show "-" for a passport computed by GOST.
constexpr const char *kPropertyUncertainties[] = {"UDensity", "UHi", "UWobbe"};

// A component's three controls share its key behind a different prefix: Name for the caption, Val
// for the value and U for the uncertainty.
QString nameOf(const char *prefix, const Component &component)
{
    return QLatin1String(prefix) + QLatin1String(component.key);
}

// The value controls of a component: the oxygen's is the edit eO2.
QString valueControl(const Component &component)
{
    // The oxygen is the one component whose value can be typed, so its control is an edit and not
    // a label. Code that may meet either kind reads it through textOf.
    return component.field == kOxygenField ? QStringLiteral("eO2") : nameOf("Val", component);
}

// Four decimals, one more than the concentrations beside them get.
QString uncertaintyText(double value)
{
    return format::asprintf("%.4f", value);
}

// Returns the widget with its own type, so that it can be created, named and placed in one
// expression.
template <typename Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Creates the widgets but puts no analysis into them; FormActivate does that on each showing.
GasPassportDialog::GasPassportDialog(ViewerState &state, QWidget *owner) : QDialog(owner), state_(state)
{
    setObjectName(QStringLiteral("TPasp"));
    setWindowTitle(kCaption);
    setModal(true);
    buildLayout();
}

void GasPassportDialog::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    // The dialog itself is the parent of the labels, edits and buttons. label and edit search
    // direct children only, so a widget put inside another one would no longer be found.
    const auto text = [this](const QString &name, const QString &initial = {}) {
        return named(new QLabel(initial, this), name);
    };
    const auto input = [this](const char *name, int width = 0) {
        QLineEdit *edit = named(new QLineEdit(this), QLatin1String(name));
        if (width > 0)
            edit->setFixedWidth(width);
        return edit;
    };
    // Returns the line so that the caller can add a stretch in front. With stretches on both sides
    // the widgets stand centred; with stretchAfter false and one in front they move to the right
    // edge.
    const auto row = [&](std::initializer_list<QWidget *> widgets, bool stretchAfter = true) {
        auto *line = new QHBoxLayout;
        for (QWidget *widget : widgets)
            line->addWidget(widget);
        if (stretchAfter)
            line->addStretch();
        layout->addLayout(line);
        return line;
    };
    const auto centred = [&](QLabel *label) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    };

    centred(text(QStringLiteral("LabCountry")));
    centred(text(QStringLiteral("LabHolding")));
    centred(text(QStringLiteral("LabCompany")));
    row({text(QStringLiteral("LabUMG")), input("eTrans", 260)})->insertStretch(0);
    QLabel *laboratory = text(QStringLiteral("LabLab"));
    laboratory->setStyleSheet(QStringLiteral("font-weight: bold"));
    row({laboratory, text(QStringLiteral("LabLPU"))}, false)->insertStretch(0);

    auto *approval = new QGridLayout;
    approval->addWidget(text(QStringLiteral("LabApprove")), 0, 0, 1, 2);
    approval->addWidget(text(QStringLiteral("LabChief")), 1, 0);
    approval->addWidget(input("eLPU", 180), 1, 1);
    approval->addWidget(input("eName", 180), 2, 1);
    approval->addWidget(input("eDate", 180), 3, 1);
    auto *approvalLine = new QHBoxLayout;
    approvalLine->addStretch();
    approvalLine->addLayout(approval);
    layout->addLayout(approvalLine);

    QLabel *title = text(QStringLiteral("LabTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic; font-size: 11pt"));
    row({title, input("ePasport", 80)})->insertStretch(0);

    QLabel *sampling = text(QStringLiteral("LabSampling"));
    sampling->setStyleSheet(QStringLiteral("text-decoration: underline"));
    row({sampling});
    row({text(QStringLiteral("LabPlace")), input("ePlace", 260), text(QStringLiteral("LabSampleDate")),
         text(QStringLiteral("LabDate"))});
    row({text(QStringLiteral("LabConditions")), text(QStringLiteral("LabGasTemp")), input("eTemp", 60),
         text(QStringLiteral("LabTempUnit"), QStringLiteral("°C")), text(QStringLiteral("LabPipePress")),
         input("eDavl", 60), text(QStringLiteral("LabPressUnit"), QStringLiteral("кгс/см2 (атм.)"))});
    QLabel *results = text(QStringLiteral("LabResults"));
    results->setStyleSheet(QStringLiteral("text-decoration: underline"));
    row({results});
    row({text(QStringLiteral("LabComposition"))});
    row({text(QStringLiteral("LabStandards"))});

    // The box frame, together with the grids' zero spacing, makes the labels look like the cells
    // of a printed table.
    const auto cell = [&](const QString &name, const QString &initial = {}) {
        QLabel *label = text(name, initial);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    auto *composition = new QGridLayout;
    composition->setSpacing(0);
    // The composition stands in two halves side by side, grid columns 0 to 2 and 3 to 5. The name
    // and the uncertainty headings span both heading lines, while the concentration heading has
    // its unit below it.
    for (int half = 0; half < 2; ++half) {
        const int column = half * 3;
        const QString n = QString::number(half + 1);
        composition->addWidget(cell(QStringLiteral("LabName") + n), 0, column, 2, 1);
        composition->addWidget(cell(QStringLiteral("LabConc") + n), 0, column + 1);
        composition->addWidget(cell(QStringLiteral("LabUnit") + n), 1, column + 1);
        composition->addWidget(cell(QStringLiteral("LabUnc") + n, QStringLiteral("Расширенная\nнеопределен., %")), 0,
                               column + 2, 2, 1);
    }
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const int line = int(i) + 2;
        for (const auto &[component, column] : {std::pair{kRows[i].left, 0}, std::pair{kRows[i].right, 3}}) {
            composition->addWidget(cell(nameOf("Name", *component)), line, column);
            if (component->field == kOxygenField) {
                QLineEdit *oxygen = input("eO2");
                oxygen->setAlignment(Qt::AlignCenter);
                composition->addWidget(oxygen, line, column + 1);
            } else {
                composition->addWidget(cell(valueControl(*component)), line, column + 1);
            }
            composition->addWidget(cell(nameOf("U", *component)), line, column + 2);
        }
    }
    layout->addLayout(composition);

    row({text(QStringLiteral("LabProperties")), text(QStringLiteral("LabAtTemp")), input("eTemp1", 50),
         text(QStringLiteral("LabTemp1Unit"), QStringLiteral("°C")), text(QStringLiteral("LabAndPress")),
         input("eDavl1", 80), text(QStringLiteral("LabDavl1Unit"), QStringLiteral("МПа"))});
    row({text(QStringLiteral("LabComputed")), text(QStringLiteral("LabAccording")),
         text(QStringLiteral("LabStandard"))});
    auto *properties = new QGridLayout;
    properties->setSpacing(0);
    properties->addWidget(cell(QStringLiteral("LabPropName"), QStringLiteral("Наименование\nпоказателей")), 0, 0);
    properties->addWidget(cell(QStringLiteral("LabPropValue"), QStringLiteral("Значнеие")), 0, 1, 1, 2);
    properties->addWidget(cell(QStringLiteral("LabPropUnc"), QStringLiteral("Расширенная\nнеопрнделеннлсть, %")), 0,
                          3);
    // A line holds the control names for caption, value, unit and uncertainty. eLabels,
    // showUncertainties and the captions reach the cells by these names.
    const char *const propertyRows[][4] = {{"LabHi", "ValHi", "LabHeatUnit1", "UHi"},
                                           {"LabWobbe", "ValWobbe", "LabHeatUnit2", "UWobbe"},
                                           {"LabDensity", "ValDensity", "LabDensityUnit", "UDensity"}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            properties->addWidget(cell(QLatin1String(propertyRows[i][c])), i + 1, c);
    // Fixed here once and possible only after the loop has created the label. The two heat units
    // follow the pipe's context and are set in eLabels instead.
    label("LabDensityUnit")->setText(QStringLiteral("кг/м3"));
    layout->addLayout(properties);

    row({text(QStringLiteral("LabAnalysisDate")), input("eDate2", 120), text(QStringLiteral("LabFile")),
         input("eFile", 200)});
    row({text(QStringLiteral("LabHead")), input("eName1", 200)});

    auto *accept = named(new QPushButton(QStringLiteral("Принять"), this), QStringLiteral("Button1"));
    auto *cancel = named(new QPushButton(QStringLiteral("Отказ"), this), QStringLiteral("Button2"));
    // Enter in an edit does not accept the passport.
    accept->setAutoDefault(false);
    cancel->setAutoDefault(false);
    row({accept, cancel})->insertStretch(0);
    // Not connected to accept directly: Button1Click calls it only after the rows have been
    // written.
    connect(accept, &QPushButton::clicked, this, &GasPassportDialog::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // edit finds widgets by name, so these connections have to come after the edits have been
    // created; before that it would return null.
    connect(edit("eLPU"), &QLineEdit::editingFinished, this, &GasPassportDialog::eLPUExit);
    connect(edit("eO2"), &QLineEdit::editingFinished, this, &GasPassportDialog::eO2Exit);
}

// Returns null when no label has this name, which includes the case that the name belongs to an
// edit. textOf relies on that difference.
QLabel *GasPassportDialog::label(const char *name) const
{
    return findChild<QLabel *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

QLineEdit *GasPassportDialog::edit(const char *name) const
{
    return findChild<QLineEdit *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// The name has to be one that buildLayout gave to a label, because the result of the search is
// used without a test. A caption added to kCaptions therefore needs its label in the layout.
void GasPassportDialog::setLabel(const char *name, const QString &text) const
{
    label(name)->setText(text);
}

// Looks for an edit first and then for a label, so callers need not know which control holds the
// value.
QString GasPassportDialog::textOf(const QString &control) const
{
    // Kept in a variable because constData points into it and is used several times below.
    const QByteArray name = control.toLatin1();
    if (const QLineEdit *typed = edit(name.constData()))
        return typed->text();
    const QLabel *shown = label(name.constData());
    // Stops a debug build on a misspelt name; with asserts compiled out the answer is an empty
    // text.
    Q_ASSERT_X(shown, "GasPassportDialog::textOf", name.constData());
    return shown ? shown->text() : QString();
}

// A day without an analysis answers NoData before anything is shown, leaving the message to the
// caller. The sample time is the start of the viewed period; `day` serves only to find the
// analysis.
PassportAnswer GasPassportDialog::showDay(TableSearch &search, WorkTables &work, int day)
{
    const std::optional<AnalysisValues> analysis = DayAnalysis(search, work, day);
    if (!analysis)
        return PassportAnswer::NoData;
    return runWith(work, analysis, state_.view.PeriodStart);
}

// Unlike showDay, passes a missing analysis on: FormActivate then tells the operator and the
// answer is Cancelled, not NoData.
PassportAnswer GasPassportDialog::showInstant(TableSearch &search, WorkTables &work, const QDateTime &recordTime)
{
    return runWith(work, InstantAnalysis(search, work, recordTime), recordTime);
}

PassportAnswer GasPassportDialog::runWith(WorkTables &work, const std::optional<AnalysisValues> &analysis,
                                          const QDateTime &sampleTime)
{
    // Needed by writeRepHead when the operator accepts. Only the address is kept, so the caller's
    // tables have to live until exec returns.
    work_ = &work;
    if (!FormActivate(analysis, sampleTime))
        return PassportAnswer::Cancelled;
    return exec() == QDialog::Accepted ? PassportAnswer::Accepted : PassportAnswer::Cancelled;
}

// Fills the dialog from scratch for one showing. eLabels comes first because it decides whether
// there is a passport to show at all; on false the dialog never opens.
bool GasPassportDialog::FormActivate(const std::optional<AnalysisValues> &analysis, const QDateTime &sampleTime)
{
    if (!eLabels(analysis)) {
        tell(QString::fromUtf16(kNoData));
        return false;
    }
    setLabel("LabDate", format::shortDateText(sampleTime.date()) + u' ' + format::longTimeText(sampleTime.time()));
    // Both dates start as the day of the sample and can be changed by hand. They are not among the
    // saved settings, so a new showing sets them again.
    edit("eDate")->setText(format::shortDateText(sampleTime.date()));
    edit("eDate2")->setText(format::shortDateText(sampleTime.date()));
    setCaptions();
    setStandards();
    readSettings();
    // Setting a text from code does not emit editingFinished, so the copy of eLPU in LabLPU has to
    // be made by hand, and only after readSettings has filled the edit.
    eLPUExit();
    return true;
}

// Runs at each showing rather than in the constructor, so the captions follow the language chosen
// at that moment.
void GasPassportDialog::setCaptions()
{
    const UiLanguage language = state_.Language;
    for (const forms::Caption &caption : kCaptions)
        setLabel(caption.control, inLanguage(caption.text, language));
    for (const ComponentPair &pair : kRows)
        for (const Component *component : {pair.left, pair.right})
            label(nameOf("Name", *component).toLatin1().constData())->setText(inLanguage(component->name, language));
    // The right half repeats the left half's headings, so these copies have to stay after the loop
    // that sets the captions.
    setLabel("LabName2", label("LabName1")->text());
    setLabel("LabConc2", label("LabConc1")->text());
}

// Has to follow setCaptions: for GOST it blanks LabAccording, and for ISO it leaves that label
// with whatever text it has by then.
void GasPassportDialog::setStandards()
{
    const bool gost = state_.context.ChromCalc == 1;
    if (gost) {
        setLabel("LabAccording", {});
        setLabel("LabStandard", {});
    } else {
        setLabel("LabStandard", QString::fromUtf16(kStandardIso));
    }
    setLabel("LabStandards", QString::fromUtf16(gost ? kStandardsGost : kStandardsIso));
}

// Reads the six texts that writeSettings stores. The passport number, the temperatures, the
// pressures and the dates are not kept in the settings.
void GasPassportDialog::readSettings()
{
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
    edit("eTrans")->setText(ini.read(tarvenix::pasport::trans));
    edit("eLPU")->setText(ini.read(tarvenix::pasport::lpu));
    edit("eName")->setText(ini.read(tarvenix::pasport::name));
    edit("ePlace")->setText(ini.read(tarvenix::pasport::place));
    edit("eFile")->setText(ini.read(tarvenix::pasport::file));
    edit("eName1")->setText(ini.read(tarvenix::pasport::fam));
}

// Fills the values and uncertainties and answers whether the passport can be shown. Labels may
// already have been changed when it returns false; that does no harm, as FormActivate then does
// not open the dialog.
bool GasPassportDialog::eLabels(const std::optional<AnalysisValues> &analysis)
{
    const PipeContext &context = state_.context;
    for (const char *unit : {"LabUnit1", "LabUnit2"})
        setLabel(unit, context.CompositionUnitText);
    for (const char *unit : {"LabHeatUnit1", "LabHeatUnit2"})
        setLabel(unit, context.CalorificUnitText);

    // Without an analysis an empty set of values stands in, so the code below needs no test of its
    // own at each label; the answer is decided further down from `analysis` itself.
    const AnalysisValues pv = analysis.value_or(AnalysisValues{});
    for (const ComponentPair &pair : kRows)
        for (const Component *component : {pair.left, pair.right})
            if (component->field != kOxygenField)
                setLabel(valueControl(*component).toLatin1().constData(),
                         format::asprintf("%.3f", pv[std::size_t(component->field)]));
    setLabel("ValDensity", format::asprintf("%.3f", pv[kDensityField]));
    setLabel("ValHi", format::asprintf("%.1f", pv[kLowerCalorificField]));
    setLabel("ValWobbe", format::asprintf("%.1f", pv[kWobbeField]));
    edit("eO2")->setText(format::asprintf("%.3f", pv[kOxygenField]));

    const GasAnalysis gas = GasAnalysisOf(pv, context.ChromHeatUnit);
    ComponentUncertainty_ = ComponentUncertainties(gas.fractions);

    // GOST: the uncertainties show a mark instead of numbers, the oxygen's included, and having an
    // analysis is enough for success.
    if (context.ChromCalc == 1) {
        for (const ComponentPair &pair : kRows)
            for (const Component *component : {pair.left, pair.right})
                label(nameOf("U", *component).toLatin1().constData())->setText(QString::fromUtf16(kNoUncertainty));
        for (const char *control : kPropertyUncertainties)
            setLabel(control, QString::fromUtf16(kNoUncertainty));
        return analysis.has_value();
    }
    const GasUncertainty uncertainty = GasUncertainties(gas);
    // ISO needs more: an analysis for which no Wobbe uncertainty results is refused just like a
    // missing one, with the same message. The test has to stay ahead of showUncertainties, which
    // reads that value unchecked.
    if (!analysis || !uncertainty.wobbe)
        return false;
    showUncertainties(uncertainty);
    // Set apart from the others because it follows from the concentration alone, in the same way
    // as in eO2Exit. A loaded and a typed oxygen value thus get their uncertainty by one rule.
    setLabel("UO2", uncertaintyText(ComponentUncertaintyOf(pv[kOxygenField])));
    return true;
}

// Leaves the oxygen out, since eLabels sets UO2 itself. Called for ISO only.
void GasPassportDialog::showUncertainties(const GasUncertainty &gas)
{
    for (const ComponentPair &pair : kRows)
        for (const Component *component : {pair.left, pair.right})
            if (component->field != kOxygenField)
                label(nameOf("U", *component).toLatin1().constData())
                    ->setText(uncertaintyText(gas.components[std::size_t(component->field)]));
    setLabel("UDensity", uncertaintyText(gas.density));
    setLabel("UHi", uncertaintyText(gas.lowerCalorific));
    setLabel("UWobbe", uncertaintyText(*gas.wobbe)); // eLabels gives up without it
}

// Repeats the typed text in the heading next to the laboratory's title. Runs when the edit is left
// or Enter is pressed, and once from FormActivate.
void GasPassportDialog::eLPUExit()
{
    setLabel("LabLPU", edit("eLPU")->text());
}

// Recomputes only the oxygen's own uncertainty; the density, the calorific value and the Wobbe
// number stay as they were loaded.
void GasPassportDialog::eO2Exit()
{
    const std::optional<double> oxygen = format::regionalNumber(edit("eO2")->text());
    // Text that is no number in the regional format brings a message and puts the cursor back into
    // the edit; UO2 keeps its earlier value.
    if (!oxygen) {
        tell(QString::fromUtf16(kNotANumber));
        edit("eO2")->setFocus();
        return;
    }
    // A GOST passport keeps its mark in UO2 whatever is typed.
    if (state_.context.ChromCalc != 1)
        setLabel("UO2", uncertaintyText(ComponentUncertaintyOf(*oxygen)));
}

// Takes the texts from the controls and not from the analysis, so the report gets just what the
// operator saw, with the typed oxygen and the marks of a GOST passport.
QList<PassportRow> GasPassportDialog::passportRows() const
{
    QList<PassportRow> rows;
    for (const ComponentPair &pair : kRows) {
        const auto texts = [this](const Component &component) {
            return std::array{textOf(nameOf("Name", component)), textOf(valueControl(component)),
                              textOf(nameOf("U", component))};
        };
        const auto left = texts(*pair.left);
        const auto right = texts(*pair.right);
        // One table row holds two components: name, value and uncertainty of the left one, then
        // the same of the right one. The order has to match the members of PassportRow.
        rows.append({left[0], left[1], left[2], right[0], right[1], right[2]});
    }
    return rows;
}

// A table that fails keeps the dialog open with what the operator typed: the
// passport can be accepted again once the table is back.
void GasPassportDialog::Button1Click()
{
    // The rows go first. If they fail, the return skips both the settings and accept, so nothing
    // is saved from a passport that was not stored.
    try {
        writeRepHead();
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the passport's rows are not written to RepHead:" << error.message();
        tell(inLanguage(text::kDatabaseError, state_.Language) + error.message());
        return;
    }
    writeSettings();
    accept();
}

// Works only between runWith and the end of the dialog, since runWith supplies work_. A second
// attempt after an error starts over with another NewRepHead.
void GasPassportDialog::writeRepHead() const
{
    Q_ASSERT(work_);
    tables::Table table = NewRepHead(*work_);
    // Committed only after the last row. An error on the way leaves the function before commit is
    // reached and goes on to Button1Click.
    tables::Transaction rows(table);
    for (const PassportRow &row : passportRows()) {
        table.append();
        table.field("Field1").setString(row.Field1);
        table.field("Value1").setString(row.Value1);
        table.field("Value11").setString(row.Value11);
        table.field("Field2").setString(row.Field2);
        table.field("Value2").setString(row.Value2);
        table.field("Value21").setString(row.Value21);
        table.post();
    }
    rows.commit();
}

// Collects the keys and applies them in one call. A failure is only logged and the passport is
// still accepted, because its rows are already in the table and these texts merely prefill the
// next showing.
void GasPassportDialog::writeSettings() const
{
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
    tarvenix::Batch keys;
    keys.write(tarvenix::pasport::trans, edit("eTrans")->text());
    keys.write(tarvenix::pasport::lpu, edit("eLPU")->text());
    keys.write(tarvenix::pasport::name, edit("eName")->text());
    keys.write(tarvenix::pasport::place, edit("ePlace")->text());
    keys.write(tarvenix::pasport::file, edit("eFile")->text());
    keys.write(tarvenix::pasport::fam, edit("eName1")->text());
    if (!ini.apply(keys))
        qCWarning(lcViewer).noquote() << "the passport's texts were not written to" << ini.path();
}

// Messages belong to this dialog and carry its caption, with the button in the viewer's language.
void GasPassportDialog::tell(const QString &message)
{
    ui::messageBox(this, message, kCaption, ui::MB_OK | ui::MB_ICONWARNING, state_.Language);
}

} // namespace qm::viewer
