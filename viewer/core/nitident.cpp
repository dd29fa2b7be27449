/*
 * Fills the pipe context of the viewer state from two sources: the pipe's ident row and its
 * computer's section of the configuration. identify looks for the row and, when there is none,
 * resets the context and reports false; with a row, identifyFromRow runs the read helpers and then
 * the set helpers in a fixed order. The helpers pass results on through the context itself:
 * family, board and data version are stored first, flags and inputs next, and the texts built from
 * them last. The raw algorithm key travels beside the context as a local value, because both the
 * choice of algorithm and the name of the standard can depend on it.
 */
#include "viewer/core/nitident.h"

#include "common/config/ombrel.h"
#include "common/device.h"
#include "common/language.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "viewer/core/configchange.h"
#include "viewer/core/log.h"
#include "viewer/core/piperow.h"
#include "viewer/core/unittexts.h"
#include "viewer/core/viewerstate.h"

#include <iterator>
#include <optional>
#include <utility>

namespace qm::viewer {
namespace {

namespace key = ombrel::qor;
using Qor = ombrel::SectionReader<ombrel::Kind::Qor>;

// From this data version on the extended alarm codes apply on any board, and the volume prefix no
// longer depends on NakEnabled.
constexpr int kFirstExtendedVersion = 45;

// Both ends belong to the range.
bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Boards 10..14, 21 and 26..29.
bool isNewBoard(int board)
{
    return inRange(board, 10, 14) || board == 21 || inRange(board, 26, 29);
}

bool isCosvari(const PipeContext &c)
{
    return c.DeviceFamily == FamilyCode::Cosvari;
}

// The family as a number, for tests such as <= 2 or > 1 that select several families by order.
int familyCode(const PipeContext &c)
{
    return static_cast<int>(c.DeviceFamily);
}

// The [qor<N>] keys of the pipe's flow computer, read in one pass.
void readSection(PipeContext &c, const Qor &qor, int run, int &algorithmKey)
{
    c.CurComputerName = qor.read(key::name);
    c.IsBrastow = deviceTypeFromText(qor.read(key::type)) == DeviceType::Brastow;
    // The meter type and the algorithm are read for the run; the other keys here hold for the
    // whole computer.
    c.MeterTypeText = qor.read(key::count_type, run);
    c.FactoryNumberText = qor.read(key::Zav_N);
    c.ComplexNameText = qor.read(key::complname);
    // For a Cosvari this is only provisional: readDevice, which has to run later, replaces it.
    c.FirmwareVersionText = qor.read(key::versPOstr);
    c.DeviceCrcText = qor.read(key::CRC32);
    c.OrganisationText = qor.read(key::nazvorg);
    c.Gost8563Mode = qor.read(key::flow) == 1;
    // Only the low byte is kept, so 0x1C5 becomes 0xC5. calcStandard may later take bits 6 and 7
    // of it.
    algorithmKey = qor.read(key::Alg, run) & 0xFF;
}

// The ident row's device and its poll period.
void readDevice(PipeContext &c, const tables::Table &row)
{
    // A field that cannot be read counts as 0 here, so identDevice gets three numbers in any case.
    const int nPlat = integerField(row, "NPlat").value_or(0);
    const int typDan = integerField(row, "TypDan").value_or(0);
    const IdentDevice device = identDevice(integerField(row, "TypeTV").value_or(0), typDan, nPlat);
    c.EquivRoughnessBoard = nPlat == 8 || nPlat == 9 || nPlat == 12;
    c.Condensate = integerField(row, "Kondens") == 1;
    c.CurPipeName = row.field(u"NameNit").asString().left(16);
    c.DeviceFamily = static_cast<FamilyCode>(device.family);
    const int period = integerField(row, "Period").value_or(0);
    // A period of 0, stored or missing, means 60 minutes, so the poll period does not become zero.
    c.PollPeriod = std::chrono::minutes(period == 0 ? 60 : period);
    // The last decimal digit: 37 gives 7.
    c.DataSubtype = typDan % 10;
    c.DataVersion = device.dataVersion;
    c.CalcMethod = integerField(row, "Rasch").value_or(0) & 0xFF;
    c.MeterKind = integerField(row, "Schet").value_or(0) & 0xFF;
    c.BoardModel = device.board;
    // A Cosvari tells its version in its identification, not in the section.
    if (isCosvari(c))
        c.FirmwareVersionText = QString::number(typDan);
    // Three independent ways to qualify: a board number of at least 1000 with version 19 or later,
    // any board from version 45, or board model 21 at exactly version 37. A row with NPlat 1021
    // and version 19 passes by the first; NPlat 21 with version 19 passes by none.
    c.ExtendedAlarmCodes = (nPlat / 1000 > 0 && c.DataVersion >= 19) || c.DataVersion >= kFirstExtendedVersion ||
                           (c.DataVersion == 37 && c.BoardModel == 21);
}

// Algoritm codes 2..5 of the older boards name the algorithms 8, 9, 12 and 13.
int remappedAlgorithm(int algoritm)
{
    // Other codes pass unchanged, so a stored 8 and a stored 2 both end as 8.
    switch (algoritm) {
    case 2:
        return 8;
    case 3:
        return 9;
    case 4:
        return 12;
    case 5:
        return 13;
    default:
        return algoritm;
    }
}

// Chooses where the algorithm code comes from: the section's Alg key or the row's Algoritm field.
// It needs the family and board that readDevice has stored.
void readAlgorithm(PipeContext &c, const tables::Table &row, int algorithmKey)
{
    // Not the same test as isNewBoard: boards 10..14 use the key only in families numbered up to
    // 2, while 21 and 26..29 use it in every family.
    const bool fromKey = (familyCode(c) <= 2 && inRange(c.BoardModel, 10, 14)) || c.BoardModel == 21 ||
                         inRange(c.BoardModel, 26, 29);
    if (fromKey) {
        c.CalcAlgorithm = algorithmKey;
        return;
    }
    const int algoritm = integerField(row, "Algoritm").value_or(0);
    // A Cosvari code stays raw because calcStandard looks it up in a table of three names;
    // remapped, code 2 would become 8 and find nothing there.
    c.CalcAlgorithm = isCosvari(c) ? algoritm : remappedAlgorithm(algoritm);
}

// Fields that older ident layouts lack read as 0, which sets no flag.
void readFlags(PipeContext &c, const tables::Table &row)
{
    const int nak = integerField(row, "Nak").value_or(0);
    const int b163 = integerField(row, "B163").value_or(0);
    const int b153 = integerField(row, "B153").value_or(0);
    const bool v37 = c.DataVersion >= 37;
    // Any value from 1 up counts as on, but at version 37 exactly boards 21 and 26..29 are held
    // off whatever the row says.
    c.NakEnabled = nak >= 1 && !(c.DataVersion == 37 && (c.BoardModel == 21 || inRange(c.BoardModel, 26, 29)));
    c.B163Bit7Flag = (b163 & 0x80) != 0 && c.DataVersion >= 30;
    // The mask takes bits 1 to 4, and the flag needs bits 1 and 2 set with 3 and 4 clear. 0x87
    // masks to 6 and sets it; 0x0E stays 0x0E and does not.
    c.B163ModeFlag = (b163 & 0x1E) == 6;
    // The flags from this field count only from version 37; an earlier row may have the same bits
    // set without raising them.
    c.B153Bit1Flag = v37 && (b153 & 0x02) != 0;
    c.B153Bit2Flag = v37 && (b153 & 0x04) != 0;
    c.B153Bit6Flag = v37 && (b153 & 0x40) != 0;
    c.MonthArchiveAvailable = v37 && (b153 & 0x01) != 0;
    // The Mirelda computers whose reports carry density and calorific value; the
    // flag of bit 1 above is only ever set from version 37 on, so bit 1 is tested
    // here as the row holds it.
    c.CalorificForms = c.DeviceFamily == FamilyCode::MireldaProtocol && inRange(c.DataVersion, 27, 36) &&
                       (c.BoardModel == 19 || c.BoardModel == 22 || c.BoardModel == 24) && (b153 & 0x02) != 0;
}

void readInputs(PipeContext &c, const tables::Table &row, const LangTexts &texts)
{
    c.LowDpChannel = integerField(row, "LowPerep") == 1;
    const int vvodPlot = integerField(row, "VvodPlot").value_or(0);
    // The kind is the low byte, while presence looks at the whole number: 256 gives kind 0 and
    // still counts as present.
    c.DensityInput = vvodPlot & 0xFF;
    c.DensityInputPresent = vvodPlot != 0;
    const std::optional<double> calibration = storedReal(row, "KalibSch");
    // setCounterDigits turns this text back into a number, so a change of its format affects the
    // digits of the counter readings too.
    c.MeterCalibText = calibration ? format::asprintf("%.3f", *calibration) : HeaderTexts::kNotRead;
    // Families numbered 0 and 1 leave the pressure text as it was. For the others a missing
    // TypDavl reads as 0 and gives the absolute text.
    if (familyCode(c) > 1)
        c.PressureKindText = (integerField(row, "TypDavl").value_or(0) != 0 ? texts.TxtGauge : texts.TxtAbsolute).left(16);
}

void setMedium(PipeContext &c, const LangTexts &texts, UiLanguage language)
{
    static constexpr ThreeLanguageText kCondensate{u" (конденсат)", u" (конденсат)", u" (condensat)"};
    static constexpr ThreeLanguageText kGas{u" (газ)", u" (газ)", u" (gas)"};
    static constexpr ThreeLanguageText kTonsK{u" тонн ", u" тон ", u" tons "};
    static constexpr ThreeLanguageText kTons{u"тонн", u"тон", u"tons"};
    static constexpr ThreeLanguageText kCubicMetres{u"м3", u"м3", u"m3"};
    // These two words are the same in every language, unlike the texts below.
    c.CondensateText = c.Condensate ? QStringLiteral("True") : QStringLiteral("False");
    if (c.Condensate) {
        c.MediumText = inLanguage(kCondensate, language);
        // Mass has no thousandfold unit: both unit texts say tons and differ only in the spaces
        // around the word. For gas the K text puts the word for thousand before the cubic metres.
        c.MassOrVolUnitK = inLanguage(kTonsK, language);
        c.MassOrVolUnit = inLanguage(kTons, language);
    } else {
        c.MediumText = inLanguage(kGas, language);
        c.MassOrVolUnitK = texts.TxtThousand + inLanguage(kCubicMetres, language);
        c.MassOrVolUnit = inLanguage(kCubicMetres, language);
    }
    c.QuantityWord = (c.Condensate ? texts.TxtMass : texts.TxtVolume).left(16);
}

void setUnits(PipeContext &c, const tables::Table &row, UiLanguage language)
{
    UnitCodes codes = unitCodesOf(row);
    // The density code kept by readInputs overrides the one in the codes taken from the row, so
    // readInputs must come first.
    codes.DensityInput = c.DensityInput;
    applyUnitTexts(unitTexts(codes, language), c);
}

// The standard the flow is calculated by; nothing where the code names none, and
// the text the selection set from [qor<N>] AlgStr stands.
std::optional<const char16_t *> calcStandard(const PipeContext &c, int algorithmKey)
{
    static constexpr const char16_t *kCosvari[] = {u"РД50", u"GERG-91", u"NX19 mod."};
    static constexpr const char16_t *kCosvariByKey[] = {u"NX19 mod.", u"GERG-91", u"GERG-88"};
    static constexpr const char16_t *kNewBoard[] = {u"РД50", u"РД50", u"GERG-91", u"NX19 mod.", u"AGA8", u"GERG88"};
    static constexpr const char16_t *kOlderBoard[] = {u"РД50",      u"GERG-91", u"РД50", u"GERG-91",
                                                      u"NX19 mod.", u"GERG-91", u"NX19 mod.", nullptr,
                                                      u"GERG-91",   u"NX19 mod."};
    // Yields nothing for a code outside the table or for an empty slot, so callers may pass any
    // number. On the older boards Algoritm 3 arrives as 9 and names NX19 mod., while 4 arrives as
    // 12, past the ten entries, and names nothing.
    const auto pick = [](const auto &names, int code) -> std::optional<const char16_t *> {
        if (code < 0 || code >= static_cast<int>(std::size(names)) || names[code] == nullptr)
            return std::nullopt;
        return names[code];
    };
    if (isCosvari(c)) {
        // Versions below 7 and from 30 on go by the algorithm code; 7 to 29 go by the key instead.
        if (c.DataVersion < 7 || c.DataVersion >= 30)
            return pick(kCosvari, c.CalcAlgorithm);
        // Bits 6 and 7 of the key form an index of 0..3: 0x40 gives 1, GERG-91, and 0xC0 gives 3,
        // which has no entry.
        return pick(kCosvariByKey, (algorithmKey >> 6) & 3);
    }
    if (c.IpServ)
        return std::nullopt;
    // The same code can mean different standards: 4 is AGA8 on a new board and NX19 mod. on an
    // older one.
    return isNewBoard(c.BoardModel) ? pick(kNewBoard, c.CalcAlgorithm) : pick(kOlderBoard, c.CalcAlgorithm);
}

// Decimals of the counter readings by the pulses per m3, compared by the value of
// the text the header prints.
void setCounterDigits(PipeContext &c)
{
    QString text = c.MeterCalibText;
    const double pulses = text.replace(format::decimalSeparator(), QLatin1Char('.')).toDouble();
    if (pulses <= 1) {
        c.MeterReadingModulus = 10000;
        c.MeterDigitsText = QStringLiteral("1");
    } else if (pulses <= 10) {
        c.MeterReadingModulus = 100000;
        c.MeterDigitsText = QStringLiteral("2");
    } else {
        c.MeterReadingModulus = 1000000;
        c.MeterDigitsText = QStringLiteral("3");
    }
    // Overrides the digits only; the modulus chosen above stays.
    if (c.B153Bit2Flag)
        c.MeterDigitsText = QStringLiteral("2");
}

// Sets the flowmeter's names, its reading scale and the two kind flags by MeterKind. The counter
// case also depends on the calibration text from readInputs and on flags from readFlags.
void setFlowmeter(PipeContext &c, const tables::Table &row, UiLanguage language)
{
    static constexpr ThreeLanguageText kOrifice{u"Диафрагма", u"Дiафрагма", u"Orifice"};
    static constexpr ThreeLanguageText kOrificeAbbr{u"диафр.", u"дiафр.", u"orif."};
    static constexpr ThreeLanguageText kCounter{u"Счетчик", u"Лiчильник", u"Cunter"};
    static constexpr ThreeLanguageText kCounterAbbr{u"сч.", u"ліч.", u"count."};
    static constexpr ThreeLanguageText kPitot{u"ОНТ:", u"ОНТ:", u"APT :"};
    static constexpr ThreeLanguageText kPitotAbbr{u"ОНТ", u"ОНТ", u"APT"};
    switch (c.MeterKind) {
    case 0:
        c.FlowmeterText = inLanguage(kOrifice, language);
        c.FlowmeterAbbr = inLanguage(kOrificeAbbr, language);
        c.DpFlowmeter = true;
        c.PitotTube = false;
        c.MeterReadingDivisor = 1;
        c.MeterDigitsText = QStringLiteral("0");
        break;
    case 1:
        c.DpFlowmeter = false;
        c.PitotTube = false;
        c.FlowmeterText = inLanguage(kCounter, language);
        c.FlowmeterAbbr = inLanguage(kCounterAbbr, language);
        // Padded on the left to seven characters, so 12.5 takes two leading spaces.
        c.VerxDpText = format::asprintf("%7.2f", realField(row, "VerxDP").value_or(0));
        c.MinRSchText = format::asprintf("%7.2f", realField(row, "MinRSch").value_or(0));
        // Readings are divided by 1000 to match the thousandfold volume unit, except for
        // condensate and for boards 21 and 26..29.
        c.MeterReadingDivisor = c.Condensate || c.BoardModel == 21 || inRange(c.BoardModel, 26, 29) ? 1 : 1000;
        setCounterDigits(c);
        break;
    case 2:
        c.DpFlowmeter = true;
        c.PitotTube = true;
        c.MeterReadingDivisor = 1;
        c.MeterDigitsText = QStringLiteral("0");
        c.FlowmeterText = inLanguage(kPitot, language);
        c.FlowmeterAbbr = inLanguage(kPitotAbbr, language);
        break;
    default:
        break;
    }
    // Only the full name is dropped; the abbreviation and the flags of the kind remain.
    if (c.DensityInput > 1)
        c.FlowmeterText.clear();
}

void setDeviceTypeName(PipeContext &c, const tables::Table &row, const LangTexts &texts)
{
    switch (c.DeviceFamily) {
    case FamilyCode::Tarvenix:
    case FamilyCode::TarvenixCalc:
        c.DeviceTypeName = QStringLiteral("Tarvenix");
        break;
    case FamilyCode::MireldaProtocol: {
        const std::optional<int> model = integerField(row, "QorType");
        // The model indexes the list of names, so it is checked against the list's length; a
        // missing or outlying one falls back to the general name.
        const bool known = model && inRange(*model, 0, static_cast<int>(texts.TxtModelNames.size()) - 1);
        c.DeviceTypeName = known ? texts.TxtModelNames[*model] : QStringLiteral("MIRELDA");
        break;
    }
    case FamilyCode::Cosvari:
        // Version 30 still gives Dravonel; 31 is the first to give Cosvari.
        c.DeviceTypeName = c.DataVersion > 30 ? QStringLiteral("Cosvari") : QStringLiteral("Dravonel");
        break;
    case FamilyCode::PelmarkController:
        c.DeviceTypeName = QStringLiteral("CONTROLLER");
        break;
    }
}

// The prefix has three stages: none below version 38, from 38 to 44 only with NakEnabled, and from
// 45 on without condition.
void setVolumeTexts(PipeContext &c, const LangTexts &texts, bool showInM3)
{
    if (c.DataVersion < 38)
        c.VolumeKindPrefix.clear();
    else
        c.VolumeKindPrefix = c.NakEnabled || c.DataVersion >= kFirstExtendedVersion ? texts.TxtFull : QString();
    c.VolumeUnitText = volumeUnitText(c, showInM3);
}

// The context of a pipe without identification: the defaults, with the selection's
// key and the language of the run kept.
void resetContext(ViewerState &state)
{
    // The copy must be taken before the context is replaced, or the selection's key would be lost
    // with it.
    const PipeContext selected = state.context;
    state.context = PipeContext{};
    state.context.Language = state.Language;
    state.context.IpServ = selected.IpServ;
    state.context.OpStFxp = selected.OpStFxp;
}

} // namespace

NitIdent::NitIdent(tables::Database live, ombrel::Ombrel ini) : live_(std::move(live)), ini_(std::move(ini)) {}

bool NitIdent::identify(ViewerState &state)
{
    return identify(state, QStringLiteral("ident"));
}

bool NitIdent::identify(ViewerState &state, const QString &identTable)
{
    // Built before any reset, so the failure path below can still name the pipe.
    const PipeRowKey pipe{state.pipe.CurPipeId, state.context.IpServ};
    std::optional<tables::Table> row;
    // A table that cannot be read is logged and then treated like a missing row, so the caller
    // sees one kind of failure.
    try {
        if (live_.exists(identTable)) {
            row.emplace(live_.open(identTable, tables::Database::Position::NoRow));
            if (!locatePipeRow(*row, pipe))
                row.reset();
        }
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote()
            << QStringLiteral("pipe %1: table %2 not read: %3").arg(pipe.text(), identTable, error.message());
        // The error may come after the table was opened, when row already holds it without a
        // located record.
        row.reset();
    }
    if (!row) {
        resetContext(state);
        state.context.CurPipeIdText = pipe.text();
        return false;
    }
    identifyFromRow(state, *row, ini_.snapshot());
    return true;
}

// Updates the context in place without clearing it first, so a field that no helper assigns keeps
// its earlier value.
void NitIdent::identifyFromRow(ViewerState &state, const tables::Table &row, const ombrel::Ombrel &ini)
{
    const PipeRowKey pipe{state.pipe.CurPipeId, state.context.IpServ};
    const Qor qor = ini.qor(pipe.computer());

    PipeContext &c = state.context;
    const UiLanguage language = state.Language;
    const LangTexts &texts = state.texts;
    c.Language = language;
    c.Identified = true;
    c.CurPipeIdText = pipe.text();
    int algorithmKey = 0;
    readSection(c, qor, pipe.run(), algorithmKey);
    // Stored before configChangeOf, which takes the contract hour as input.
    c.ContractHour = row.field(u"KontrH").asTime();
    const ConfigChange change = configChangeOf(qor, c.ContractHour);
    c.OldFirmwareVersion = change.oldFirmwareVersion;
    c.ConfigChangeDate = change.date;
    c.ConfigChangeHour = change.hour;

    // The order from here on matters: the later helpers test the family, board and version set
    // here, and setFlowmeter also needs the results of readFlags, readInputs and setMedium's input
    // Condensate.
    readDevice(c, row);
    readAlgorithm(c, row, algorithmKey);
    readFlags(c, row);
    readInputs(c, row, texts);
    setMedium(c, texts, language);
    setUnits(c, row, language);
    // Assigned only when a standard was found, so the text already in the context survives
    // otherwise.
    if (const auto standard = calcStandard(c, algorithmKey))
        c.CalcStandardText = QString::fromUtf16(*standard);
    setFlowmeter(c, row, language);
    setDeviceTypeName(c, row, texts);
    setVolumeTexts(c, texts, state.settings.ShowInM3);
}

} // namespace qm::viewer
