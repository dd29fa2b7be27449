// The daily and instant passport and certificate dialogs over Sgraf23 and Mgraf23:
// the rows of RepHead they show, the period and its end across a month and a year,
// the instant document, the standards by the calculation setting, the captions by
// language, and what "Принять" and "Отказ" leave in Tarvenix.ini.
#include "common/config/tarvenix.h"
#include "viewer/forms/tests/dailypassportsupport.h"
#include "viewer/reports/passporttable.h"

#include <QLabel>

namespace qm::viewer::test {
namespace {

using dailypassport::Document;

// showDay and showInstant open a dialog and run the given checks while it is open. The helpers
// here supply the expected rows, read labels and read the settings file.
class DailyPassportDialogs : public DailyPassportTest {
  protected:
    QList<PassportTableRow> expectedRows(const AnalysisValues &pv) const
    {
        // The expectation comes from the same function that builds the table, with the settings
        // and texts of the moment of the call. It proves that the dialog shows the rows as built;
        // the figures themselves are checked by literal values in other tests.
        return SelvoRepRows(pv, ChromPassportSettingsOf(state.context), state.texts);
    }
    static AnalysisValues pipelineGas()
    {
        // Starts with every value at zero, so those past the end of kPipelineGas stay zero.
        AnalysisValues pv{};
        for (int i = 0; i < kPipelineGas.size(); ++i)
            pv[std::size_t(i)] = kPipelineGas[i];
        return pv;
    }
    static bool hidden(const Dialog &dialog, const char *label)
    {
        // isHidden() asks whether the label itself was hidden, whereas isVisible() would also
        // depend on its parents. The label must exist, since the pointer is used directly.
        return dialog.findChild<QLabel *>(QLatin1String(label))->isHidden();
    }
    // The texts of the labels, joined by blanks.
    static QString line(const Dialog &dialog, std::initializer_list<const char *> labels)
    {
        // An empty label still takes its place in the join and would show as two blanks in a row,
        // so a caption that went missing is noticed.
        QStringList texts;
        for (const char *label : labels)
            texts.append(dialog.textOf(QLatin1String(label)));
        return texts.join(u' ');
    }
    QByteArray iniBytes() const
    {
        QFile file(iniPath());
        // A file that cannot be opened gives the same empty result as an empty one, so a caller
        // has to make sure that there is content before it compares.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DailyPassportDialogs, ShowTheRowsOfTheirMemberInOrder)
{
    const QList<PassportTableRow> expected = expectedRows(pipelineGas());
    // The passport shows the first 14 of the expected rows and the certificate all 17.
    for (const auto &[document, rows] : {std::pair{Document::Passport, 14}, std::pair{Document::Certificate, 17}}) {
        Dialog dialog(document, state);
        EXPECT_EQ(dialog.windowTitle(), document == Document::Passport ? "Паспорт газа" : "Сертификат газа");
        const PassportAnswer answer = showDay(dialog, [&](Dialog &open) {
            for (int i = 1; i <= rows; ++i) {
                // The labels are numbered from 1 and the list from 0: ln1 shows expected[0].
                const PassportTableRow &row = expected[i - 1];
                EXPECT_EQ(text(open, QStringLiteral("ln%1").arg(i)), row.Field1) << i;
                EXPECT_EQ(text(open, QStringLiteral("lv%1").arg(i)), row.Value1) << i;
                EXPECT_EQ(text(open, QStringLiteral("nv%1").arg(i)), row.Field2) << i;
            }
            // The label after the last row must not exist at all, ln15 in the passport and ln18 in
            // the certificate.
            EXPECT_EQ(open.findChild<QLabel *>(QStringLiteral("ln%1").arg(rows + 1)), nullptr);
            EXPECT_EQ(text(open, QStringLiteral("LabContr")), "Контроллер Южная ГИС (адрес 123)");
        });
        // The checks click neither button, and a dialog closed that way answers Cancelled.
        EXPECT_EQ(answer, PassportAnswer::Cancelled);
    }
    // RepHead keeps all seventeen, as the table built them.
    tables::Table repHead = work.folder().open(QStringLiteral("RepHead"));
    // Two showings have gone before, yet the table holds one set of rows and not two, so each
    // showing replaces what the last one left.
    EXPECT_EQ(repHead.rowCount(), kPassportTableRows);
}

TEST_F(DailyPassportDialogs, ADailyPeriodEndsOnTheNextDayAtTheContractHour)
{
    struct Case {
        QDate start;
        int day;
        const char *forLine;
        const char *period;
    };
    // A plain day, the last day of a month and the last day of a year. The end has to carry into
    // the month and then into the year: 31 December 2026 ends on 1 January 2027.
    const Case cases[] = {
        {QDate(2026, 3, kAnalysedDay), kAnalysedDay, "за 5 марта 2026 года",
         "с 09:00 5 марта 2026 года до 09:00 6 марта 2026 года"},
        {QDate(2026, 1, 31), kLastDay, "за 31 января 2026 года",
         "с 09:00 31 января 2026 года до 09:00 1 февраля 2026 года"},
        {QDate(2026, 12, 31), kLastDay, "за 31 декабря 2026 года",
         "с 09:00 31 декабря 2026 года до 09:00 1 января 2027 года"},
    };
    // One dialog serves all the cases, so each showing has to write every part of both dates
    // again.
    Dialog dialog(Document::Passport, state);
    for (const Case &c : cases) {
        state.view.PeriodStart = QDateTime(c.start, QTime(0, 0));
        // The view's period is a month long and is not the document's. From 31 January addMonths
        // gives 28 February, while the document must end on 1 February at 09:00.
        state.view.PeriodEnd = QDateTime(c.start.addMonths(1), QTime(0, 0));
        const QDateTime viewEnd = state.view.PeriodEnd;
        showDay(
            dialog,
            [&](Dialog &open) {
                EXPECT_EQ(text(open, QStringLiteral("LabTitle")), "СУТОЧНЫЙ  ПАСПОРТ");
                EXPECT_EQ(line(open, {"LabFor", "LabForDay", "LabForMonth", "LabForYear", "LabForYearWord"}),
                          c.forLine);
                EXPECT_EQ(line(open, {"LabFrom", "LabFromTime", "LabFromDay", "LabFromMonth", "LabFromYear",
                                      "LabFromYearWord", "LabTill", "LabTillTime", "LabTillDay", "LabTillMonth",
                                      "LabTillYear", "LabTillYearWord"}),
                          c.period);
                // An instant document hides this label, so its being shown is part of the daily
                // form.
                EXPECT_FALSE(hidden(open, "LabTillMonth"));
            },
            c.day);
        EXPECT_EQ(state.view.PeriodEnd, viewEnd) << "the view's period stays as it was";
    }
}

TEST_F(DailyPassportDialogs, AnInstantShowsOnlyForAndTheRecordTime)
{
    state.view.CurDataKind = 'M';
    const QDateTime recordTime(QDate(2026, 12, 31), QTime(23, 55));
    for (const Document document : {Document::Passport, Document::Certificate}) {
        Dialog dialog(document, state);
        const PassportAnswer answer = showInstant(dialog, recordTime, [&](Dialog &open) {
            // Compared blank for blank: the instant titles have one blank between the words, the
            // daily ones two.
            EXPECT_EQ(text(open, QStringLiteral("LabTitle")),
                      document == Document::Passport ? "МГНОВЕННЫЙ ПАСПОРТ" : "МГНОВЕННЫЙ СЕРТИФИКАТ");
            // The whole time of the record stands in the month's label; the labels for the day and
            // the year are hidden.
            EXPECT_EQ(text(open, QStringLiteral("LabForMonth")), "31.12.2026 23:55:00");
            EXPECT_FALSE(hidden(open, "LabFor") || hidden(open, "LabForMonth"));
            for (const char *label : {"LabForDay", "LabForYear", "LabForYearWord", "LabFrom", "LabFromTime",
                                      "LabFromDay", "LabTill", "LabTillTime", "LabTillMonth", "LabTillYearWord"})
                EXPECT_TRUE(hidden(open, label)) << label;
            // The analysis of that record, not of the ones around it.
            EXPECT_EQ(text(open, QStringLiteral("lv1")), "94.25000%");
        });
        EXPECT_EQ(answer, PassportAnswer::Cancelled);
        // Still true after the dialog has closed, so a caller can ask which kind of document was
        // shown.
        EXPECT_TRUE(dialog.instant());
    }
    Dialog dialog(Document::Passport, state);
    // Ten minutes before the stored analysis. A near record is not taken in its place.
    EXPECT_EQ(dialog.showInstant(search, work, QDateTime(QDate(2026, 12, 31), QTime(23, 45))),
              PassportAnswer::NoData);
}

// While the operator reads the document no query holds the analyses' tables.
TEST_F(DailyPassportDialogs, HoldNoAnalysisTableWhileShown)
{
    Dialog dialog(Document::Passport, state);
    // Both flags start as false, so a showing that never reached its check fails the test too.
    bool sgrafLetGo = false;
    bool mgrafLetGo = false;
    showDay(dialog, [&](Dialog &) { sgrafLetGo = removedAtOnce(QStringLiteral("Sgraf23")); });
    showInstant(dialog, QDateTime(QDate(2026, 12, 31), QTime(23, 55)),
                [&](Dialog &) { mgrafLetGo = removedAtOnce(QStringLiteral("Mgraf23")); });
    EXPECT_TRUE(sgrafLetGo);
    EXPECT_TRUE(mgrafLetGo);
}

TEST_F(DailyPassportDialogs, NoAnalysisThatDayShowsNoDialog)
{
    Dialog dialog(Document::Certificate, state);
    bool shown = false;
    EXPECT_EQ(showDay(dialog, [&](Dialog &) { shown = true; }, kEmptyDay), PassportAnswer::NoData);
    // Gives the event loop 10 ms more, so that a dialog or a check still waiting in the queue
    // would set the flag before it is read.
    QTest::qWait(10);
    EXPECT_FALSE(shown);
}

TEST_F(DailyPassportDialogs, TheStandardsFollowTheCalculationSetting)
{
    Dialog dialog(Document::Certificate, state);
    showDay(dialog, [&](Dialog &open) {
        EXPECT_EQ(text(open, QStringLiteral("LabSuffix")), ", расчитанные по ДСТУ ISO 6976:2009");
        EXPECT_EQ(text(open, QStringLiteral("LabStandards")), " по ДСТУ ISO 6974:2007, МВУ 06-063:2011");
        EXPECT_EQ(text(open, QStringLiteral("nv1")), "0.00366%");
    });
    // Changed while the dialog exists. The second showing must follow it, so the setting is read
    // at each showing and not when the dialog is built.
    state.context.ChromCalc = 1;
    showDay(dialog, [&](Dialog &open) {
        EXPECT_EQ(text(open, QStringLiteral("LabSuffix")), "");
        EXPECT_EQ(text(open, QStringLiteral("LabStandards")), "по ГОСТ 22667-82, ГОСТ 30319.1-96");
        // The first setting gives nv1 a figure, 0.00366%; under this one all 17 rows of the
        // certificate have a dash there.
        for (int i = 1; i <= 17; ++i)
            EXPECT_EQ(text(open, QStringLiteral("nv%1").arg(i)), "-") << i;
    });
}

TEST_F(DailyPassportDialogs, UkrainianCaptionsAndTheCertificateTitlesAsStored)
{
    setLanguage(UiLanguage::Ukrainian);
    Dialog certificate(Document::Certificate, state);
    showDay(certificate, [&](Dialog &open) {
        EXPECT_EQ(text(open, QStringLiteral("LabTitle")), QStringLiteral("ДОБОВИЙ  СЕРТИФ") + u'I' + QStringLiteral("КАТ"));
        EXPECT_EQ(text(open, QStringLiteral("LabFrom")), "з");
        EXPECT_EQ(text(open, QStringLiteral("LabForYearWord")), "року");
        EXPECT_EQ(text(open, QStringLiteral("LabForMonth")), "березня");
        EXPECT_EQ(text(open, QStringLiteral("LabColName")), "Назва   показника");
        // This caption stays Russian under Ukrainian, unlike the column caption above it.
        EXPECT_EQ(text(open, QStringLiteral("LabProperties")), "2. Физико-химические показатели газа");
    });
    state.view.CurDataKind = 'M';
    // The same dialog showed a day before, so the title must change from daily to instant between
    // two showings of one object.
    showInstant(certificate, QDateTime(QDate(2027, 1, 1), QTime(0, 0)), [&](Dialog &open) {
        EXPECT_EQ(text(open, QStringLiteral("LabTitle")), QStringLiteral("МИТТЄВИЙ СЕРТИФ") + u'I' + QStringLiteral("КАТ"));
    });
    // English takes the Russian captions.
    setLanguage(UiLanguage::English);
    Dialog passport(Document::Passport, state);
    // CurDataKind was set to 'M' above and is not set back here, yet the daily title is expected
    // of showDay.
    showDay(passport, [&](Dialog &open) {
        EXPECT_EQ(text(open, QStringLiteral("LabTitle")), "СУТОЧНЫЙ  ПАСПОРТ");
        EXPECT_EQ(text(open, QStringLiteral("LabFrom")), "с");
    });
}

TEST_F(DailyPassportDialogs, AcceptWritesTheMembersKeysAndTheNextShowingReadsThem)
{
    Dialog passport(Document::Passport, state);
    acceptDay(passport);
    Dialog certificate(Document::Certificate, state);
    acceptDay(certificate);

    // Taken after both dialogs were accepted, so it holds what the two of them wrote. Each
    // document has its own section, and the certificate's answer must leave the passport's
    // signatories in place.
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ini.read(tarvenix::pasportD::preds, i), QStringLiteral("Подписант %1").arg(i));
    EXPECT_EQ(ini.read(tarvenix::sertifD::preds, 1), "Подписант 1");
    EXPECT_EQ(ini.read(tarvenix::sertifD::preds, 2), "Подписант 2");
    // The passport wrote six names and the certificate two, so the third key of the certificate's
    // section reads as empty.
    EXPECT_EQ(ini.read(tarvenix::sertifD::preds, 3), "") << "the certificate has two signatories";
    EXPECT_EQ(ini.read(tarvenix::sertifD::Transgaz), "Газотранспортная компания");
    EXPECT_EQ(ini.read(tarvenix::sertifD::UMG), "Южное УМГ");
    EXPECT_EQ(ini.read(tarvenix::sertifD::LPU), "Восточное ЛПУ");

    // A new dialog has no typed texts of its own, so what it shows can only have come from the
    // settings file.
    Dialog again(Document::Certificate, state);
    showDay(again, [&](Dialog &open) {
        EXPECT_EQ(text(open, QStringLiteral("p2")), "Подписант 2");
        EXPECT_EQ(text(open, QStringLiteral("eUMG")), "Южное УМГ");
    });
}

TEST_F(DailyPassportDialogs, CancelLeavesTheSettingsFileAsItWas)
{
    Dialog passport(Document::Passport, state);
    // Accepted first so that the file has content; otherwise two empty results could be compared
    // below and prove nothing.
    acceptDay(passport);
    const QByteArray before = iniBytes();
    ASSERT_FALSE(before.isEmpty());
    for (const Document document : {Document::Passport, Document::Certificate}) {
        Dialog dialog(document, state);
        const PassportAnswer answer = showDay(dialog, [](Dialog &open) {
            typeHeaderTexts(open);
            // Differs from the accepted "Подписант 1", so a passport that saved on cancel would
            // change the file. The certificate has saved nothing yet, and any write of its own
            // would add keys.
            type(open, "p1", QStringLiteral("Другой"));
            click(open, "Button2");
        });
        EXPECT_EQ(answer, PassportAnswer::Cancelled);
        // Compares the bytes and not the values, so rewriting the file with the same settings in
        // another layout would fail too.
        EXPECT_EQ(iniBytes(), before);
    }
}

} // namespace
} // namespace qm::viewer::test
