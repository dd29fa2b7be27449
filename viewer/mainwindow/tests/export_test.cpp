// The shown list exported to a spreadsheet file that the desktop is asked to open:
// the cells read back from the written file, unpacked with libarchive; the file in
// the workspace's documents folder, which is the user's alone and outlives the
// runtime folder.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/paths/paths.h"
#include "platform/ui/reportlist.h"
#include "viewer/mainwindow/desktopopener.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

namespace qm::viewer::test {
namespace {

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
    if (archive_read_open_filename(zip, QFile::encodeName(path).constData(), 16384) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        while (archive_read_next_header(zip, &entry) == ARCHIVE_OK) {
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
    QStringList strings;
    QXmlStreamReader shared(entries.value(QStringLiteral("xl/sharedStrings.xml")));
    while (shared.readNextStartElement() || !shared.atEnd()) {
        if (shared.isStartElement() && shared.name() == QLatin1String("t"))
            strings.append(shared.readElementText());
        else if (!shared.isStartElement())
            shared.readNext();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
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
        options.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
        options.fileRetry = {5, 20ms};
        options.opener = &opener;
        return std::make_unique<TTarvenix>(UiLanguage::Russian, options);
    }

    // A list of `rows` rows, each its caption "Сутки <r>" and `subItems` cells "<r>,<k>".
    static void fill(TTarvenix &window, int rows, int subItems)
    {
        ui::ReportList *list = window.valueList();
        for (int column = 0; column <= subItems; ++column)
            list->insertCaptionedColumn(column, 80, QStringLiteral("Колонка %1").arg(column));
        for (int row = 0; row < rows; ++row) {
            list->appendRow();
            list->setCell(row, 0, QStringLiteral("Сутки %1").arg(row + 1));
            for (int sub = 0; sub < subItems; ++sub)
                list->setCell(row, sub + 1, QStringLiteral("%1,%2").arg(row + 1).arg(sub + 1));
        }
    }

    QString documents() const { return inHome(QStringLiteral("documents")); }
    QString saved(const QString &file) const { return QStringLiteral("Таблица сохранена в файл ") + file; }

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
    window.Excel1Click();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files, QDir::Name),
              (QStringList{"list-20240305-120000-2.xlsx", "list-20240305-120000.xlsx"}));
    EXPECT_EQ(cellsOf(unpack(opener.opened.front().toLocalFile())), (QMap<QString, QString>{{"A1", "Сутки 1"}}));

    // A documents folder opened to others, or a link planted in its place, is refused.
    QTemporaryDir elsewhere;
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
    ASSERT_TRUE(QFile::link(elsewhere.path(), documents()));
    refused();
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ViewerExport, AMissingHelpFileIsToldAsNotDeliveredAndAPresentOneOpened)
{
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

    writeHomeFile(QStringLiteral("Complex Quelmar.chm"), "help");
    window.N49Click();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(inHome(QStringLiteral("Complex Quelmar.chm")))});
}

// Answers the dialog of that type when it opens.
template <typename Dialog>
void answer(TTarvenix &window, const std::function<void(Dialog &)> &choose)
{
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
