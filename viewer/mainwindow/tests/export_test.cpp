// The shown list exported to a spreadsheet file that the desktop is asked to open:
// the cells read back from the written file, unpacked with libarchive; the file in
// the workspace's documents folder, which is the user's alone and outlives the
// runtime folder.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/tests/dailysupport.h"
#include "testsupport/regionalformats.h"

#include "platform/paths/paths.h"
#include "platform/ui/reportlist.h"
#include "viewer/mainwindow/desktopopener.h"

#include <QColorDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFontDialog>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

#include <optional>

namespace qm::viewer::test {
namespace {

// Exports the window's list to .xlsx files and reads them back without the code that wrote them.
// RecordingOpener takes the desktop's place: it notes each URL it is given and returns a preset
// answer, and the tests learn the path of the written file from it. From there unpack() yields the
// zip entries and cellsOf() the texts by cell reference, or readWorkbook() the numbers with their
// formats. The opener is passed to the window by pointer, so it has to outlive the window. The
// help, font and background tests share the setup but read no workbook.
class RecordingOpener : public DesktopOpener {
  public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// The entries of a zip file by name.
QMap<QString, QByteArray> unpack(const QString &path)
{
    QMap<QString, QByteArray> entries;
    archive *zip = archive_read_new();
    archive_read_support_format_zip(zip);
    // A file that cannot be opened or is no zip leaves the map empty, and the caller's comparison
    // fails on that. 16384 is the block size for reading.
    if (archive_read_open_filename(zip, QFile::encodeName(path).constData(), 16384) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        while (archive_read_next_header(zip, &entry) == ARCHIVE_OK) {
            // The entry belongs to the archive and is reused by the next header, so its name and
            // bytes are copied out within the loop.
            QByteArray content(qsizetype(archive_entry_size(entry)), '\0');
            archive_read_data(zip, content.data(), std::size_t(content.size()));
            entries.insert(QString::fromUtf8(archive_entry_pathname(entry)), content);
        }
    }
    archive_read_free(zip);
    return entries;
}

// The texts of the sheet's cells by reference ("A1"), through the shared strings.
QMap<QString, QString> cellsOf(const QMap<QString, QByteArray> &entries)
{
    // A cell stores a position in this list, so texts are kept in file order. That holds while
    // each shared string has a single t element; one split into several runs would shift the
    // positions after it.
    QStringList strings;
    QXmlStreamReader shared(entries.value(QStringLiteral("xl/sharedStrings.xml")));
    // readNextStartElement() returns false at a closing tag too, not just at the end, so the loop
    // goes on until atEnd() and steps over such tags with readNext().
    while (shared.readNextStartElement() || !shared.atEnd()) {
        if (shared.isStartElement() && shared.name() == QLatin1String("t"))
            strings.append(shared.readElementText());
        else if (!shared.isStartElement())
            shared.readNext();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Carries the reference from a c element to the v element inside it. A cell without a v never
    // enters the map.
    QString reference;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        // The v is taken as an index into the shared strings, whatever the cell's type, so this
        // reader fits sheets of text; cells holding numbers go through readWorkbook().
        if (sheet.name() == QLatin1String("c"))
            reference = sheet.attributes().value(QLatin1String("r")).toString();
        else if (sheet.name() == QLatin1String("v"))
            cells.insert(reference, strings.value(sheet.readElementText().toInt()));
    }
    return cells;
}

class ViewerExport : public ViewerWindowTest {
  protected:
    // The window whose exports the opener opens.
    std::unique_ptr<TTarvenix> exportingWindow()
    {
        TTarvenix::Options options;
        // A fixed clock makes the file names predictable: 12:00:00 on 5 March 2024 gives
        // list-20240305-120000.xlsx.
        options.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
        options.fileRetry = {5, 20ms};
        options.opener = &opener;
        return std::make_unique<TTarvenix>(UiLanguage::Russian, options);
    }

    // A list of `rows` rows, each its caption "Сутки <r>" and `subItems` cells "<r>,<k>".
    static void fill(TTarvenix &window, int rows, int subItems)
    {
        ui::ReportList *list = window.valueList();
        // Column 0 holds the caption, so 4 sub-items need columns 0 to 4, which become A to E in
        // the sheet.
        for (int column = 0; column <= subItems; ++column)
            list->insertCaptionedColumn(column, 80, QStringLiteral("Колонка %1").arg(column));
        for (int row = 0; row < rows; ++row) {
            list->appendRow();
            // The list counts rows from 0 and the texts from 1, so the cell at row 0, column 1
            // reads "1,1".
            list->setCell(row, 0, QStringLiteral("Сутки %1").arg(row + 1));
            for (int sub = 0; sub < subItems; ++sub)
                list->setCell(row, sub + 1, QStringLiteral("%1,%2").arg(row + 1).arg(sub + 1));
        }
    }

