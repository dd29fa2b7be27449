/*
 * Writes the sections that come after the data rows of a pipe's report: period totals, alarm
 * situations and signs or the Cosvari volumes, then alarm and intervention messages.
 * writeEventSections chooses them by device family, data version, options and state flags, and
 * each section reads its own work table. All but the period totals take one path: readRows copies
 * the table into a list, title and column header go out, and writeRows prints the list with the
 * header held ready for page breaks. Closing sums come from the viewer's state, not from the
 * printed rows, so they must be filled beforehand.
 */
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/table.h"
#include "viewer/core/formatting.h"
#include "viewer/core/viewerstate.h"
#include "viewer/reports/textreportbody.h"

#include <algorithm>
#include <optional>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kSituationsTitle{u"АВАРИЙНЫЕ СИТУАЦИИ", u"АВАРIЙНI СIТУАЦII", u"ALARM SITUATIONS"};
constexpr ThreeLanguageText kSignsTitle{u"АВАРИЙНЫЕ ПРИЗНАКИ", u"АВАРIЙНI ОЗНАКИ", u"ALARM SIGNS"};
constexpr ThreeLanguageText kVolumesTitle{u"Объемы при нештатных ситуациях", u"Об'еми при позаштатних сiтуацiях",
                                          u"Volumes at alarm situations"};
constexpr ThreeLanguageText kNormalModeCaption{u"Объем в штатном режиме :", u"Об'ем при штатньому режимi :",
                                               u"Volume at normal regime :"};
constexpr ThreeLanguageText kAlarmsTitle{u"ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ О НЕШТАТНЫХ СИТУАЦИЯХ",
                                         u"ДIАГНОСТИЧНI ПОВIДОМЛЕННЯ ПРО ПОЗАШТАТНI СIТУАЦII",
                                         u"DIAGNOSTIC MESSAGES ABOUT UNNOMINAL  SITUATIONS"};
constexpr ThreeLanguageText kInterventionsTitle{u"СООБЩЕНИЯ О ВМЕШАТЕЛЬСТВАХ ОПЕРАТОРА",
                                                u"ПОВIДОМЛЕННЯ ПРО ВТРУЧАННЯ В РОБОТУ ОБЧИСЛЮВАЧА",
                                                u"MESSAGES ABOUT INTERVENTIONS OF OPERATORS"};
// Stands on the second caption line, below the count caption. The situations table of
// differential-pressure flowmeters does without it.
constexpr ThreeLanguageText kAppearanceWord{u"появ.", u"зъяв.", u"app."};

// The blanks inside the captions from here on are part of the table layout. The row writers below
// use fixed field widths, so a caption and its row format have to be changed together, in all
// three languages.
constexpr ThreeLanguageText kSituationsSecond{u"          Объем     Кол.", u"          Об'ем     Кiл.",
                                              u"          Volume    Numb."};
constexpr ThreeLanguageText kSituationsThird{u"    появления                                     ЧЧ:ММ:СС",
                                             u"    появи                                         ГГ:ММ:СС",
                                             u"    appearence                                    HH:MM:SS"};
// The words of kSituationsThird with trailing blanks, because the counter table joins its
// working-conditions caption directly to this text.
constexpr ThreeLanguageText kSituationsFourth{u"    появления                                     ЧЧ:ММ:СС        ",
                                              u"    появи                                         ГГ:ММ:СС        ",
                                              u"    appearence                                    HH:MM:SS        "};

constexpr ThreeLanguageText kSignsDpFirst{u" Основной признак              Длительность               Объем",
                                          u" Основна ознака               Тривалiсть                 Об'ем",
                                          u" Main sign                     Duration                  Volume"};
constexpr ThreeLanguageText kSignsDpSecond{u"аварийной ситуации               ЧЧ:ММ:СС",
                                           u"аварiйноi сiтуацii               ГГ:ХХ:СС",
                                           u"of alarm situation              HH:MM:SS"};
constexpr ThreeLanguageText kSignsCounterFirst{u" Основной признак              Длительность           Объем,",
                                               u" Основниа ознака              Тривалiсть                 Об'ем",
                                               u" Main sign                     Duration                   Volume"};
