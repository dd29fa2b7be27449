/*
 * Declares the layouts of the work tables and makes, empties and fills the tables in the working
 * folder. One constant table of schemas, searched by kind letter, serves both ways of filling.
 * WorkTables::Creat hands out tables ready to be written by the caller. FilledTable keeps one
 * table open and puts the deletion of the old rows and the writing of the new ones in a single
 * transaction: rows() starts it, commit() ends it. Both ways make a table anew when its layout
 * differs or emptying fails, but pass the error on when another program holds it.
 */
#include "viewer/core/worktables.h"

#include "common/granic.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/log.h"

#include <algorithm>

namespace qm::viewer {

namespace {

using tables::FieldSpec;
using tables::Index;
constexpr tables::FieldType DT = tables::FieldType::Timestamp;
constexpr tables::FieldType F = tables::FieldType::Float;
constexpr tables::FieldType I = tables::FieldType::Long;
constexpr tables::FieldType S = tables::FieldType::Short;
constexpr tables::FieldType B = tables::FieldType::Logical;
constexpr tables::FieldType A = tables::FieldType::Alpha;

// These lists are the layout that a stored table is compared with. After a change to a list the
// table on disk no longer matches and is made anew at its next use, with its rows lost; RepHead
// and RepHead2 are only tested for presence and keep their old layout under Creat.
constexpr FieldSpec kSgraf[] = {
    {"Dat", DT},   {"DatE", DT},   {"Rasx", F},    {"Davl", F},       {"Pd", A, 1},  {"Temp", F},
    {"Pt", A, 1},  {"Perep", F},   {"Pp", A, 1},   {"Plotn", F},      {"Pl", A, 1},  {"Teplo", F},
    {"Energy", F}, {"SchetF", F},  {"Av", A, 1},   {"Vm", A, 1},      {"Rasx_1", F}, {"Davl_1", F},
    {"Temp_1", F}, {"Perep_1", F}, {"Plotn_1", F}, {"Stroka", A, 80}, {"Sec05", I},
};
// The columns of kSgraf without Teplo, Energy, SchetF and Sec05. The schema adds a unique index on
// Dat, so a second row for the same moment is refused.
constexpr FieldSpec kSObj[] = {
    {"Dat", DT},   {"DatE", DT},  {"Rasx", F},    {"Davl", F},    {"Pd", A, 1},      {"Temp", F},  {"Pt", A, 1},
    {"Perep", F},  {"Pp", A, 1},  {"Plotn", F},   {"Pl", A, 1},   {"Av", A, 1},      {"Vm", A, 1}, {"Rasx_1", F},
    {"Davl_1", F}, {"Temp_1", F}, {"Perep_1", F}, {"Plotn_1", F}, {"Stroka", A, 80},
};
constexpr FieldSpec kStrAV[] = {{"Dat", DT}, {"Stroka", A, 80}, {"Stroka1", A, 80}, {"Stroka2", A, 80}};
constexpr FieldSpec kStrVm[] = {{"Dat", DT}, {"Stroka1", A, 80}, {"Stroka2", A, 80}, {"Stroka3", A, 80}};
constexpr FieldSpec kStrAv23[] = {{"Dat", DT},         {"Stroka", A, 120},  {"Stroka1", A, 100},
                                  {"TekZnach", A, 15}, {"ZnachUst", A, 15}, {"EdIzm", A, 15}};
constexpr FieldSpec kStrVm23[] = {{"Dat", DT},    {"Stroka1", A, 100}, {"Star", A, 15},
                                  {"Nov", A, 15}, {"EdIzm", A, 15},    {"Polz", A, 4}};
constexpr FieldSpec kStrAvSit[] = {{"Dat", DT}, {"DatEnd", DT}, {"AvSit", A, 80}, {"Dlit", A, 80}, {"Qsu", F},
                                   {"Qru", F},  {"nSitAv", I},  {"Zamor", A, 80}, {"nSit", I}};
constexpr FieldSpec kStrAVPrz[] = {{"nPrz", I}, {"AvPrz", A, 80}, {"Dlit", A, 80}, {"Qsu", F}, {"Qru", F}, {"nSit", I}};
// The daily alarm summaries of firmware 36 and 37 as stored, for their report form,
// which reads them by position.
constexpr FieldSpec kDayAvar36[] = {
    {"N_QorNit", I},   {"Dat", DT},      {"AlarmS", F},     {"AlarmW", F},    {"AlarmTime1", I}, {"hourS1", I},
    {"minS1", I},      {"secS1", I},     {"hour1", I},      {"min1", I},      {"sec1", I},       {"nAlarmes1", I},
    {"AlarmTime2", I}, {"hourS2", I},    {"minS2", I},      {"secS2", I},     {"hour2", I},      {"min2", I},
    {"sec2", I},       {"nAlarmes2", I}, {"AlarmTime3", I}, {"hourS3", I},    {"minS3", I},      {"secS3", I},
    {"hour3", I},      {"min3", I},      {"sec3", I},       {"nAlarmes3", I}, {"AlarmTime4", I}, {"hourS4", I},
    {"minS4", I},      {"secS4", I},     {"hour4", I},      {"min4", I},      {"sec4", I},       {"nAlarmes4", I},
    {"AlarmTime5", I}, {"hourS5", I},    {"minS5", I},      {"secS5", I},     {"hour5", I},      {"min5", I},
    {"sec5", I},       {"nAlarmes5", I},
};
// Creat takes all columns after the first as the value columns of a comparison, so a column that
// holds no value may not be added behind DayHour.
constexpr FieldSpec kSravnT[] = {
    {"DayHour", I}, {"P1", F},  {"P2", F},  {"P3", F},  {"P4", F},  {"P5", F},  {"P6", F},
    {"P7", F},      {"P8", F},  {"P9", F},  {"P10", F}, {"P11", F}, {"P12", F}, {"P13", F},
    {"P14", F},     {"P15", F}, {"P16", F}, {"P17", F}, {"P18", F}, {"P19", F}, {"P20", F},
};
constexpr FieldSpec kBotchSc[] = {{"N_QorNit", I}, {"Name_Nit", A, 16}, {"Rasx", F},  {"Davl", F},
                                  {"Temp", F},     {"Perep", F},        {"Rc", B},    {"Dc", B},
                                  {"Tc", B},       {"Pc", B},           {"Av", A, 1}, {"Vm", A, 1}};
constexpr FieldSpec kOper[] = {{"N_Nit", A, 1}, {"Nitka", A, 16}, {"Dat", A, 5}, {"Tim1", A, 5}, {"Rasx1", F},
                               {"Davl1", F},    {"Temp1", F},     {"Perep1", F}, {"Razd", A, 1}, {"Tim2", A, 5},
                               {"Rasx2", F},    {"Davl2", F},     {"Temp2", F},  {"Perep2", F},  {"N_QorNit", I}};
constexpr FieldSpec kMgnovName[] = {{"N_QorNit", I},   {"Name", A, 16},  {"Dat", DT},     {"CurrSpend", F},
                                    {"DaySpend", F},   {"YestSpend", F}, {"PerPress", F}, {"Pp", A, 1},
                                    {"StPress", F},    {"Pd", A, 1},     {"Temp", F},     {"Pt", A, 1},
                                    {"GazPlotnNU", F}, {"Sec05", I}};
constexpr FieldSpec kHisTable[] = {{"Qor", I},      {"N_QorNit", I},    {"Grs", S},       {"NameGrs", A, 16},
                                   {"Nit", S},      {"NameNit", A, 16}, {"DateOper", DT}, {"DateHour", DT},
                                   {"DateDay", DT}, {"DatAlarm", DT},   {"DatVmesh", DT}};
constexpr FieldSpec kHistAv[] = {{"N_QorNit", I},    {"Grs", S}, {"NameGrs", A, 16}, {"Qor", S}, {"Nit", S},
                                 {"NameNit", A, 16}, {"P", S},   {"T", S},           {"DP", S}};
constexpr FieldSpec kTRasx[] = {{"N_QorNit", I}, {"RasxDay", F}, {"RasxMonth", F}};
constexpr FieldSpec kRepHead[] = {{"Field1", A, 60}, {"Value1", A, 30},  {"Field2", A, 60},
                                  {"Value2", A, 30}, {"Value11", A, 30}, {"Value21", A, 30}};
constexpr FieldSpec kTabNak[] = {{"Field1", A, 80}, {"Value1", A, 30}};
// Vsu and Vru hold texts: a volume as the report prints it, or "-".
constexpr FieldSpec kTabNakCV[] = {{"NameAvar", A, 80}, {"Vsu", A, 30}, {"Vru", A, 30}, {"Dlit", A, 30}};
constexpr FieldSpec kSGrafFXP[] = {
    {"N_QorNit", I}, {"Nitka", S},  {"CH4", F},    {"N2", F},     {"CO2", F},    {"C2H6", F},   {"C3H8", F},
    {"H2O", F},      {"H2S", F},    {"H2", F},     {"CO", F},     {"O2", F},     {"iC4H10", F}, {"nC4H10", F},
    {"iC5H12", F},   {"nC5H12", F}, {"C6", F},     {"C7", F},     {"C8", F},     {"C9", F},     {"C10", F},
    {"He", F},       {"Ar", F},     {"TsgHi", F},  {"Plotn", F},  {"Dat", DT},   {"P0", A, 1},  {"P1", A, 1},
    {"P2", A, 1},    {"P3", A, 1},  {"P4", A, 1},  {"P5", A, 1},  {"P6", A, 1},  {"P7", A, 1},  {"P8", A, 1},
    {"P9", A, 1},    {"P10", A, 1}, {"P11", A, 1}, {"P12", A, 1}, {"P13", A, 1}, {"P14", A, 1}, {"P15", A, 1},
    {"P16", A, 1},   {"P17", A, 1}, {"P18", A, 1}, {"P19", A, 1}, {"P20", A, 1}, {"P21", A, 1}, {"P22", A, 1},
};
constexpr FieldSpec kSgraf23[] = {
    {"Dat", S},  {"Status", S}, {"PV1", F},  {"PV2", F},  {"PV3", F},     {"PV4", F},  {"PV5", F},  {"PV6", F},
    {"PV7", F},  {"PV8", F},    {"PV9", F},  {"PV10", F}, {"PV11", F},    {"PV12", F}, {"PV13", F}, {"PV14", F},
    {"PV15", F}, {"PV16", F},   {"PV17", F}, {"PV18", F}, {"PV19", F},    {"PV20", F}, {"PV21", F}, {"PV22", F},
    {"PV23", F}, {"PV24", F},   {"PV25", F}, {"PV26", F}, {"SumPent", F},
};
// Not the layout of kSgraf23, though PV1 to PV26 agree: Dat is a timestamp here and a short number
// there, and SumPent is missing here.
constexpr FieldSpec kMgraf23[] = {
    {"Dat", DT}, {"Status", S}, {"PV1", F},  {"PV2", F},  {"PV3", F},  {"PV4", F},  {"PV5", F},
    {"PV6", F},  {"PV7", F},    {"PV8", F},  {"PV9", F},  {"PV10", F}, {"PV11", F}, {"PV12", F},
    {"PV13", F}, {"PV14", F},   {"PV15", F}, {"PV16", F}, {"PV17", F}, {"PV18", F}, {"PV19", F},
    {"PV20", F}, {"PV21", F},   {"PV22", F}, {"PV23", F}, {"PV24", F}, {"PV25", F}, {"PV26", F},
};

// A schema holds its names as a span, which owns nothing, so each list needs an array of its own
// that lives as long as the program.
constexpr const char *kSgrafName[] = {"Sgraf"};
constexpr const char *kSObjName[] = {"SObj"};
constexpr const char *kStrAVName[] = {"StrAV"};
constexpr const char *kStrVmName[] = {"StrVm"};
constexpr const char *kStrAv23Name[] = {"StrAv23"};
constexpr const char *kStrVm23Name[] = {"StrVm23"};
constexpr const char *kStrAvSitName[] = {"StrAvSit"};
constexpr const char *kStrAVPrzName[] = {"StrAVPrz"};
constexpr const char *kDayAvar36Name[] = {"DayAvar36"};
constexpr const char *kSravnTName[] = {"SravnT"};
constexpr const char *kBotchScName[] = {"BotchSc"};
constexpr const char *kOperName[] = {"Oper"};
constexpr const char *kGranicName[] = {"Granic"};
constexpr const char *kMgnovNameName[] = {"mgnovName"};
constexpr const char *kHisTableName[] = {"HisTable"};
constexpr const char *kHistAvName[] = {"HistAv"};
constexpr const char *kTRasxName[] = {"TRasx"};
constexpr const char *kRepHeadNames[] = {"RepHead", "RepHead2"};
constexpr const char *kTabNakName[] = {"TabNak"};
constexpr const char *kTabNakCVName[] = {"TabNakCV"};
constexpr const char *kSGrafFXPName[] = {"SGrafFXP"};
constexpr const char *kSgraf23Name[] = {"Sgraf23"};
constexpr const char *kMgraf23Name[] = {"Mgraf23"};

// Kinds 'H' and 'M' name the same table, Mgraf23, so making it for one empties what the other
// wrote. A kind without an index leaves that field at its default, and only 'f' has
// keptWhenPresent set.
constexpr WorkTableSchema kSchemas[] = {
    {.kind = 'g', .names = kSgrafName, .fields = kSgraf},
    {.kind = 'j', .names = kSObjName, .fields = kSObj, .index = {Index::Kind::Unique, "Dat"}},
    {.kind = 's', .names = kStrAVName, .fields = kStrAV},
    {.kind = 'u', .names = kStrVmName, .fields = kStrVm},
    {.kind = 'A', .names = kStrAv23Name, .fields = kStrAv23},
    {.kind = 'U', .names = kStrVm23Name, .fields = kStrVm23},
    {.kind = 'i', .names = kStrAvSitName, .fields = kStrAvSit},
    {.kind = 'z', .names = kStrAVPrzName, .fields = kStrAVPrz, .index = {Index::Kind::Primary, "nPrz"}},
    {.kind = 'L', .names = kDayAvar36Name, .fields = kDayAvar36},
    {.kind = 'n', .names = kSravnTName, .fields = kSravnT},
    {.kind = 'p', .names = kBotchScName, .fields = kBotchSc},
    {.kind = 'o', .names = kOperName, .fields = kOper},
    {.kind = 'b', .names = kGranicName, .fields = granic::kLayout},
    {.kind = 'm', .names = kMgnovNameName, .fields = kMgnovName},
    {.kind = 't', .names = kHisTableName, .fields = kHisTable},
    {.kind = 'a', .names = kHistAvName, .fields = kHistAv, .index = {Index::Kind::Primary, "N_QorNit"}},
    {.kind = 'r', .names = kTRasxName, .fields = kTRasx},
    {.kind = 'f', .names = kRepHeadNames, .fields = kRepHead, .keptWhenPresent = true},
    {.kind = 'k', .names = kTabNakName, .fields = kTabNak},
    {.kind = 'K', .names = kTabNakCVName, .fields = kTabNakCV},
    {.kind = 'F', .names = kSGrafFXPName, .fields = kSGrafFXP},
    {.kind = 'D', .names = kSgraf23Name, .fields = kSgraf23},
    {.kind = 'H', .names = kMgraf23Name, .fields = kMgraf23},
    {.kind = 'M', .names = kMgraf23Name, .fields = kMgraf23},
};

// A work table that could not be opened or emptied is made anew, unless another
// program holds it: making it anew would wait for that program again.
void makeAnewUnlessBusy(const QString &name, const tables::Error &error, const char *failure)
{
    if (error.kind() == tables::ErrorKind::Busy)
        throw error;
    // The caller passes the failure word with its colon, so the warning runs on into the error's
    // own message. Making the table is left to the caller.
    qCWarning(lcViewer).noquote() << name << "is made anew: it could not be" << failure << error.message();
}

} // namespace

std::span<const WorkTableSchema> workTableSchemas()
{
    return kSchemas;
}

const WorkTableSchema *workTableSchema(char kind)
{
    const auto found = std::find_if(std::begin(kSchemas), std::end(kSchemas),
                                    [kind](const WorkTableSchema &schema) { return schema.kind == kind; });
    return found == std::end(kSchemas) ? nullptr : found;
}

// Follows the schema order and keeps duplicates: Mgraf23 comes twice, once for 'H' and once for
// 'M'.
QStringList scratchWorkTables()
{
    QStringList names;
    for (const WorkTableSchema &schema : kSchemas) {
        for (const char *name : schema.names) {
            // Granic keeps the operator's limits. RepHead is kept when present,
            // but every document that reads it writes its rows first.
            if (QLatin1StringView(name) != QLatin1StringView(granic::kTable))
                names.append(QString::fromLatin1(name));
        }
    }
    return names;
}

WorkTables::WorkTables(tables::Database folder) : folder_(std::move(folder)) {}

QList<TableRef> WorkTables::Creat(char kind)
{
    const WorkTableSchema *schema = workTableSchema(kind);
    if (!schema)
        return {};
    const tables::FieldList fields = tables::fieldListOf(schema->fields);
    QList<TableRef> made;
    for (const char *name : schema->names) {
        const TableRef table{folder_, QString::fromLatin1(name)};
        // A kept table is created only when it is missing, the others only when emptied() answers
        // false: missing, of another layout, or with rows that could not be deleted. An existing
        // RepHead thus keeps its rows and is returned with them.
        if (schema->keptWhenPresent ? !folder_.exists(table.name) : !emptied(table.name, fields))
            folder_.create(table.name, fields, schema->index);
        made.append(table);
    }
    if (kind == 'n') {
        // Cleared first so that a second call for 'n' does not leave forty names. The first
        // column, DayHour, is skipped, which leaves P1 to P20.
        comparisonColumns_.clear();
        for (const tables::FieldDef &field : folder_.fields(made.front().name).mid(1))
            comparisonColumns_.append(field.name);
    }
    return made;
}

bool WorkTables::emptied(const QString &name, const tables::FieldList &fields) const
{
    try {
        return folder_.emptyIfFieldsAre(name, fields);
    } catch (const tables::Error &error) {
        // A missing table is the ordinary first use and goes without a warning; other errors are
        // logged, or thrown again when the table is busy.
        if (error.kind() == tables::ErrorKind::Missing)
            return false;
        makeAnewUnlessBusy(name, error, "emptied:");
        return false;
    }
}

// The kind must be a letter that has a schema, because the result of the search is dereferenced
// directly. Only the first name is used, so 'f' would reach RepHead alone. name_ and fields_ are
// built from schema_, which must stay declared before them.
FilledTable::FilledTable(const WorkTables &work, char kind)
    : folder_(work.folder()), schema_(*workTableSchema(kind)), name_(QString::fromLatin1(schema_.names.front())),
      fields_(tables::fieldListOf(schema_.fields))
{
    open();
}

void FilledTable::open()
{
    try {
        // Its rows are deleted before any is read.
        table_ = openIfPresent(folder_, name_, tables::Database::Position::NoRow);
        // A missing table leaves table_ empty and a differing layout fails the comparison; both go
        // on to makeAnew().
        if (table_ && table_->fields() == fields_)
            return;
    } catch (const tables::Error &error) {
        makeAnewUnlessBusy(name_, error, "opened:");
    }
    // Outside the try block, so that an error from making the table reaches the caller as it is.
    makeAnew();
}

void FilledTable::makeAnew()
{
    // The transaction was begun on the table, so it goes first, and both go before the table is
    // replaced under the same name. No transaction is open afterwards; begin() starts one on the
    // new table.
    transaction_.reset();
    table_.reset();
    folder_.create(name_, fields_, schema_.index);
    table_.emplace(folder_.open(name_, tables::Database::Position::NoRow));
}

void FilledTable::begin()
{
    // Begun before the deletion, so that the deletion belongs to it and is undone with it when the
    // rows are not committed.
    transaction_.emplace(*table_);
    try {
        tables::Query(*table_, QStringLiteral("DELETE FROM {%1}").arg(name_)).exec();
        return;
    } catch (const tables::Error &error) {
        makeAnewUnlessBusy(name_, error, "emptied:");
    }
    // The table that could not be emptied is replaced, which ends the first transaction. The next
    // one starts on a table without rows, so no deletion is needed.
    makeAnew();
    transaction_.emplace(*table_);
}

// The first call deletes the old rows; later calls return the same table in the same transaction,
// so rows can be appended over several calls.
tables::Table &FilledTable::rows()
{
    if (!transaction_)
        begin();
    return *table_;
}

void FilledTable::commit()
{
    // Needed when nothing was appended: it starts the transaction and deletes the old rows, so
    // that an empty result is stored as an empty table.
    rows();
    transaction_->commit();
    transaction_.reset();
    // The table is closed here and rows() does not open it again, so one object serves one
    // filling.
    table_.reset();
}

void FilledTable::dropRows()
{
    // Dropping the transaction uncommitted also takes back the deletion of the old rows, so the
    // next rows() deletes them again in a new one.
    transaction_.reset();
}

} // namespace qm::viewer
