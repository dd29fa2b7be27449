/*
 * Archiv checks the archiver and the folders, makes a scratch folder and walks back from the
 * chosen month; for each month archiveMonth runs one TablePass for each listed table the base has.
 * A pass reads the live rows once, and that result decides what is copied and deleted. A failed
 * step travels as StepFailed to archiveMonth, which notes it in failures_ and goes on with the
 * next table, while moved rows are noted in archived_. tellOutcome turns these two lists into the
 * closing message. Archiving must precede deletion, so that a failure while archiving leaves the
 * live rows untouched.
 */
#include "viewer/core/montharchiving.h"

#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/environment.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/log.h"
#include "viewer/core/tablecare.h"
#include "viewer/core/tabletexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <filesystem>
#include <map>

namespace qm::viewer {

namespace {

// The order here is the order of work and of the tables within a month in the closing message. A
// name serves as the live table's name, in the archive's name and as the .db file inside the
// archive, so changing one would part it from archives already written.
constexpr ArchivedTable kTables[] = {
    {"avar", u" АВАРИИ ", u" АВАРII "},
    {"vmesh", u" ВМЕШАТЕЛЬСТВА ", u" ВТРУЧАННЯ "},
    {"sutki", u" СУТОЧНЫЕ ", u" ДОБОВI "},
    {"sut38", u" СУТОЧНЫЕ ", u" ДОБОВI "},
    {"rour", u" ПОЧАСОВЫЕ ", u" ГОДИННI "},
    {"rou45", u" ПОЧАСОВЫЕ ", u" ГОДИННI "},
    {"hour1", u" ОПЕРАТИВНЫЕ ", u" ОПЕРАТИВНI "},
    {"diag23", u" АВАРИИ ХРОМАТОГРАФА", u" АВАРII ХРОМАТОГРАФУ"},
    {"audi23", u" ВМЕШАТЕЛЬСТВА ХРОМАТОГРАФА", u" ВТРУЧАННЯ ХРОМАТОГРАФУ"},
    {"calibr23", u" КАЛИБРОВКА ХРОМАТОГРАФА", u" КАЛІБРОВКА ХРОМАТОГРАФУ"},
    {"mgnv23", u" 5 мин. ДАННЫЕ ХРОМАТОГРАФА", u" 5 хв. ДАНІ ХРОМАТОГРАФУ"},
    {"houp23", u" ЧАСОВЫЕ ДАННЫЕ ХРОМАТОГРАФА", u" ГОДИННІ ДАНІ ХРОМАТОГРАФУ"},
    {"days23", u" СУТОЧНЫЕ ДАННЫЕ ХРОМАТОГРАФА", u" ДОБОВІ ДАНІ ХРОМАТОГРАФУ"},
    {"sutavar", u" СУТОЧНЫЕ АВАРИЙНЫЕ ДАННЫЕ", u" ДОБОВІ АВАРІЙНІ ДАНІ"},
    {"sutavar36", u" СУТОЧНЫЕ АВАРИЙНЫЕ ДАННЫЕ", u" ДОБОВІ АВАРІЙНІ ДАНІ"},
    {"sutavar38", u" СУТОЧНЫЕ АВАРИЙНЫЕ ДАННЫЕ", u" ДОБОВІ АВАРІЙНІ ДАНІ"},
};

// A pass that found no rows in any table and month, in the dialog's own words.
constexpr ThreeLanguageText kNothingToArchive{u"Нет данных для помещения в архив по%1 %2 включительно",
                                              u"Немає даних для залучення до архiву по%1 %2 включно",
                                              u"No data to archive up to%1 %2 inclusive"};
// What the operator is told at the end: a line for each month moved, with the rows
// of each table, then one for each table and month left. A month a line keeps the
// message within a screen when a site archives for the first time.
constexpr ThreeLanguageText kArchivedHeading{u"Помещены в архив данные по%1 %2 включительно, строк:",
                                             u"Залучено до архiву данi по%1 %2 включно, рядкiв:",
                                             u"Archived up to%1 %2 inclusive, rows:"};
constexpr ThreeLanguageText kFailuresHeading{u"Архивация завершена с ошибками:", u"Архiвацiя завершена з помилками:",
                                             u"Archiving ended with failures:"};
constexpr ThreeLanguageText kScratchNotMade{u"Не удалось создать рабочий каталог архивации ",
                                            u"Не вдалося створити робочий каталог архiвацii ",
                                            u"The work folder of the archiving cannot be made "};
constexpr ThreeLanguageText kRowsNotRead{u"строки месяца не прочитаны", u"рядки мiсяця не прочитано",
                                         u"the rows of the month were not read"};
constexpr ThreeLanguageText kMonthTableNotMade{u"таблица месяца не создана", u"таблицю мiсяця не створено",
                                               u"the month table was not made"};
constexpr ThreeLanguageText kArchiveNotRead{u"имеющийся архив не прочитан", u"наявний архiв не прочитано",
                                            u"the existing archive could not be read"};
constexpr ThreeLanguageText kArchiverFailed{u"архиватор не записал архив", u"архiватор не записав архiв",
                                            u"the archiver did not write the archive"};
constexpr ThreeLanguageText kArchiveNotChecked{u"записанный архив не прочитан", u"записаний архiв не прочитано",
                                               u"the archive written could not be read back"};
constexpr ThreeLanguageText kArchiveMismatch{u"архив не содержит скопированных строк",
                                             u"архiв не мiстить скопiйованих рядкiв",
                                             u"the archive does not hold the rows copied"};
constexpr ThreeLanguageText kArchiveNotPlaced{u"архив не поставлен на место", u"архiв не поставлено на мiсце",
                                              u"the archive could not be put in place"};
// The archive is already in place when this is reported. The next pass over the month finds the
// rows in it, appends none of them and only deletes.
constexpr ThreeLanguageText kRowsNotDeleted{u"архив записан, строки не удалены из таблицы",
                                            u"архiв записано, рядки не вилучено з таблицi",
                                            u"archived, but the rows were not deleted from the table"};
// Here the rows have left the live table too, so the same table and month stand in both archived_
// and failures_.
constexpr ThreeLanguageText kNotPacked{u"архив записан, таблица не сжата", u"архiв записано, таблицю не стиснуто",
                                       u"archived, but the table was not packed"};

// A step of one table and month that failed: the rows stay in the live table.
struct StepFailed {
    // Points at one of the constants above, which live as long as the program, so the pointer
    // stays valid while the exception travels.
    const ThreeLanguageText *reason;
    // Goes to the log only; the operator is shown the reason without it.
    QString detail;
};

// Runs a step of the table layer; its errors become the step's failure.
template <typename Step> auto step(const ThreeLanguageText &reason, Step &&work)
{
    // Only tables::Error is converted. A StepFailed thrown inside the work passes through with its
    // own reason.
    try {
        return work();
    } catch (const tables::Error &error) {
        throw StepFailed{&reason, error.message()};
    }
}

// Rows as keys that compare every field, so that rows can be counted with
// multiplicity: two equal live rows need two equal archived rows.
using RowCounts = QHash<QString, int>;

QString valueKey(const tables::Value &value)
{
    // The leading letter keeps kinds apart: the integer 1 becomes "I1" and the text "1" becomes
    // "T1".
    switch (value.kind()) {
    case tables::Value::Kind::Null:
        return QStringLiteral("N");
    case tables::Value::Kind::Integer:
        return QLatin1Char('I') + QString::number(value.integerValue());
    case tables::Value::Kind::Real:
        // Seventeen significant digits are enough to tell two different doubles apart; fewer could
        // make unequal rows look equal.
        return QLatin1Char('R') + QString::number(value.realValue(), 'g', 17);
    case tables::Value::Kind::Text:
        return QLatin1Char('T') + QString::fromUtf8(value.textValue());
    }
    // A kind added to Value needs its own case above, since this empty key would make all its
    // values equal.
    return {};
}

// The columns of `rows` that hold `fields`, by name; -1 for a field they lack (blank).
std::vector<int> columnsOf(const tables::Query &rows, const tables::FieldList &fields)
{
    // The result follows the order of `fields`, not of the query. Keys from the live query, which
    // has an extra rowid column, and from an archive with another column order can therefore be
    // compared.
    std::vector<int> columns;
    for (const tables::FieldDef &field : fields)
        columns.push_back(rows.columnIndex(field.name));
    return columns;
}

QString rowKey(const tables::Query &rows, qint64 row, const std::vector<int> &columns)
{
    QString key;
    for (const int column : columns) {
        // A column the query lacks counts as null, so it matches a row that holds the field but
        // left it blank.
        key += column < 0 ? QStringLiteral("N") : valueKey(rows.field(row, column).value());
        // The separator marks where a value ends. Without it the texts "a", "Tb" and the texts
        // "aT", "b" would both give "TaTTb".
        key += QChar(0x1f);
    }
    return key;
}

RowCounts rowCounts(const tables::Database &database, const QString &table, const tables::FieldList &fields)
{
    // The whole table is read, not a range of dates: it is meant for month tables, which hold one
    // month.
    tables::Query rows(database, QStringLiteral("SELECT * FROM {%1}").arg(table));
    rows.open();
    const std::vector<int> columns = columnsOf(rows, fields);
    RowCounts counts;
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        ++counts[rowKey(rows, row, columns)];
    return counts;
}

QString monthText(QDate month)
{
    return month.toString(QStringLiteral("MM.yyyy"));
}

// A heading that names the month chosen as the dialog shows it: " январь", 2024.
QString withChosenMonth(const ThreeLanguageText &heading, QDate month, UiLanguage language)
{
    // MonthNames counts from 0 and QDate from 1, so `month` must be a valid date. The name brings
    // its own leading space, which is why the headings have none before %1.
    return inLanguage(heading, language)
        .arg(InitLanguageTexts(language).MonthNames[std::size_t(month.month() - 1)])
        .arg(month.year());
}

} // namespace

void appendRows(const tables::Query &rows, std::span<const qint64> positions, const tables::Database &target,
                const QString &table)
{
    tables::Table into = target.open(table);
    // The pairs are worked out once for all rows. A column without a field of that name in the
    // target, such as qm_rowid of the live query, is dropped here.
    std::vector<std::pair<int, int>> columns; // (target field, column of rows)
    for (int field = 0; field < into.fieldCount(); ++field)
        if (const int column = rows.columnIndex(into.fields()[field].name); column >= 0)
            columns.emplace_back(field, column);
    // One transaction spans all the rows and is committed after the last post, so the rows are not
    // committed one by one.
    tables::Transaction transaction(into);
    for (const qint64 row : positions) {
        into.append();
        for (const auto &[field, column] : columns)
            into.field(field).setVariant(rows.field(row, column).asVariant());
        into.post();
    }
    transaction.commit();
}

std::span<const ArchivedTable> archivedTables()
{
    return kTables;
}

QString archivingCaption(const ArchivedTable &table, UiLanguage language)
{
    // There is no English caption: every language but Ukrainian gets the Russian one.
    return QString::fromUtf16(language == UiLanguage::Ukrainian ? table.ukrainian : table.russian);
}

QDate LatestArchiveMonth(QDate today)
{
    // Crosses the year by itself: 15 January 2024 gives 1 November 2023.
    return QDate(today.year(), today.month(), 1).addMonths(-2);
}

MonthBounds monthBounds(QDate month, QTime contractHour)
{
    // Any day of the month will do as input. With a contract hour of 09:00, a day in March 2005
    // gives 1 March 09:00 to 1 April 09:00. The query in run() excludes the end, so a row at
    // exactly 09:00 on 1 April belongs to April and no row falls into two months.
    const QDate first(month.year(), month.month(), 1);
    return {QDateTime(first, contractHour), QDateTime(first.addMonths(1), contractHour)};
}

// One table and one month: the rows copied into a month table, the archive written
// (or the existing one completed) and read back, then exactly those rows deleted
// from the live table and the table packed. Each step that fails throws StepFailed.
class MonthArchiving::TablePass {
  public:
    // archive_ is the final place of the archive. Whether a file already stands there decides
    // later between a new month table and a completed one.
    TablePass(MonthArchiving &pass, const QString &table, QDate month, const QString &scratch)
        : pass_(pass), table_(table), month_(month), scratch_(scratch),
          archive_(QDir(pass.archives_.folder).filePath(MonthArchiveSearch::archiveName(table, month)))
    {
    }

