#include "viewer/printing/chromdocuments.h"

#include "platform/format/regional.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/apptitle.h"
#include "viewer/core/log.h"
#include "viewer/forms/dailypassportdialog.h"
#include "viewer/forms/passportdialog.h"
#include "viewer/forms/passportform.h"
#include "viewer/forms/sertif.h"

#include <QWidget>

namespace qm::viewer::reports {

ControllerDocuments::ControllerDocuments(ChromDocumentServices services)
    : services_(std::move(services)), state_(services_.views.state)
{
}

bool ControllerDocuments::preparePassportOrCertificate()
{
    return state_.reports.ChromPassportChosen ? passportOfDay() : certificateOfMonth();
}

bool ControllerDocuments::prepareSummaryPassport()
{
    const auto document = state_.reports.ChromPassportChosen ? dailypassport::Document::Passport
                                                             : dailypassport::Document::Certificate;
    return documentOfDay([this, document](int day) {
        return dailyPassportDialogOf(document, &services_.formOwner, state_)
            .showDay(services_.views.search, services_.views.work, day);
    });
}

bool ControllerDocuments::prepareFiveMinutePassport()
{
    return state_.context.ChromReport == 0 ? passportOfInstant() : summaryPassportOfInstant();
}

bool ControllerDocuments::passportOfDay()
{
    return documentOfDay([this](int day) {
        return passportDialogOf(&services_.formOwner, state_).showDay(services_.views.search, services_.views.work, day);
    });
}

// The analysis of the calendar's day in the month that the daily view put into
// Sgraf23; a day without one is told and ends the command.
bool ControllerDocuments::documentOfDay(const std::function<PassportAnswer(int day)> &showDay)
{
    ViewPeriodState &view = state_.view;
    view.PeriodStart = QDateTime(view.calendarDate, QTime(0, 0));
    switch (showDay(view.calendarDate.day())) {
    case PassportAnswer::NoData:
        ui::messageBox(services_.dialogParent,
                       state_.texts.TxtNoDataLower + state_.texts.TxtFor + format::shortDateText(view.calendarDate),
                       QString::fromUtf16(text::ApplicationTitle), ui::MB_OK | ui::MB_ICONINFORMATION, state_.Language);
        return false;
    case PassportAnswer::Cancelled:
        return false;
    case PassportAnswer::Accepted:
        break;
    }
    view.CurDataKind = 'D';
    return true;
}

// The certificate of the calendar's month: the controller's daily view fills
// without its list while it is prepared.
bool ControllerDocuments::certificateOfMonth()
{
    auto *sertif = services_.formOwner.findChild<TSertif *>(QStringLiteral("TSertif"), Qt::FindDirectChildrenOnly);
    if (!sertif) {
        qCWarning(lcViewer) << "report: the certificate dialog was not made; no certificate";
        return false;
    }
    state_.reports.ChromReportFill = true;
    if (!sertif->runFor(state_.view.calendarDate))
        return false;
    state_.view.CurDataKind = 'D';
    return true;
}

// The analysis of the focused list row, found by the record time kept with the row.
bool ControllerDocuments::passportOfInstant()
{
    const QDateTime recordTime = services_.focusedRecordTime().value_or(QDateTime());
    GasPassportDialog &dialog = passportDialogOf(&services_.formOwner, state_);
    return dialog.showInstant(services_.views.search, services_.views.work, recordTime) == PassportAnswer::Accepted;
}

// The instant passport of a node (always the passport: for 5-minute data the other
// choice is the data table). A record time with no analysis is told.
bool ControllerDocuments::summaryPassportOfInstant()
{
    const QDateTime recordTime = services_.focusedRecordTime().value_or(QDateTime());
    DailyPassportDialog &dialog = dailyPassportDialogOf(dailypassport::Document::Passport, &services_.formOwner, state_);
    switch (dialog.showInstant(services_.views.search, services_.views.work, recordTime)) {
    case PassportAnswer::NoData:
        ui::messageBox(services_.dialogParent, QString::fromUtf16(passport::kNoData),
                       QString::fromUtf16(dailypassport::kPassport.caption), ui::MB_OK | ui::MB_ICONWARNING,
                       state_.Language);
        return false;
    case PassportAnswer::Cancelled:
        return false;
    case PassportAnswer::Accepted:
        return true;
    }
    return false;
}

} // namespace qm::viewer::reports
