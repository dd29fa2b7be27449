// The reports made pipe after pipe over pipes whose ident, stat, mgnov and daily
// rows the adapter's decoders stored: those of the marked pipes and of an object,
// the summary text report, and the automatic reports that the dispatcher asks for
// through the real message layer, printed into a sink that keeps each job.
#include "adapter/network/netrecords.h"
#include "common/autoreport.h"
#include "common/captions.h"
#include "common/messages.h"
#include "platform/codepage/codepage.h"
#include "platform/winmsg/window.h"
#include "viewer/core/nitident.h"
#include "viewer/core/tests/identsupport.h"
#include "viewer/core/worktables.h"
#include "viewer/printing/allpipes.h"
#include "viewer/printing/allpipestexts.h"
#include "viewer/printing/tests/reportcommandsupport.h"
#include "viewer/views/daily.h"
#include "viewer/views/daily38.h"
#include "viewer/views/eventfill.h"
#include "viewer/views/hourly.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

using qm::test::LogCapture;

const QDate kDay(2025, 6, 10);
const QDate kOtherDay(2025, 6, 12);
constexpr int kOlder = 4;         // family 2, firmware 37 on board 20, an orifice
constexpr int kCallingIn = 4321;  // calls in; its run 2 is identified by its network record
constexpr int kDayReport = 5;

// What a printed job was about, noted when the sink got it.
struct PrintedJob {
    int pipeKey = 0;
    QDate date;
    char kind = 0;
    bool operator==(const PrintedJob &) const = default;
};

void PrintTo(const PrintedJob &job, std::ostream *out)
{
    *out << job.pipeKey << " " << job.date.toString(Qt::ISODate).toStdString() << " " << job.kind;
}

// The engine's print replaced: it keeps each job with what the state said of it,
// and the lines of the alarm and intervention lists it would print.
class PrintSink : public RecordingOutput {
  public:
    void print(report::CompositeReport &job, const reports::ReportComposition &composition) override
    {
        RecordingOutput::print(job, composition);
        if (whilePrinted)
            whilePrinted();
        if (onPaper) {
            EXPECT_TRUE(job.printDirect());
        }
        jobs.append({state->pipe.CurPipeId, state->view.calendarDate, state->view.CurDataKind});
        rowTimes.append(graphRowTimes());
        alarmLines.append(lines('s', "Stroka"));
        interventionLines.append(lines('u', "Stroka1"));
    }
    // The times of the rows the body prints.
    QList<QDateTime> graphRowTimes() const
    {
        QList<QDateTime> times;
        tables::Table table = work->open(QStringLiteral("Sgraf"));
        for (bool row = table.first(); row; row = table.next())
            if (!table.field("Dat").isNull())
                times.append(table.field("Dat").asDateTime());
        return times;
    }
    QStringList lines(char kind, const char *field) const
    {
        QStringList found;
        const QString name = QLatin1String(workTableSchema(kind)->names.front());
        if (!work->exists(name))
            return found;
        tables::Table table = work->open(name);
        for (bool row = table.first(); row; row = table.next())
            found.append(table.field(field).asString());
        return found;
    }

    ViewerState *state = nullptr;
    const tables::Database *work = nullptr;
    std::function<void()> whilePrinted;
    // Each job printed as well, into the print folder.
    bool onPaper = false;
    QList<PrintedJob> jobs;
    QList<QStringList> alarmLines, interventionLines;
    QList<QList<QDateTime>> rowTimes;
};

