/*
 * Declares the column layouts of the archive and working tables as constant arrays of name, type
 * and, for Alpha, width, and ties table names to them. Each array is wrapped in a Schema that
 * views it without copying and adds the table's protection and index settings. A caller holding a
 * table name goes through schemaForName, which tests a list of rules and hands back a pointer to
 * one of these shared constants. A caller that wants the whole set of live tables takes live(),
 * and fieldList() turns a Schema's columns into the platform's own list.
 */
#include "adapter/declarations/schemas.h"

#include <array>

namespace qm::adapter {

namespace {

using tables::FieldType;

// These aliases shorten the rows below to a name and a type; an Alpha row carries a third value,
// its width.
constexpr FieldType Long = FieldType::Long;
constexpr FieldType Short = FieldType::Short;
constexpr FieldType Word = FieldType::Word;
constexpr FieldType Int64 = FieldType::Int64;
constexpr FieldType Float = FieldType::Float;
constexpr FieldType Logical = FieldType::Logical;
constexpr FieldType Alpha = FieldType::Alpha;
constexpr FieldType Time = FieldType::Time;
constexpr FieldType Timestamp = FieldType::Timestamp;

// Nitka stands last here but second in kGasfxp, so code that fills rows has to go by column name
// and not by position.
constexpr FieldSpec kStat[] = {
    {"N_QorNit", Long}, {"Plotn", Float},  {"Co2", Float},    {"No2", Float},     {"DTrub", Float},    {"DSu", Float},
    {"AtPres", Float},  {"Otsech", Float}, {"Knelin", Float}, {"LowCell", Float}, {"HighCell", Float}, {"DPsw", Float},
    {"Otbor", Short},   {"Press", Short},  {"Rough", Float},  {"PBeta", Float},   {"SBeta", Float},    {"DPMin", Float},
    {"DPMax", Float},   {"SPMin", Float},  {"SPMax", Float},  {"Sleep", Logical}, {"AcP", Float},      {"BcP", Float},
    {"CcP", Float},     {"AcS", Float},    {"BcS", Float},    {"CcS", Float},     {"Dat", Timestamp},  {"U_Tsg", Float},
    {"Nitka", Short},
};

// The 23 Float columns from CH4 to Plotn are matched in number by the 23 one-character marks P0 to
// P22. A Float column added to that run would leave the two sets unequal.
constexpr FieldSpec kGasfxp[] = {
    {"N_QorNit", Long}, {"Nitka", Short},   {"CH4", Float},    {"N2", Float},     {"CO2", Float},    {"C2H6", Float},
    {"C3H8", Float},    {"H2O", Float},     {"H2S", Float},    {"H2", Float},     {"CO", Float},     {"O2", Float},
    {"iC4H10", Float},  {"nC4H10", Float},  {"iC5H12", Float}, {"nC5H12", Float}, {"C6", Float},     {"C7", Float},
    {"C8", Float},      {"C9", Float},      {"C10", Float},    {"He", Float},     {"Ar", Float},     {"TsgHi", Float},
    {"Plotn", Float},   {"Dat", Timestamp}, {"P0", Alpha, 1},  {"P1", Alpha, 1},  {"P2", Alpha, 1},  {"P3", Alpha, 1},
    {"P4", Alpha, 1},   {"P5", Alpha, 1},   {"P6", Alpha, 1},  {"P7", Alpha, 1},  {"P8", Alpha, 1},  {"P9", Alpha, 1},
    {"P10", Alpha, 1},  {"P11", Alpha, 1},  {"P12", Alpha, 1}, {"P13", Alpha, 1}, {"P14", Alpha, 1}, {"P15", Alpha, 1},
    {"P16", Alpha, 1},  {"P17", Alpha, 1},  {"P18", Alpha, 1}, {"P19", Alpha, 1}, {"P20", Alpha, 1}, {"P21", Alpha, 1},
    {"P22", Alpha, 1},
};

// PP, PD and PT each follow a Float column directly, while PL, PQ and PR stand together near the
// end, so a mark's place in the list does not tell which value it belongs to.
constexpr FieldSpec kMgnov[] = {
    {"N_QorNit", Long},
    {"PerPress", Float},
    {"PP", Alpha, 1},
    {"StPress", Float},
    {"PD", Alpha, 1},
    {"Temp", Float},
    {"PT", Alpha, 1},
    {"SqRoot", Float},
    {"CurrSpend", Float},
    {"DaySpend", Float},
    {"YestSpend", Float},
    {"AllSpend", Float},
    {"Pritupl", Float},
    {"Sher", Float},
    {"Alfa", Float},
    {"Eps", Float},
    {"KTSu", Float},
    {"KSQ", Float},
    {"KRE", Float},
    {"NumRe", Float},
    {"KQ0", Float},
    {"KM", Float},
    {"Zc", Float},
    {"A1", Float},
    {"A2", Float},
    {"A3", Float},
    {"Kappa", Float},
    {"KritT", Float},
    {"Me", Float},
    {"Gasviz", Float},
    {"Rez", Float},
    {"S", Float},
    {"Q1", Float},
    {"Q2", Float},
    {"B0", Float},
    {"AbsP", Float},
    {"MonthSpend", Float},
    {"LastMonthSpend", Float},
    {"PerImpPlotn", Float},
    {"GazPlotnRU", Float},
    {"GazPlotnNU", Float},
    {"Dat", Timestamp},
    {"Kist", Float},
    {"Qhour", Float},
    {"PQhour", Float},
    {"AlarmSY", Float},
    {"AlarmRY", Float},
    {"DlitAS", Long},
    {"DlitBAS", Long},
    {"DlitMAS", Long},
    {"PAlarmSY", Float},
    {"PAlarmRY", Float},
    {"PDlitAS", Long},
    {"PDlitBAS", Long},
    {"PDlitMAS", Long},
    {"CurrentHourTeploTotal", Float},
    {"PrevHourTeploTotal", Float},
    {"CurrentDayTeploTotal", Float},
    {"YesterdayTeploTotal", Float},
    {"TotalAccumulatedTeplo", Float},
    {"Sec05", Long},
    {"PL", Alpha, 1},
    {"PQ", Alpha, 1},
    {"PR", Alpha, 1},
    {"Nitka", Short},
};

// Schet and Kondens have namesakes in the packet context's ident, where the value 1 has an effect:
// Schet = 1 can turn the mark of a differential pressure from "'" to " ", and Kondens = 1 can
// leave a volume undivided by 1000 when a stored row is compared.
constexpr FieldSpec kIdent[] = {
    {"N_QorNit", Long},  {"Nitka", Short},    {"TypeTV", Short},   {"Period", Short},  {"NameNit", Alpha, 16},
    {"KontrH", Time},    {"TypDavl", Short},  {"LowPerep", Short}, {"Schet", Short},   {"EdVal", Short},
    {"EdPer", Short},    {"EdDavl", Short},   {"EdTemp", Short},   {"EdAtmd", Short},  {"EdViz", Short},
    {"KalibSch", Float}, {"MaxRSch", Float},  {"MinRSch", Float},  {"VerxP", Float},   {"VerxDP", Float},
    {"Kondens", Short},  {"VvodPlot", Short}, {"TypDan", Short},   {"Rasch", Short},   {"Algoritm", Short},
    {"NPlat", Short},    {"NizP", Float},     {"VerxT", Float},    {"NizT", Float},    {"Dat", Timestamp},
    {"Nak", Short},      {"B153", Short},     {"B163", Short},     {"QorType", Short}, {"b65", Short},
    {"QminA", Short},    {"Vgrow", Short},
};

// Nitka lies between the two columns of the lookup index, N_QorNit and Dat. The index names its
// fields itself, so they need not be neighbours here.
constexpr FieldSpec kAvar[] = {
    {"N_QorNit", Long}, {"Nitka", Short}, {"Dat", Timestamp}, {"T_Avar", Long},    {"T_Param", Short},
    {"N_Par", Short},   {"Val", Float},   {"BVal", Short},    {"E_mass", Logical},
};

constexpr FieldSpec kVmesh[] = {
    {"N_QorNit", Long}, {"Nitka", Short},  {"Dat", Timestamp}, {"Ch_Par", Short},
    {"N_Par", Short},   {"SVal1", Float},  {"SVal2", Float},   {"BVal11", Short},
    {"BVal12", Short},  {"BVal13", Short}, {"BVal14", Short},  {"BVal21", Short},
    {"BVal22", Short},  {"BVal23", Short}, {"BVal24", Short},  {"E_mass", Logical},
};

// The column is Nit here, not Nitka as in kVmesh and kSutki, so a field name taken over from those
// layouts does not exist in this table.
constexpr FieldSpec kBezop[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp},  {"Nit", Short},      {"N_Canal", Short},
    {"Cod", Long},      {"Dop_Cod1", Short}, {"Dop_Cod2", Short}, {"Name", Alpha, 4},
};

// Serves both sutki and sut38. The Float type of Rasx says nothing of its unit: whether the number
// was divided by 1000 depends on the decoder that stored the row, and volumeRule answers that.
constexpr FieldSpec kSutki[] = {
    {"N_QorNit", Long}, {"Nitka", Short},    {"Dat", Timestamp},   {"Dat_End", Timestamp}, {"Rasx", Float},
    {"Davl", Float},    {"PD", Alpha, 1},    {"Temp", Float},      {"PT", Alpha, 1},       {"Perep", Float},
    {"PP", Alpha, 1},   {"Plotn", Float},    {"PL", Alpha, 1},     {"Teplo", Float},       {"Energy", Float},
    {"SchN", Long},     {"SchF", Float},     {"QSU", Float},       {"QRU", Float},         {"EnergyAv", Float},
    {"DlitAv", Float},  {"DlitAv1", Float},  {"Index", Long},      {"nAv", Long},          {"SchBeg", Float},
    {"QsuEnd", Float},  {"QsuAvEnd", Float}, {"EnergyEnd", Float}, {"EnergyAvEnd", Float}, {"Av", Alpha, 1},
    {"Vm", Alpha, 1},   {"E_mass", Logical},
};

constexpr FieldSpec kSutavar[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp},     {"Dat_End", Timestamp}, {"AlarmS", Float},
    {"AlarmW", Float},  {"AlarmTimeSum", Long}, {"AlarmTime1", Long},   {"AlarmTime2", Long},
};

