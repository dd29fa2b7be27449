/*
 * Keeps the table that maps a form's name to the function that makes it, and creates the widgets
 * from it. The table is built on first use and stays unchanged afterwards. createReportForms walks
 * the entries it is given in order, names each widget after its entry and reports the running
 * count. Printing code can then turn such a widget into its report through reportFormOf, which
 * tells printable forms from dialogs by their base class.
 */
#include "viewer/forms/reportforms.h"

#include "viewer/forms/alarmdailyforms.h"
#include "viewer/forms/alarmsituationforms.h"
#include "viewer/forms/chromchoice.h"
#include "viewer/forms/chromdataform.h"
#include "viewer/forms/chromeventforms.h"
#include "viewer/forms/dailypassportdialog.h"
#include "viewer/forms/dailypassportform.h"
#include "viewer/forms/energybody.h"
#include "viewer/forms/eventlistforms.h"
#include "viewer/forms/flowbody.h"
#include "viewer/forms/liveforms.h"
#include "viewer/forms/objectforms.h"
#include "viewer/forms/passportdialog.h"
#include "viewer/forms/passportform.h"
#include "viewer/forms/qd23.h"
#include "viewer/forms/reportformwidget.h"
#include "viewer/forms/reportfooters.h"
#include "viewer/forms/reportheaders.h"
#include "viewer/forms/sertif.h"
#include "viewer/forms/totalsforms.h"

#include <QWidget>