class PipeByPipeTest : public ReportCommandTest {
  protected:
    void SetUp() override
    {
        ReportCommandTest::SetUp();
        writeOmbrel("[groups]\n"
                    "[qor1]\ntype=tarvenix\n"
                    "[qor2]\ntype=mirelda\nnVersPO=37\nnPlat=27\n"
                    "[qor3]\ntype=mirelda\nnVersPO=38\nnPlat=20\n"
                    "[qor4]\ntype=mirelda\nnVersPO=37\nnPlat=20\n"
                    "[qor4321]\ntype=mirelda\nIPServ=1\n");
        ASSERT_EQ(sendPacket('i', 1, kOlder, mireldaIdent(37, 20)), 0);
        registerDailyView(routines, views->services, DailyDialogs{});
        registerDaily38View(routines, views->services, DailyReserve{views->databases.reserve, views->feedback});
        registerHourlyViews(routines, views->services);
        identifier = std::make_unique<NitIdent>(databases().varpel);
        sink.state = &views->state;
        sink.work = &views->work.folder();
        window.listVisible = false;
    }

    reports::PipeByPipeReports builder() { return reports::PipeByPipeReports(services()); }
    reports::PipeByPipeServices services()
    {
        return {
            .report = {views->services, *registry, sink,
                       [this] { return tarvenix::Tarvenix(inHome(QStringLiteral("Tarvenix.ini"))); }, pages,
                       [this] { return types(); }},
            .routines = routines,
            .window = window,
            .dialogs = dialogs,
            .identifier = *identifier,
            .ombrel = ombrel::Ombrel::forReader(ombrel::Reader::Viewer),
            .dialogParent = nullptr,
        };
    }

    // Nodes of one pipe each, then an object of the given members.
    void setNodes(const QList<int> &pipes, const QList<int> &objectMembers = {})
    {
        std::vector<TreeNode> nodes;
        for (const int key : pipes) {
            TreeNode node;
            node.caption = QString::number(key);
            node.record.leaf = true;
            node.record.members = {{key, 1.0}};
            nodes.push_back(node);
        }
        if (!objectMembers.isEmpty()) {
            TreeNode object;
            object.caption = QStringLiteral("Объект");
            for (const int key : objectMembers)
                object.record.members.push_back({key, 1.0});
            nodes.push_back(object);
        }
        views->state.pipe.nodes = NodeTable(std::move(nodes));
    }

    // An operative record of run 1 of the computer from 11:00 to 12:00 of the day.
    void storeHour(int computer, QDate day, char letter = 'h')
    {
        const char *decoder = computer == kBoard27 ? "hourAga8" : "hourCorr";
        const QByteArray record = adapter::test::PeriodRecordBuilder(decoder, letter)
                                      .start(QDateTime(day, QTime(11, 0)))
                                      .end(QTime(12, 0))
                                      .value("Rasx", 7)
                                      .bytes();
        ASSERT_EQ(sendPacket(letter, 1, computer, record), adapter::PacketIntake::kStored);
    }

    // The current values and static parameters of run 1 of a computer of the
    // Tarvenix family, as their polls leave them, and its operative record from
    // 11:00 to 12:00 of the day.
    void storeTarvenixHour(QDate day)
    {
        const QDateTime polled(kDay, QTime(12, 0));
        putRow(QStringLiteral("stat"), {{"N_QorNit", kTarvenix * 10 + 1}, {"Dat", polled}});
        putRow(QStringLiteral("mgnov"), {{"N_QorNit", kTarvenix * 10 + 1}, {"Dat", polled}, {"CurrSpend", 2.5}});
        const QByteArray record = adapter::test::PeriodRecordBuilder("hour", 'h')
                                      .start(QDateTime(day, QTime(11, 0)))
                                      .value("Rasx", 4250)
                                      .bytes();
        ASSERT_EQ(sendPacket('h', 1, kTarvenix, record), adapter::PacketIntake::kStored);
    }

    // Run 2 of the calling-in computer: its network static record makes its ident
    // and stat rows; its current values are put as a poll of them leaves them.
    void storeCallingInRun2()
    {
        adapter::NetRecords network(*setup, decoders);
        packets->setNetworkRecords(&network);
        const QDateTime time(kDay, QTime(10, 37));
        EXPECT_EQ(sendNetworkPacket(kCallingIn, networkStaticPacketOfRun2(time)), 0);
        packets->setNetworkRecords(nullptr);
        putRow(QStringLiteral("mgnov"), {{"N_QorNit", kCallingIn}, {"Nitka", 2}, {"Dat", time}, {"CurrSpend", 3.5}});
    }