// Five groups of eight Long columns, AlarmTimeN to nAlarmesN, stand between four leading columns
// and two totals: 4 + 5 * 8 + 2 = 46. The digit at the end of a name is its group, so a column
// added to one group belongs in all five.
constexpr FieldSpec kSutavar36[] = {
    {"N_QorNit", Long},   {"Dat", Timestamp},   {"AlarmS", Float},    {"AlarmW", Float},    {"AlarmTime1", Long},
    {"hourS1", Long},     {"minS1", Long},      {"secS1", Long},      {"hour1", Long},      {"min1", Long},
    {"sec1", Long},       {"nAlarmes1", Long},  {"AlarmTime2", Long}, {"hourS2", Long},     {"minS2", Long},
    {"secS2", Long},      {"hour2", Long},      {"min2", Long},       {"sec2", Long},       {"nAlarmes2", Long},
    {"AlarmTime3", Long}, {"hourS3", Long},     {"minS3", Long},      {"secS3", Long},      {"hour3", Long},
    {"min3", Long},       {"sec3", Long},       {"nAlarmes3", Long},  {"AlarmTime4", Long}, {"hourS4", Long},
    {"minS4", Long},      {"secS4", Long},      {"hour4", Long},      {"min4", Long},       {"sec4", Long},
    {"nAlarmes4", Long},  {"AlarmTime5", Long}, {"hourS5", Long},     {"minS5", Long},      {"secS5", Long},
    {"hour5", Long},      {"min5", Long},       {"sec5", Long},       {"nAlarmes5", Long},  {"QTotal10", Long},
    {"QTotal", Float},
};

