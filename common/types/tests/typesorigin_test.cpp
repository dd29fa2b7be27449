// Where the Russian texts of the Types source come from: a row marked "complex"
// holds pieces of the scanner's own text of the same code, and every code the
// scanner has a text for has its row.
#include "common/alarmtables.h"
#include "common/interventiontables.h"
#include "common/securitytables.h"
#include "common/types/typessource.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace qm::types {
namespace {

// The scanner's texts of each code of a table.
using Texts = QMultiMap<qint64, QString>;

void add(Texts &texts, qint64 code, const char *text)
{
    texts.insert(code, QString::fromUtf8(text));
}

Texts tarvenixAlarms()
{
    Texts texts;
    for (const alarms::TarvenixAlarm &alarm : alarms::kTarvenixAlarms)
        add(texts, alarm.code, alarm.format);
    return texts;
}

// Code 7 takes the start reasons, code 15 the wording of computers without
// extended codes.
Texts mireldaAlarms()
{
    Texts texts;
    for (const alarms::MireldaAlarm &alarm : alarms::kMireldaAlarms) {
        add(texts, alarm.code, alarm.text);
        if (alarm.otherwise != nullptr)
            add(texts, alarm.code, alarm.otherwise);
    }
    for (const char *reason : alarms::kMireldaStartReasons)
        add(texts, 7, reason);
    add(texts, 15, alarms::kMireldaTemperatureAboveMinus40);
    return texts;
}

Texts cosvariAlarms()
{
    Texts texts;
    for (const alarms::CosvariAlarm &alarm : alarms::kCosvariAlarms) {
        add(texts, alarm.code, alarm.end);
        add(texts, alarm.code | 0x80, alarm.start);
    }
    return texts;
}

template <std::size_t N> void addNames(Texts &texts, const interventions::ParamName (&names)[N])
{
    for (const interventions::ParamName &name : names) {
        if (!texts.contains(name.code))
            add(texts, name.code, name.name);
    }
}

template <std::size_t N> void addVariants(Texts &texts, const interventions::VariantName (&names)[N])
{
    for (const interventions::VariantName &name : names) {
        add(texts, name.code, name.holds);
        add(texts, name.code, name.otherwise);
    }
}

Texts quindleNames(bool ktr3coeff)
{
    Texts texts;
    if (ktr3coeff)
        addNames(texts, interventions::kQuindleKtr3Names);
    else
        addNames(texts, interventions::kQuindleKtrNames);
    addNames(texts, interventions::kQuindleExtraNames);
    addNames(texts, interventions::kTarvenixParamNames);
    return texts;
}

Texts brastowNames()
{
    Texts texts;
    addNames(texts, interventions::kBrastowParamNames);
    return texts;
}

Texts mireldaNames()
{
    Texts texts;
    addVariants(texts, interventions::kMireldaGost2005Names);
    addVariants(texts, interventions::kMireldaVersion38Names);
    addVariants(texts, interventions::kMireldaCounterNames);
    addNames(texts, interventions::kMireldaParamNames);
    return texts;
}

Texts cosvariNames()
{
    Texts texts;
    addNames(texts, interventions::kCosvariParamNames);
    add(texts, 19, interventions::kCosvariGost2005Name.name);
    add(texts, 19, interventions::kCosvariRoughnessName.name);
    return texts;
}

template <std::size_t N> Texts numbered(const char *const (&list)[N])
{
    Texts texts;
    for (std::size_t i = 0; i < N; ++i)
        add(texts, qint64(i), list[i]);
    return texts;
}

// A part of a text: the text itself less the pieces the readers put in themselves
// (a point name, a quantity, a value clause), so its pieces stand in the text in
// order. One piece may be left out between two of them.
bool isPartOf(const QString &part, const QString &text)
{
    if (text.contains(part))
        return true;
    for (qsizetype split = 1; split < part.size(); ++split) {
        const qsizetype head = text.indexOf(part.left(split));
        if (head >= 0 && text.indexOf(part.mid(split), head + split + 1) >= 0)
            return true;
    }
    return false;
}

struct Origins {
    const char *table;
    std::function<Texts()> scanner;
    // Every code of the scanner has a row: false where a name the scanner shows is
    // only the code.
    bool everyCode = true;
};

TEST(TypesTablesOrigin, ComplexTextsArePartsOfTheScannersTextOfTheirCode)
{
    const Origins tables[] = {
        {"TypeAv", tarvenixAlarms},
        {"TypeAvk", mireldaAlarms},
        {"TypeAvk45", mireldaAlarms},
        {"TypeAvCv", cosvariAlarms},
        {"TYPEPAR", [] { return numbered(alarms::kTarvenixInputNames); }},
        {"TYPESYS", [] { return numbered(alarms::kTarvenixSystemStates); }},
        {"TypeVm", [] { return quindleNames(false); }},
        {"TypeVmU", [] { return quindleNames(true); }},
        {"TypeVmR", brastowNames, false},
        {"TypeVmk", mireldaNames},
        {"TypeVmk45", mireldaNames},
        {"TypeVmCv", cosvariNames},
        {"TypeBezopMR", [] { return numbered(security::kSecurityEvents); }},
        {"TypeBezopCv", [] { return numbered(security::kSecurityEvents); }},
        {"TypeBezMR", [] { return numbered(security::kSecurityEvents); }},
    };
    const QString folder = qEnvironmentVariable("QUELMAR_SOURCE_DIR") + QStringLiteral("/common/types/source");
    for (const Origins &origins : tables) {
        const auto layout = std::find_if(typesLayouts().begin(), typesLayouts().end(),
                                         [&](const TypesLayout &l) { return l.table == QLatin1String(origins.table); });
        ASSERT_NE(layout, typesLayouts().end()) << origins.table;
        const Texts scanner = origins.scanner();
        QSet<qint64> codes;
        for (const TypesRow &row : readTypesSource(*layout, sourceFile(folder, *layout))) {
            const qint64 code = row.keys.first();
            codes.insert(code);
            if (row.origins.first() != Origin::Complex)
                continue;
            ASSERT_TRUE(scanner.contains(code)) << origins.table << " " << code << ": the scanner has no text";
            for (qsizetype i = 0; i < row.texts.size(); i += row.origins.size()) {
                const QString &russian = row.texts[i];
                const QStringList candidates = scanner.values(code);
                EXPECT_TRUE(russian.isEmpty() || std::any_of(candidates.begin(), candidates.end(),
                                                             [&](const QString &t) { return isPartOf(russian, t); }))
                    << origins.table << " " << code << ": \"" << qPrintable(russian) << "\" is no part of \""
                    << qPrintable(candidates.join(QStringLiteral("\" or \""))) << "\"";
            }
        }
        for (qint64 code : scanner.keys()) {
            const bool onlyTheCode = scanner.value(code).section(' ', 1).trimmed().isEmpty();
            if (origins.everyCode || !onlyTheCode) {
                EXPECT_TRUE(codes.contains(code)) << origins.table << " has no row of code " << code;
            }
        }
    }
}

} // namespace
} // namespace qm::types