constexpr ThreeLanguageText kSignsCounterSecond{u"аварийной ситуации               ЧЧ:ММ:СС       ",
                                                u"аварiйноi сiтуацii               ГГ:ХХ:СС       ",
                                                u"of alarm situation               HH:MM:SS       "};

constexpr ThreeLanguageText kVolumesCaption{u"  Вид аварий   Объем при  СУ., тыс. м3  Объем при РУ, тыс. м3",
                                            u"  Вид аварiй   Об'ем при  СУ., тис. м3  Об'ем при РУ, тис. м3",
                                            u"  Alarm type   Volume at SC.,  1e3*m3   Volume at WC, 1e3*m3"};
constexpr ThreeLanguageText kVolumesDuration{u"   Длительность", u"   Тривалість", u"   Duration"};
constexpr ThreeLanguageText kAlarmsCaption{u"   Дата      Время               Сообщение                        ",
                                           u"   Дата      Час                 Повiдомл.                         ",
                                           u"   Date      Time                Messages                          "};
// Follows the quantity word in the caption of the alarm messages, whatever ShowInM3 says.
constexpr ThreeLanguageText kCubicMetres{u", м3", u", м3", u", m3"};
constexpr ThreeLanguageText kInterventionsCaption{
    u"   Дата      Время        Парметр                       Старое знач.     Новое знач.",
    u"   Дата      Час          Парметр                       Старе знач.      Нове знач.",
    u"   Date      Time         Parameter                     Old value        New value"};

// Callers pass a column width less a text length, which is negative when the text is too long. The
// clamp to 0 then prints the text whole and lets the rest of the line move right.
QString blanks(qsizetype count)
{
    return QString(std::max<qsizetype>(0, count), QLatin1Char(' '));
}

// A duration of 9 characters (100 hours or more) joins without a blank; ".5" (10
// characters or more) is followed by one blank instead of three.
QString durationField(const QString &text)
{
    // The usual lengths all fill 12 characters: 8 gives 1 + 8 + 3, 9 gives 0 + 9 + 3, and 10 gives
    // 1 + 10 + 1. The next column therefore starts at the same place for "12:34:56", "123:45:67"
    // and "12:34:56.5".
    return (text.size() == 9 ? text : QStringLiteral(" ") + text) + blanks(text.size() < 10 ? 3 : 1);
}

// Right-aligns a count. A missing count becomes `width` blanks, while a count of 0 prints as "0".
QString countField(std::optional<qint64> count, int width)
{
    const QString text = count ? QString::number(*count) : QString();
    return blanks(width - text.size()) + text;
}

// Day and month, then the time, of a message's date; blanks on the lines that
// continue a message (the items of a changed user list carry no date).
QString messageMoment(const QDateTime &moment)
{
    if (!moment.isValid())
        return blanks(DayMonthText(QDate(2000, 1, 1)).size() + 1 + format::longTimeText(QTime(0, 0)).size());
    return DayMonthText(moment.date()) + QStringLiteral(" ") + format::longTimeText(moment.time());
}

// Keeps a null field apart from a stored 0, which countField prints differently.
std::optional<qint64> countOf(const tables::ConstField &field)
{
    return field.isNull() ? std::nullopt : std::optional<qint64>(field.asInt64());
}

// The rows of a table, each read by `read` into a row of the section.
template <typename Row, typename Read>
QList<Row> readRows(const tables::Database &work, const QString &name, Read read)
{
    // The whole table is copied before a line is printed. That lets a section leave itself out
    // when the list is empty, and lets writeRows know which row is the last.
    QList<Row> rows;
    tables::Table table = work.open(name);
    for (bool found = table.first(); found; found = table.next())
        rows.append(read(table));
    return rows;
}

// Writes the rows with their column header in progress: a page break before the
// last row repeats it.
template <typename Row, typename WriteRow>
void writeRows(TextPageWriter &out, const QStringList &header, const QList<Row> &rows, WriteRow writeRow)
{
    // The caller has already written the header once with writeLines; the same list is handed over
    // here for repetition on later pages.
    out.BeginRows(header);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Has to be set before the row is written, since a page break may fall within that write.
        // For three rows the values are true, true, false.
        out.SetRowsFollow(i + 1 < rows.size());
        writeRow(rows[i], i);
    }
    // Ends the span opened by BeginRows, so that the dash line and totals a section writes next no
    // longer count as rows of the table.
    out.EndRows();
}