// AlarmSit is a 64-bit alarm mask: a Float column would lose the bits above 2^53.
constexpr FieldSpec kSutavar38[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"TimEnd", Timestamp}, {"nAlarmes", Long}, {"AlarmSit", Int64},
    {"zDP", Float},     {"zP", Float},      {"zT", Float},         {"zDe", Float},     {"Dlit", Float},
    {"Qru", Float},     {"Qsu", Float},     {"Index", Long},       {"Nitka", Short},
};

// Differs from kSutavar by one column each way: AlarmPlus is added and Dat_End is absent, so the
// two layouts have eight columns each but cannot stand in for one another.
constexpr FieldSpec kSutavarCS[] = {
    {"N_QorNit", Long},   {"Dat", Timestamp},     {"AlarmS", Float},    {"AlarmW", Float},
    {"AlarmPlus", Float}, {"AlarmTimeSum", Long}, {"AlarmTime1", Long}, {"AlarmTime2", Long},
};

// Shared by every table whose name begins with "hour" or "mont", so a column added here appears in
// both kinds. kRour holds the same 17 columns and adds Nitka, IndexCk and nCk.
constexpr FieldSpec kHour1[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp},  {"Dat_End", Timestamp}, {"Rasx", Float},   {"Davl", Float},
    {"PD", Alpha, 1},   {"Temp", Float},     {"PT", Alpha, 1},       {"Perep", Float},  {"PP", Alpha, 1},
    {"Plotn", Float},   {"PL", Alpha, 1},    {"Teplo", Float},       {"Energy", Float}, {"Av", Alpha, 1},
    {"Vm", Alpha, 1},   {"E_mass", Logical},
};

