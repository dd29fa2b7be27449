#include "viewer/forms/reportforms.h"

#include "viewer/forms/chromchoice.h"
#include "viewer/forms/flowbody.h"
#include "viewer/forms/reportfooters.h"
#include "viewer/forms/reportheaders.h"

#include <QWidget>

namespace qm::viewer {

namespace {

// Each report form joins this list as it is built.
const std::vector<ReportFormEntry> kReportForms{
    {"TQR", [](QWidget *owner, ViewerState &state) { return new FlowBodyForm(orificeFlowBody(), state, owner); }},
    {"TQR1", [](QWidget *owner, ViewerState &state) { return new FlowBodyForm(meterFlowBody(), state, owner); }},
    {"THsh", [](QWidget *owner, ViewerState &state) { return new ShortHeaderForm(state, owner); }},
    {"THeadF", [](QWidget *owner, ViewerState &state) { return new CommercialHeaderForm(state, owner); }},
    {"THeadTV", [](QWidget *owner, ViewerState &state) { return new TarvenixHeaderForm(state, owner); }},
    {"TFooter", [](QWidget *owner, ViewerState &state) { return new ReportFooterForm(state, owner); }},
    {"TFooterUzel", [](QWidget *owner, ViewerState &state) { return new NodeFooterForm(state, owner); }},
    {"TTypeRep23", [](QWidget *owner, ViewerState &state) { return new ChromReportChoiceDialog(state, owner); }},
    {"TTypeData23", [](QWidget *owner, ViewerState &state) { return new ChromDataChoiceDialog(state, owner); }},
};

} // namespace

std::span<const ReportFormEntry> reportForms() { return kReportForms; }

std::vector<QWidget *> createReportForms(std::span<const ReportFormEntry> entries, QWidget *owner,
                                         ViewerState &state, const std::function<void(int made)> &progress)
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
