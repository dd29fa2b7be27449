/*
 * Turns a security-archive record into its display line by a table of rules. The event code picks
 * a rule, which names the function that lays out the line and tells whether the object's name is
 * shown; a code without a rule gives the event name alone. Records of other device families bypass
 * the table and keep the event name as it came.
 */
#include "viewer/core/securitydecoder.h"

#include "viewer/core/codeset.h"
#include "viewer/core/paramshortnames.h"
#include "viewer/core/texttables.h"

#include <array>
#include <span>

namespace qm::viewer {

namespace {

// What the line functions read. It refers to the caller's arguments, so it must not outlive the
// call.
struct Scope {
    const BezopDecodeArgs &args;
    ParamShortNameTable shortNames;
    int channel;
};

// The channel of the access by N_Canal 0..3, the same in every language.
constexpr const char *kChannelNames[] = {" ", "CFG", "COM2", "COM1"};

QString channelPart(const Scope &s)
{
    return s.args.Case1 + " (" + wordAt(kChannelNames, s.channel) + ")";
}

QString parameterPart(const Scope &s)
{
    return "(" + wordAt(s.shortNames, s.args.Dop_Cod1) + ")";
}

QString case1(const Scope &s)
{
    return s.args.Case1;
}

QString accessLine(const Scope &s)
{
    return channelPart(s);
}

QString commandLine(const Scope &s)
{
    return channelPart(s) + " " + parameterPart(s) + " (ком." + QString::number(s.args.Dop_Cod2) + ")";
}

QString parameterLine(const Scope &s)
{
    return s.args.Case1 + " " + parameterPart(s);
}

struct SecurityRule {
    CodeSet codes;
    QString (*line)(const Scope &);
    bool objectNameShown;
};

constexpr SecurityRule kMireldaRules[] = {
    {CodeSet("0, 1"), accessLine, true},
    {CodeSet("2, 3"), accessLine, false},
    {CodeSet("4"), commandLine, true},
    {CodeSet("5, 9, 10, 11"), parameterLine, false},
};

constexpr SecurityRule kCase1Alone{CodeSet(""), case1, false};

// The value of Nit for a record that names no line; the line suffix is then left out.
constexpr int kNoLine = 255;

} // namespace

SecurityTexts DescribeSecurityObject(const BezopDecodeArgs &args, const PipeContext &pipe)
{
    SecurityTexts result{args.Case1, {}, args.N_Canal};
    if (pipe.DeviceFamily != FamilyCode::MireldaProtocol)
        return result;
    // Done before the Scope is built, so the channel named in the text and the one returned agree.
    if (result.N_Canal > 3)
        result.N_Canal = 0;
    const Scope scope{args, ParamShortNames(pipe.DataVersion), result.N_Canal};
    const SecurityRule *found = findRule(std::span<const SecurityRule>(kMireldaRules), args.Cod);
    const SecurityRule &rule = found != nullptr ? *found : kCase1Alone;
    result.DecodedText = rule.line(scope);
    if (rule.objectNameShown)
        result.EventValueText = args.Name;
    // Nit counts from 0 and the text from 1: Nit 0 gives "по нитке 1". The suffix follows
    // whichever rule made the line, the fallback too.
    if (args.Nit != kNoLine)
        result.DecodedText += " по нитке " + QString::number(args.Nit + 1);
    return result;
}

} // namespace qm::viewer