constexpr FieldSpec kRour[] = {
    {"N_QorNit", Long}, {"Nitka", Short}, {"Dat", Timestamp}, {"Dat_End", Timestamp}, {"Rasx", Float},
    {"Davl", Float},    {"PD", Alpha, 1}, {"Temp", Float},    {"PT", Alpha, 1},       {"Perep", Float},
    {"PP", Alpha, 1},   {"Plotn", Float}, {"PL", Alpha, 1},   {"Teplo", Float},       {"Energy", Float},
    {"IndexCk", Long},  {"nCk", Long},    {"Av", Alpha, 1},   {"Vm", Alpha, 1},       {"E_mass", Logical},
};

// Exactly the first twelve columns of kHour1, in the same order.
constexpr FieldSpec kCykl[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"Dat_End", Timestamp}, {"Rasx", Float},
    {"Davl", Float},    {"PD", Alpha, 1},   {"Temp", Float},        {"PT", Alpha, 1},
    {"Perep", Float},   {"PP", Alpha, 1},   {"Plotn", Float},       {"PL", Alpha, 1},
};

constexpr FieldSpec kDiag23[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"Kod_Avar", Short}, {"Ind_Tabl", Short}, {"Ind_Pole", Short},
    {"Pole1_0", Short}, {"Pole1_1", Short}, {"Pole1_2", Short},  {"Pole1_3", Short},  {"Pole2_0", Short},
    {"Pole2_1", Short}, {"Pole2_2", Short}, {"Pole2_3", Short},  {"Pole3", Short},
};

// The old and the new value are each spread over four Short columns, numbered from 0, unlike the
// PV columns of the layouts below, which are numbered from 1.
constexpr FieldSpec kAudi23[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"Tabl", Short},  {"Pole", Short},    {"Old_0", Short},
    {"Old_1", Short},   {"Old_2", Short},   {"Old_3", Short}, {"New_0", Short},   {"New_1", Short},
    {"New_2", Short},   {"New_3", Short},   {"Edizm", Short}, {"Name", Alpha, 4},
};

constexpr FieldSpec kCalibr23[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"Prizn", Word}, {"PV1", Float},  {"PV2", Float},
    {"PV3", Float},     {"PV4", Float},     {"PV5", Float},  {"PV6", Float},  {"PV7", Float},
    {"PV8", Float},     {"PV9", Float},     {"PV10", Float}, {"PV11", Float},
};

// The end of the interval is spelled DatEnd here and in kHoup23, but Dat_End in kSutki, kHour1 and
// kRour. The status is a pair, StatusK and StatusC, where kHoup23 has a single Status.
constexpr FieldSpec kMgnv23[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"DatEnd", Timestamp}, {"StatusK", Short}, {"StatusC", Word},
    {"PV1", Float},     {"PV2", Float},     {"PV3", Float},        {"PV4", Float},     {"PV5", Float},
    {"PV6", Float},     {"PV7", Float},     {"PV8", Float},        {"PV9", Float},     {"PV10", Float},
    {"PV11", Float},    {"PV12", Float},    {"PV13", Float},       {"PV14", Float},    {"PV15", Float},
    {"PV16", Float},    {"PV17", Float},    {"PV18", Float},       {"PV19", Float},    {"PV20", Float},
    {"PV21", Float},    {"PV22", Float},    {"PV23", Float},       {"PV24", Float},    {"PV25", Float},
    {"PV26", Float},
};

