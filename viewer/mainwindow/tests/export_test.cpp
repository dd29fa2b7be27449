// The shown list exported to a spreadsheet file that the desktop is asked to open:
// the cells read back from the written file, unpacked with libarchive; the file in a
// folder of the user's alone.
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

    RecordingOpener opener;
};

TEST_F(ViewerExport, ThreeRowsOfFourSubItemsFillA1ToE3AndTheDesktopOpensTheFile)
{
    const std::unique_ptr<TTarvenix> exporting = exportingWindow();
    TTarvenix &window = *exporting;
    ui::ReportList *list = window.valueList();
    for (int column = 0; column < 5; ++column)
        list->insertCaptionedColumn(column, 80, QStringLiteral("Колонка %1").arg(column));
    for (int row = 0; row < 3; ++row) {
        list->appendRow();
        list->setCell(row, 0, QStringLiteral("Сутки %1").arg(row + 1));
        for (int sub = 0; sub < 4; ++sub)
            list->setCell(row, sub + 1, QStringLiteral("%1,%2").arg(row + 1).arg(sub + 1));
    }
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
    EXPECT_TRUE(boxes.empty());

    opener.answer = false;
    window.Excel1Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().text.startsWith(QStringLiteral("Не удалось открыть файл /"))) << "it names the file";
}

// No other user may read or swap the file before the spreadsheet program opens it:
// each export makes a folder of its own, under the runtime folder, closed to others.
TEST_F(ViewerExport, EachFileGoesIntoANewFolderOfTheUsersAloneUnderTheRuntimeFolder)
{
    const std::unique_ptr<TTarvenix> exporting = exportingWindow();
    TTarvenix &window = *exporting;
    ui::ReportList *list = window.valueList();
    list->insertCaptionedColumn(0, 80, QStringLiteral("Колонка"));
    list->appendRow();
    list->setCell(0, 0, QStringLiteral("Сутки 1"));
    window.Excel1Click();
    window.Excel1Click();

    ASSERT_EQ(opener.opened.size(), 2);
    const QString runtime = QDir(qEnvironmentVariable("QUELMAR_RUNTIME_DIR")).canonicalPath();
    QStringList folders;
    for (const QUrl &url : opener.opened) {
        const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
        EXPECT_EQ(QFileInfo(folder).dir().canonicalPath(), runtime);
        EXPECT_TRUE(paths::isPrivateFolder(folder)) << folder.toStdString();
        folders.append(folder);
    }
    EXPECT_NE(folders[0], folders[1]);

    // A link planted where the runtime folder belongs leads nowhere.
    QTemporaryDir elsewhere;
    const QString planted = QDir(homePath()).filePath(QStringLiteral("planted"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), planted));
    const QByteArray runtimeSetting = qgetenv("QUELMAR_RUNTIME_DIR");
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(planted));
    window.Excel1Click();
    qputenv("QUELMAR_RUNTIME_DIR", runtimeSetting);
    EXPECT_EQ(opener.opened.size(), 2);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Таблица не экспортирована: папка %1 доступна не только вашей "
                                                 "учетной записи: проверьте её владельца и права")
                                      .arg(planted));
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
