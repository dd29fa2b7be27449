/*
 * Turns text fixtures into window messages for a running adapter, and live tables into CSV. run()
 * reads the command line and goes to send() or dump(). send() parses each file with
 * parseFixture(), lays the options over it with applyOptions() and has checked() judge the result,
 * and looks for the adapter only when every packet is good. Fixture lines and options share
 * readKey(), so both follow the same rules. Errors travel as a problem text, where empty means
 * none, and end in usage().
 */
#include "emulators/packettool/packettool.h"

#include "common/captions.h"
#include "common/config/tarvenix.h"
#include "common/messages.h"
#include "common/scanpacket.h"
#include "common/tableoptions.h"
#include "emulators/winmsgtool/winmsgtool.h"
#include "platform/process/usage.h"
#include "platform/tables/database.h"
#include "platform/tables/error.h"
#include "platform/winmsg/winmsg.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace qm::packettool {

namespace {

using winmsgtool::parseNumber;

// The same option objects are registered in run() and looked up in send() and dump(), so each name
// is written once.
struct Options {
    QCommandLineOption letter{QStringLiteral("letter"), QStringLiteral("Data-kind letter."), QStringLiteral("L")};
    QCommandLineOption computer{QStringLiteral("computer"), QStringLiteral("Flow computer number."),
                                QStringLiteral("N")};
    QCommandLineOption run{QStringLiteral("run"), QStringLiteral("Run."), QStringLiteral("K")};
    QCommandLineOption hint{QStringLiteral("hint"), QStringLiteral("Packet hint (wParam)."), QStringLiteral("H")};
    QCommandLineOption serial{QStringLiteral("serial"), QStringLiteral("Serial number of a network record."),
                              QStringLiteral("S")};
    // The default lets send() parse the value without asking whether the option was given.
    QCommandLineOption timeout{QStringLiteral("timeout"), QStringLiteral("Send deadline in ms."), QStringLiteral("MS"),
                               QString::number(winmsg::kDefaultSendTimeout.count())};
    QCommandLineOption pipe{QStringLiteral("pipe"), QStringLiteral("Rows of this N_QorNit only."), QStringLiteral("N")};
    QCommandLineOption base{QStringLiteral("base"), QStringLiteral("Folder of the live tables."),
                            QStringLiteral("FOLDER")};
};

void print(const QString &text)
{
    // Flushed at once, so that each answer shows before the next packet is sent, even when stdout
    // is a pipe.
    std::fputs(qPrintable(text), stdout);
    std::fflush(stdout);
}

int usage(const QString &problem)
{
    // Goes to stderr, which keeps stdout to answers and CSV.
    std::fputs(qPrintable(QStringLiteral("packettool: %1\n").arg(problem)), stderr);
    return Usage;
}

// One key line of a fixture; false when the word is no key.
bool readKey(Fixture &fixture, const QString &key, const QString &value, QString *problem)
{
    if (key == QLatin1String("letter")) {
        // Printable ASCII without the blank: 0x21 to 0x7E. A bad value still returns true, because
        // the word was a key; the caller sees the failure in `problem`.
        if (value.size() == 1 && value[0].unicode() > ' ' && value[0].unicode() < 0x7F)
            fixture.letter = char(value[0].unicode());
        else
            *problem = QStringLiteral("a letter is one character");
        return true;
    }
    const bool known = key == QLatin1String("computer") || key == QLatin1String("run") ||
                       key == QLatin1String("hint") || key == QLatin1String("serial");
    // Must come before the number is parsed: a line of hex digits lands here, and false sends it
    // on to readHex().
    if (!known)
        return false;
    const std::optional<std::uint32_t> number = parseNumber(value);
    if (!number)
        *problem = QStringLiteral("%1 takes a number").arg(key);
    else if (key == QLatin1String("computer"))
        fixture.computer = int(*number);
    else if (key == QLatin1String("run"))
        fixture.run = int(*number);
    else if (key == QLatin1String("hint"))
        fixture.hint = *number;
    else
        fixture.serial = *number;
    return true;
}

bool readHex(Fixture &fixture, const QString &line, QString *problem)
{
    // Blanks may follow a pair but not split it: "03 0c" and "030c" pass, "0 3" and "030" do not.
    static const QRegularExpression pairs(QStringLiteral("^([0-9A-Fa-f]{2}\\s*)*$"));
    if (!pairs.match(line).hasMatch()) {
        *problem = QStringLiteral("\"%1\" is neither a key nor pairs of hex digits").arg(line);
        return false;
    }
    // Appended, so the data may run over as many lines as it likes.
    fixture.data += QByteArray::fromHex(line.toLatin1());
    return true;
}

// Returns what is wrong with the finished packet, or an empty text. It is meant for the state
// after the options are applied, since they may supply what the fixture leaves out.
QString checked(const Fixture &fixture)
{
    if (fixture.data.isEmpty())
        return QStringLiteral("no data");
    if (fixture.data.size() > winmsg::kMaxCopyDataBytes)
        return QStringLiteral("more data than one message holds");
    // A network record is keyed by its serial alone, so letter, computer and run are not looked
    // at.
    if (fixture.serial)
        return {};
    if (!fixture.letter || !fixture.computer)
        return QStringLiteral("a local packet needs a letter and a computer, a network record a serial");
    // The key gives the computer 16 bits and the run 8: computer 1005 (0x03ED), run 2 and letter d
    // (0x64) pack to 0x03ED0264.
    if (*fixture.computer > 0xFFFF || fixture.run > 0xFF)
        return QStringLiteral("the computer or run does not fit a packet key");
    return {};
}

QString csvField(const QString &text)
{
    // Blanks at either end are quoted as well, so that a field of one blank comes out as " " in
    // quotes and differs from an empty field, which stays bare.
    static const QRegularExpression quoted(QStringLiteral("[,\"\\r\\n]|^\\s|\\s$"));
    if (!quoted.match(text).hasMatch())
        return text;
    // Quotes inside are doubled: a"b becomes "a""b". The copy is needed because replace() changes
    // the string it is called on.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The options given on the command line over the fixture's own keys.
QString applyOptions(Fixture &fixture, const QCommandLineParser &parser, const Options &options)
{
    QString problem;
    const std::pair<const QCommandLineOption *, const char *> keyed[] = {
        {&options.letter, "letter"}, {&options.computer, "computer"}, {&options.run, "run"},
        {&options.hint, "hint"},     {&options.serial, "serial"},
    };
    // The keys are all ones readKey() knows, so its return value says nothing here; only `problem`
    // counts.
    for (const auto &[option, key] : keyed) {
        if (parser.isSet(*option))
            readKey(fixture, QLatin1String(key), parser.value(*option), &problem);
    }
    // Judged only now: a fixture without a computer is fine when --computer gives one.
    return problem.isEmpty() ? checked(fixture) : problem;
}

int send(const QCommandLineParser &parser, const Options &options)
{
    const QStringList files = parser.positionalArguments().mid(1);
    const std::optional<std::uint32_t> timeout = parseNumber(parser.value(options.timeout));
    if (files.isEmpty() || !timeout)
        return usage(QStringLiteral("send needs fixture files and a timeout in ms"));
    // All files are read and checked before the first message goes out, so a bad last file does
    // not leave the earlier ones already sent.
    std::vector<std::pair<QString, Fixture>> packets;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return usage(QStringLiteral("cannot read %1").arg(path));
        QString problem;
        std::optional<Fixture> fixture = parseFixture(QString::fromUtf8(file.readAll()), &problem);
        if (fixture)
            problem = applyOptions(*fixture, parser, options);
        if (!problem.isEmpty())
            return usage(QStringLiteral("%1: %2").arg(path, problem));
        packets.emplace_back(path, *fixture);
    }

    const winmsg::Hwnd adapter = winmsg::FindWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter));
    if (!adapter) {
        std::fputs("packettool: the adapter's window is not there\n", stderr);
        return NoAdapter;
    }
    int exit = Ok;
    for (const auto &[path, fixture] : packets) {
        const winmsg::SendResult sent = winmsg::SendCopyData(adapter, fixture.wParam(), fixture.dwData(), fixture.data,
                                                             std::chrono::milliseconds(*timeout));
        // No answer ends the run: the remaining packets are not sent, and this exit code takes the
        // place of an earlier NotStored.
        if (!sent.answered()) {
            print(QStringLiteral("%1: not answered\n").arg(path));
            return NoAdapter;
        }
        print(QStringLiteral("%1: %2\n").arg(path).arg(sent.result));
        // A refused packet does not stop the others, and a later success does not clear the code.
        if (sent.result != 0)
            exit = NotStored;
    }
    return exit;
}

