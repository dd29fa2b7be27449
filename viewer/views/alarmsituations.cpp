/*
 * Brings the 64-bit situation word of each row to a normal form and sums the rows in two ways:
 * SummSit by equal words, SummPrzn by the first alarm sign found in the word. Both change the list
 * they are given, and SummSit also removes the rows it merges, so each needs its own copy. Both
 * reset their totals before looking at the rows, so a period without rows of the pipe leaves zeros
 * and writes no line. The bit texts come from AlarmSitBitText in both cases.
 */
#include "viewer/views/alarmsituations.h"

#include "platform/tables/table.h"
#include "viewer/core/alarmbits.h"
#include "viewer/core/formatting.h"

#include <algorithm>

namespace qm::viewer {

namespace {

constexpr int kNoPowerBit = 0;
constexpr int kCalcConditionsBit = 43;
// An index into AlarmSitTexts, not a bit. It lies above kLastSituationBit, so it never collides
// with the text of a bit that gets a line.
constexpr int kCounterBit51Text = 63;

// A counter has no differential pressure: bits 27..29 speak of its flow.
constexpr const char16_t *kCounterFlowTexts[] = {u" Qv > Qmaxl", u"Qstop < Qv < Qminl", u"Qv <= Qstop"};
constexpr int kFirstCounterFlowBit = 27;

constexpr ThreeLanguageText kOtherSignText{u"Прочие", u"Iншi", u"Other"};
// Bit 43 names the calculation method whose conditions were broken.
constexpr ThreeLanguageText kOwnMethodSuffix{u" Кш", u" Кш", u" Кr"};

bool isSet(std::uint64_t mask, int bit)
{
    return (mask >> bit) & 1U;
}

// Null for a bit outside every group; such a bit uses its own text.
const AlarmBitGroup *groupOf(int bit)
{
    for (const AlarmBitGroup &group : AlarmBitGroups()) {
        if (group.bits.test(static_cast<std::size_t>(bit)))
            return &group;
    }
    return nullptr;
}

QString baseText(int bit, const AlarmSitOptions &options, BitGroups groups)
{
    const LangTexts &texts = options.texts;
    if (groups == BitGroups::Used) {
        // The group's position in AlarmBitGroups is also its index in AlarmGroupTexts, so the two
        // must keep the same order. Groups are asked first: a counter's own text is reached only
        // for a bit without a group, or with BitGroups::Ignored.
        if (const AlarmBitGroup *group = groupOf(bit))
            return texts.AlarmGroupTexts[static_cast<std::size_t>(group - AlarmBitGroups().data())];
    }
    if (!options.DpFlowmeter) {
        if (bit >= kFirstCounterFlowBit && bit < kFirstCounterFlowBit + 3)
            return QString::fromUtf16(kCounterFlowTexts[bit - kFirstCounterFlowBit]);
        if (bit == 51)
            return texts.AlarmSitTexts[kCounterBit51Text];
    }
    return texts.AlarmSitTexts[static_cast<std::size_t>(bit)];
}

// Rows of the pipe (N_QorNit > 0) in date order, rows of one moment in table order.
SumAvSit pipeRowsByDate(const SumAvSit &rows)
{
    SumAvSit selected;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(selected),
                 [](const AlarmSitRecord &row) { return row.N_QorNit > 0; });
    std::stable_sort(selected.begin(), selected.end(),
                     [](const AlarmSitRecord &a, const AlarmSitRecord &b) { return a.Dat < b.Dat; });
    return selected;
}

void normalise(SumAvSit &rows)
{
    for (AlarmSitRecord &row : rows)
        row.AlarmSit = NormaliseAlarmMask(row.AlarmSit);
}

// Each row takes in the later rows of its mask: their durations, volumes and counts,
// counted from 1 (the leader's own count is not added).
void mergeEqualSituations(SumAvSit &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The leader keeps its own Dat and TimEnd; only the sums grow. Three rows of one mask with
        // Dlit 60, 30 and 10 leave one row with 100.
        AlarmSitRecord &leader = rows[i];
        std::int64_t count = 1;
        for (qsizetype j = i + 1; j < rows.size();) {
            if (rows[j].AlarmSit != leader.AlarmSit) {
                ++j;
                continue;
            }
            count += rows[j].nAlarmes;
            leader.Dlit += rows[j].Dlit;
            leader.Qsu += rows[j].Qsu;
            leader.Qru += rows[j].Qru;
            // j stays where it is, because the next row has just moved into this place.
            rows.removeAt(j);
        }
        leader.nAlarmes = count;
    }
}

// The lines of one merged situation: the first carries its times and volumes, the
// others -1.0 as volumes. A normalised mask has one bit per group, so every set bit
// gives one line.
void appendSituationLines(tables::Table &table, const AlarmSitRecord &row, int number, const AlarmSitOptions &options,
                          DailyAlarmTotals &totals)
{
    // A word with no bit up to kLastSituationBit writes no line and adds nothing to the totals.
    bool first = true;
    for (int bit = 0; bit <= kLastSituationBit; ++bit) {
        if (!isSet(row.AlarmSit, bit))
            continue;
        table.append();
        table.field("AvSit").setString(AlarmSitBitText(bit, options));
        // All lines of one situation share this number, which ties the later lines to the first.
        table.field("nSitAv").setInt(number);
        if (first) {
            const double qsu = AlarmVolume(row.Qsu, options.ShowInM3);
            const double qru = AlarmVolume(row.Qru, options.ShowInM3);
            table.field("Dat").setDateTime(row.Dat);
            table.field("DatEnd").setDateTime(row.TimEnd);
            table.field("Dlit").setString(SecondsToHmsHalf(row.Dlit));
            table.field("Qsu").setDouble(qsu);
            table.field("Qru").setDouble(qru);
            table.field("nSit").setInt64(row.nAlarmes);
            // Added on the first line only; a situation of three bits would otherwise count three
            // times. The volumes are already converted, so the totals have the unit of the table.
            totals.AlarmSitDurationSum += row.Dlit;
            totals.AlarmSitVolStdSum += qsu;
            totals.AlarmSitVolWorkSum += qru;
            first = false;
        } else {
            table.field("Qsu").setDouble(-1.0);
            table.field("Qru").setDouble(-1.0);
        }
        table.post();
    }
}