    std::unique_ptr<NitIdent> identifier;
    PrintSink sink;
};

using AllPipesReports = PipeByPipeTest;

TEST_F(AllPipesReports, MarkedPipesAreEachPrintedOnTheirOwnDateWithTheListHidden)
{
    for (const int computer : {kBoard27, kCounter, kOlder})
        storeHeaderRows(computer);
    storeCounterDay(kOtherDay);
    for (const int computer : {kBoard27, kCounter, kOlder})
        for (const QDate day : {kDay, kOtherDay})
            storeHour(computer, day);
    storeHour(kCounter, kOtherDay, 'r');
    setNodes({kBoard27 * 10 + 1, kCounter * 10 + 1, kOlder * 10 + 1});
    selectForReport(kBoard27, 'd', kDay);
    window.listVisible = false;
    ViewerState &state = views->state;
    const PipeContext selected = state.context;
    state.pipe.marks.toggle({0, kDay, 37, false});
    state.pipe.marks.toggle({1, kOtherDay, 38, false});
    state.pipe.marks.toggle({2, kDay, 37, false});

    builder().PrWindAll();

    // The computers of firmware 37 keep both kinds: the operator chose, once, the
    // operative ones; the counter of firmware 38 reads its hourly records.
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("TOpRour")});
    EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{21, kDay, 'h'}, {31, kOtherDay, 'r'}, {41, kDay, 'h'}}));
    // Each body holds the hour of its own pipe's day.
    ASSERT_EQ(sink.rowTimes.size(), 3);
    for (qsizetype k = 0; k < 3; ++k)
        EXPECT_EQ(sink.rowTimes.at(k), QList<QDateTime>{QDateTime(sink.jobs.at(k).date, QTime(11, 0))}) << k;
    EXPECT_TRUE(sink.previews.isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The selection is as before, and the view closed.
    EXPECT_EQ(state.pipe.CurPipeId, 21);
    EXPECT_EQ(state.view.calendarDate, kDay);
    EXPECT_TRUE(state.view.DayMode);
    EXPECT_EQ(state.context.DataVersion, selected.DataVersion);
    EXPECT_EQ(state.context.BoardModel, selected.BoardModel);
    EXPECT_FALSE(state.view.ReportBusy);
    EXPECT_EQ(window.closed, 1);
}

// A computer of the Tarvenix family keeps operative records and no hourly ones: the
// report of its day prints those, without asking which to read.
TEST_F(AllPipesReports, ADayOfATarvenixPipeIsReportedFromItsOperativeRecords)
{
    storeHeaderRows(kOlder);
    storeHour(kOlder, kDay);
    for (const FamilyCode family : {FamilyCode::Tarvenix, FamilyCode::TarvenixCalc}) {
        SCOPED_TRACE(int(family));
        tables::Table ident = base().open(QStringLiteral("ident"));
        ASSERT_TRUE(ident.locate(u"N_QorNit", kOlder * 10 + 1));
        ident.edit();
        ident.field("TypeTV").setVariant(int(family));
        ident.post();
        setNodes({kOlder * 10 + 1});
        selectForReport(kOlder, 'd', kDay);
        window.listVisible = false;
        dialogs.hourly = true;
        sink.jobs.clear();
        sink.rowTimes.clear();

        builder().PrWindAll();

        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(u' ').toStdString();
        EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{41, kDay, 'h'}}));
        EXPECT_EQ(sink.rowTimes, (QList<QList<QDateTime>>{{QDateTime(kDay, QTime(11, 0))}}));
    }
}

