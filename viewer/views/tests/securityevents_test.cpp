// The security fill over bezop rows that the adapter's BezopArch decoder stored:
// the security table of each family, the language's column, the run of the event
// and a code the table lacks.
#include "adapter/events/eventrecords.h"
#include "adapter/tests/eventsupport.h"
#include "viewer/views/securityevents.h"
#include "viewer/views/tests/eventsupport.h"

namespace qm::viewer::test {
namespace {

// The defaults hold for all records of these tests: channel 3, which the Mirelda texts show as
// COM1, and the user ADM. Only the time, code and run vary.
QByteArray securityRecord(const QDateTime &when, int code, int run, int channel = 3, const char *name = "ADM")
{
    return adapter::test::eventRecord(adapter::events::security, 20, adapter::timelayouts::kMdyHms, when,
                                      {{"Cod", code}, {"Nit", run}, {"N_Canal", channel}, {"Name", QByteArray(name)}});
}

class ViewerEventsSecurity : public EventTablesTest {
  protected:
    void SetUp() override
    {
        EventTablesTest::SetUp();
        // The three tables give code 0 different texts, so reading the wrong one shows in the
        // result. None has code 99, which the first test needs as an unknown code.
        putTypes(QStringLiteral("TypeBezopMR"), {{0, "Начало доступа", "Початок доступу"}});
        putTypes(QStringLiteral("TypeBezopCv"), {{0, "Доступ Cv", "Доступ Cv укр"}});
        putTypes(QStringLiteral("TypeBezMR"), {{0, "Доступ MR", "Доступ MR укр"}});
    }
};

TEST_F(ViewerEventsSecurity, EachRecordGetsItsEventTextRunAndUser)
{
    // Run 255 adds nothing to the text, while run 0 adds "по нитке 1", so runs are counted from
    // zero in the record. Code 99 leaves the user blank too, although the record carries ADM.
    send('b', kMireldaPipe,
         securityRecord(juneAt(10, 10, 0), 0, 255) + securityRecord(juneAt(10, 10, 0, 5), 99, 0) +
             securityRecord(juneAt(10, 10, 0, 10), 0, 0));
    // The tables have no English texts, so English falls back to the Russian column.
    const struct {
        UiLanguage language;
        const char *text;
    } cases[] = {
        {UiLanguage::Russian, "Начало доступа"},
        {UiLanguage::Ukrainian, "Початок доступу"},
        {UiLanguage::English, "Начало доступа"},
    };
    for (const auto &c : cases) {
        ViewerState state = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'b', 10, c.language);
        const QString access = QString::fromUtf8(c.text) + QStringLiteral(" (COM1)");
        EXPECT_EQ(fill(Bez_pr, state),
                  (QList<ViewRow>{{"10.06", {"10:00:00", access, "ADM"}},
                                  {"10.06", {"10:00:05", "", ""}},
                                  {"10.06", {"10:00:10", access + QStringLiteral(" по нитке 1"), "ADM"}}}))
            << int(c.language);
    }
    // Three fills leave only three rows, so each fill replaces the one before. These come from the
    // last, English one.
    EXPECT_EQ(workRows("StrAV", "Dat, Stroka, Stroka1"),
              (QStringList{"2025-06-10 10:00:00.000|Начало доступа (COM1)|ADM", "2025-06-10 10:00:05.000||",
                           "2025-06-10 10:00:10.000|Начало доступа (COM1) по нитке 1|ADM"}));
}

TEST_F(ViewerEventsSecurity, EveryFamilyReadsItsOwnTable)
{
    send('b', kCosvariPipe, securityRecord(juneAt(10, 10, 0), 0, 255));
    send('b', kTarvenixPipe, securityRecord(juneAt(10, 10, 0), 0, 255));
    send('b', kMireldaPipe, securityRecord(juneAt(10, 10, 0), 0, 255));
    const struct {
        int pipe;
        FamilyCode family;
        // The same record gives the port and the user only for the Mirelda pipe; the other two
        // families show the bare event text and an empty user cell.
        QStringList texts;
    } cases[] = {
        {kCosvariPipe, FamilyCode::Cosvari, {"Доступ Cv", ""}},
        {kMireldaPipe, FamilyCode::MireldaProtocol, {"Начало доступа (COM1)", "ADM"}},
        {kTarvenixPipe, FamilyCode::Tarvenix, {"Доступ MR", ""}},
    };
    for (const auto &c : cases) {
        ViewerState state = stateFor(c.pipe, c.family, 30, 'b', 10);
        const QList<ViewRow> rows = fill(Bez_pr, state);
        ASSERT_EQ(rows.size(), 1);
        // The first cell is the time, which mid(1) drops. The size assertion above keeps rows[0]
        // from being read on an empty list.
        EXPECT_EQ(rows[0].cells.mid(1), c.texts) << int(c.family);
    }
}

} // namespace
} // namespace qm::viewer::test
