/*
 * Sets up two list forms, each from a constant layout handed to ListForm, and adds in the
 * constructors what the layouts leave out: rules, a title band cut down to its line, and a summary
 * band with a volume. Texts that depend on the language or the unit are not fixed at construction.
 * The summary's beforePrint and the overrides titleText and printHeadings take them from the
 * viewer state, so a form built earlier follows the settings in force when they run.
 */
#include "viewer/forms/totalsforms.h"

#include "viewer/forms/formparts.h"
#include "viewer/reports/periodtotals.h"

namespace qm::viewer {

namespace {

using report::Align;
using report::Band;
using report::Control;

// Captions of up to 80 characters on the left, the values at the right.
constexpr ListColumn kTotalsColumns[] = {
    {"Field1", 0, 150, Align::Left, "Field1"},
    {"Value1", 150, 30, Align::Right, "Value1"},
};
constexpr ListLayout kTotalsLayout{.name = "TQNak",
                                   .columns = kTotalsColumns,
                                   .headings = ListHeadings::None,
                                   .pageHeader = ListPageHeader::None,
                                   .pageFooter = false};
// The title of TQNak is its rule alone.
constexpr qreal kRuleBand = 2;

// Each column starts where the one before ends: 0 + 60 = 60, 60 + 45 = 105, 105 + 45 = 150. A
// changed width means moving every column to its right. The names are also the keys that
// printHeadings and the constructor look columns up by.
constexpr ListColumn kCosvariColumns[] = {
    {"NameAvar", 0, 60, Align::Left, "NameAvar"},
    {"Vsu", 60, 45, Align::Right, "Vsu"},
    {"Vru", 105, 45, Align::Right, "Vru"},
    {"Dlit", 150, 40, Align::Centre, "Dlit"},
};
constexpr ListLayout kCosvariLayout{.name = "TQNakCV",
                                    .columns = kCosvariColumns,
                                    .pageHeader = ListPageHeader::None,
                                    .pageFooter = false,
                                    .margins = {10, 10, 10, 10},
                                    .headingLines = 1};

constexpr ThreeLanguageText kCosvariTitle{u"Объемы при нештатных ситуациях", u"Об'eми за позаштатними сiтуацiями",
                                          u"Volumes under AS"};
constexpr ThreeLanguageText kAlarmKind{u"Вид аварий", u"Вид аварiй", u"Kind of alarm"};
// The double blank belongs to the text.
constexpr ThreeLanguageText kVolumeStd{u"Объем при  СУ.,", u"Об'eм при  СУ.,", u"Volume under SC,"};
// Ends in a comma because printHeadings puts the unit right after it, with no blank: "Volume under
// WC,m3".
constexpr ThreeLanguageText kVolumeWork{u"Объем при РУ,", u"Об'ем при РУ,", u"Volume under WC,"};
constexpr ThreeLanguageText kDuration{u"Длительность", u"Тривалiсть", u"Duration"};
constexpr ThreeLanguageText kNormalMode{u"Объем в штатном режиме :", u"Об'eм в штатному режимi :",
                                        u"Volume under staff mode :"};

} // namespace

TotalsForm::TotalsForm(ViewerState &state, QWidget *owner) : ListForm(kTotalsLayout, state, owner)
{
    Band &title = form_.band(QStringLiteral("Title"));
    title.height = kRuleBand;
    // titleText gives this form an empty title, so the control is hidden and the band keeps only
    // the height the rule needs.
    title.control(QStringLiteral("Title")).visible = false;
    summary(kRuleBand).add(forms::rule(Control::Kind::HLine, QStringLiteral("SummaryRule"), 0, 0.5, bandWidth()));
}

CosvariTotalsForm::CosvariTotalsForm(ViewerState &state, QWidget *owner) : ListForm(kCosvariLayout, state, owner)
{
    const report::FontSpec font = detailFont();
    // The summary takes its positions from this column, so the normal mode volume stays under the
    // Vsu figures if the layout changes. With Vsu at 60 and 45 wide, the caption is 59 wide from
    // 0.5, and the value 44 wide from 60.5, which leaves half a unit free at either side.
    const ListColumn &vsu = column("Vsu");
    Band &band = summary(7);
    band.add(forms::rule(Control::Kind::HLine, QStringLiteral("SummaryRule"), 0, 0.5, bandWidth()));
    band.add(forms::label(QStringLiteral("NormalModeCaption"), 0.5, 1.5, vsu.left - 1, Align::Left, font));
    band.add(forms::label(QStringLiteral("NormalModeVolume"), vsu.left + 0.5, 1.5, vsu.width - 1, Align::Right, font));
    // The labels were added without text and are found again here by name, so both places must use
    // the same names. The callback keeps a pointer to the form and must not run after the form is
    // gone.
    band.beforePrint = [this](Band &summary) {
        summary.control(QStringLiteral("NormalModeCaption")).text = inLanguage(kNormalMode, state_.Language);
        // The same setting picks the unit in printHeadings. Both must go by ShowInM3, or the
        // figure under the list would be in another unit than the column above it.
        summary.control(QStringLiteral("NormalModeVolume")).text =
            TotalsVolumeText(state_.reports.NormalModeVolume, state_.settings.ShowInM3);
        return true;
    };
}

QString CosvariTotalsForm::titleText()
{
    return inLanguage(kCosvariTitle, state_.Language);
}

// The unit is the form's own: the pipe's unit text, which later forms of the same
// run print, stays as the identification set it.
void CosvariTotalsForm::printHeadings()
{
    const UiLanguage language = state_.Language;
    // With ShowInM3 the English heading reads "Volume under SC,m3", without it "Volume under
    // SC,1e3*m3".
    const QString unit = state_.settings.ShowInM3 ? QStringLiteral("m3") : QStringLiteral("1e3*m3");
    setHeading("NameAvar", {inLanguage(kAlarmKind, language)});
    setHeading("Vsu", {inLanguage(kVolumeStd, language) + unit});
    setHeading("Vru", {inLanguage(kVolumeWork, language) + unit});
    setHeading("Dlit", {inLanguage(kDuration, language)});
}

} // namespace qm::viewer