// An object of a Mirelda computer of firmware 38 and a Tarvenix one, printed from
// the day's hourly data: the first member reads its hourly records, the Tarvenix
// member, whose computer keeps none, its operative ones, and its paper holds them.
TEST_F(AllPipesReports, EachMemberOfAnObjectReadsWhatItsFamilyKeeps)
{
    makeReportForms(views->state);
    qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(printDir.path()));
    sink.onPaper = true;
    storeHeaderRows(kCounter);
    storeCounterDay(kDay);
    ASSERT_EQ(sendPacket('r', 1, kCounter,
                         adapter::test::PeriodRecordBuilder("hourCorr", 'r')
                             .start(QDateTime(kDay, QTime(10, 0)))
                             .value("Rasx", 3)
                             .bytes()),
              adapter::PacketIntake::kStored);
    storeTarvenixHour(kDay);
    setNodes({}, {kCounter * 10 + 1, kTarvenix * 10 + 1});
    selectForReport(kCounter, 'd', kDay);
    window.listVisible = false;
    views->state.reports.ReportFromHourly = true;

    builder().PrWindAll();

    EXPECT_TRUE(dialogs.asked.isEmpty()) << "neither computer keeps both kinds";
    EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{kCounter * 10 + 1, kDay, 'r'}, {kTarvenix * 10 + 1, kDay, 'h'}}));
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 2);
    const QString tarvenixPaper = printedLines(pdfs.at(1)).join(u'\n');
    EXPECT_TRUE(tarvenixPaper.contains(QStringLiteral("11:00"))) << tarvenixPaper.toStdString();
    EXPECT_TRUE(tarvenixPaper.contains(QStringLiteral("4.25"))) << tarvenixPaper.toStdString();
    EXPECT_FALSE(tarvenixPaper.contains(views->state.texts.TxtNoData)) << tarvenixPaper.toStdString();
}

TEST_F(AllPipesReports, WithTextReportsEachMarkedPipeGetsItsOwnPages)
{
    storeHeaderRows(kBoard27);
    storeHeaderRows(kOlder);
    setNodes({kBoard27 * 10 + 1, kOlder * 10 + 1});
    selectForReport(kBoard27, 'd', kDay);
    window.listVisible = false;
    ViewerState &state = views->state;
    state.settings.TextFileReports = true;
    state.pipe.marks.toggle({0, kDay, 37, false});
    state.pipe.marks.toggle({1, kOtherDay, 37, false});

    builder().PrWindAll();

    QStringList baseNames;
    for (const TextReportPages &shown : pages.shown) {
        baseNames.append(shown.baseName);
        EXPECT_TRUE(QFile::exists(shown.pagePath(1))) << shown.baseName.toStdString();
    }
    EXPECT_EQ(baseNames, (QStringList{QStringLiteral("p0002r1d.106"), QStringLiteral("p0004r1d.126")}));
    EXPECT_TRUE(sink.jobs.isEmpty());
}

// The members of an object: one without current values is named in its message,
// a missing daily record of the newer firmware is told and its report goes on.
TEST_F(AllPipesReports, MembersOfAnObjectWithTheirMessages)
{
    storeHeaderRows(kBoard27);
    storeHeaderRows(kCounter);
    setNodes({}, {kBoard27 * 10 + 1, kOlder * 10 + 1, kCounter * 10 + 1});
    selectForReport(kBoard27, 'd', kDay);
    window.listVisible = false;
    dialogs.hourly = true;

    builder().PrWindAll();

    EXPECT_EQ(boxes, (QStringList{inLanguage(text::kNoInstantOrStatOfPipe, UiLanguage::Russian).arg(QStringLiteral("41")),
                                  inLanguage(text::kNoAlarmVolumes, UiLanguage::Russian).arg(QStringLiteral("10.06.2025"))}));
    EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{21, kDay, 'r'}, {31, kDay, 'r'}}));
}