int dump(const QCommandLineParser &parser, const Options &options)
{
    const QStringList arguments = parser.positionalArguments();
    // Nothing means that the number could not be read. The 0 only stands for "no option"; the
    // filter below asks isSet() again, so --pipe 0 does filter.
    const std::optional<std::uint32_t> pipe =
        parser.isSet(options.pipe) ? parseNumber(parser.value(options.pipe)) : std::optional<std::uint32_t>(0);
    if (arguments.size() != 2 || !pipe)
        return usage(QStringLiteral("dump needs one table and a number for --pipe"));
    // Read even when --base is given, because the options for opening tables come from it.
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Adapter).snapshot();
    const tables::Options known = tableOptions(ini);
    const QString folder =
        parser.isSet(options.base) ? parser.value(options.base) : ini.read(tarvenix::files::Base_Path);
    try {
        tables::Table table = tables::Database(folder, known).open(arguments[1]);
        if (parser.isSet(options.pipe))
            table.setFilter(QStringLiteral("N_QorNit"), qint64(*pipe));
        print(csvOf(table));
    } catch (const tables::Error &error) {
        // A table that cannot be opened or read ends with the same exit code as a wrong command
        // line.
        return usage(error.message());
    }
    return Ok;
}

} // namespace

std::uint32_t Fixture::wParam() const
{
    // A serial turns the packet into a network record, and the hint is then ignored.
    return serial ? NET_PACKET_TAG : hint;
}