    QString documents() const { return inHome(QStringLiteral("documents")); }
    QString saved(const QString &file) const { return QStringLiteral("Таблица сохранена в файл ") + file; }

    // As a member of the fixture it outlives the windows that tests hold as locals.
    RecordingOpener opener;
};

TEST_F(ViewerExport, ThreeRowsOfFourSubItemsFillA1ToE3AndTheDesktopOpensTheFile)
{
    const std::unique_ptr<TTarvenix> exporting = exportingWindow();
    TTarvenix &window = *exporting;
    fill(window, 3, 4);
    window.Excel1Click();

    ASSERT_EQ(opener.opened.size(), 1);
    const QString file = opener.opened.front().toLocalFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx"))) << file.toStdString();
    QMap<QString, QString> expected;
    for (int row = 1; row <= 3; ++row) {
        expected.insert(QStringLiteral("A%1").arg(row), QStringLiteral("Сутки %1").arg(row));
        // 'A' + 1 is B and 'A' + 4 is E, so row 3 ends at E3 and the map holds 3 * 5 = 15 cells.
        for (int sub = 1; sub <= 4; ++sub)
            expected.insert(QString(QChar(u'A' + sub)) + QString::number(row), QStringLiteral("%1,%2").arg(row).arg(sub));
    }
    EXPECT_EQ(cellsOf(unpack(file)), expected) << "no headers, nothing beyond E3";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, saved(file));
}

// The file stays where the message says, in the workspace's documents folder, when the
// complex starts again and empties its runtime folder; it opens and holds the list.
TEST_F(ViewerExport, ExportKeptInTheDocumentsFolderAndNamedAlsoWhenTheDesktopCannotOpenIt)
{
    const std::unique_ptr<TTarvenix> exporting = exportingWindow();
    TTarvenix &window = *exporting;
    fill(window, 2, 1);
    opener.answer = false;
    // The folder must not exist yet, so the privacy checked below is that of a folder the export
    // made.
    ASSERT_FALSE(QFileInfo::exists(documents()));
    window.Excel1Click();

    ASSERT_EQ(opener.opened.size(), 1);
    const QString file = opener.opened.front().toLocalFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), documents());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, saved(file) + QStringLiteral("\nПрограмма для его открытия не запустилась."))
        << "a file written is not told as one that cannot be opened";
    EXPECT_TRUE(paths::isPrivateFolder(documents()));

    // As scripts/run does at its next start.
    const QString runtime = qEnvironmentVariable("QUELMAR_RUNTIME_DIR");
    // Both steps have to succeed, or reading the file afterwards would prove nothing about its
    // outliving the runtime folder.
    ASSERT_TRUE(QDir(runtime).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(runtime));
    EXPECT_EQ(cellsOf(unpack(file)),
              (QMap<QString, QString>{{"A1", "Сутки 1"}, {"B1", "1,1"}, {"A2", "Сутки 2"}, {"B2", "2,1"}}));
}

// Exports of the same second keep their own files; nobody else may read or swap them
// before the spreadsheet program opens them, so the folder must be the user's alone.
TEST_F(ViewerExport, EachExportGetsAFileOfItsOwnInAFolderOfTheUsersAlone)
{
    const std::unique_ptr<TTarvenix> exporting = exportingWindow();
    TTarvenix &window = *exporting;
    fill(window, 1, 0);
    window.Excel1Click();
    // The clock stands still, so the second name is already taken and gets the suffix -2.
    window.Excel1Click();
    ASSERT_EQ(opener.opened.size(), 2);
    // '-' sorts before '.', so the suffixed file comes first although it was written second.
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files, QDir::Name),
              (QStringList{"list-20240305-120000-2.xlsx", "list-20240305-120000.xlsx"}));
    EXPECT_EQ(cellsOf(unpack(opener.opened.front().toLocalFile())), (QMap<QString, QString>{{"A1", "Сутки 1"}}));

    // A documents folder opened to others, or a link planted in its place, is refused.
    QTemporaryDir elsewhere;
    // Serves both refusals below. The count of opened files stays at 2 from the two good exports,
    // so nothing new reached the desktop. An ASSERT in here leaves the lambda, not the test.
    const auto refused = [&] {
        boxes.clear();
        window.Excel1Click();
        EXPECT_EQ(opener.opened.size(), 2);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().text, QStringLiteral("Таблица не экспортирована: папка %1 доступна не только вашей "
                                                     "учетной записи: проверьте её владельца и права")
                                          .arg(documents()));
    };
    ASSERT_TRUE(QFile::setPermissions(documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    refused();
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files).size(), 2);
    ASSERT_TRUE(QDir(documents()).removeRecursively());
    // The name had to be freed first for the link. Its target is a temporary folder with access
    // for its owner alone, so the rights behind the link give no cause for the refusal.
    ASSERT_TRUE(QFile::link(elsewhere.path(), documents()));
    refused();
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The cells of a workbook's first sheet as python3's own zip and XML readers see
// them, independent of the writer: by row, each cell its text (a shared string) or its
// number with the number format of its style.
const char *const kWorkbookReader = R"(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
book = zipfile.ZipFile(sys.argv[1])
names = book.namelist()
shared = []
if 'xl/sharedStrings.xml' in names:
    shared = [''.join(si.itertext()) for si in ET.fromstring(book.read('xl/sharedStrings.xml')).findall('m:si', ns)]
