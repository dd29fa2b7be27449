/*
 * Loads the gas compositions into a list sorted by entry text, checks one composition's typed
 * values, and writes the list back numbered from 1. While the list is edited, a composition keeps
 * the number of the section it was read from; its new number is its row plus 1 and is worked out
 * only when saving. During a save the old number ties together the flow computers' references, the
 * values as first read and the values the section holds now. All values stay text from file to
 * file and become numbers only inside the range check.
 */
#include "confeditor/gascompositions.h"

#include "common/config/devicetext.h"
#include "confeditor/fields.h"
#include "confeditor/texts.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qm::confeditor {

namespace {

namespace stuff = ombrel::stuff;

constexpr char kGas[] = "gas";
constexpr char kCondensate[] = "condensat";

// A value field and the key it is stored under.
struct ValueKey {
    // A pointer to member lets loading and saving walk the same table, so a value's field and key
    // are paired in one place.
    QString GasComposition::*field;
    const stuff::RealKey *key;
};
// The order matters: a condensate writes only the first kCondensateValues rows, so pressure and
// density must stay in front.
constexpr ValueKey kGasValues[] = {{&GasComposition::pressure, &stuff::press},
                                   {&GasComposition::density, &stuff::dens},
                                   {&GasComposition::co2, &stuff::co2},
                                   {&GasComposition::n2, &stuff::n2}};
constexpr int kCondensateValues = 2; // pressure and density

// One checked field: the control to focus on refusal, the limits, which also fill the message
// text, and the message used as its caption.
struct Range {
    int control;
    QString GasComposition::*field;
    double low;
    double high;
    const char16_t *message;
};
constexpr Range kGasRanges[] = {{gas::Pressure, &GasComposition::pressure, 630, 800, text::InvalidPressure},
                                {gas::Density, &GasComposition::density, 0.55, 1.1, text::InvalidGasDensity},
                                {gas::CO2, &GasComposition::co2, 0, 10, text::InvalidCO2},
                                {gas::N2, &GasComposition::n2, 0, 16, text::InvalidN2}};
constexpr Range kCondensateRanges[] = {
    {gas::Pressure, &GasComposition::pressure, 630, 800, text::InvalidPressure},
    {gas::Density, &GasComposition::density, 600, 900, text::InvalidCondensateDensity}};

// The whole text must be a real number with a decimal point: "0,7" is none.
std::optional<double> realNumber(const QString &text)
{
    QLocale c = QLocale::c();
    // Without this option the C locale takes a comma as a thousands separator, and "1,000" would
    // read as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    // The conversion also accepts "inf" and "nan", which no composition value may be.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<CompositionRefusal> checkRange(const GasComposition &composition, const Range &range)
{
    const std::optional<double> value = realNumber(composition.*range.field);
    // Empty text does not convert either, so a blank field is refused just like one out of range.
    if (value && inRange(*value, range.low, range.high))
        return std::nullopt;
    // asprintf wants a UTF-8 format, and the named array keeps its bytes alive during the call.
    // The format must take exactly two doubles, the low limit first.
    const QByteArray format = QString::fromUtf16(text::AllowedRange).toUtf8();
    return CompositionRefusal{range.control, QString::asprintf(format.constData(), range.low, range.high),
                              QString::fromUtf16(range.message)};
}

CompositionRefusal nameRefusal(const char16_t *message)
{
    return {gas::Name, QString::fromUtf16(message), QString::fromUtf16(text::InvalidParameter)};
}

// The list box's order: by text, as the operator's language sorts, without case.
bool entryTextLess(const QString &a, const QString &b)
{
    // Built once, on the first call, because the comparison runs several times for each insertion.
    static const QCollator collator = [] {
        QCollator russian{QLocale(QLocale::Russian, QLocale::Russia)};
        russian.setCaseSensitivity(Qt::CaseInsensitive);
        return russian;
    }();
    return collator.compare(a, b) < 0;
}

// A text of the file as the editor holds it: a line break or tab would make the
// whole save refused, so control characters go.
QString heldText(const QString &text)
{
    return sanitizeDeviceText(text, kGasTextChars);
}

GasComposition readComposition(const ombrel::SectionReader<ombrel::Kind::Stuff> &section, int number,
                               const QString &name)
{
    GasComposition composition;
    composition.number = number;
    // Only "condensat", in any letter case, makes a condensate; an empty or unfamiliar substance
    // loads as a gas.
    composition.gas = section.read(stuff::substance).compare(QLatin1String(kCondensate), Qt::CaseInsensitive) != 0;
    composition.name = heldText(name);
    // All four values are read for a condensate too, although saving it writes only the first two.
    for (const ValueKey &value : kGasValues)
        composition.*value.field = heldText(section.readText(*value.key));
    return composition;
}

// Old section number → position in the list, from 1.
QHash<int, int> newNumbers(const GasCompositionList &list)
{
    QHash<int, int> numbers;
    for (qsizetype row = 0; row < list.entries().size(); ++row) {
        // Compositions added since loading have number 0 and get no mapping, as no run in the file
        // can refer to them yet. Rows with old numbers 5, 0, 2 give 5→1 and 2→3.
        if (const int old = list.entries()[row].number; old != 0)
            numbers.insert(old, int(row) + 1);
    }
    return numbers;
}

// Every run keeps its composition under the composition's new number.
void renumberRunCompositions(const ombrel::Ombrel &current, const QHash<int, int> &numbers, ombrel::Batch &batch)
{
    for (const int computer : current.computerNumbers()) {
        const auto section = current.qor(computer);
        // A section without a name key is passed over, and its run references stay untouched.
        if (!section.has(ombrel::qor::name))
            continue;
        auto writer = batch.qor(computer);
        // The old reference is read from `current`, not from the batch, so when compositions 1 and
        // 2 swap places each run is mapped just once. A number missing from the map, such as that
        // of a deleted composition, becomes 0.
        for (int run = 1; run <= 3; ++run)
            writer.write(ombrel::qor::stuff, run, numbers.value(section.read(ombrel::qor::stuff, run), 0));
    }
}

// The engineer's text, unless it is still the text read when the list was loaded:
// then the value the section holds now, which the scanner may have written since.
QString textToWrite(const GasComposition &composition, const GasComposition *asRead, const ValueKey &value,
                    const ombrel::SectionReader<ombrel::Kind::Stuff> &now)
{
    const QString &entered = composition.*value.field;
    // If 760 was read and the section now holds 755, an untouched field saves 755, while a typed
    // 750 saves 750. If the key has gone from the section since, the text in the list is written.
    if (asRead && entered == asRead->*value.field && now.has(*value.key))
        return now.readText(*value.key);
    return entered;
}

void writeComposition(const GasComposition &composition, const GasCompositionList &list, const ombrel::Ombrel &current,
                      ombrel::SectionWriter<ombrel::Kind::Stuff> section)
{
    // This is null for a composition added since loading. The functions below test it before they
    // look at `now`, so section 0 is never consulted for values.
    const GasComposition *asRead = list.asRead(composition.number);
    const auto now = current.stuff(composition.number);
    section.writeText(stuff::name, composition.name);
    section.writeText(stuff::substance, QLatin1String(composition.gas ? kGas : kCondensate));
    // For a condensate the CO2 and N2 keys are not written, and since its section was removed
    // beforehand they disappear from the file.
    const int values = composition.gas ? int(std::size(kGasValues)) : kCondensateValues;
    for (int i = 0; i < values; ++i)
        section.writeText(*kGasValues[i].key, textToWrite(composition, asRead, kGasValues[i], now));
    if (asRead && now.has(stuff::tsg))
        section.writeText(stuff::tsg, now.readText(stuff::tsg)); // the scanner's, moving with its composition
}

} // namespace

// This text is both what the list shows and what it is sorted by, so changing the kind can move an
// entry just as changing the name can. Both arguments are filled in by one call, which leaves a
// "%2" inside a name alone.
QString GasComposition::entryText() const
{
    return QStringLiteral("%1  (%2)").arg(name, QString::fromUtf16(gas ? text::GasKind : text::CondensateKind));
}

std::optional<CompositionRefusal> checkGasComposition(const GasComposition &composition)
{
    if (composition.name.isEmpty())
        return nameRefusal(text::NameMissing);
    // front() needs a non-empty string, which the test above ensures.
    if (composition.name.front().isSpace())
        return nameRefusal(text::NameStartsWithBlank);
    const auto check = [&composition](const auto &ranges) -> std::optional<CompositionRefusal> {
        for (const Range &range : ranges) {
            if (auto refused = checkRange(composition, range))
                return refused;
        }
        return std::nullopt;
    };
    return composition.gas ? check(kGasRanges) : check(kCondensateRanges);
}

// Fills the sorted entries and, beside them, a copy keyed by section number. Later edits touch
// only the entries, so the copy keeps showing what was loaded.
GasCompositionList::GasCompositionList(const QList<GasComposition> &read)
{
    for (const GasComposition &composition : read) {
        add(composition);
        read_.insert(composition.number, composition);
    }
}

// The binary search relies on the entries being sorted already, which holds because every
// insertion comes through here. An entry whose text equals an existing one goes after it.
int GasCompositionList::add(const GasComposition &composition)
{
    const QString text = composition.entryText();
    const auto at =
        std::upper_bound(entries_.cbegin(), entries_.cend(), text,
                         [](const QString &t, const GasComposition &c) { return entryTextLess(t, c.entryText()); });
    const auto row = at - entries_.cbegin();
    entries_.insert(row, composition);
    return int(row);
}

// The changed entry is taken out and inserted afresh, because a new name or kind may belong at
// another row; the returned row can therefore differ from the one passed in.
int GasCompositionList::replace(int row, const GasComposition &composition)
{
    // A row that is gone (the list emptied meanwhile) leaves nothing to take out.
    if (row >= 0 && row < entries_.size())
        entries_.removeAt(row);
    return add(composition);
}

int GasCompositionList::remove(int row)
{
    // The row must exist here, unlike in replace. With three entries, removing row 2 selects row
    // 1, and removing row 0 selects row 0 again.
    entries_.removeAt(row);
    return entries_.isEmpty() ? -1 : std::min(row, int(entries_.size()) - 1);
}

const GasComposition *GasCompositionList::asRead(int number) const
{
    const auto it = read_.constFind(number);
    // The pointer leads into this list's own table, so it must not outlive the list.
    return number != 0 && it != read_.cend() ? &*it : nullptr;
}

GasCompositionList loadGasCompositions(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    QList<GasComposition> read;
    // A gap in the numbering does not end the search: with only sections 1 and 3 named, both are
    // loaded.
    for (int number = 1; number <= kMaxGasCompositions; ++number) {
        const auto section = snapshot.stuff(number);
        if (const QString name = section.read(stuff::name); !name.isEmpty())
            read.append(readComposition(section, number, name));
    }
    return GasCompositionList(read);
}

bool saveGasCompositions(const ombrel::Ombrel &ini, const GasCompositionList &list)
{
    // A "[]" header would hide flow computers whose runs then point at the wrong composition.
    ombrel::repairEmptySectionHeaders(ini.path());
    // The mapping depends on the list alone, so it can be made before the update starts.
    const QHash<int, int> numbers = newNumbers(list);
    return ini.update([&](const ombrel::Ombrel &current) {
        ombrel::Batch batch;
        renumberRunCompositions(current, numbers, batch);
        // All sections are cleared first, so that a shortened list leaves no old ones behind and
        // no old key survives in a reused section. The values to keep are still available, since
        // writeComposition reads them from `current`.
        for (int number = 1; number <= kMaxGasCompositions; ++number)
            batch.stuff(number).removeSection();
        for (qsizetype row = 0; row < list.entries().size(); ++row)
            writeComposition(list.entries()[row], list, current, batch.stuff(int(row) + 1));
        return batch;
    });
}

} // namespace qm::confeditor