    void run(const MonthBounds &bounds)
    {
        // The rowid must stay the first column, because deleteRows reads it by position 0. Its
        // alias keeps it from being matched with a field of the table when rows are copied by
        // name.
        tables::Query live = step(kRowsNotRead, [&] {
            tables::Query rows(pass_.base_,
                               QStringLiteral("SELECT rowid AS qm_rowid, * FROM {%1} WHERE Dat >= ? AND Dat < ? "
                                              "ORDER BY rowid")
                                   .arg(table_),
                               {bounds.start, bounds.end});
            rows.open();
            return rows;
        });
        const qint64 total = live.rowCount();
        // A month without rows leaves no archive and no entry in archived_; tellOutcome relies on
        // this to say that there was nothing to archive.
        if (total == 0)
            return;
        report(0, total);
        // Taken from the table and not from the query, so that the rowid does not become a field
        // of the month table.
        const tables::FieldList fields = step(kRowsNotRead, [&] { return pass_.base_.fields(table_); });
        // Returns only when the archive holds all the rows of `live`; otherwise it throws and the
        // deletion below is not reached.
        archive(live, fields);
        deleteRows(live);
        // Noted before packing, because the rows have already moved: a failure to pack must not
        // hide that. The count is of rows taken from the live table, including those the archive
        // held before.
        pass_.archived_.push_back({table_, month_, total});
        step(kNotPacked, [&] { PackTable({pass_.base_, table_}); });
        report(total, total);
        qCInfo(lcViewer).noquote() << QStringLiteral("%1 rows of %2 for %3 archived in %4")
                                          .arg(total)
                                          .arg(table_, monthText(month_), archive_);
    }