void writeLines(TextPageWriter &out, const QStringList &lines)
{
    for (const QString &line : lines)
        out.WriteReportLine(line);
}

// One printed line of StrAvSit. Qru goes under the working-conditions caption and Qsu under the
// standard-conditions one; Dlit is the duration, already formatted as text.
struct SituationRow {
    QDateTime Dat; // invalid on the continuation lines of a merged situation
    QString AvSit, Dlit;
    double Qsu = 0, Qru = 0;
    // Empty when the table holds null, which leaves the count column blank.
    std::optional<qint64> nSit;
};

// One line of StrAVPrz, with the fields of SituationRow except the date: signs are listed without
// a time of appearance.
struct SignRow {
    QString AvPrz, Dlit;
    double Qsu = 0, Qru = 0;
    std::optional<qint64> nSit;
};

} // namespace

// Formats a volume for the situation and sign tables, right-aligned to at least 10 characters.
// Longer results are not cut.
QString TextReportBody::volumeText(double volume) const
{
    // Above a million the text changes to six significant digits, so 1234567 becomes
    // "1.23457e+06". Exactly 1000000 still takes the fixed-point form.
    if (volume > 1000000)
        return format::asprintf("%10.6g", volume);
    // The meter's own number of decimals, plus three when volumes are not shown in m3. With the
    // text "2" and ShowInM3 off that makes 5, and 12.5 prints as "12.50000" after two blanks. Text
    // that is not a number counts as 0.
    const int decimals = context_.MeterDigitsText.trimmed().toInt() + (settings_.ShowInM3 ? 0 : 3);
    return format::asprintf("%10.*f", decimals, volume);
}

// Fixes the order of the sections and decides which of them apply. The conditions are tested
// before a section runs, so the work table of a section ruled out here is not opened.
void TextReportBody::writeEventSections(TextPageWriter &out) const
{
    if (context_.NakEnabled)
        writePeriodTotals(out);
    const int version = context_.DataVersion;
    // Version 38 and later qualify with any board; version 37 only with board models 26 to 29.
    // Version 37 on board 25 therefore gets neither situations nor signs.
    const bool alarmArchives = version > 37 || (version == 37 && context_.BoardModel >= 26 && context_.BoardModel <= 29);
    if (context_.DeviceFamily != FamilyCode::Cosvari) {
        // One flag governs both sections, but each still leaves itself out when its own table is
        // empty.
        if (alarmArchives && !state_.dailyAlarms.NoDailyAlarms) {
            writeAlarmSituations(out);
            writeAlarmSigns(out);
        }
    } else if (variant_.cosvariVolumes && settings_.SutAvOption && !settings_.ICsOption) {
        // Takes the place of situations and signs for the Cosvari family. The summary variant
        // turns it off through cosvariVolumes, and the iCS option suppresses it as well.
        writeCosvariVolumes(out);
    }
    // The messages depend on this option and on their own flags, not on the device family or data
    // version.
    if (settings_.AvVmOption) {
        if (!state_.reports.NoAlarms)
            writeAlarmMessages(out);
        if (!state_.reports.NoInterventions)
            writeInterventionMessages(out);
    }
}

// Copies TabNak line by line, without title or column header. The fields are read by position, so
// the order of the table's first two columns matters: the caption, padded to 80, then the value.
void TextReportBody::writePeriodTotals(TextPageWriter &out) const
{
    tables::Table table = sources_.work.open(QStringLiteral("TabNak"));
    for (bool found = table.first(); found; found = table.next())
        out.WriteReportLine(padded(table.field(0).asString(), 80) + QStringLiteral("  ") +
                            table.field(1).asString().trimmed());
}

