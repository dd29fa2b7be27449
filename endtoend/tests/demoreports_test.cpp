// The commercial reports of two of the demo's computers, from what their emulators
// send, through the adapter's decoders, the viewer's pipe selection, views and report
// command, printed: the months of the Tarvenix and the Cosvari computer and of a
// computer that calls in. Their headers name the computer's firmware version, calculation
// method and number as the device and the configuration tell them, and every static
// value a header prints is the device's and within the range of such a metering
// point, or told as missing ("-"), never a 0 in its place. The first page of each is
// kept as a picture in the screenshots folder.
#include "emulators/callingin/records.h"
#include "emulators/device/factreplies.h"
#include "endtoend/tests/emulatedreplies.h"
#include "platform/codepage/codepage.h"
#include "platform/ui/screenshot.h"
#include "testsupport/typestables.h"
#include "viewer/core/nitident.h"
#include "viewer/core/pipeselection.h"
#include "viewer/printing/tests/reportcommandsupport.h"
#include "viewer/views/daily.h"
#include "viewer/views/daily38.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace qm::endtoend::test {
namespace {

using namespace viewer;

// The moment the demo's devices are read at.
const QDateTime kPresent(QDate(2025, 6, 14), QTime(15, 20, 10), Qt::UTC);
constexpr int kTarvenixComputer = 2;
constexpr int kCosvariComputer = 1005;
constexpr std::uint32_t kCallingIn = viewer::test::ViewerTablesTest::kSerial;

// What a header may print beside a caption that begins so: a number within these
// bounds (in the units of the caption), or "-" where the device tells none.
struct Plausible {
    const char *caption;
    double low;
    double high;
};
constexpr Plausible kPlausible[] = {
    {"Плотность", 0.66, 0.75},
    {"Атм.давл.", 720, 790},
    {"Отсечка", 0.5, 50},
    {"Шероховатость", 0.01, 0.5},
    {"Динамич. вязкость", 9, 13}, // tenths of millionths of kgf*s/m2
    {"Диаметр трубы", 50, 1000},
    {"Диаметр СУ", 10, 750},
    {"КТР материала", 0.1, 0.18}, // ten thousandths
    // The steels' coefficients in millionths, billionths and trillionths.
    {"a0", 10, 18},
    {"Ae", 10, 18},
    {"a1", 5, 10},
    {"Be", 5, 10},
    {"a2", 1, 10},
    {"Ce", 1, 10},
    {"Молярная доля СО2", 0, 2.5},
    {"Молярная доля N2", 0.1, 5},
    {"НПИ давления", 0.5, 2},
    {"ВПИ давления", 5, 100},
    {"НПИ температуры", -50, -20},
    {"ВПИ температуры", 40, 80},
    {"ВПИ перепада", 500, 10000},
};

class DemoCurrentAgreesInReports : public viewer::test::ReportCommandTest {
  protected:
    void SetUp() override
    {
        ReportCommandTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        receiveEvents();
        receiveCallingIn();
        writeOmbrel(codepage::toCp1251(QStringLiteral("[groups]\n"
                                                      "[qor2]\nname=ГРС Южная\ntype=tarvenix\n"
                                                      "[qor1005]\nname=АГРС Озёрная\ntype=cosvari\n"
                                                      "[qor4321]\nname=ГРС Лесная\ntype=mirelda\nIPServ=1\nnrun=1\n")));
        makeReportForms(views->state);
        printWhilePreviewed();
        registerDailyView(routines, views->services, DailyDialogs{});
        registerDaily38View(routines, views->services, DailyReserve{views->databases.reserve, views->feedback});
    }

