/*
 * Builds the text of an alarm from two texts looked up by family and code, with a part taken from
 * the record itself between or after them. Lookup and joining are separate steps: alarmText needs
 * no database, so a caller whose lookup failed can pass empty texts.
 */
#include "adapter/events/alarmtexts.h"

#include "common/device.h"
#include "common/types/typeslookup.h"

#include <algorithm>
#include <array>

namespace qm::adapter {

namespace {

// The device's names of the parameter kinds and of its system events. They exist
// in Russian only.
constexpr std::array<const char16_t *, 5> kParameterNames = {u"P", u"Т", u"DP", u"Нижн. DP", u"Верхн. DP"};
constexpr std::array<const char16_t *, 3> kSystemEvents = {u"Закрытие системы", u"Неполный цикл", u"Сбой питания"};
constexpr char16_t kVolumeUnit[] = u" м3";

constexpr int kValueCodes[] = {0, 1, 9, 30, 31, 32, 34, 35, 0x80, 0x81, 0x89, 0x9E, 0x9F, 0xA0, 0xA2};
constexpr int kSystemEventCodes[] = {7, 0x87};

// An index outside the array gives an empty string instead of a read past its end: with five
// parameter names, 4 is the last that has one.
template <std::size_t N> QString nameAt(const std::array<const char16_t *, N> &names, int index)
{
    return index >= 0 && index < int(N) ? QString::fromUtf16(names[std::size_t(index)]) : QString();
}

template <std::size_t N> bool isOneOf(const int (&codes)[N], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

} // namespace

QString alarmTextTable(int family)
{
    switch (FamilyCode(family)) {
    case FamilyCode::Tarvenix:
    case FamilyCode::TarvenixCalc:
        return QStringLiteral("TypeAv");
    case FamilyCode::MireldaProtocol:
        return QStringLiteral("TypeAvk");
    case FamilyCode::Cosvari:
        return QStringLiteral("TypeAvCv");
    default:
        return QString();
    }
}

AlarmCaseTexts alarmCaseTexts(const tables::Database &types, int family, int code)
{
    const QString table = alarmTextTable(family);
    // A family without a table ends here, before any lookup is made.
    if (table.isEmpty())
        return {};
    // The alarm window reads the plain columns, whatever the interface's language.
    qm::types::TypesLookup cases(types, table, {QStringLiteral("Case1"), QStringLiteral("Case2")}, UiLanguage::Russian);
    const QStringList texts = cases.find(u"Type", code);
    // The order follows the column list given to the lookup: Case1 first, then Case2.
    return {texts[0], texts[1]};
}

QString alarmText(const StoredAlarm &alarm, const AlarmCaseTexts &texts)
{
    const QString blank = QStringLiteral(" ");
    if (isOneOf(kValueCodes, alarm.code)) {
        // The blanks stay even where the name is empty. A value of 3.5 is padded to eight spaces
        // and "3.50" before the unit.
        return texts.before + blank + nameAt(kParameterNames, alarm.parameter) + blank + texts.after + blank +
               QString::asprintf("%12.2f", double(alarm.value)) + QString::fromUtf16(kVolumeUnit);
    }
    // The event number comes from valueByte, not from the float value.
    if (isOneOf(kSystemEventCodes, alarm.code))
        return texts.before + blank + nameAt(kSystemEvents, alarm.valueByte) + blank + texts.after;
    return texts.before + blank + texts.after;
}

} // namespace qm::adapter