// Prints the alarm situations in order of the table, with a dash line between situations and a
// total at the end. Differential-pressure flowmeters get one volume column, at standard
// conditions; counters get working conditions first, then standard.
void TextReportBody::writeAlarmSituations(TextPageWriter &out) const
{
    const QList<SituationRow> rows =
        readRows<SituationRow>(sources_.work, QStringLiteral("StrAvSit"), [](const tables::Table &table) {
            const tables::ConstField start = table.field(u"Dat");
            // A null or invalid date is turned into an invalid QDateTime, the mark of a line that
            // continues the situation above it.
            const bool first = !start.isNull() && start.asDateTime().isValid();
            return SituationRow{first ? start.asDateTime() : QDateTime(), table.field(u"AvSit").asString(),
                                table.field(u"Dlit").asString(),  table.field(u"Qsu").asDouble(),
                                table.field(u"Qru").asDouble(),   countOf(table.field(u"nSit"))};
        });
    // Returns before any output, so an empty table leaves neither a title nor a total line.
    if (rows.isEmpty())
        return;
    const UiLanguage language = state_.Language;
    const bool dp = context_.DpFlowmeter;
    const bool m3 = settings_.ShowInM3;
    // The first caption line comes from the variant because the summary report words it
    // differently from the one-pipe report.
    const QString first = inLanguage(dp ? variant_.situationsFirstDp : variant_.situationsFirstCounter, language);
    QStringList header{dashLine()};
    if (dp)
        header << first + inLanguage(kSituationsSecond, language)
               << inLanguage(kSituationsThird, language) + blanks(m3 ? 11 : 9) + texts_.TxtStdCond +
                      QStringLiteral(",") + context_.VolumeUnitText;
    else
        header << first + blanks(m3 ? 10 : 8) + texts_.TxtVolumeCap + QStringLiteral(",") + context_.VolumeUnitText +
                      blanks(m3 ? 11 : 9) + texts_.TxtCount
               << inLanguage(kSituationsFourth, language) + texts_.TxtWorkCond + blanks(10) + texts_.TxtStdCond +
                      blanks(7) + inLanguage(kAppearanceWord, language);
    // The dash lines belong to the header list, so a header repeated after a page break is framed
    // like the first one.
    header << dashLine();
    out.WriteDashLine();
    out.WriteReportLine(inLanguage(kSituationsTitle, language), true);
    writeLines(out, header);
    writeRows(out, header, rows, [&](const SituationRow &row, qsizetype index) {
        // A date at or before the start of 1970 UTC counts as no date too.
        const bool starts = row.Dat.isValid() && row.Dat.toMSecsSinceEpoch() > 0;
        // Separates situations, not lines: one with three lines prints a dated line and two
        // undated ones below it without a dash. Index 0 is left out because the header already
        // ends in a dash line.
        if (starts && index > 0)
            out.WriteDashLine();
        // Any non-zero milliseconds print as ".5", the half-second mark. Continuation lines get 19
        // blanks in place of the date and time.
        QString line = starts ? FormatDateTimeDots(row.Dat) + (row.Dat.time().msec() != 0 ? QStringLiteral(".5") : QString())
                              : blanks(19);
        // A duration of fewer than two characters is taken as absent and leaves blanks.
        line += blanks(4) + padded(row.AvSit, 26) + (row.Dlit.size() < 2 ? blanks(8 + 3) : durationField(row.Dlit));
        if (dp) {
            line += blanks(5);
            // A negative volume is not printed, here and in the counter branch; 0 is.
            if (row.Qsu >= 0)
                line += padded(volumeText(row.Qsu), 12);
        } else {
            if (row.Qru >= 0)
                line += padded(volumeText(row.Qru), 14);
            if (row.Qsu >= 0)
                line += padded(volumeText(row.Qsu), 12);
        }
        out.WriteReportLine(line + countField(row.nSit, 5));
    });
    out.WriteDashLine();
    // These sums are prepared with the daily alarms in the state. The section does not add up its
    // rows, so both sources must describe the same period.
    const DailyAlarmTotals &totals = state_.dailyAlarms.totals;
    // Brings the duration under its column: with a total word of five letters the text before it
    // is 3 + 5 + 11 + 30 = 49 characters, as is 19 + 4 + 26 in the rows.
    QString line = QStringLiteral("   ") + texts_.TxtTotal + QStringLiteral(":          ") + blanks(30) +
                   durationField(SecondsToHmsHalf(totals.AlarmSitDurationSum));
    if (dp)
        line += blanks(5) + volumeText(totals.AlarmSitVolStdSum);
    else
        line += padded(volumeText(totals.AlarmSitVolWorkSum), 14) + volumeText(totals.AlarmSitVolStdSum);
    out.WriteReportLine(line);
}