    // A polled computer's identification, programmed parameters, current values and
    // days, its history moved to end now, as the demo's emulator serves them.
    template <typename Install>
    void storePolled(const emulators::DeviceIdentity &identity, const scanner::RecordDevice &scanned, int number,
                     const char *archiveFile, Install install)
    {
        emulators::DeviceModel model(identity);
        QFile archive(QStringLiteral(ENDTOEND_SOURCE_DIR "/archives/") + QLatin1String(archiveFile));
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(model.archives().loadScript(QString::fromUtf8(archive.readAll()), &error)) << error.toStdString();
        model.keepArchivesUpTo([] { return kPresent; });
        const emulators::RunHistory history = emulators::runHistoryOf(model.identity(), model.archives());
        install(model, emulators::factDateOf(kPresent), history);
        ASSERT_EQ(sendPacket('i', 1, number, scannerRecord(model, scanned, 1, 'i')), 0);
        ASSERT_EQ(sendPacket('s', 1, number, scannerRecord(model, scanned, 2, 's')), 0);
        ASSERT_EQ(sendPacket('c', 1, number, scannerRecord(model, scanned, 4, 'c')), 0);
        const ScannerArchive days = scannerArchive(model, scanned, 'd');
        ASSERT_EQ(sendPacket('d', 1, number, days.records, days.hint), 0);
    }

    // What the computer that calls in sends in its messages: its programmed
    // parameters, then the days of the month and their hours.
    void storeCallingIn()
    {
        const DevicePacket::Header device{45, 26, 0, kCallingIn, 1};
        const auto send = [&](char letter, const QDateTime &time) {
            return sendNetworkPacket(kCallingIn, callingInPacket(device, letter, time));
        };
        ASSERT_EQ(send('s', kPresent), 0);
        const QDateTime monthStart(QDate(kPresent.date().year(), kPresent.date().month(), 1), QTime(0, 0), Qt::UTC);
        for (const QDateTime &day : callingin::recordTimesBetween('d', monthStart.addSecs(-1), kPresent))
            ASSERT_EQ(send('d', day), 0) << day.toString(Qt::ISODate).toStdString();
    }

    // The pipe selected in the tree, its month shown by `routine` and reported.
    QStringList printMonth(int pipeKey, const char *routine)
    {
        NitIdent identifier(databases().varpel);
        PipeSelection selection(views->state, databases().varpel, ombrel::Ombrel::forReader(ombrel::Reader::Viewer),
                                &identifier);
        EXPECT_EQ(selection.selectPipe(pipeKey), PipeSelection::Outcome::Selected);
        ViewerState &state = views->state;
        window.listVisible = true;
        state.view.DayStartTime = state.context.ContractHour;
        state.view.DayEndTime = state.context.ContractHour;
        state.view.CurDataKind = 'd';
        state.view.DayMode = false;
        state.view.MonthMode = true;
        const QDate first(kPresent.date().year(), kPresent.date().month(), 1);
        state.view.calendarDate = first;
        state.view.SelYear = first.year();
        state.view.SelMonth = first.month();
        state.view.SelDay = first.day();
        state.view.PeriodStart = QDateTime(first, QTime(0, 0));
        state.view.PeriodEnd = state.view.PeriodStart.addMonths(1);
        routines.run(QString::fromLatin1(routine));
        forgetPrinted();
        command().PrWind1();
        const QStringList pdfs = printedPdfs();
        if (pdfs.size() != 1) {
            ADD_FAILURE() << "one report printed, got " << pdfs.size();
            return {};
        }
        printed = pdfs.front();
        return printedLines(printed);
    }

    // The first page of the printed report as a picture, as the screenshot tests keep theirs.
    void keepPicture(const QString &name) const
    {
        const QString prefix = QDir(ui::screenshotDir()).filePath(name);
        qm::test::runReader(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                             QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                             QStringLiteral("-l"), QStringLiteral("1"), printed, prefix});
        const QImage picture(prefix + QStringLiteral(".png"));
        EXPECT_FALSE(picture.isNull() || ui::looksBlank(picture)) << name.toStdString();
    }

