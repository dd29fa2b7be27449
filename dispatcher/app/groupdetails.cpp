/*
 * Builds the three texts that describe a poll group. The request letters become names, one a line,
 * split over two columns after the tenth, and each schedule entry becomes a line with its start
 * and period. The functions keep no state, so the caller can ask again for any group.
 */
#include "dispatcher/app/groupdetails.h"

#include "dispatcher/app/texts.h"

#include <array>
#include <utility>

namespace qm::dispatcher::app {

namespace {

constexpr qsizetype kFirstColumnLetters = 10;

// A letter without a name still gives its line break, so the lines stay in step with the letters.
QString nameLines(QByteArrayView letters)
{
    QString lines;
    for (const char letter : letters)
        lines += letterName(letter) + QLatin1Char('\n');
    return lines;
}

QString scheduleLine(const ScheduleEntry &entry)
{
    // Splits seconds into hours, minutes and seconds: 5400 gives 1, 30, 0. Hours do not wrap at a
    // day, so 90000 gives 25, 0, 0. asprintf does not convert its arguments, so this element type
    // and the format in kScheduleLine must change together.
    const auto hms = [](int seconds) {
        return std::array<unsigned long, 3>{static_cast<unsigned long>(seconds / 3600),
                                            static_cast<unsigned long>(seconds / 60 % 60),
                                            static_cast<unsigned long>(seconds % 60)};
    };
    const auto start = hms(entry.start);
    const auto period = hms(entry.period);
    return QString::asprintf(text::kScheduleLine, start[0], start[1], start[2], period[0], period[1], period[2]) +
           QLatin1Char('\n');
}

} // namespace

QString letterName(char letter)
{
    // Case tells entries apart: 'h' and 'H' have different names.
    static const std::array<std::pair<char, const char16_t *>, 29> kNames{{
        {'0', u"Сут.отчет (операт.)"},
        {'1', u"Сут.отчет (часов.)"},
        {'2', u"Месячный отчет"},
        {'A', u"Диагностика Hemlar"},
        {'D', u"Сут.  данные Hemlar"},
        {'F', u"Состав газа"},
        {'H', u"Ча\u0063овые Hemlar"}, // a Latin c, as the page has always shown it
        {'I', u"Идентификац Hemlar"},
        {'L', u"Суточные аварийные"},
        {'M', u"5мин.мгнов.данные"},
        {'Q', u"Оценка кач. калибр."},
        {'R', u"Скользящ. средние"},
        {'U', u"Вмешательст Hemlar"},
        {'a', u"Аварии"},
        {'b', u"Архив безопасности"},
        {'c', u"Мгновенные"},
        {'d', u"Суточные"},
        {'f', u"Парам.изм.каналов"},
        {'h', u"Оперативные"},
        {'i', u"Идентификация"},
        {'k', u"Цикловые"},
        {'n', u"Константы"},
        {'p', u"Месячные данные"},
        {'r', u"Часовые"},
        {'s', u"Статические"},
        {'t', u"Коррекция времени"},
        {'u', u"Вмешательства"},
        {'w', u"Атм/Плотн/CO2/N2"},
        {'y', u"Системные"},
    }};
    for (const auto &[known, name] : kNames) {
        if (known == letter)
            return QString::fromUtf16(name);
    }
    return {};
}

GroupDetails groupDetails(const PollGroup &group)
{
    GroupDetails details;
    const QByteArrayView letters(group.letters);
    // The minimum keeps first() within a shorter list. Twelve letters give ten names here and two
    // in moreLetters; with ten or fewer moreLetters stays empty.
    details.firstLetters = nameLines(letters.first(std::min(letters.size(), kFirstColumnLetters)));
    if (letters.size() > kFirstColumnLetters)
        details.moreLetters = nameLines(letters.sliced(kFirstColumnLetters));
    for (const ScheduleEntry &entry : group.schedule.entries())
        details.schedule += scheduleLine(entry);
    return details;
}

} // namespace qm::dispatcher::app
