/*
 * Keeps a device's archives as one vector of records per letter, in the order they were added, and
 * fills them from a script, from generation by a fixed step, or by both. loadScript hands each
 * line to applyLine, which calls append, generate or setFirstIndex. moveHistoryTo then shifts what
 * was loaded so that it ends less than a day before a given time, and extendTo generates the
 * records still missing up to it. Both take the step from the last two records and add the stamp
 * lead, so setStampLead has to come before them.
 */
#include "emulators/device/archivestore.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringList>

namespace qm::emulators {

namespace {

constexpr std::uint32_t kDefaultFirstIndex = 1;

// records() returns a reference, so a letter without an archive needs an empty vector that
// outlives the call.
const std::vector<ArchiveRecord> kNoRecords;

// Takes ASCII letters only, and case counts: 'd' and 'D' name two archives.
std::optional<char> letterFromText(const QString &text)
{
    if (text.size() != 1 || !text.at(0).isLetter() || text.at(0).unicode() > 0x7F)
        return std::nullopt;
    return text.at(0).toLatin1();
}

// One line of a script applied to `store`; an error text when it does not parse.
QString applyLine(ArchiveStore &store, const QStringList &words)
{
    // The caller skips blank lines, so there is a first word. The letter is checked before the
    // command, so an unknown command without one is reported as a missing letter.
    const QString &command = words.first();
    const std::optional<char> letter = words.size() > 1 ? letterFromText(words.at(1)) : std::nullopt;
    if (!letter)
        return QStringLiteral("a data-kind letter is missing");
    if (command == QLatin1String("record") && words.size() >= 3 && words.size() <= 5) {
        ArchiveRecord record;
        record.time = archiveTimeFromText(words.at(2));
        if (!record.time.isValid())
            return QStringLiteral("bad time %1").arg(words.at(2));
        // Content and "badcrc" may come in either order, and both may be left out. Of two content
        // words the later one stays.
        for (int i = 3; i < words.size(); ++i) {
            if (words.at(i) == QLatin1String("badcrc")) {
                record.badCrc = true;
                continue;
            }
            // fromHex skips characters that are not hex digits, so a mistyped word would turn into
            // other bytes without an error. The pattern demands whole pairs: "0A1B" gives two
            // bytes, "0A1" is refused.
            static const QRegularExpression kHex(QStringLiteral("^([0-9a-fA-F]{2})+$"));
            if (!kHex.match(words.at(i)).hasMatch())
                return QStringLiteral("bad content %1").arg(words.at(i));
            record.content = QByteArray::fromHex(words.at(i).toLatin1());
        }
        store.append(*letter, record);
        return {};
    }
    if (command == QLatin1String("generate") && words.size() == 5) {
        const QDateTime first = archiveTimeFromText(words.at(2));
        bool counted = false;
        const int count = words.at(3).toInt(&counted);
        const std::optional<ArchiveStep> step = ArchiveStep::fromText(words.at(4));
        if (!first.isValid() || !counted || count < 0 || !step)
            return QStringLiteral("generate needs a time, a count and a step");
        store.generate(*letter, first, *step, count);
        return {};
    }
    if (command == QLatin1String("first-index") && words.size() == 3) {
        bool read = false;
        const std::uint32_t index = words.at(2).toUInt(&read);
        if (!read)
            return QStringLiteral("bad index %1").arg(words.at(2));
        store.setFirstIndex(*letter, index);
        return {};
    }
    // A known command with the wrong number of words ends here too.
    return QStringLiteral("unknown line");
}

} // namespace

QDateTime ArchiveStep::after(const QDateTime &time, int steps) const
{
    // Months are added before seconds. addMonths moves to the last day of a shorter month, so one
    // month after 31 January is the end of February.
    return time.addMonths(months * steps).addSecs(seconds * steps);
}

std::optional<ArchiveStep> ArchiveStep::fromText(const QString &text)
{
    // The closing anchor makes "5mo" match as months, since "m" alone would leave the "o" over.
    static const QRegularExpression kStep(QStringLiteral("^(\\d+)(s|m|h|d|mo)$"));
    const QRegularExpressionMatch match = kStep.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 value = match.captured(1).toLongLong();
    const QString unit = match.captured(2);
    ArchiveStep step;
    if (unit == QLatin1String("mo"))
        step.months = static_cast<int>(value);
    else if (unit == QLatin1String("d"))
        step.seconds = value * 86400;
    else if (unit == QLatin1String("h"))
        step.seconds = value * 3600;
    else if (unit == QLatin1String("m"))
        step.seconds = value * 60;
    else
        step.seconds = value;
    // A step of zero would give all generated records the same time. A number too large for
    // toLongLong reads as 0 and is refused here as well.
    if (step.months == 0 && step.seconds == 0)
        return std::nullopt;
    return step;
}

void ArchiveStore::append(char letter, const ArchiveRecord &record) { m_records[letter].push_back(record); }

// Adds `count` records behind those already there; each one's stretch ends where the next begins.
void ArchiveStore::generate(char letter, const QDateTime &first, const ArchiveStep &step, int count)
{
    std::vector<ArchiveRecord> &records = m_records[letter];
    for (int i = 0; i < count; ++i) {
        // Counted from `first` and not from the previous record, so a short month does not shift
        // the later ones: from 31 January, two monthly steps give 31 March.
        const QDateTime begin = step.after(first, i);
        const int position = static_cast<int>(records.size());
        // The content function gets the store as it stands, with the records generated before this
        // one, and the position counts from the start of the whole archive.
        const QByteArray content = m_generatedContent
                                       ? m_generatedContent(*this, letter, begin, step.after(first, i + 1), position)
                                       : QByteArray();
        records.push_back({begin, content, false, true});
    }
}

void ArchiveStore::setFirstIndex(char letter, std::uint32_t index) { m_firstIndex.insert(letter, index); }

void ArchiveStore::setStampLead(char letter, qint64 seconds) { m_stampLead.insert(letter, seconds); }

bool ArchiveStore::isPeriodic(char letter) { return QByteArrayView("dhrkpDHM").contains(letter); }

namespace {

// The step between the last two records of an archive; none for fewer records or
// records out of order. Months by the calendar, other steps by the clock.
std::optional<ArchiveStep> lastStep(char letter, const std::vector<ArchiveRecord> &records)
{
    if (records.size() < 2)
        return std::nullopt;
    const QDateTime &before = records[records.size() - 2].time;
    const QDateTime &last = records.back().time;
    // Months differ in length, so a gap in seconds would not carry over to the next one.
    if (letter == 'p')
        return ArchiveStep{1, 0};
    const qint64 seconds = before.secsTo(last);
    return seconds > 0 ? std::optional(ArchiveStep{0, seconds}) : std::nullopt;
}

} // namespace

// Shifts all archives by the same number of days, so they keep their places relative to each
// other. The latest end of a periodic archive decides: with an end on 1 March 10:00 and `now` on 5
// March 09:00, four dates lie between, less one because 10:00 is not reached yet, so records move
// three days. Without a periodic archive that has a step nothing moves.
void ArchiveStore::moveHistoryTo(const QDateTime &now)
{
    std::optional<QDateTime> lastEnd;
    for (auto archive = m_records.cbegin(); archive != m_records.cend(); ++archive) {
        const std::optional<ArchiveStep> step = isPeriodic(archive.key()) ? lastStep(archive.key(), *archive)
                                                                           : std::nullopt;
        if (!step)
            continue;
        // The end of the last record's stretch, not its stamp: one step on, plus the lead for
        // stamps that lie before the stretch begins.
        const QDateTime end = step->after(archive->back().time).addSecs(m_stampLead.value(archive.key()));
        if (!lastEnd || end > *lastEnd)
            lastEnd = end;
    }
    if (!lastEnd)
        return;
    // Whole days keep the hours of the records: the contract hour, the hour of a shift.
    const qint64 days = lastEnd->daysTo(now) - (lastEnd->time() > now.time() ? 1 : 0);
    for (std::vector<ArchiveRecord> &records : m_records) {
        for (ArchiveRecord &record : records)
            record.time = record.time.addDays(days);
    }
}

void ArchiveStore::extendTo(const QDateTime &now)
{
    // keys() is a copy, so generate may change the map during the loop.
    for (const char letter : m_records.keys()) {
        const std::vector<ArchiveRecord> &archive = *m_records.constFind(letter);
        const std::optional<ArchiveStep> step = isPeriodic(letter) ? lastStep(letter, archive) : std::nullopt;
        if (!step)
            continue;
        const QDateTime first = step->after(archive.back().time);
        const qint64 lead = m_stampLead.value(letter);
        int count = 0;
        // Counts only stretches that are over by `now`. With hourly records up to 10:00, no lead
        // and `now` at 13:30, `first` is 11:00 and the records of 11:00 and 12:00 are added; the
        // one of 13:00 would end at 14:00. A second call with the same `now` adds nothing.
        while (step->after(first, count + 1).addSecs(lead) <= now)
            ++count;
        if (count > 0)
            generate(letter, first, *step, count);
    }
}

const std::vector<ArchiveRecord> &ArchiveStore::records(char letter) const
{
    // Looking up with constFind creates no archive for an unknown letter.
    const auto found = m_records.constFind(letter);
    return found == m_records.constEnd() ? kNoRecords : *found;
}

std::uint32_t ArchiveStore::firstIndex(char letter) const { return m_firstIndex.value(letter, kDefaultFirstIndex); }

bool ArchiveStore::loadScript(const QString &script, QString *error)
{
    // The lines work on a copy, so a script that fails halfway leaves the store as it was. The
    // copy starts with the present records, so a script adds to them.
    ArchiveStore loaded = *this;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Text from '#' on is a comment. Skipped lines still count in the line number of an error.
        const QString line = lines.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QString problem = applyLine(loaded, line.split(QRegularExpression(QStringLiteral("\\s+"))));
        if (!problem.isEmpty()) {
            if (error != nullptr)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(problem);
            return false;
        }
    }
    *this = std::move(loaded);
    return true;
}

QDateTime archiveTimeFromText(const QString &text)
{
    // Seconds may be left out: "2024-03-01T10:00" reads as 10:00:00. A date without a clock time
    // gives an invalid time, which callers check for.
    const QString day = text.section(QLatin1Char('T'), 0, 0);
    const QString clock = text.section(QLatin1Char('T'), 1);
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    QTime time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("HH:mm"));
    if (!date.isValid() || !time.isValid())
        return {};
    // In UTC no day is shortened or lengthened by a clock change, so steps in seconds keep the
    // hour of the records.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace qm::emulators