std::uint32_t Fixture::dwData() const
{
    // The 0 for an absent computer keeps this callable on any fixture; send() has refused such a
    // local packet before.
    return serial ? *serial : PacketKey{letter, run, computer.value_or(0)}.pack();
}

// `problem` must be empty on entry, as any text in it counts as a failure. Whether the packet is
// complete is not judged here: a fixture without a key or data still parses, and checked() decides
// later.
std::optional<Fixture> parseFixture(const QString &text, QString *problem)
{
    Fixture fixture;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Without a "#", indexOf() gives -1 and left(-1) keeps the whole line. trimmed() also
        // takes off the carriage return of files with CR LF line ends.
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty())
            continue;
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const bool keyed = readKey(fixture, word, line.section(QLatin1Char(' '), 1).trimmed(), problem);
        // A word that is no key gets its second chance as hex. The test of `problem` catches the
        // other case, a known key with a bad value.
        if ((!keyed && !readHex(fixture, line, problem)) || !problem->isEmpty())
            return std::nullopt;
    }
    return fixture;
}

// Moves the table's current row to the end as it goes. A table without rows gives the line of
// names alone.
QString csvOf(tables::Table &table)
{
    QStringList names;
    for (const tables::FieldDef &field : table.fields())
        names.append(csvField(field.name));
    QString csv = names.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (bool more = table.first(); more; more = table.next()) {
        QStringList values;
        for (int i = 0; i < table.fieldCount(); ++i)
            values.append(csvField(table.field(i).asString()));
        csv += values.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return csv;
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options options;
    parser.addOptions({options.letter, options.computer, options.run, options.hint, options.serial, options.timeout,
                       options.pipe, options.base});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("send or dump"));
    parser.setApplicationDescription(QStringLiteral(
        "Sends packets from hex fixtures to the running adapter and prints a live table as CSV.\n\n"
        "  packettool send FIXTURE... [--letter L] [--computer N] [--run K] [--hint H] [--serial S] [--timeout MS]\n"
        "  packettool dump TABLE [--pipe N] [--base FOLDER]\n\n"
        "A fixture holds one packet as hex digits; # starts a comment; lines beginning with letter, computer,\n"
        "run, hint or serial give its key. Each answer is printed: 0 stored, -1 not stored."));
    // Comes before parsing, so help is printed even when the rest of the line is wrong.
    if (process::asksForHelp(arguments)) {
        process::printUsage(parser.helpText());
        return Ok;
    }
    // The parser takes the first entry for the program name, which main() has cut off, so one is
    // put back.
    if (!parser.parse(QStringList{QStringLiteral("packettool")} + arguments))
        return usage(parser.errorText());
    // value(0) is empty when no command was given, which then ends in the usage error below.
    const QString command = parser.positionalArguments().value(0);
    if (command == QLatin1String("send"))
        return send(parser, options);
    if (command == QLatin1String("dump"))
        return dump(parser, options);
    return usage(QStringLiteral("the command is send or dump"));
}

} // namespace qm::packettool