  private:
    // The archive then holds every row of `live`.
    void archive(const tables::Query &live, const tables::FieldList &fields)
    {
        // Declared before the database in it, so that the database object is destroyed first and
        // the folder removed after it, on a failure as well.
        const QTemporaryDir built(QDir(scratch_).filePath(QStringLiteral("monthXXXXXX")));
        const tables::Database month(built.path(), onFiles(pass_.base_.options()));
        // An existing archive is unpacked into the fresh folder, and its table becomes the month
        // table to be completed. The archive file itself is not changed by this.
        const bool merging = QFileInfo::exists(archive_);
        if (merging)
            extractInto(archive_, built.path(), kArchiveNotRead);
        // An old archive may lack fields that the live table has now. They are added before rows
        // are compared or appended, or their values would be lost in the copy.
        step(kMonthTableNotMade, [&] {
            if (merging)
                addMissingFields(month, fields);
            else
                month.create(table_, fields, pass_.archives_.password);
        });
        // A month table just created is empty, so this gives every live row.
        const std::vector<qint64> rows = rowsNotArchived(live, fields, month);
        // The archive already has everything, as after a pass that wrote it but could not delete.
        // It is left as it is, and run() goes on to delete the live rows.
        if (rows.empty())
            return;
        step(kMonthTableNotMade, [&] { appendRows(live, rows, month, table_); });
        // Counted after the append and before the archiver takes the file away. The count includes
        // the rows of the old archive, so the later check also proves that none of them was lost.
        const RowCounts expected = step(kMonthTableNotMade, [&] { return rowCounts(month, table_, fields); });
        writeArchive(monthFile(month), expected, fields);
    }

