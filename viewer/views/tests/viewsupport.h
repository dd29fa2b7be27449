#pragma once

#include "viewer/core/arcsearch.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/tests/tablesupport.h"
#include "viewer/core/worktables.h"
#include "viewer/views/viewframe.h"

#include <QStringList>

#include <functional>
#include <optional>

// What the views' tests share: a window that notes what a run hands it, range
// dialogs that answer with a chosen range, and the services of the views on a home
// folder whose live tables the adapter's decoders filled.
namespace qm::viewer::test {

// A monthly record as the device sends it, laid out by the adapter's declaration of
// the decoder (Month, Month18, Month45). The marked values carry the flags "valid and
// measured" in their first byte.
struct MonthRecord {
    QDateTime start;
    QDateTime end; // Month and Month18 only
    float volume = 0;
    float dp = 0, pressure = 0, temperature = 0, density = 0;
    bool alarm = false;
    bool intervention = false;
};
QByteArray monthRecordBytes(const char *decoder, const MonthRecord &record);

// A list cell's number written with the decimal comma, without the mark after it.
inline double numberIn(const QString &cell)
{
    return cell.trimmed().remove(QLatin1Char('*')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

class WindowSpy : public ViewWindow {
  public:
    void viewStarted(bool reportMenus, bool graphMenus) override;
    bool graphShown() const override { return graph; }
    void viewEnded(const ViewResult &shown, ViewEnd how, ListOpens opens) override;
    void viewFailed(const QString &message) override;
    void viewFailed(const QString &message, const ViewResult &frame) override;

    bool graph = false;
    QStringList calls;
    std::optional<bool> reportMenus;
    std::optional<bool> graphMenus;
    ViewResult result;
    std::optional<ViewEnd> end;
    QStringList failures;
};

class RangeDialogsStub : public PeriodDialogs {
  public:
    void AskPeriodRange(QDateTime &start, QDateTime &end) override { answer(start, end); }
    void AskDayRange(QDateTime &start, QDateTime &end) override { answer(start, end); }
    void AskHourRange(QDateTime &start, QDateTime &end) override { answer(start, end); }

    // The range the operator confirms; none: the dialog is left as it came.
    std::optional<std::pair<QDateTime, QDateTime>> range;
    int asked = 0;
    // What happens while the dialog is open.
    std::function<void()> whileOpen;

  private:
    void answer(QDateTime &start, QDateTime &end);
};

// The views' services on a home folder, in Russian, for computer 1 run 1 (key 11)
// with the contract hour 09:00, a month selected in month mode.
class ViewHarness {
  public:
    explicit ViewHarness(const QString &home);

    // The rows of Sgraf, by the sqlite3 program, one line per row "Dat|Rasx".
    QStringList graphRows() const;
    // How often the month archives were looked for.
    int archiveLookups() const;

    ViewerState state;
    Databases databases;
    ViewerBusy busy;
    FeedbackSpy feedback;
    MonthArchiveSearch archives;
    TableSearch search;
    WorkTables work;
    RangeDialogsStub dialogs;
    WindowSpy window;
    ViewChecks checks;
    std::optional<TableRef> objectReportLines;
    ViewServices services;
};

} // namespace qm::viewer::test
