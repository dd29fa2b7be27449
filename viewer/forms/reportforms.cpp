#include "viewer/forms/reportforms.h"

#include "viewer/forms/alarmdailyforms.h"
#include "viewer/forms/alarmsituationforms.h"
#include "viewer/forms/chromchoice.h"
#include "viewer/forms/energybody.h"
#include "viewer/forms/eventlistforms.h"
#include "viewer/forms/flowbody.h"
#include "viewer/forms/objectforms.h"
#include "viewer/forms/reportfooters.h"
#include "viewer/forms/reportheaders.h"
#include "viewer/forms/totalsforms.h"

#include <QWidget>

namespace qm::viewer {

namespace {

// The flow and energy bodies, the event lists, the alarm forms, then the headers,
// footers and the chromatograph choices.
std::vector<ReportFormEntry> makeReportForms()
{
    std::vector<ReportFormEntry> entries;
    for (const auto &bodies : {flowBodies(), energyBodies()})
        for (const FlowBodyDescriptor &body : bodies)
            entries.push_back({body.name, [&body](QWidget *owner, ViewerState &state) {
                                   return new FlowBodyForm(body, state, owner);
                               }});
    for (const EventListDescriptor &list : eventLists())
        entries.push_back({list.layout.name, [&list](QWidget *owner, ViewerState &state) {
                               return new EventListForm(list, state, owner);
                           }});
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
        {"TTypeRep23", [](QWidget *owner, ViewerState &state) { return new ChromReportChoiceDialog(state, owner); }},
        {"TTypeData23", [](QWidget *owner, ViewerState &state) { return new ChromDataChoiceDialog(state, owner); }},
    };
    entries.insert(entries.end(), std::begin(others), std::end(others));
    return entries;
}

} // namespace

std::span<const ReportFormEntry> reportForms()
{
    static const std::vector<ReportFormEntry> forms = makeReportForms();
    return forms;
}

report::Form *reportFormOf(QWidget *widget)
{
    if (auto *body = dynamic_cast<FlowBodyForm *>(widget))
        return &body->form();
    if (auto *list = dynamic_cast<ListForm *>(widget))
        return &list->form();
    if (auto *header = dynamic_cast<ReportHeaderForm *>(widget))
        return &header->form();
    if (auto *footer = dynamic_cast<ReportFooterForm *>(widget))
        return &footer->form();
    if (auto *object = dynamic_cast<ObjectFormBase *>(widget))
        return &object->form();
    return nullptr;
}

std::vector<QWidget *> createReportForms(std::span<const ReportFormEntry> entries, QWidget *owner, ViewerState &state,
                                         const std::function<void(int made)> &progress)
{
    std::vector<QWidget *> forms;
    for (const ReportFormEntry &entry : entries) {
        QWidget *form = entry.create(owner, state);
        form->setObjectName(QLatin1String(entry.name));
        forms.push_back(form);
        progress(int(forms.size()));
    }
    return forms;
}

} // namespace qm::viewer