constexpr FieldSpec kHoup23[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"DatEnd", Timestamp}, {"Status", Short}, {"PV1", Float},  {"PV2", Float},
    {"PV3", Float},     {"PV4", Float},     {"PV5", Float},        {"PV6", Float},    {"PV7", Float},  {"PV8", Float},
    {"PV9", Float},     {"PV10", Float},    {"PV11", Float},       {"PV12", Float},   {"PV13", Float}, {"PV14", Float},
    {"PV15", Float},    {"PV16", Float},    {"PV17", Float},       {"PV18", Float},   {"PV19", Float}, {"PV20", Float},
    {"PV21", Float},    {"PV22", Float},    {"PV23", Float},       {"PV24", Float},   {"PV25", Float}, {"PV26", Float},
};

constexpr FieldSpec kSmgnov[] = {
    {"N_QorNit", Long}, {"Dat", Timestamp}, {"Rasx", Float},  {"SRasx", Float}, {"Davl", Float}, {"PD", Alpha, 1},
    {"Temp", Float},    {"PT", Alpha, 1},   {"Perep", Float}, {"PP", Alpha, 1}, {"Sec05", Long},
};

constexpr FieldSpec kContRasx[] = {
    {"Dat", Timestamp}, {"N_QorNit", Long}, {"Rasx", Float}, {"Perep", Float}, {"Davl", Float}, {"Temp", Float},
};

constexpr FieldSpec kContAv[] = {
    {"Dat", Timestamp},
    {"N_QorNit", Long},
    {"cod", Short},
    {"Avar", Alpha, 128},
};

// No column names a pipe or a time, so neither of the lookup indexes below could be built on this
// table.
constexpr FieldSpec kSendAv[] = {
    {"Cod_p", Short}, {"Cod_a", Short}, {"vixod", Short}, {"vozvrat", Short}, {"prVix", Short}, {"prVoz", Short},
};

// The bytes of the calling-in records stored at a reading the zone repeats
// (adapter/network/sentrecords.h), as hexadecimal text.
constexpr FieldSpec kAutumnRec[] = {
    {"N_QorNit", Long}, {"Nitka", Long}, {"Letter", Alpha, 1}, {"Dat", Timestamp}, {"Sent", Alpha, 255},
};

// The pipe comes before the time: for one pipe, the rows of a period then lie side by side in the
// index. With Dat first, the rows of other pipes would be mixed in between. A Schema may use this
// list only if its layout has both columns.
constexpr const char *kByPipeAndTime[] = {"N_QorNit", "Dat"};
// The tables of one row a pipe, which views and reports look up as a pipe is chosen.
constexpr const char *kByPipe[] = {"N_QorNit"};

// How a name selects a layout: its first characters, or the whole name.
struct NameRule {
    // Whole is needed where one table's name begins another's: as a Prefix rule "sutavar" would
    // also accept "sutavar36", "sutavar38" and "sutavarCS", which have layouts of their own.
    enum Match { Prefix, Whole } match;
    const char *text;
    // Points at one of the constants below, which live as long as the program, so the result of a
    // lookup stays valid and is never freed.
    const Schema *schema;
};

// An empty name matches no rule, because no rule's text is empty: it neither begins with the text
// nor equals it.
bool matches(const NameRule &rule, const QString &name)
{
    const QLatin1StringView text(rule.text);
    return rule.match == NameRule::Prefix ? name.startsWith(text, Qt::CaseSensitive)
                                          : name.compare(text, Qt::CaseSensitive) == 0;
}

} // namespace