    void addMissingFields(const tables::Database &month, const tables::FieldList &fields) const
    {
        const tables::FieldList held = month.fields(table_);
        tables::FieldList missing;
        // Names are compared without regard to case, so a field that differs only in case is not
        // added twice. Fields that only the archive has are kept.
        for (const tables::FieldDef &field : fields)
            if (std::none_of(held.begin(), held.end(), [&](const tables::FieldDef &had) {
                    return had.name.compare(field.name, Qt::CaseInsensitive) == 0;
                }))
                missing.append(field);
        if (!missing.isEmpty())
            month.addFields(table_, missing);
    }

    // The live rows (their positions in `live`) that the month table does not hold
    // yet, counted with multiplicity.
    std::vector<qint64> rowsNotArchived(const tables::Query &live, const tables::FieldList &fields,
                                        const tables::Database &month) const
    {
        // The counts are used up below: each live row that finds an equal archived row takes one
        // away. With two equal live rows and one archived, the first brings the count from 1 to 0
        // and the second is returned for appending.
        RowCounts archived = step(kArchiveNotRead, [&] { return rowCounts(month, table_, fields); });
        const std::vector<int> columns = columnsOf(live, fields);
        std::vector<qint64> rows;
        for (qint64 row = 0; row < live.rowCount(); ++row) {
            const auto found = archived.find(rowKey(live, row, columns));
            if (found != archived.end() && found.value() > 0)
                --found.value();
            else
                rows.push_back(row);
        }
        return rows;
    }

