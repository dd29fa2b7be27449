// The request menu of a workstation: its items queue polls of the selected pipe in
// the request file, the request timer reports their states in status panel 1 and
// re-runs the shown view when their data arrived, and a gas-composition change
// asks the new values in the gas-parameter dialog between two passes.
#include "viewer/mainwindow/statwr.h"
#include "viewer/mainwindow/tarvenixform.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace qm::viewer {

namespace {

class StatusBarReport : public RequestReport {
  public:
    StatusBarReport(QLabel &panel, ViewerState &state, ViewRunner &runner)
        : panel_(panel), state_(state), runner_(runner)
    {
    }
    void showRequestStatus(const QString &text) override { panel_.setText(text); }
    void requestDataRead(char kind, int pipeKey) override
    {
        state_.view.NotifyPending = true;
        runner_.Mess_Time(kind, pipeKey);
        state_.view.NotifyPending = false;
    }

  private:
    QLabel &panel_;
    ViewerState &state_;
    ViewRunner &runner_;
};

} // namespace

void TTarvenix::buildRequests()
{
    StatusPanel1 = new QLabel(statusBar());
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(StatusPanel1, 1);
    requestReport_ = std::make_unique<StatusBarReport>(*StatusPanel1, state_, *runner_);
    requests_ = std::make_unique<PollRequests>(*requestReport_, options_.fileRetry);
    for (int item = 1; item <= 12; ++item)
        connect(menus_->action(requestItemName(item).toLatin1().constData()), &QAction::triggered, this,
                [this, item] { requestItemClicked(item); });
    connect(TimeReq, &QTimer::timeout, this, &TTarvenix::TimeReqTimer);

    StatWr = new TStatWr(this);
    connect(StatWr, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            requests_->queueGasWrite(StatWr->values(), state_.pipe.CurPipeId);
        if (requestTimerWasActive_)
            TimeReq->start();
    });
}

void TTarvenix::requestItemClicked(int item)
{
    requests_->requestItemClicked(item, state_.pipe.CurPipeId);
}

// A report being built or the archiver being waited for holds the requests back
// until it ends; the next tick after it reports what came meanwhile. A seat whose
// request record waits for the shared tables has nothing to look at yet.
void TTarvenix::TimeReqTimer()
{
    if (busy_.isBusy() || state_.view.ReportBusy || StatWr->isVisible() ||
        (requestStart_ && requestStart_->waitsForTables()))
        return;
    if (requests_->TimeReqTimer() == PollRequests::Tick::GasParametersRead)
        askGasParameters();
}

// Shown once the pass let the request file go: the write is a pass of its own.
void TTarvenix::askGasParameters()
{
    const std::optional<GasParameters> values = readGasParameters(databases_.varpel, state_.pipe.CurPipeId);
    if (!values)
        return;
    requestTimerWasActive_ = TimeReq->isActive();
    TimeReq->stop();
    StatWr->fill(*values, state_.context.PressureKindText != state_.texts.TxtAbsolute);
    StatWr->open();
}

} // namespace qm::viewer