styles = ET.fromstring(book.read('xl/styles.xml'))
formats = {int(f.get('numFmtId')): f.get('formatCode') for f in styles.findall('m:numFmts/m:numFmt', ns)}
xfs = [int(xf.get('numFmtId', 0)) for xf in styles.findall('m:cellXfs/m:xf', ns)]
rows = []
for row in ET.fromstring(book.read('xl/worksheets/sheet1.xml')).findall('m:sheetData/m:row', ns):
    cells = {}
    for cell in row.findall('m:c', ns):
        column = re.match('[A-Z]+', cell.get('r')).group(0)
        value = cell.find('m:v', ns)
        if cell.get('t') == 's':
            cells[column] = {'text': shared[int(value.text)]}
        elif value is not None:
            cells[column] = {'number': float(value.text), 'format': formats.get(xfs[int(cell.get('s', 0))], '')}
    rows.append(cells)
print(json.dumps(rows))
)";

// Runs the script above with the file as sys.argv[1] and returns one object for each sheet row,
// keyed by column letter. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value. If python3 is missing or prints no valid JSON, the array is empty and the
// caller's row count does not match.
QJsonArray readWorkbook(const QString &file)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(kWorkbookReader), file});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The daily list of a computer, as the adapter's decoder stored its days, exported
// from the window: its volumes are numbers with the list's decimals, whose sum is the
// list's total; the marks beside the values stay in the cells' number formats.
class ExportNumbers : public ViewerExport {
  protected:
    // A comma as decimal separator, built with the fixture and so before SetUp and the window: the
    // list shows 1,25 where the workbook must hold the number 1.25.
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void SetUp() override
    {
        ViewerExport::SetUp();
        receiveDays();
        identifyComputer(QTime(9, 0));
    }
};