    // The month table's file under the name the archive holds, "<table>.db".
    QString monthFile(const tables::Database &month) const
    {
        const QString file = month.filePath(table_);
        const QString named = QDir(month.folder()).filePath(table_ + QStringLiteral(".db"));
        // The archive must hold the file under exactly this name, because extractInto asks for it
        // by name, both in the check and when a later pass completes the archive.
        if (file != named && !QFile::rename(file, named))
            throw StepFailed{&kMonthTableNotMade, QStringLiteral("%1 cannot be renamed").arg(file)};
        return named;
    }

    // Moves the month table into a new archive beside the old one, reads it back and
    // only then puts it in the old one's place.
    void writeArchive(const QString &monthFile, const RowCounts &expected, const tables::FieldList &fields)
    {
        // For avar_0305.rar, process 4120 and the first archive this gives "avar_0305.4120-1.rar".
        // The process id and the counter, which Archiv does not reset, keep names apart between
        // programs and passes. Being in the archive folder, the file needs only a rename to reach
        // its place.
        const QString written = QDir(pass_.archives_.folder)
                                    .filePath(QStringLiteral("%1.%2-%3.rar")
                                                  .arg(QFileInfo(archive_).completeBaseName())
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(++pass_.archivesWritten_));
        try {
            const process::RunResult result =
                runArchiver(pass_.archives_, {QStringLiteral("m"), QStringLiteral("-p"), written, monthFile});
            if (!result.succeeded())
                throw StepFailed{&kArchiverFailed, archiverFailure(result)};
            // A folder of its own, so that the rows counted come out of the archive and not from
            // the file it was built from.
            const QTemporaryDir check(QDir(scratch_).filePath(QStringLiteral("checkXXXXXX")));
            extractInto(written, check.path(), kArchiveNotChecked);
            const tables::Database extracted(check.path(), onFiles(pass_.base_.options()));
            // The comparison covers keys and counts: a missing row, an extra one or a lost
            // duplicate all make it fail.
            if (step(kArchiveNotChecked, [&] { return rowCounts(extracted, table_, fields); }) != expected)
                throw StepFailed{&kArchiveMismatch, QFileInfo(written).fileName()};
            std::error_code error;
            // Replaces an existing archive, which QFile::rename would refuse to do. This overload
            // reports a failure in `error` instead of throwing, and it becomes a StepFailed below.
            std::filesystem::rename(QFile::encodeName(written).constData(), QFile::encodeName(archive_).constData(),
                                    error);
            if (error)
                throw StepFailed{&kArchiveNotPlaced, QString::fromStdString(error.message())};
        } catch (const StepFailed &) {
            // Removes the unfinished archive under its temporary name; the old archive, if there
            // was one, still stands under the final name. The failure then goes on to
            // archiveMonth.
            QFile::remove(written);
            throw;
        }
    }