namespace qm::viewer {

namespace {

// The flow and energy bodies, the event lists, the alarm forms, then the headers,
// footers, the chromatograph forms and choices, the gas passport, the monthly
// certificate and the daily passport and certificate.
std::vector<ReportFormEntry> makeReportForms()
{
    // The order of insertion is the order of creation, so moving an entry also changes when its
    // form is made.
    std::vector<ReportFormEntry> entries;
    for (const auto &bodies : {flowBodies(), energyBodies()})
        for (const FlowBodyDescriptor &body : bodies)
            entries.push_back({body.name, [&body](QWidget *owner, ViewerState &state) {
                                   // The factory holds a reference to the descriptor, not a copy.
                                   // The descriptors must therefore outlive the table, which lives
                                   // until the program ends.
                                   return new FlowBodyForm(body, state, owner);
                               }});
    for (const EventListDescriptor &list : eventLists())
        entries.push_back({list.layout.name, [&list](QWidget *owner, ViewerState &state) {
                               // As with the bodies, the list descriptor is held by reference and
                               // has to stay in place as long as the table does.
                               return new EventListForm(list, state, owner);
                           }});
    // These forms need no descriptor loop, so each is written out. Where two names share a class,
    // an argument separates them: TQAvSit and TQAvPr differ in the AlarmListKind, TQAv23 and
    // TQVm23 in the list they look up by name.
    const ReportFormEntry others[] = {
        {"TQAvSit", [](QWidget *owner,
                       ViewerState &state) { return new AlarmSituationForm(AlarmListKind::Situations, state, owner); }},
        {"TQAvPr",
         [](QWidget *owner, ViewerState &state) { return new AlarmSituationForm(AlarmListKind::Signs, state, owner); }},
        {"TSutAv", [](QWidget *owner, ViewerState &state) { return new DailyAlarmForm(state, owner); }},
        {"TQDayAvar36", [](QWidget *owner, ViewerState &state) { return new DayAlarm36Form(state, owner); }},
        {"TQNak", [](QWidget *owner, ViewerState &state) { return new TotalsForm(state, owner); }},
        {"TQNakCV", [](QWidget *owner, ViewerState &state) { return new CosvariTotalsForm(state, owner); }},
        {"THsh", [](QWidget *owner, ViewerState &state) { return new ShortHeaderForm(state, owner); }},
        {"THeadF", [](QWidget *owner, ViewerState &state) { return new CommercialHeaderForm(state, owner); }},
        {"THeadTV", [](QWidget *owner, ViewerState &state) { return new TarvenixHeaderForm(state, owner); }},
        {"TFooter", [](QWidget *owner, ViewerState &state) { return new ReportFooterForm(state, owner); }},
        {"TFooterUzel", [](QWidget *owner, ViewerState &state) { return new NodeFooterForm(state, owner); }},
        {"TObjRep", [](QWidget *owner, ViewerState &state) { return new ObjectVolumesForm(state, owner); }},
        {"TObjRepComp", [](QWidget *owner, ViewerState &state) { return new ObjectComparisonForm(state, owner); }},
        {"TQBoscr", [](QWidget *owner, ViewerState &state) { return new NodeInformationForm(state, owner); }},
        {"TQrepObj", [](QWidget *owner, ViewerState &state) { return new ObjectLinesForm(state, owner); }},
        {"TQSH23", [](QWidget *owner, ViewerState &state) { return new ChromDataForm(state, owner); }},
        {"TQAv23", [](QWidget *owner,
                      ViewerState &state) { return new ChromEventListForm(chromEventList("TQAv23"), state, owner); }},
        {"TQVm23", [](QWidget *owner,
                      ViewerState &state) { return new ChromEventListForm(chromEventList("TQVm23"), state, owner); }},
        {"TTypeRep23", [](QWidget *owner, ViewerState &state) { return new ChromReportChoiceDialog(state, owner); }},
        {"TTypeData23", [](QWidget *owner, ViewerState &state) { return new ChromDataChoiceDialog(state, owner); }},
        {"ThMgn", [](QWidget *owner, ViewerState &state) { return new LiveHeaderForm(state, owner); }},
        {"TQMgnOper", [](QWidget *owner, ViewerState &state) { return new LiveValuesForm(state, owner); }},
        {"TPasp", [](QWidget *owner, ViewerState &state) -> QWidget * { return &passportDialogOf(owner, state); }},
        {"TQPasport",
         [](QWidget *owner, ViewerState &state) {
             // The print takes its dialog as an argument, obtained through the same function and
             // with the same owner as the TPasp entry, instead of constructing one here.
             return new GasPassportForm(passportDialogOf(owner, state), state, owner);
         }},
        {"TSertif", [](QWidget *owner, ViewerState &state) { return new TSertif(state, owner); }},
        {"TQD23", [](QWidget *owner, ViewerState &state) { return new TQD23(state, owner); }},
        {"TPaspD", [](QWidget *owner, ViewerState &state) -> QWidget * {
             // TPaspD and TSertifD use one dialog function and differ only in the document kind
             // they pass.
             return &dailyPassportDialogOf(dailypassport::Document::Passport, owner, state);
         }},
        {"TSertifD", [](QWidget *owner, ViewerState &state) -> QWidget * {
             return &dailyPassportDialogOf(dailypassport::Document::Certificate, owner, state);
         }},
        {"TQPasportD",
         [](QWidget *owner, ViewerState &state) {
             // The kind must match that of the TPaspD entry, because it selects the dialog this
             // print is tied to.
             return new DailyPassportForm(dailyPassportDialogOf(dailypassport::Document::Passport, owner, state),
                                          state, owner);
         }},
        {"TQSertifD",
         [](QWidget *owner, ViewerState &state) {
             // Pairs with TSertifD in the same way; the form class is shared with TQPasportD and
             // learns its document only through the dialog.
             return new DailyPassportForm(dailyPassportDialogOf(dailypassport::Document::Certificate, owner, state),
                                          state, owner);
         }},
    };
    entries.insert(entries.end(), std::begin(others), std::end(others));
    return entries;
}

} // namespace

// The table is a static local, built once on the first call. The returned span, and the name
// pointers in it, stay valid for the rest of the run because nothing is added to the vector later.
std::span<const ReportFormEntry> reportForms()
{
    static const std::vector<ReportFormEntry> forms = makeReportForms();
    return forms;
}

// The cast yields null both for a null widget and for one that does not derive from
// ReportFormWidget, so callers have to test the result. The pointer leads into the widget itself
// and is valid only as long as the widget lives.
report::Form *reportFormOf(QWidget *widget)
{
    auto *holder = dynamic_cast<ReportFormWidget *>(widget);
    return holder ? &holder->form() : nullptr;
}

// The result has one widget per entry at the same index. It holds plain pointers and deletes
// nothing; lifetime is left to the owner handed to each factory. An empty list gives an empty
// result without a call to progress.
std::vector<QWidget *> createReportForms(std::span<const ReportFormEntry> entries, QWidget *owner, ViewerState &state,
                                         const std::function<void(int made)> &progress)
{
    std::vector<QWidget *> forms;
    for (const ReportFormEntry &entry : entries) {
        // The result is used at once, so a factory must not return null.
        QWidget *form = entry.create(owner, state);
        // The name is set after construction, so a form's constructor cannot rely on finding it.
        form->setObjectName(QLatin1String(entry.name));
        forms.push_back(form);
        // Called after the form is stored, so the count runs from 1 to the number of entries. The
        // function must be set, since calling an empty std::function throws.
        progress(int(forms.size()));
    }
    return forms;
}

} // namespace qm::viewer