namespace schemas {

// The initialisers are positional: name, fields, neverProtected, lookup. A table with a lookup
// index therefore has to spell out the false before it, while a table with neither leaves both at
// their defaults. These constants are visible to other sources only because the header declares
// them extern; a const at namespace scope is otherwise local to its source.
const Schema stat{"stat", kStat, false, kByPipe};
const Schema gasfxp{"gasfxp", kGasfxp};
const Schema mgnov{"mgnov", kMgnov, false, kByPipe};
const Schema ident{"ident", kIdent, false, kByPipe};
const Schema avar{"avar", kAvar, false, kByPipeAndTime};
const Schema vmesh{"vmesh", kVmesh, false, kByPipeAndTime};
const Schema bezop{"bezop", kBezop};
const Schema sutki{"sutki", kSutki, false, kByPipeAndTime};
const Schema sutavar{"sutavar", kSutavar};
const Schema sutavar36{"sutavar36", kSutavar36};
const Schema sutavar38{"sutavar38", kSutavar38};
const Schema sutavarCS{"sutavarCS", kSutavarCS};
const Schema hour1{"hour1", kHour1, false, kByPipeAndTime};
const Schema rour{"rour", kRour, false, kByPipeAndTime};
const Schema cykl{"cykl", kCykl, true};
const Schema diag23{"diag23", kDiag23};
const Schema audi23{"audi23", kAudi23};
const Schema calibr23{"calibr23", kCalibr23};
const Schema mgnv23{"mgnv23", kMgnv23};
const Schema houp23{"houp23", kHoup23};
const Schema Smgnov{"Smgnov", kSmgnov};
// Has a name rule but is not in live(), so a loop over live() does not reach it. Sent holds 255
// characters: at two hexadecimal digits a byte, that is room for 127 bytes.
const Schema AutumnRec{"AutumnRec", kAutumnRec, false, kByPipeAndTime};
const Schema ContRasx{"ContRasx", kContRasx};
const Schema ContAv{"ContAv", kContAv};
const Schema SendAv{"SendAv", kSendAv};

std::span<const Schema *const> live()
{
    // The size is written out, so it has to change with the list: with 20 and only 19 entries the
    // last pointer would be null, and a 21st entry would not compile. Being static, the array
    // outlives the span returned.
    static const std::array<const Schema *, 20> all = {
        &stat,      &gasfxp,    &mgnov, &ident, &avar, &vmesh,  &bezop,  &sutki,    &sutavar, &sutavar36,
        &sutavar38, &sutavarCS, &hour1, &rour,  &cykl, &diag23, &audi23, &calibr23, &mgnv23,  &houp23};
    return all;
}

} // namespace schemas

tables::FieldList Schema::fieldList() const
{
    return tables::fieldListOf(fields);
}

// Takes the first rule that matches. No rule's text begins with the text of a Prefix rule, so at
// most one rule fits a name and their order does not change the result. "hour" and "houp23" part
// at the fourth letter, as do "mgno" and "mgnv23". A new, shorter prefix could end this and make
// the order matter.
const Schema *schemaForName(const QString &tableName)
{
    using namespace schemas;
    static const NameRule rules[] = {
        {NameRule::Prefix, "stat", &stat},          {NameRule::Whole, "gasfxp", &gasfxp},
        {NameRule::Prefix, "mgno", &mgnov},         {NameRule::Prefix, "iden", &ident},
        {NameRule::Prefix, "avar", &avar},          {NameRule::Prefix, "vmes", &vmesh},
        {NameRule::Prefix, "bezo", &bezop},         {NameRule::Whole, "sutki", &sutki},
        {NameRule::Whole, "sut38", &sutki},         {NameRule::Whole, "sutavar", &sutavar},
        {NameRule::Whole, "sutavar36", &sutavar36}, {NameRule::Whole, "sutavar38", &sutavar38},
        {NameRule::Whole, "sutavarCS", &sutavarCS}, {NameRule::Prefix, "hour", &hour1},
        {NameRule::Prefix, "mont", &hour1},         {NameRule::Prefix, "rour", &rour},
        {NameRule::Prefix, "cykl", &cykl},          {NameRule::Prefix, "diag23", &diag23},
        {NameRule::Prefix, "audi23", &audi23},      {NameRule::Prefix, "calibr", &calibr23},
        {NameRule::Prefix, "mgnv23", &mgnv23},      {NameRule::Prefix, "houp23", &houp23},
        {NameRule::Prefix, "days23", &houp23},      {NameRule::Whole, "AutumnRec", &AutumnRec},
    };
    for (const NameRule &rule : rules) {
        if (matches(rule, tableName))
            return rule.schema;
    }
    // Reached by a name that only extends a Whole rule, such as "sutki1", and by Smgnov, ContRasx,
    // ContAv and SendAv, whose layouts are used through their constants.
    return nullptr;
}

} // namespace qm::adapter
