/*
 * Builds the surroundings of a text report test and reads back what the report wrote. SetUp makes
 * the work tables, a Russian viewer state, an ini file and a fixed clock in a temporary folder; a
 * test then changes the state, adds rows and runs the report. The page readers take their paths
 * from the pages last shown to the spy, so they need a finished report.
 */
#include "viewer/reports/tests/textreportsupport.h"

#include "platform/codepage/codepage.h"
#include "platform/tables/table.h"
#include "viewer/core/worktables.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {

void TextReportTest::SetUp()
{
    ASSERT_TRUE(home.isValid());
    folder = QDir(home.path()).filePath(QStringLiteral("TextReports"));
    QDir().mkpath(folder);
    WorkTables tables(work);
    for (const char kind : {'g', 'f', 'k', 'K', 'i', 'z', 's', 'u'})
        tables.Creat(kind);
    setLanguage(UiLanguage::Russian);
    state.pipe.CurPipeId = 172;
    state.view.CurDataKind = 'd';
    state.view.DayMode = true;
    state.view.SelDay = 5;
    state.view.SelMonth = 10;
    state.view.SelYear = 2026;
    state.settings.FirmName = QStringLiteral("ГРС Северная");
    state.settings.LinesPerPage = 75;
    PipeContext &c = state.context;
    c.DeviceFamily = FamilyCode::MireldaProtocol;
    c.DataVersion = 30;
    c.DeviceTypeName = QStringLiteral("Mirelda - ЛК");
    c.CurComputerName = QStringLiteral("Север");
    c.CurPipeName = QStringLiteral("Нитка 2");
    c.FlowmeterText = QStringLiteral("Диафрагма");
    c.DpFlowmeter = true;
    c.QuantityWord = QStringLiteral("Объем");
    c.VolumeUnitText = QStringLiteral("тыс.м3");
    c.DpUnitText = QStringLiteral("кПа");
    c.PressureUnitText = QStringLiteral("МПа");
    c.TempUnitText = QStringLiteral("°C");
    c.MeterDigitsText = QStringLiteral("2");
    writeIni({});

    // Opens the ini at each call, so a test may rewrite the file after SetUp.
    sources.settings = [this] { return tarvenix::Tarvenix(QDir(home.path()).filePath(QStringLiteral("Tarvenix.ini"))); };
    // A fixed moment, because the title prints it and the pages are compared byte for byte.
    sources.now = [] { return QDateTime(QDate(2026, 10, 6), QTime(8, 30, 15)); };
}

// The language is kept in two places and the texts are built from it; all three must change
// together.
void TextReportTest::setLanguage(UiLanguage language)
{
    state.Language = language;
    state.context.Language = language;
    state.texts = InitLanguageTexts(language);
}

void TextReportTest::addRows(const char *table, const QList<QVariantMap> &rows) const
{
    tables::Table t = work.open(QLatin1String(table));
    // One transaction spans all the rows, and each row is posted before the next is appended.
    tables::Transaction transaction(t);
    for (const QVariantMap &fields : rows) {
        t.append();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t.field(it.key()).setVariant(it.value());
        t.post();
    }
    transaction.commit();
}

void TextReportTest::writeIni(const QByteArray &text) const
{
    QFile ini(QDir(home.path()).filePath(QStringLiteral("Tarvenix.ini")));
    // Truncating drops the earlier text, so `text` is the whole content of the ini.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text);
}

TextReportPages TextReportTest::run(const QString &baseName)
{
    return WriteTextReport(state, sources, {folder, baseName, 1}, viewer);
}

QByteArray TextReportTest::pageBytes(int page) const
{
    QFile file(viewer.shown.pagePath(page));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

QStringList TextReportTest::pageLines(int page) const
{
    QStringList lines = codepage::fromCp1251(pageBytes(page)).split(QStringLiteral("\r\n"));
    // The line end of the last line leaves an empty piece after the split, which is no line of the
    // page.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray textReportGolden(const QString &name)
{
    QFile file(QStringLiteral(TEXT_REPORT_GOLDEN "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

} // namespace qm::viewer::test