    void extractInto(const QString &archive, const QString &folder, const ThreeLanguageText &reason) const
    {
        // "e" unpacks without stored paths and "-o+" overwrites without asking. The closing slash
        // marks the last argument as the target folder. Only this table's file is taken, whatever
        // else the archive holds.
        const process::RunResult result =
            runArchiver(pass_.archives_, {QStringLiteral("e"), QStringLiteral("-o+"), QStringLiteral("-p"), archive,
                                          table_ + QStringLiteral(".db"), folder + QLatin1Char('/')});
        if (!result.succeeded())
            throw StepFailed{&reason, archiverFailure(result)};
    }

    // Exactly the rows read, in one short transaction: a row stored meanwhile stays.
    void deleteRows(const tables::Query &live) const
    {
        // Limits the parameters of one statement: 1200 rows take three statements of 500, 500 and
        // 200.
        constexpr qint64 kPerStatement = 500;
        step(kRowsNotDeleted, [&] {
            tables::Table table = pass_.base_.open(table_);
            // Spans all the batches and is committed after the last one, so that a failure in a
            // later batch does not leave the earlier ones committed.
            tables::Transaction transaction(table);
            for (qint64 first = 0; first < live.rowCount(); first += kPerStatement) {
                QVariantList rowids;
                // Column 0 is qm_rowid from the query in run().
                for (qint64 row = first; row < std::min(first + kPerStatement, live.rowCount()); ++row)
                    rowids.append(live.field(row, 0).asInt64());
                QStringList marks(rowids.size(), QStringLiteral("?"));
                tables::Query(
                    table,
                    QStringLiteral("DELETE FROM {%1} WHERE rowid IN (%2)").arg(table_, marks.join(QLatin1Char(','))),
                    rowids)
                    .exec();
            }
            transaction.commit();
        });
    }

    void report(qint64 done, qint64 total) const
    {
        // The callbacks are optional, and calling an empty std::function would throw.
        if (pass_.progress_.rows)
            pass_.progress_.rows(done, total);
    }