// Prints one entry for each alarm sign, with its duration, volumes and count. The path is that of
// writeAlarmSituations, but every row stands for itself, as there are no continuation lines.
void TextReportBody::writeAlarmSigns(TextPageWriter &out) const
{
    const QList<SignRow> rows =
        readRows<SignRow>(sources_.work, QStringLiteral("StrAVPrz"), [](const tables::Table &table) {
            return SignRow{table.field(u"AvPrz").asString(), table.field(u"Dlit").asString(),
                           table.field(u"Qsu").asDouble(), table.field(u"Qru").asDouble(),
                           countOf(table.field(u"nSit"))};
        });
    // Independent of the situations: either section can be printed without the other.
    if (rows.isEmpty())
        return;
    const UiLanguage language = state_.Language;
    const bool dp = context_.DpFlowmeter;
    const bool m3 = settings_.ShowInM3;
    const QString appearance = inLanguage(kAppearanceWord, language);
    QStringList header{dashLine()};
    if (dp)
        header << inLanguage(kSignsDpFirst, language) + blanks(m3 ? 11 : 12) + texts_.TxtCount
               << inLanguage(kSignsDpSecond, language) + blanks(m3 ? 16 : 13) + texts_.TxtStdCond +
                      QStringLiteral(",") + context_.VolumeUnitText + blanks(10) + appearance;
    else
        header << inLanguage(kSignsCounterFirst, language) + context_.VolumeUnitText + blanks(10) + texts_.TxtCount
               << inLanguage(kSignsCounterSecond, language) + texts_.TxtWorkCond + blanks(8) + texts_.TxtStdCond +
                      blanks(m3 ? 4 : 8) + appearance;
    header << dashLine();
    out.WriteDashLine();
    out.WriteReportLine(inLanguage(kSignsTitle, language), true);
    writeLines(out, header);
    writeRows(out, header, rows, [&](const SignRow &row, qsizetype index) {
        // Each row is a sign of its own, so a dash line goes before every one but the first, which
        // follows the header's dash line.
        if (index > 0)
            out.WriteDashLine();
        QString line = QStringLiteral(" ") + padded(row.AvPrz, 31) + durationField(row.Dlit);
        if (dp) {
            line += blanks(10);
            if (row.Qsu >= 0)
                line += padded(volumeText(row.Qsu), 12) + blanks(3);
        } else {
            if (row.Qru >= 0)
                line += padded(volumeText(row.Qru), 14);
            if (row.Qsu >= 0)
                line += padded(volumeText(row.Qsu), 12);
        }
        out.WriteReportLine(line + countField(row.nSit, 9));
    });
    out.WriteDashLine();
    // The same sums as under the situations, so both tables close with equal duration and volumes.
    const DailyAlarmTotals &totals = state_.dailyAlarms.totals;
    // Padding to 32 matches the rows, where one blank and the 31 characters of the sign come
    // before the duration.
    QString line = padded(QStringLiteral("   ") + texts_.TxtTotal + QStringLiteral(":          "), 32) +
                   durationField(SecondsToHmsHalf(totals.AlarmSitDurationSum));
    if (dp)
        line += blanks(10) + volumeText(totals.AlarmSitVolStdSum);
    else
        line += padded(volumeText(totals.AlarmSitVolWorkSum), 14) + volumeText(totals.AlarmSitVolStdSum);
    out.WriteReportLine(line);
}

