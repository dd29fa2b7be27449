/*
 * Turns the choice of a pipe into the viewer's selection state: its key, the ombrel.ini options of
 * its flow computer and the fields of its Ident row. MyList1Change and selectPipe share one guard
 * flag and meet in loadPipe, which reads the options first, because IpServ decides how the row is
 * looked up. locateIdent then finds the row and runs the caller's callback while the table stands
 * on it. The double click and IfTv take shorter paths that refresh only a few fields and leave the
 * rest of the context as the last load set it.
 */
#include "viewer/core/pipeselection.h"

#include "common/config/ombrelkeys.h"
#include "common/device.h"
#include "platform/tables/error.h"
#include "viewer/core/log.h"
#include "viewer/core/pipeidentifier.h"
#include "viewer/core/tableref.h"
#include "viewer/core/unittexts.h"

#include <QScopeGuard>

namespace qm::viewer {

namespace {

const QTime kDefaultContractHour(9, 0);
// The poll period an object gets in place of the one its first member's identification gave.
constexpr int kObjectPollMinutes = 60;

bool bit(int value, int number)
{
    // Bits count from 0: for the value 6, bits 1 and 2 are set and bit 3 is not.
    return (value >> number) & 1;
}

// The unit words of the pipe's values from the unit codes of its row. Only a mass
// pipe takes its thousands unit from them: a gas or condensate pipe keeps the one
// its identification gave, which a later change of the m3 setting shows again.
void setUnitTexts(const tables::Table &ident, UiLanguage language, PipeContext &context)
{
    const UnitTexts texts = unitTexts(unitCodesOf(ident), language);
    applyUnitTexts(texts, context);
    if (!texts.MassOrVolUnitK.isEmpty())
        context.MassOrVolUnitK = texts.MassOrVolUnitK;
}

} // namespace

// Overwrites only the fields assigned below. Other fields of the context keep what the earlier
// pipe left there until a later step of the load replaces them.
void readQorOptions(const ombrel::SectionReader<ombrel::Kind::Qor> &section, int run, PipeContext &context)
{
    namespace qor = ombrel::qor;
    const DeviceType type = deviceTypeFromText(section.read(qor::type));
    context.IsBrastow = type == DeviceType::Brastow;
    context.IsDelvane = type == DeviceType::Delvane;
    context.Gost8563Mode = section.read(qor::flow) == 1;
    // Only the low byte counts: a stored 257 reads as 1.
    context.CompressOption = section.read(qor::compress) & 0xFF;
    context.Ktr3Option = section.read(qor::ktr3coeff) != 0;
    context.ChromType = section.read(qor::typ_chrom);
    context.ChromConcUnit = section.read(qor::cnc_chrom);
    context.ChromHeatUnit = section.read(qor::tpl_chrom);
    context.ChromCalc = section.read(qor::rasch_chrom);
    context.ChromReport = section.read(qor::rpt_chrom);
    // Bit 4 alone decides: 16 sets the flag, 15 does not. loadPipe drops it again when the ident
    // row is found and DataVersion is not 37.
    context.B65Flag = bit(section.read(qor::b65), 4);
    context.DirectReverseMode = section.read(qor::ostrev) == 1;
    const int cmd8b96 = section.read(qor::cmd8b96);
    context.Cmd8b96Bit1 = bit(cmd8b96, 1);
    context.Cmd8b96Bit2 = bit(cmd8b96, 2);
    context.Cmd8b96Bit3 = bit(cmd8b96, 3);
    context.OpStFxp = section.read(qor::OpStFXP) & 0xFF;
    // The whole array is reset first, so that no flag of the earlier pipe's run survives; a run
    // outside the array leaves every flag false.
    context.IsQByRun = {};
    if (run >= 0 && run < int(context.IsQByRun.size()))
        context.IsQByRun[std::size_t(run)] = section.read(qor::isQ, run) == 1;
    context.IpServ = section.read(qor::IPServ) == 1;
    // IniType counts only together with IPServ, so the line above has to come first.
    context.IniTypeOption = context.IpServ && section.read(qor::IniType) == 1;
    context.DeviceCrcText = section.read(qor::CRC32);
    context.CalcStandardText = section.read(qor::AlgStr);
    // Both unit texts follow from the chromatograph codes read above: 0 gives the first-named
    // default unit after the colon, any other value the one before it.
    context.CompositionUnitText = context.ChromConcUnit != 0 ? QStringLiteral("% об.") : QStringLiteral("МД%");
    context.CalorificUnitText = context.ChromHeatUnit != 0 ? QStringLiteral("ккал/м3") : QStringLiteral("МДж/м3");
}

// The state is held by reference and the identifier by a plain pointer, so both must outlive this
// object. The identifier may be null and is tested before each use.
PipeSelection::PipeSelection(ViewerState &state, tables::Database varpel, ombrel::Ombrel ombrel,
                             PipeIdentifier *identifier, IdentRead identRead)
    : state_(state), varpel_(std::move(varpel)), ombrel_(std::move(ombrel)), identifier_(identifier),
      identRead_(std::move(identRead))
{
}

PipeSelection::Outcome PipeSelection::MyList1Change(int nodeIndex)
{
    // A message box of the identification runs events: a second selection waits its turn.
    if (selecting_ || nodeIndex < 0 || nodeIndex >= state_.pipe.nodes.size())
        return Outcome::Ignored;
    selecting_ = true;
    // The flag falls on every way out, an exception included; otherwise one failed load would make
    // all later selections Ignored.
    const auto done = qScopeGuard([this] { selecting_ = false; });

    PipeSelectionState &pipe = state_.pipe;
    const TreeNode &node = pipe.nodes.at(nodeIndex);
    // Set before the member check, so an object without members still becomes the current node
    // although its pipe is cleared.
    pipe.CurNodeIndex = nodeIndex;
    if (node.record.members.empty()) {
        clearPipeContext();
        return Outcome::NoMembers;
    }
    // Empty nodes have already left, so this means two or more members. The first one supplies the
    // key, and the node's caption later replaces that pipe's name.
    const bool object = node.record.members.size() != 1;
    return loadPipe(node.record.members.front().key, object ? std::optional(node.caption) : std::nullopt);
}

PipeSelection::Outcome PipeSelection::selectPipe(int pipeKey)
{
    if (selecting_)
        return Outcome::Ignored;
    selecting_ = true;
    const auto done = qScopeGuard([this] { selecting_ = false; });
    // Without a caption the key loads as a single pipe: ObjectSelected becomes false even if the
    // tree's node is an object.
    return loadPipe(pipeKey, std::nullopt);
}

PipeSelection::Outcome PipeSelection::loadPipe(int pipeKey, const std::optional<QString> &objectCaption)
{
    PipeSelectionState &pipe = state_.pipe;
    // Must be set before locateIdent, which takes the key from the state and not as an argument.
    pipe.CurPipeId = pipeKey;

    PipeContext &context = state_.context;
    // One snapshot serves the options, the identification from the row and the listener, so these
    // see the same settings even if the file changes meanwhile.
    const ombrel::Ombrel ini = ombrel_.snapshot();
    // Key 12342 reads the section of flow computer 1234 for run 2.
    readQorOptions(ini.qor(pipe.CurPipeId / 10), pipe.CurPipeId % 10, context);
    const bool ipServ = context.IpServ;
    // The identification comes first: an object's caption and the row's fields
    // below override some of what it sets.
    const auto selectObject = [&] {
        // Shared by the found and the not-found path. A single pipe keeps the name and poll period
        // that the identification gave it.
        pipe.ObjectSelected = objectCaption.has_value();
        if (pipe.ObjectSelected) {
            context.CurPipeName = objectCaption->left(TNodeRec::kMaxNameLength);
            context.PollPeriod = std::chrono::minutes(kObjectPollMinutes);
        }
    };
    // The callback runs inside locateIdent's try block: a tables::Error thrown here ends as not
    // found, and the fallback below then runs over fields that may already be partly set.
    const Located located = locateIdent(ipServ, [&](const tables::Table &ident) {
        if (identifier_)
            identifier_->identifyFromRow(state_, ident, ini);
        selectObject();
        context.ContractHour = ident.field("KontrH").asTime();
        context.Condensate = ident.field("Kondens").asInt() == 1;
        // A layout without this column leaves the option at the value the context already holds.
        if (ident.hasField("QminA"))
            context.QminAOption = ident.field("QminA").asInt() == 1;
        // Depends on the family, so it has to follow the identification. Another family gets an
        // empty text, which also removes the earlier pipe's.
        context.TypDanText =
            context.DeviceFamily == FamilyCode::Cosvari ? ident.field("TypDan").asString() : QString();
        setUnitTexts(ident, state_.Language, context);
        // Told last, when the context already holds the row's values.
        if (identRead_)
            identRead_(&ident, ini);
    });
    if (!located.found) {
        if (identRead_)
            identRead_(nullptr, ini);
        if (identifier_)
            identifier_->identify(state_);
        selectObject();
        context.ContractHour = kDefaultContractHour;
    } else if (context.DataVersion != 37)
        context.B65Flag = false;
    // The views that do not set the day's bounds themselves filter by the new pipe's hour.
    state_.view.DayStartTime = context.ContractHour;
    // Start and end take the same hour: without an ident row both are 09:00.
    state_.view.DayEndTime = context.ContractHour;
    return located.found ? Outcome::Selected : Outcome::NotFound;
}

MarkedPipes::Change PipeSelection::MyList1DblClick(int nodeIndex, QDate day)
{
    PipeSelectionState &pipe = state_.pipe;
    if (nodeIndex < 0 || nodeIndex >= pipe.nodes.size() || pipe.nodes.at(nodeIndex).record.members.empty())
        return MarkedPipes::Change::Ignored;
    const TNodeRec &record = pipe.nodes.at(nodeIndex).record;
    pipe.CurNodeIndex = nodeIndex;
    pipe.CurPipeId = record.members.front().key;
    // Read from the ini for this pipe, because context.IpServ still belongs to the pipe loaded
    // last.
    const bool ipServ = ombrel_.snapshot().qor(pipe.CurPipeId / 10).read(ombrel::qor::IPServ) == 1;
    // The empty callback is skipped by locateIdent; only typDan and nPlat are wanted. Without a
    // row both stay 0 and the mark is toggled all the same.
    const Located located = locateIdent(ipServ, {});
    pipe.ObjectSelected = record.members.size() != 1;
    MarkedPipe marked;
    marked.nodeIndex = std::int16_t(nodeIndex);
    marked.date = day;
    marked.dataVersion = std::uint8_t(markedDataVersion(located.typDan, located.nPlat));
    marked.network = ipServ;
    return pipe.marks.toggle(marked);
}

void PipeSelection::IfTv()
{
    PipeSelectionState &pipe = state_.pipe;
    PipeContext &context = state_.context;
    // Set before the lookup, so the text is renewed even when the table or the row is absent;
    // family and units then keep their values.
    context.CurPipeIdText = QString::number(context.IpServ ? pipe.CurPipeId / 10 : pipe.CurPipeId);
    try {
        if (!varpel_.exists(QStringLiteral("Ident")))
            return;
        tables::Table ident = varpel_.open(QStringLiteral("Ident"));
        if (!ident.locate("N_QorNit", context.CurPipeIdText.toInt()))
            return;
        context.DeviceFamily = FamilyCode(ident.field("TypeTV").asInt());
        setUnitTexts(ident, state_.Language, context);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the ident row of" << context.CurPipeIdText << "is not read:" << error.message();
    }
}

// The pipe's ident row: by the pair (N_QorNit, Nitka) for a pipe served by the
// network server, else by N_QorNit; sets the texts the views filter by.
PipeSelection::Located PipeSelection::locateIdent(bool ipServ,
                                                  const std::function<void(const tables::Table &)> &onFound) const
{
    PipeSelectionState &pipe = state_.pipe;
    const int key = pipe.CurPipeId;
    // With ipServ, key 12342 gives the texts "1234" and "2"; otherwise "12342" and an empty line
    // text. Both are set before the table is opened, so they hold for a pipe without a row too.
    state_.context.CurPipeIdText = QString::number(ipServ ? key / 10 : key);
    pipe.CurLineText = ipServ ? QString::number(key % 10) : QString();
    Located located;
    try {
        // Only the pipe's row is read.
        std::optional<tables::Table> table =
            openIfPresent(varpel_, QStringLiteral("Ident"), tables::Database::Position::NoRow);
        if (!table)
            return located;
        tables::Table &ident = *table;
        located.found = ipServ ? ident.locate("N_QorNit", key / 10, "Nitka", key % 10) : ident.locate("N_QorNit", key);
        if (!located.found)
            return located;
        located.typDan = ident.field("TypDan").asInt();
        located.nPlat = ident.field("NPlat").asInt();
        // Must run while the table is open and standing on the row; the table is gone once this
        // function returns.
        if (onFound)
            onFound(ident);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the ident row of pipe" << key << "is not read:" << error.message();
        // The error may come after the row was located, from a field or from the callback. Without
        // this reset loadPipe would treat a half-read row as found.
        located.found = false;
    }
    return located;
}

// An object without members: nothing of the earlier pipe stays selected.
void PipeSelection::clearPipeContext()
{
    PipeSelectionState &pipe = state_.pipe;
    pipe.CurPipeId = 0;
    pipe.CurLineText.clear();
    pipe.ObjectSelected = false;
    // The context is replaced as a whole, so only the values saved here outlive it; another one
    // that must survive has to be saved and restored likewise.
    const UiLanguage language = state_.context.Language;
    const QTime contractHour = state_.context.ContractHour;
    state_.context = PipeContext();
    state_.context.Language = language;
    state_.context.ContractHour = contractHour;
}

} // namespace qm::viewer