TEST_F(ExportNumbers, TheVolumesOfAnExportedDailyListAreNumbersThatSumToItsTotal)
{
    // Each value is exact in a float, so no error comes in before the list rounds. They add up to
    // 6223.75, and the list shows them divided by 1000: 6.22375 in all.
    const float volumes[] = {512.5F, 4375.25F, 1250.0F, 86.0F};
    QByteArray days;
    for (int day = 1; day <= 4; ++day)
        days += adapter::test::DailyRecordBuilder("Sytki")
                    .start(QDateTime(QDate(2024, 3, day), QTime(9, 0)))
                    .value("Rasx", volumes[day - 1])
                    .value("Davl", 4.375F)
                    .value("Temp", -2.5F)
                    .bytes();
    ASSERT_EQ(sendPacket('d', 1, kComputer, days), adapter::PacketIntake::kStored);
    const std::unique_ptr<TTarvenix> exporting = exportingWindow();
    TTarvenix &window = *exporting;
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.state().pipe.CurPipeId == kPipe; }, 5s));
    ViewPeriodState &view = window.state().view;
    view.DayMode = false;
    view.MonthMode = true;
    view.SelYear = 2024;
    view.SelMonth = 3;
    window.viewRunner().runView(QString::fromLatin1(routine::sytki));
    ui::ReportList *list = window.valueList();
    ASSERT_GE(list->rowCount(), 4 + 3);
    window.Excel1Click();
    ASSERT_EQ(opener.opened.size(), 1);

    const QJsonArray rows = readWorkbook(opener.opened.front().toLocalFile());
    // One workbook row for each list row, so the same index serves both in the loop.
    ASSERT_EQ(rows.size(), list->rowCount());
    double sum = 0;
    int marked = 0;
    std::optional<double> total;
    for (int row = 0; row < rows.size(); ++row) {
        const QJsonObject cells = rows[row].toObject();
        const QJsonObject volume = cells.value(QStringLiteral("B")).toObject();
        const QString caption = cells.value(QStringLiteral("A")).toObject().value(QStringLiteral("text")).toString();
        SCOPED_TRACE(caption.toStdString());
        // The total row is found by the window's own text. Other rows count as days when the
        // caption parses as dd.MM, and rows that are neither add nothing to the sum.
        if (caption.trimmed() == window.state().texts.TxtTotal.trimmed()) {
            ASSERT_TRUE(volume.contains(QStringLiteral("number"))) << "the total too";
            total = volume.value(QStringLiteral("number")).toDouble();
        } else if (QDate::fromString(caption, QStringLiteral("dd.MM")).isValid()) {
            ASSERT_TRUE(volume.contains(QStringLiteral("number"))) << "\"" << list->cell(row, 1).toStdString() << "\"";
            sum += volume.value(QStringLiteral("number")).toDouble();
            EXPECT_EQ(volume.value(QStringLiteral("format")).toString(), QStringLiteral("0.0000"));
        }
        // Starts at 1 because column 0 is the caption. 'A' + column gives the workbook's letter,
        // which holds up to Z.
        for (int column = 1; column < list->columnCount(); ++column) {
            const QString shown = list->cell(row, column);
            if (!shown.trimmed().endsWith(u'*'))
                continue;
            const QJsonObject cell = cells.value(QString(QChar(u'A' + column))).toObject();
            ASSERT_TRUE(cell.contains(QStringLiteral("number"))) << shown.toStdString();
            // The mark is cut off and the comma turned into a point before parsing: "1,25*"
            // becomes "1.25".
            EXPECT_DOUBLE_EQ(cell.value(QStringLiteral("number")).toDouble(),
                             shown.trimmed().chopped(1).replace(u',', u'.').toDouble());
            EXPECT_TRUE(cell.value(QStringLiteral("format")).toString().endsWith(QStringLiteral("\"*\"")));
            ++marked;
        }
    }
    ASSERT_TRUE(total.has_value());
    // The days are rounded to four decimals and the total to three: about 6.2238 against 6.224
    // differs by 0.0002, under the limit.
    EXPECT_NEAR(sum, *total, 0.0005) << "the total is written with three decimals";
    EXPECT_NEAR(sum, (512.5 + 4375.25 + 1250.0 + 86.0) / 1000, 0.0002);
    // Guards the loop above: with no marked cell its checks would pass without having run.
    EXPECT_GT(marked, 0) << "no marked value in the list";
}

TEST_F(ViewerExport, AMissingHelpFileIsToldAsNotDeliveredAndAPresentOneOpened)
{
    // Hides the fixture's opener, and is declared before the window so that it is destroyed after
    // it.
    RecordingOpener opener;
    TTarvenix::Options options;
    options.fileRetry = {5, 20ms};
    options.opener = &opener;
    TTarvenix window(UiLanguage::English, options);
    window.N49Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, QStringLiteral("The help file is not delivered with the complex. The program opens it "
                                                 "when it is found here: ") +
                                      inHome(QStringLiteral("Complex Quelmar.chm")));
    EXPECT_TRUE(opener.opened.isEmpty());

    // The file appears while the window exists, so its presence has to be looked up at the click
    // and not once at start.
    writeHomeFile(QStringLiteral("Complex Quelmar.chm"), "help");
    window.N49Click();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(inHome(QStringLiteral("Complex Quelmar.chm")))});
}

// Answers the dialog of that type when it opens.
template <typename Dialog>
void answer(TTarvenix &window, const std::function<void(Dialog &)> &choose)
{
    // Queued before the click, because the click blocks in the modal dialog until it is closed;
    // the zero timer fires inside the dialog's own event loop. choose is captured by value, since
    // answer() has returned by then.
    QTimer::singleShot(0, &window, [&window, choose] {
        Dialog *dialog = window.findChild<Dialog *>();
        ASSERT_NE(dialog, nullptr);
        choose(*dialog);
        dialog->accept();
    });
}

TEST_F(ViewerExport, TheListTakesTheChosenFontAndBackground)
{
    const auto window = makeWindow();
    QFont chosen = window->valueList()->font();
    chosen.setPointSize(17);
    chosen.setBold(true);
    answer<QFontDialog>(*window, [chosen](QFontDialog &dialog) { dialog.setCurrentFont(chosen); });
    window->N57Click();
    EXPECT_EQ(window->valueList()->font().pointSize(), 17);
    EXPECT_TRUE(window->valueList()->font().bold());
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("Label2"))->font().pointSize(), 17) << "the caption too";

    answer<QColorDialog>(*window, [](QColorDialog &dialog) { dialog.setCurrentColor(QColor(0x12, 0x34, 0x56)); });
    window->N65Click();
    EXPECT_EQ(window->valueList()->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
}

} // namespace
} // namespace qm::viewer::test