    // The header's rows that print a value no device told: a 0, or a number out
    // of the range of its quantity.
    QStringList implausibleRows() const
    {
        QStringList found;
        tables::Table rows = views->work.folder().open(QStringLiteral("RepHead"));
        for (bool more = rows.first(); more; more = rows.next()) {
            for (const auto &[field, value] : {std::pair{"Field1", "Value1"}, std::pair{"Field2", "Value2"}}) {
                const QString caption = rows.field(QLatin1String(field)).asString();
                const QString text = rows.field(QLatin1String(value)).asString().trimmed();
                if (caption.isEmpty() || text == QLatin1String("-"))
                    continue;
                bool number = false;
                const double shown =
                    QString(text).remove(QRegularExpression(QStringLiteral("e-[0-9]+$"))).toDouble(&number);
                if (number && shown == 0)
                    found << caption + QStringLiteral(" ") + text;
                for (const Plausible &range : kPlausible) {
                    if (caption.startsWith(QString::fromUtf8(range.caption)) && number &&
                        !(shown >= range.low && shown <= range.high))
                        found << caption + QStringLiteral(" ") + text;
                }
            }
        }
        return found;
    }

    static QString lineWith(const QStringList &lines, const QString &text)
    {
        for (const QString &line : lines)
            if (line.contains(text))
                return line.simplified();
        return {};
    }

    QString printed;
};

TEST_F(DemoCurrentAgreesInReports, TheMonthOfTheCosvariComputer)
{
    storePolled({emulators::Protocol::Cosvari, 5, 30, 1}, {scanner::RecordFamily::Cosvari, 30, 0, 0}, kCosvariComputer,
                "cosvari.txt",
                [](emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history) {
                    emulators::installCosvariFactReplies(model,
                                                         emulators::readAt(emulators::CosvariFacts{}, at, &history));
                });
    const QStringList lines = printMonth(kCosvariComputer * 10 + 1, routine::sytki);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lineWith(lines, QStringLiteral("Комплекс :")).contains(QStringLiteral("№ 1005 :")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lineWith(lines, QStringLiteral("Версия ПО :")), QStringLiteral("Версия ПО : 30"));
    EXPECT_EQ(lineWith(lines, QStringLiteral("Метод расчета")), QStringLiteral("Метод расчета РД50"));
    EXPECT_EQ(implausibleRows(), QStringList());
    keepPicture(QStringLiteral("viewer_report_cosvari_month"));
}

TEST_F(DemoCurrentAgreesInReports, TheMonthOfTheTarvenixComputer)
{
    storePolled({emulators::Protocol::Tarvenix, 2, 20, 1}, {scanner::RecordFamily::Tarvenix, 20, 1, 0},
                kTarvenixComputer, "tarvenix.txt",
                [](emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history) {
                    emulators::installTarvenixFactReplies(model,
                                                          emulators::readAt(emulators::TarvenixFacts{}, at, &history));
                });
    const QStringList lines = printMonth(kTarvenixComputer * 10 + 1, routine::sytki);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lineWith(lines, QStringLiteral("Вычислитель")).contains(QStringLiteral("Tarvenix № 2 \"ГРС Южная\"")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(implausibleRows(), QStringList());
}

TEST_F(DemoCurrentAgreesInReports, TheMonthOfAComputerThatCallsIn)
{
    storeCallingIn();
    const QStringList lines = printMonth(int(kCallingIn) * 10 + 1, routine::Sytki38);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lineWith(lines, QStringLiteral("Комплекс :")).contains(QStringLiteral("№ 4321 :")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lineWith(lines, QStringLiteral("Версия ПО :")).startsWith(QStringLiteral("Версия ПО : 45.26 CRC32 :")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lineWith(lines, QStringLiteral("Метод расчета")), QStringLiteral("Метод расчета ГОСТ 30319"));
    EXPECT_EQ(implausibleRows(), QStringList());
    keepPicture(QStringLiteral("viewer_report_calling_in_month"));
}

} // namespace
} // namespace qm::endtoend::test