TEST_F(AllPipesReports, ARunOfACallingInComputerIsFoundAndReported)
{
    storeHeaderRows(kBoard27);
    storeCallingInRun2();
    setNodes({kBoard27 * 10 + 1, kCallingIn * 10 + 2});
    selectForReport(kBoard27, 'd', kDay);
    window.listVisible = false;
    ViewerState &state = views->state;
    state.pipe.marks.toggle({0, kDay, 37, false});
    state.pipe.marks.toggle({1, kOtherDay, 45, true});
    bool identified = false;
    sink.whilePrinted = [&] {
        if (state.pipe.CurPipeId == kCallingIn * 10 + 2)
            identified = state.context.Identified && state.context.IpServ &&
                         state.context.CurPipeIdText == QString::number(kCallingIn);
    };

    builder().PrWindAll();

    EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{21, kDay, 'h'}, {kCallingIn * 10 + 2, kOtherDay, 'h'}}));
    EXPECT_TRUE(identified) << "its own ident row and options";
    EXPECT_FALSE(boxes.contains(inLanguage(text::kNoInstantOrStatOfPipe, UiLanguage::Russian)
                                    .arg(QString::number(kCallingIn))));
    EXPECT_FALSE(state.context.IpServ) << "the selected pipe's options again";
}

// The summary of an object of three pipes: one run of page files, the head with
// the first pipe, the grand totals of three pipes after the last; without the
// counter's newer daily record it is abandoned and leaves no page file.
TEST_F(AllPipesReports, SummaryOfAnObjectOfThreePipes)
{
    for (const int computer : {kBoard27, kCounter, kOlder})
        storeHeaderRows(computer);
    setNodes({}, {kBoard27 * 10 + 1, kOlder * 10 + 1, kCounter * 10 + 1});
    ViewerState &state = views->state;
    const QDir sums(inHome(QStringLiteral("SumReports")));
    for (const bool recordStored : {false, true}) {
        SCOPED_TRACE(recordStored);
        if (recordStored)
            storeCounterDay(kDay);
        selectForReport(kBoard27, 'd', kDay);
        state.pipe.CurNodeIndex = 0;
        window.listVisible = false;
        state.reports.SummaryTextOption = true;
        state.reports.ReportFilling = true;
        boxes.clear();

        builder().PrWindAll();

        if (!recordStored) {
            EXPECT_EQ(boxes, QStringList{inLanguage(text::kSummaryNoDailyRecord, UiLanguage::Russian)
                                             .arg(QStringLiteral("10.06.2025"))});
            EXPECT_TRUE(sums.entryList(QDir::Files).isEmpty()) << sums.entryList(QDir::Files).join(u' ').toStdString();
            EXPECT_TRUE(pages.shown.isEmpty());
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        ASSERT_EQ(pages.shown.size(), 1) << "handed on once, after the last pipe";
        QString text;
        const TextReportPages &shown = pages.shown.front();
        for (int page = 1; QFile::exists(shown.pagePath(page)); ++page) {
            QFile file(shown.pagePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            text += codepage::fromCp1251(file.readAll());
        }
        // The last pipe keeps the newer daily record: the full and the accident-free
        // grand total.
        EXPECT_EQ(text.count(state.texts.TxtPipeCountWords[2]), 2) << text.toStdString();
        EXPECT_TRUE(sink.jobs.isEmpty());
    }
}

// A pipe without its header rows, first, in the middle or last, is left out of the
// summary: the head is on page 1, the grand totals are of the pipes written, the
// pages are handed on and are the only files; an object without members writes none.
TEST_F(AllPipesReports, SummaryLeavesOutAPipeWithoutItsHeaderWhereverItStands)
{
    for (const int computer : {kBoard27, kCounter})
        storeHeaderRows(computer);
    storeCounterDay(kDay);
    constexpr int reported1 = kBoard27 * 10 + 1, reported2 = kCounter * 10 + 1, skipped = kOlder * 10 + 1;
    const struct {
        const char *name;
        QList<int> members;
    } cases[] = {
        {"first skipped", {skipped, reported1, reported2}},
        {"middle skipped", {reported1, skipped, reported2}},
        {"last skipped", {reported1, reported2, skipped}},
        {"no members", {}},
    };
    ViewerState &state = views->state;
    QDir sums(inHome(QStringLiteral("SumReports")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sums.removeRecursively();
        pages.shown.clear();
        boxes.clear();
        setNodes({}, {reported1});
        state.pipe.nodes.at(0).record.members.clear();
        for (const int key : c.members)
            state.pipe.nodes.at(0).record.members.push_back({key, 1.0});
        selectForReport(kBoard27, 'd', kDay);
        state.pipe.CurNodeIndex = 0;
        state.reports.SummaryTextOption = true;

        builder().PrWindAll();

        if (c.members.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_TRUE(pages.shown.isEmpty());
            EXPECT_TRUE(sums.entryList(QDir::Files).isEmpty()) << sums.entryList(QDir::Files).join(u' ').toStdString();
            continue;
        }
        EXPECT_EQ(boxes, QStringList{inLanguage(text::kNoInstantOrStatOfPipe, UiLanguage::Russian)
                                         .arg(QString::number(skipped))});
        ASSERT_EQ(pages.shown.size(), 1);
        const TextReportPages &shown = pages.shown.front();
        QStringList pageTexts;
        for (int page = 1; QFile::exists(shown.pagePath(page)); ++page) {
            QFile file(shown.pagePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            pageTexts.append(codepage::fromCp1251(file.readAll()));
        }
        ASSERT_FALSE(pageTexts.isEmpty());
        EXPECT_EQ(sums.entryList(QDir::Files).size(), pageTexts.size()) << "no page but those shown";
        EXPECT_TRUE(pageTexts.front().contains(QStringLiteral("Коммерческий отчет"))) << "the head on page 1";
        const QString text = pageTexts.join(QString());
        EXPECT_EQ(text.count(QStringLiteral("Коммерческий отчет")), 1);
        EXPECT_TRUE(text.contains(state.texts.TxtPipeCountWords[1])) << "two pipes";
        EXPECT_FALSE(text.contains(state.texts.TxtPipeCountWords[2])) << text.toStdString();
    }
}

// The dispatcher's requests through the real message layer, printed by the
// one-second timer with an injected clock into the sink.
class AutomaticReportsPrinting : public PipeByPipeTest {
  protected:
    void SetUp() override
    {
        PipeByPipeTest::SetUp();
        printer = std::make_unique<reports::PipeByPipeReports>(services());
        dispatcher = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::DispatcherClass),
                                                      QString::fromUtf16(Caption::Dispatcher));
        viewer = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::ViewerClass),
                                                  QString::fromUtf16(Caption::Viewer));
        viewer->setHandler([this](const winmsg::Message &message) { return automatic.WMAutoReport(message); });
        for (const int computer : {kBoard27, kCounter})
            storeHeaderRows(computer);
        // The pipe selected in the tree.
        selectForReport(kBoard27, 'd', kDay);
        window.listVisible = false;
    }

    void request(std::uint32_t computer, char letter)
    {
        const std::optional<AutoReportRequest::Message> message = AutoReportRequest::pack({computer, 1, letter});
        ASSERT_TRUE(message);
        EXPECT_EQ(winmsg::SendMessage(viewer->hwnd(), WM_AUTO_REPORT, message->wParam, message->lParam).result, 1);
    }

    void runTimer()
    {
        for (int tick = 0; tick < 10; ++tick)
            if (!automatic.TimeReportTimer(views->state))
                return;
        ADD_FAILURE() << "the timer never stopped";
    }

    QDateTime now;
    std::unique_ptr<reports::PipeByPipeReports> printer;
    AutoReports automatic{[this] { return now; }, [] { return kDayReport; },
                          [this](const AutoReportJob &job) { printer->PrWindAuto(job); }};
    std::unique_ptr<winmsg::Window> dispatcher, viewer;
};