// Running sums of one sign. The volumes are held in the unit of the table, the time in seconds
// until it is written.
struct SignSum {
    int sign = 0;
    double seconds = 0;
    double Qsu = 0;
    double Qru = 0;
    std::int64_t count = 0;
};

} // namespace

std::uint64_t NormaliseAlarmMask(std::uint64_t mask)
{
    // Without power the other bits are dropped before folding: a word with bits 0, 1 and 3 becomes
    // bit 0 alone and gives one line.
    if (isSet(mask, kNoPowerBit))
        mask = std::uint64_t{1} << kNoPowerBit;
    return FoldAlarmGroups(mask);
}

QString AlarmSitBitText(int bit, const AlarmSitOptions &options, BitGroups groups)
{
    QString text = baseText(bit, options, groups);
    if (bit == kCalcConditionsBit) {
        // Methods 0 and 2 give " F", any other value the own-method suffix. It is appended to a
        // group's text as well.
        const bool ownMethod = options.CalcAlgorithm != 0 && options.CalcAlgorithm != 2;
        text += ownMethod ? inLanguage(kOwnMethodSuffix, options.texts.Language) : QStringLiteral(" F");
    }
    return text;
}

int AlarmSignOf(std::uint64_t mask)
{
    // The order of kAlarmSignBits decides, not the lowest bit. With bits 7 and 27 set, 27 is found
    // first at index 6, so the record gets sign 7.
    const auto found =
        std::find_if(kAlarmSignBits.cbegin(), kAlarmSignBits.cend(), [mask](int bit) { return isSet(mask, bit); });
    return found == kAlarmSignBits.cend() ? kOtherAlarmSign : static_cast<int>(found - kAlarmSignBits.cbegin()) + 1;
}

QString AlarmSignText(int sign, const AlarmSitOptions &options)
{
    // Must come before the array access, which has entries for signs 1..21 only.
    if (sign == kOtherAlarmSign)
        return inLanguage(kOtherSignText, options.texts.Language);
    return AlarmSitBitText(kAlarmSignBits[static_cast<std::size_t>(sign - 1)], options);
}

double AlarmVolume(double m3, bool showInM3)
{
    // 2500 m3 stay 2500 with showInM3 and become 2.5 without it.
    return showInM3 ? m3 : m3 / 1000.0;
}

void SummSit(SumAvSit &rows, const AlarmSitOptions &options, const tables::Database &work, DailyAlarmTotals &totals)
{
    // Has to precede the merge, so that words differing only within one group become equal and
    // merge.
    normalise(rows);
    mergeEqualSituations(rows);
    totals.AlarmSitDurationSum = totals.AlarmSitVolStdSum = totals.AlarmSitVolWorkSum = 0;
    const SumAvSit merged = pipeRowsByDate(rows);
    if (merged.isEmpty())
        return;
    tables::Table table = work.open(QStringLiteral("StrAvSit"));
    tables::Transaction transaction(table);
    // Numbers start at 0 and follow the date order of the merged rows.
    for (qsizetype n = 0; n < merged.size(); ++n)
        appendSituationLines(table, merged[n], static_cast<int>(n), options, totals);
    transaction.commit();
}

void SummPrzn(SumAvSit &rows, const AlarmSitOptions &options, const tables::Database &work, DailyAlarmTotals &totals)
{
    normalise(rows);
    totals.AlarmSignVolStdSum = totals.AlarmSignVolWorkSum = 0;
    // Signs in the order they first occur, as their rows join the table.
    QList<SignSum> sums;
    for (const AlarmSitRecord &row : pipeRowsByDate(rows)) {
        const int sign = AlarmSignOf(row.AlarmSit);
        // A sign is looked up by value and added at its first row; insert returns the new entry,
        // so `found` is valid in both cases.
        auto found = std::find_if(sums.begin(), sums.end(), [sign](const SignSum &sum) { return sum.sign == sign; });
        if (found == sums.end())
            found = sums.insert(sums.end(), SignSum{sign});
        const double qsu = AlarmVolume(row.Qsu, options.ShowInM3);
        const double qru = AlarmVolume(row.Qru, options.ShowInM3);
        found->seconds += row.Dlit;
        found->Qsu += qsu;
        found->Qru += qru;
        found->count += row.nAlarmes;
        totals.AlarmSignVolStdSum += qsu;
        totals.AlarmSignVolWorkSum += qru;
    }
    if (sums.isEmpty())
        return;
    tables::Table table = work.open(QStringLiteral("StrAVPrz"));
    tables::Transaction transaction(table);
    for (const SignSum &sum : sums) {
        table.append();
        table.field("nPrz").setInt(sum.sign);
        table.field("AvPrz").setString(AlarmSignText(sum.sign, options));
        table.field("Dlit").setString(SecondsToHmsHalf(sum.seconds));
        table.field("Qsu").setDouble(sum.Qsu);
        table.field("Qru").setDouble(sum.Qru);
        table.field("nSit").setInt64(sum.count);
        table.post();
    }
    transaction.commit();
}

} // namespace qm::viewer