    MonthArchiving &pass_;
    QString table_;
    QDate month_;
    QString scratch_;
    QString archive_;
};

// `busy` and `feedback` are kept as references and must outlive this object; the other arguments
// are held by value.
MonthArchiving::MonthArchiving(tables::Database base, MonthArchives archives, QString workFolder, UiLanguage language,
                               ViewerBusy &busy, Feedback &feedback, Progress progress)
    : base_(std::move(base)), archives_(std::move(archives)), workFolder_(std::move(workFolder)), language_(language),
      busy_(busy), feedback_(feedback), progress_(std::move(progress))
{
}

MonthArchiving::Outcome MonthArchiving::Archiv(QDate month, QTime contractHour)
{
    // Cleared before the checks, so that after a refused call archived() and failures() do not
    // show the results of an earlier one.
    archived_.clear();
    failures_.clear();
    if (!archiverPresent()) {
        // The one text of the pass that the complex never translated.
        feedback_.inform(QString::fromUtf16(text::kNoArchiver.russian));
        return Outcome::NoArchiver;
    }
    if (const std::optional<QString> refusal = folderRefusal()) {
        feedback_.inform(*refusal);
        return Outcome::Refused;
    }
    // Holds the folders of all the table passes and is removed with its content when Archiv
    // returns.
    const QTemporaryDir scratch(QDir(workFolder_).filePath(QStringLiteral("ArchivingXXXXXX")));
    if (!scratch.isValid()) {
        feedback_.inform(inLanguage(kScratchNotMade, language_) + workFolder_);
        return Outcome::Refused;
    }
    // Lasts until the return, so the viewer still counts as busy while the closing message is
    // shown.
    const ViewerBusy::Scope busy(busy_);
    feedback_.waiting(true);
    // Stepping by whole months shortens the day where needed, as from 31 March to 28 February;
    // only month and year are used further on.
    for (int back = 0; back < kArchivedMonths; ++back)
        archiveMonth(month.addMonths(-back), contractHour, scratch.path());
    // Ends the wait cursor before the closing message, so that the operator does not answer it
    // under a busy cursor.
    feedback_.waiting(false);
    tellOutcome(month);
    return Outcome::Done;
}

std::optional<QString> MonthArchiving::folderRefusal() const
{
    // Checked before the folder is made, so that a refused choice leaves no new folder behind.
    if (const std::optional<ThreeLanguageText> conflict = folderConflict(base_.folder(), archives_.folder))
        return inLanguage(*conflict, language_);
    // Makes missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(archives_.folder))
        return inLanguage(kArchiveFolderNotMade, language_) + archives_.folder;
    return std::nullopt;
}

void MonthArchiving::archiveMonth(QDate month, QTime contractHour, const QString &scratch)
{
    const MonthBounds bounds = monthBounds(month, contractHour);
    // Reduced to the first day, so that the archive's name and the entries of both lists carry the
    // same date for a month.
    month = QDate(month.year(), month.month(), 1);
    for (const ArchivedTable &archived : kTables) {
        const QString table = QString::fromLatin1(archived.name);
        // A table the base does not have is passed over silently and counts neither as moved nor
        // as failed.
        if (!base_.exists(table))
            continue;
        if (progress_.table)
            progress_.table(archivingCaption(archived, language_));
        // Caught for each table, so that one failure does not keep the other tables and months
        // from being tried.
        try {
            TablePass(*this, table, month, scratch).run(bounds);
        } catch (const StepFailed &failure) {
            QString reason = inLanguage(*failure.reason, language_);
            qCWarning(lcViewer).noquote()
                << QStringLiteral("%1 for %2 not archived: %3 (%4)")
                       .arg(table, monthText(month), inLanguage(*failure.reason, UiLanguage::English), failure.detail);
            failures_.push_back({table, month, reason});
        }
    }
}

void MonthArchiving::tellOutcome(QDate month)
{
    // Both lists must be empty: if a table failed, saying that there was no data would be wrong.
    if (archived_.empty() && failures_.empty()) {
        feedback_.inform(withChosenMonth(kNothingToArchive, month, language_));
        return;
    }
    feedback_.inform((archivedLines(month) + failureLines()).join(QLatin1Char('\n')));
}

// "12.2023: avar 1, sutki 31", the months from the earliest, each month's tables in
// the order of the pass.
QStringList MonthArchiving::archivedLines(QDate month) const
{
    if (archived_.empty())
        return {};
    // The map sorts by date, which turns the pass's order, latest month first, into earliest
    // first. Within a month the tables keep their order.
    std::map<QDate, QStringList> tablesOfMonth;
    for (const ArchivedRows &done : archived_)
        // A table and its rows never part at the end of a line.
        tablesOfMonth[done.month].append(done.table + QChar(QChar::Nbsp) + QString::number(done.rows));
    QStringList lines{withChosenMonth(kArchivedHeading, month, language_)};
    for (const auto &[done, tables] : tablesOfMonth)
        lines.append(monthText(done) + QStringLiteral(": ") + tables.join(QStringLiteral(", ")));
    return lines;
}

QStringList MonthArchiving::failureLines() const
{
    // Without failures there is no heading either, so the message ends with the archived lines.
    if (failures_.empty())
        return {};
    QStringList lines{inLanguage(kFailuresHeading, language_)};
    // Unlike the archived months, failures stay in the order of the pass, one line each, such as
    // "avar 03.2005: " and the reason.
    for (const ArchivingFailure &failure : failures_)
        lines.append(QStringLiteral("%1 %2: %3").arg(failure.table, monthText(failure.month), failure.reason));
    return lines;
}

} // namespace qm::viewer
