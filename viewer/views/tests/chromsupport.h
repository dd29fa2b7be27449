#pragma once

#include "adapter/tests/currentsupport.h"
#include "testsupport/regionalformats.h"
#include "viewer/views/chromdetails.h"
#include "viewer/views/chromviews.h"
#include "viewer/views/tests/viewsupport.h"

#include <QDateTime>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// What the chromatograph views' tests share: the controller's records built from the
// adapter's declared layouts and stored through its controller decoders, and the
// views registered on a home folder for controller 6 (a second one, 7, beside it),
// April 2025 in month mode with the contract hour 10:00, in Russian.
namespace qm::viewer::test {

inline constexpr int kController = 6;
inline constexpr int kOtherController = 7;
inline constexpr int kControllerPipe = kController * 10 + 1;

// 2025-<month>-<day> hh:mm.
QDateTime at(int month, int day, int hour, int minute = 0);

// PV1 .. PV11 at 0 but for the ones given (PV number, value); the rest blank.
ChromValues composition(std::initializer_list<std::pair<int, double>> components);

// A daily or hourly analysis from `start` to `end` (the same or the next day).
QByteArray totalsRecord(const QDateTime &start, const QDateTime &end, int status, const ChromValues &values);
QByteArray analysisRecord(const QDateTime &when, int statusK, int statusC, const ChromValues &values = {});
QByteArray calibrationRecord(const QDateTime &when, int prizn);

class ViewerChrom : public adapter::test::CurrentIntakeTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    void SetUp() override;
    void TearDown() override;

    void store(char letter, const QByteArray &records, int computer = kController) const;
    // Runs the routine; what the window got.
    const ViewResult &show(const char *routineName);
    // The rows of a work table's query as the sqlite3 program prints them.
    QStringList workRows(const QString &sql) const;
    std::optional<ChromStatusDetails> detailsOfRow(int row) const;

    std::unique_ptr<ViewHarness> views;
    ViewRoutines routines;
    std::unique_ptr<ChromatographViews> chrom;
    int presentationAsked = 0;
    bool presentationAnswer = true;
    QString reportItem;
};

} // namespace qm::viewer::test