// Prints the volumes at alarm situations for the Cosvari family. TabNakCV holds finished text,
// read by position: alarm type, volume at standard conditions, volume at working conditions,
// duration.
void TextReportBody::writeCosvariVolumes(TextPageWriter &out) const
{
    const QList<QStringList> rows =
        readRows<QStringList>(sources_.work, QStringLiteral("TabNakCV"), [](const tables::Table &table) {
            return QStringList{table.field(0).asString(), table.field(1).asString(), table.field(2).asString(),
                               table.field(3).asString()};
        });
    if (rows.isEmpty())
        return;
    const UiLanguage language = state_.Language;
    // Unlike the other tables, the header has no dash line below the caption; the rows follow it
    // directly.
    const QStringList header{dashLine(), inLanguage(kVolumesCaption, language) + inLanguage(kVolumesDuration, language)};
    out.WriteDashLine();
    out.WriteReportLine(inLanguage(kVolumesTitle, language), true);
    writeLines(out, header);
    writeRows(out, header, rows, [&](const QStringList &row, qsizetype) {
        out.WriteReportLine(padded(row[0], 26) + padded(row[1], 26) + padded(row[2], 26) + row[3]);
    });
    out.WriteDashLine();
    // The normal-mode volume comes from the report state and has four decimals whatever the
    // meter's digits, since it does not go through volumeText.
    out.WriteReportLine(inLanguage(kNormalModeCaption, language) + QStringLiteral("  ") +
                        format::asprintf("%10.4f", state_.reports.NormalModeVolume));
}

// Lists the diagnostic messages of StrAV. There is no test for an empty list here: the caller
// relies on the NoAlarms flag, and title and header are printed in any case.
void TextReportBody::writeAlarmMessages(TextPageWriter &out) const
{
    struct Message {
        QDateTime Dat;
        QString Stroka, Stroka1;
    };
    const QList<Message> rows =
        readRows<Message>(sources_.work, QStringLiteral("StrAV"), [](const tables::Table &table) {
            return Message{table.field(u"Dat").asDateTime(), table.field(u"Stroka").asString(),
                           table.field(u"Stroka1").asString()};
        });
    const UiLanguage language = state_.Language;
    const QStringList header{dashLine(),
                             inLanguage(kAlarmsCaption, language) + context_.QuantityWord +
                                 inLanguage(kCubicMetres, language),
                             dashLine()};
    out.WriteDashLine();
    out.WriteReportLine(inLanguage(kAlarmsTitle, language), true);
    writeLines(out, header);
    writeRows(out, header, rows, [&](const Message &row, qsizetype) {
        // Undated lines start with as many blanks as a date and time take up, which keeps the
        // message text in its column.
        out.WriteReportLine(messageMoment(row.Dat) + QStringLiteral("  ") + padded(row.Stroka, 50) +
                            QStringLiteral("  ") + row.Stroka1);
    });
}

// Lists the operator's changes from StrVm, each with parameter, old value and new value. As with
// the alarm messages, the caller's flag decides whether the section appears, not the number of
// rows.
void TextReportBody::writeInterventionMessages(TextPageWriter &out) const
{
    struct Message {
        QDateTime Dat;
        QString parameter, oldValue, newValue;
    };
    const QList<Message> rows =
        readRows<Message>(sources_.work, QStringLiteral("StrVm"), [](const tables::Table &table) {
            return Message{table.field(u"Dat").asDateTime(), table.field(u"Stroka1").asString(),
                           table.field(u"Stroka2").asString(), table.field(u"Stroka3").asString()};
        });
    const UiLanguage language = state_.Language;
    const QStringList header{dashLine(), inLanguage(kInterventionsCaption, language), dashLine()};
    out.WriteDashLine();
    out.WriteReportLine(inLanguage(kInterventionsTitle, language), true);
    writeLines(out, header);
    writeRows(out, header, rows, [&](const Message &row, qsizetype) {
        // The old value starts 44 characters after the start of the parameter: a name of 10 is
        // followed by 1 + 33 blanks. The new value likewise starts 15 after the old one. Longer
        // texts are printed whole and still keep one blank before the next field.
        out.WriteReportLine(messageMoment(row.Dat) + QStringLiteral(" ") + row.parameter + QStringLiteral(" ") +
                            blanks(43 - row.parameter.size()) + row.oldValue + QStringLiteral(" ") +
                            blanks(14 - row.oldValue.size()) + row.newValue);
    });
}

} // namespace qm::viewer