TEST_F(AutomaticReportsPrinting, DailyReportsOfYesterdayAndTheMonthlyOneOnlyOnTheReportDay)
{
    ViewerState &state = views->state;
    for (const QDate today : {QDate(2025, 6, kDayReport), QDate(2025, 6, kDayReport + 1)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        now = QDateTime(today, QTime(0, 30));
        sink.jobs.clear();
        request(kBoard27, '1');
        request(kCounter, '2');
        request(kCounter, '0');

        runTimer();

        const QDate yesterday = today.addDays(-1);
        QList<PrintedJob> expected{{21, yesterday, 'r'}};
        if (today.day() == kDayReport)
            expected.append({31, QDate(2025, 5, kDayReport), 'd'});
        expected.append({31, yesterday, 'h'});
        EXPECT_EQ(sink.jobs, expected);
        EXPECT_TRUE(sink.previews.isEmpty());
        EXPECT_TRUE(boxes.isEmpty()) << "no message while nobody may watch";
        // The operator's selection is as it was.
        EXPECT_FALSE(state.view.ReportBusy);
        EXPECT_FALSE(state.reports.ReportFilling);
        EXPECT_EQ(state.pipe.CurPipeId, 21);
        EXPECT_EQ(state.view.calendarDate, kDay);
        EXPECT_TRUE(state.view.DayMode);
        EXPECT_EQ(state.context.DataVersion, 37);
    }
}

// A daily report from hourly data of a Tarvenix pipe, whose computer keeps none:
// its operative records are printed, and the log says so.
TEST_F(AutomaticReportsPrinting, AReportFromHourlyDataOfATarvenixPipeReadsItsOperativeRecords)
{
    LogCapture log(lcViewer());
    storeTarvenixHour(kDay);
    now = QDateTime(kDay.addDays(1), QTime(0, 30));
    request(kTarvenix, '1');

    runTimer();

    EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{kTarvenix * 10 + 1, kDay, 'h'}}));
    EXPECT_EQ(sink.rowTimes, (QList<QList<QDateTime>>{{QDateTime(kDay, QTime(11, 0))}}));
    EXPECT_TRUE(log.contains(QStringLiteral("automatic report of pipe 11 reads its operative records")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AutomaticReportsPrinting, PipesWithoutIdentRowOrHeaderAreSkippedAndLogged)
{
    LogCapture log(lcViewer());
    now = QDateTime(kDay, QTime(0, 30));
    request(9, '1');
    request(kOlder, '1');
    request(kBoard27, '1');

    runTimer();

    EXPECT_EQ(sink.jobs, (QList<PrintedJob>{{21, kDay.addDays(-1), 'r'}}));
    EXPECT_TRUE(log.contains(QStringLiteral("automatic report of pipe 91 skipped: it has no ident row")));
    EXPECT_TRUE(log.contains(QStringLiteral("automatic report of pipe 41 skipped: its instantaneous values")));
    EXPECT_TRUE(boxes.isEmpty());
}

// Without the option the lists of the report say so, whatever the report before
// left in their tables.
TEST_F(AutomaticReportsPrinting, WithoutTheListsOptionBothListsSayTheyAreOff)
{
    ViewerState &state = views->state;
    for (const char kind : {'s', 'u'}) {
        tables::Table table = RebuildWorkTable(views->work, kind);
        table.append();
        table.field(kind == 's' ? "Stroka" : "Stroka1").setString(QStringLiteral("сообщение другой нитки"));
        table.post();
    }
    state.reports.NoAlarms = true;
    state.reports.NoInterventions = true;
    state.settings.AvVmOption = false;
    now = QDateTime(kDay, QTime(0, 30));
    request(kBoard27, '1');

    runTimer();

    ASSERT_EQ(sink.jobs.size(), 1);
    EXPECT_EQ(sink.alarmLines.front(), QStringList{state.texts.TxtListsOff});
    EXPECT_EQ(sink.interventionLines.front(), QStringList{state.texts.TxtListsOff});
    const QStringList forms = sink.printed.front().forms;
    EXPECT_TRUE(forms.contains(QStringLiteral("TQAv")) && forms.contains(QStringLiteral("TQVm"))) << forms.join(u' ').toStdString();
}

} // namespace
} // namespace qm::viewer::test
