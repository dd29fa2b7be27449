/*
 * Runs one command against the windows of a running complex, or opens a window and prints what
 * arrives there. run() reads the command line and picks the command; the command turns its option
 * texts into 32-bit numbers and stops with a usage error before anything is sent if one of them is
 * bad. What came of it is printed to standard output and returned as the exit code, while problems
 * go to the error stream. Of the commands, only listen enters the event loop, and there the
 * message handler decides when it ends.
 */
#include "emulators/winmsgtool/winmsgtool.h"

#include "platform/process/usage.h"
#include "platform/winmsg/window.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace qm::winmsgtool {

namespace {

using winmsg::Hwnd;

// The same objects are registered with the parser and later used to ask for the values. They are
// shared by all commands, so an option that a command does not use, such as --count with send, is
// accepted and has no effect.
struct Options {
    QCommandLineOption hwnd{QStringLiteral("hwnd"), QStringLiteral("Target window."), QStringLiteral("H")};
    QCommandLineOption className{QStringLiteral("class"), QStringLiteral("Window class."), QStringLiteral("C")};
    QCommandLineOption caption{QStringLiteral("caption"), QStringLiteral("Window caption."), QStringLiteral("T")};
    // This one has no default: left out, it reads as an empty text, which parseMessage refuses, so
    // send and post insist on it. The number options with a default always yield a text to parse.
    QCommandLineOption msg{QStringLiteral("msg"), QStringLiteral("Message number or name."), QStringLiteral("M")};
    QCommandLineOption wParam{QStringLiteral("wparam"), QStringLiteral("wParam."), QStringLiteral("W"),
                              QStringLiteral("0")};
    QCommandLineOption lParam{QStringLiteral("lparam"), QStringLiteral("lParam."), QStringLiteral("L"),
                              QStringLiteral("0")};
    QCommandLineOption dwData{QStringLiteral("dwdata"), QStringLiteral("dwData of WM_COPYDATA."), QStringLiteral("D"),
                              QStringLiteral("0")};
    QCommandLineOption hex{QStringLiteral("hex"), QStringLiteral("WM_COPYDATA bytes in hex."), QStringLiteral("BYTES")};
    QCommandLineOption file{QStringLiteral("file"), QStringLiteral("WM_COPYDATA bytes from a file."),
                            QStringLiteral("PATH")};
    QCommandLineOption timeout{QStringLiteral("timeout"), QStringLiteral("Send deadline in ms."), QStringLiteral("MS"),
                               QString::number(winmsg::kDefaultSendTimeout.count())};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("User value of the window."), QStringLiteral("N"),
                            QStringLiteral("0")};
    QCommandLineOption result{QStringLiteral("result"), QStringLiteral("Answer to sent messages."), QStringLiteral("R"),
                              QStringLiteral("0")};
    // 0, the default, sets no limit.
    QCommandLineOption count{QStringLiteral("count"), QStringLiteral("End after this many messages."),
                             QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption dump{QStringLiteral("dump"), QStringLiteral("Data bytes shown per message."),
                            QStringLiteral("BYTES"), QStringLiteral("64")};
};

void print(const QString &line)
{
    // Standard output to a pipe is buffered in blocks, so without the flush a program waiting for
    // a line of a running listener would not see it.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Returns the exit code so that a command can report a problem and end in one statement.
int usage(const QString &problem)
{
    std::fputs(qPrintable(QStringLiteral("winmsgtool: %1\n").arg(problem)), stderr);
    return Usage;
}

// Nullopt means that no target was named or that --hwnd is not a number, and callers make a usage
// error of it. A search is passed on with whatever it returned, so a window that is not found
// shows up later as "window gone". --hwnd wins when a class or caption is given as well.
std::optional<Hwnd> target(const QCommandLineParser &parser, const Options &options)
{
    if (parser.isSet(options.hwnd))
        return parseNumber(parser.value(options.hwnd));
    if (!parser.isSet(options.className) && !parser.isSet(options.caption))
        return std::nullopt;
    return winmsg::FindWindow(parser.value(options.className), parser.value(options.caption));
}

// The window's own answer appears only in the printed line. The exit code tells how the sending
// went, so an answer of -1 still ends with Ok.
int report(const winmsg::SendResult &result)
{
    switch (result.status) {
    case winmsg::SendStatus::Answered:
        print(QStringLiteral("answered %1").arg(result.result));
        return Ok;
    case winmsg::SendStatus::WindowGone:
        print(QStringLiteral("window gone"));
        return WindowGone;
    case winmsg::SendStatus::DeadlinePassed:
        print(QStringLiteral("deadline passed"));
        return DeadlinePassed;
    }
    // Reached only by a status outside the cases above; it gives every path a return value.
    return WindowGone;
}

int list(const QCommandLineParser &parser, const Options &options)
{
    // Class and caption are filters here and not a target, so neither is required. No match prints
    // nothing and is still Ok.
    for (const winmsg::WindowInfo &window :
         winmsg::EnumWindows(parser.value(options.className), parser.value(options.caption))) {
        // The three texts go in with one arg() call, which fills %4 to %6 in a single pass. In
        // separate calls a class name that itself holds "%6" would be taken for a place to fill.
        print(QStringLiteral("0x%1 pid=%2 user=%3 %4 class=\"%5\" caption=\"%6\"")
                  .arg(window.hwnd, 8, 16, QLatin1Char('0'))
                  .arg(window.pid)
                  .arg(window.userValue)
                  .arg(window.visible ? QStringLiteral("visible") : QStringLiteral("hidden"), window.className,
                       window.caption));
    }
    return Ok;
}

int sendOrPost(const QString &command, const QCommandLineParser &parser, const Options &options)
{
    const std::optional<Hwnd> hwnd = target(parser, options);
    const std::optional<std::uint32_t> msg = parseMessage(parser.value(options.msg));
    const std::optional<std::uint32_t> wParam = parseNumber(parser.value(options.wParam));
    const std::optional<std::uint32_t> lParam = parseNumber(parser.value(options.lParam));
    const std::optional<std::uint32_t> timeout = parseNumber(parser.value(options.timeout));
    // The timeout is checked for post too, although only send uses it.
    if (!hwnd || !msg || !wParam || !lParam || !timeout)
        return usage(QStringLiteral("%1 needs a target and numbers for --msg, --wparam, --lparam").arg(command));
    // A post does not wait for an answer, so all there is to report is whether the message could
    // be handed over.
    if (command == QLatin1String("post")) {
        const bool posted = winmsg::PostMessage(*hwnd, *msg, *wParam, *lParam);
        print(posted ? QStringLiteral("posted") : QStringLiteral("window gone"));
        return posted ? Ok : WindowGone;
    }
    return report(winmsg::SendMessage(*hwnd, *msg, *wParam, *lParam, std::chrono::milliseconds(*timeout)));
}

int copyData(const QCommandLineParser &parser, const Options &options)
{
    const std::optional<Hwnd> hwnd = target(parser, options);
    const std::optional<std::uint32_t> wParam = parseNumber(parser.value(options.wParam));
    const std::optional<std::uint32_t> dwData = parseNumber(parser.value(options.dwData));
    const std::optional<std::uint32_t> timeout = parseNumber(parser.value(options.timeout));
    // The two isSet() calls are equal when both options are given or neither is, and both cases
    // are refused: the data must have exactly one source.
    if (!hwnd || !wParam || !dwData || !timeout || parser.isSet(options.hex) == parser.isSet(options.file))
        return usage(QStringLiteral("copydata needs a target and either --hex or --file"));
    QByteArray data;
    if (parser.isSet(options.hex)) {
        const QByteArray hex = parser.value(options.hex).toLatin1();
        data = QByteArray::fromHex(hex);
        // fromHex() skips characters that are not hex digits and fills up an odd count, so the
        // bytes are turned back and compared with the input. "abc" comes back as "0abc" and "aa
        // 01" as "aa01", and both are refused; "AA01" passes because the input is lowered first.
        // An empty text passes and sends no data.
        if (data.toHex() != hex.toLower())
            return usage(QStringLiteral("--hex takes pairs of hex digits"));
    } else {
        QFile file(parser.value(options.file));
        if (!file.open(QIODevice::ReadOnly))
            return usage(QStringLiteral("cannot read %1").arg(file.fileName()));
        data = file.readAll();
    }
    return report(winmsg::SendCopyData(*hwnd, *wParam, *dwData, data, std::chrono::milliseconds(*timeout)));
}

int listen(const QCommandLineParser &parser, const Options &options)
{
    const std::optional<std::uint32_t> user = parseNumber(parser.value(options.user));
    const std::optional<std::uint32_t> result = parseNumber(parser.value(options.result));
    const std::optional<std::uint32_t> count = parseNumber(parser.value(options.count));
    const std::optional<std::uint32_t> dump = parseNumber(parser.value(options.dump));
    if (!user || !result || !count || !dump)
        return usage(QStringLiteral("listen takes numbers for --user, --result, --count, --dump"));
    winmsg::Window window(parser.value(options.className), parser.value(options.caption));
    // A handle of 0 means that the window was not made. This ends with the Usage code as well,
    // there being no code of its own for it.
    if (window.hwnd() == 0)
        return usage(QStringLiteral("cannot make the window"));
    // The cast undoes the wrapping in parseNumber: --user -1 is held as 0xFFFFFFFF and becomes -1
    // again.
    window.setUserValue(std::int32_t(*user));
    // The handle is printed in a form that --hwnd accepts, and the line tells a waiting program
    // that the window exists.
    print(QStringLiteral("listening 0x%1").arg(window.hwnd(), 8, 16, QLatin1Char('0')));
    std::uint32_t received = 0;
    // The handler refers to locals of this function. They stay alive while it is in use, because
    // exec() below does not return before the listening ends.
    window.setHandler([&](const winmsg::Message &message) {
        // A --dump above the int range, or a negative one, turns negative in the cast, and
        // describe() then shows no data.
        print(describe(message, int(*dump)));
        // exit() only asks the event loop to stop. The handler still runs on to its return, so the
        // last message counted gets its answer too. With a count of 0, `received` is not touched.
        if (*count != 0 && ++received == *count)
            QCoreApplication::exit(Ok);
        // These two end the listening whatever the count says, after being printed like the rest.
        if (message.msg == WM_CLOSE || message.msg == WM_QUIT)
            QCoreApplication::exit(Ok);
        return std::int32_t(*result);
    });
    // Returns the value given to exit(), which becomes the exit code of the program.
    return QCoreApplication::exec();
}

} // namespace

// Gives the 32-bit pattern of a number, or nullopt when the text is empty, is no number or does
// not fit. Accepted are -2147483648 to 4294967295, so one parser serves signed and unsigned
// values, and a signed use casts the result back.
std::optional<std::uint32_t> parseNumber(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('-'))) {
        // Base 0 takes the base from the prefix, so "0x10" is 16. The value is read in 64 bits, so
        // that -2147483649 is seen to be out of range and not cut down to something that fits.
        const qint64 value = trimmed.toLongLong(&ok, 0);
        return ok && value >= INT32_MIN ? std::optional(std::uint32_t(std::int32_t(value))) : std::nullopt;
    }
    // Here too the wide type makes the range check possible: 4294967296 is read whole and then
    // refused.
    const qulonglong value = trimmed.toULongLong(&ok, 0);
    return ok && value <= UINT32_MAX ? std::optional(std::uint32_t(value)) : std::nullopt;
}

// Tries the known names first, then WM_USER with an offset, and takes what is left as a plain
// number; an unknown name fails there and gives nullopt.
std::optional<std::uint32_t> parseMessage(const QString &text)
{
    static const struct {
        const char *name;
        std::uint32_t value;
    } names[] = {{"WM_CLOSE", WM_CLOSE},
                 {"WM_QUIT", WM_QUIT},
                 {"WM_COPYDATA", WM_COPYDATA},
                 {"WM_SHOWWINDOW", winmsg::WM_SHOWWINDOW},
                 {"WM_USER", WM_USER}};
    // Only the upper-case copy is compared, so "wm_copydata" is found as well.
    const QString name = text.trimmed().toUpper();
    for (const auto &known : names) {
        if (name == QLatin1String(known.name))
            return known.value;
    }
    if (name.startsWith(QLatin1String("WM_USER+"))) {
        // The prefix "WM_USER+" is 8 characters long. For "WM_USER+257" this leaves "257", and
        // 0x400 + 0x101 gives 0x501. A bad offset such as "x" refuses the whole text.
        const std::optional<std::uint32_t> offset = parseNumber(name.mid(8));
        return offset ? std::optional(WM_USER + *offset) : std::nullopt;
    }
    return parseNumber(text);
}

QString describe(const winmsg::Message &message, int dumpBytes)
{
    QString line = QStringLiteral("%1 msg=0x%2 wParam=0x%3 lParam=0x%4 pid=%5")
                       .arg(message.sent ? QStringLiteral("sent") : QStringLiteral("posted"))
                       .arg(message.msg, 0, 16)
                       .arg(message.wParam, 0, 16)
                       .arg(message.lParam, 0, 16)
                       .arg(message.senderPid);
    // Only WM_COPYDATA lines have these fields, so whoever reads the output must not expect them
    // on others.
    if (message.msg == WM_COPYDATA) {
        line += QStringLiteral(" dwData=0x%1 bytes=%2").arg(message.dwData, 0, 16).arg(message.data.size());
        // `bytes=` always tells the full size, even when no data is shown because the limit is 0
        // or the message is empty.
        if (dumpBytes > 0 && !message.data.isEmpty()) {
            line += QStringLiteral(" data=") + QString::fromLatin1(message.data.left(dumpBytes).toHex());
            // The dots mark a cut: with a limit of 64, a message of 100 bytes shows 128 hex digits
            // and then "...".
            if (message.data.size() > dumpBytes)
                line += QStringLiteral("...");
        }
    }
    return line;
}

int run(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions({options.hwnd, options.className, options.caption, options.msg, options.wParam, options.lParam,
                       options.dwData, options.hex, options.file, options.timeout, options.user, options.result,
                       options.count, options.dump});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, send, post, copydata or listen"));
    parser.setApplicationDescription(QStringLiteral(
        "Lists the windows of a running complex, sends and posts messages and prints what a window receives.\n\n"
        "  winmsgtool list     [--class C] [--caption T]\n"
        "  winmsgtool send     TARGET --msg M [--wparam W] [--lparam L] [--timeout MS]\n"
        "  winmsgtool post     TARGET --msg M [--wparam W] [--lparam L]\n"
        "  winmsgtool copydata TARGET [--wparam W] [--dwdata D] (--hex BYTES | --file PATH) [--timeout MS]\n"
        "  winmsgtool listen   --class C --caption T [--user N] [--result R] [--count N] [--dump BYTES]\n\n"
        "TARGET is --hwnd H, or --class and/or --caption. Numbers are decimal, 0x hex or negative; a message\n"
        "may also be WM_CLOSE, WM_QUIT, WM_COPYDATA, WM_SHOWWINDOW, WM_USER or WM_USER+N."));
    // --help is not among the registered options, so it has to be looked for first; parse() would
    // reject it as unknown.
    if (process::asksForHelp(arguments)) {
        process::printUsage(parser.helpText());
        return Ok;
    }
    // parse() skips the first item as the program name, which `arguments` lacks, so one is put in
    // front. It returns false on an error and leaves the message and the exit code to this
    // function.
    if (!parser.parse(QStringList{QStringLiteral("winmsgtool")} + arguments))
        return usage(parser.errorText());
    // Without a command, value(0) gives an empty text, which matches nothing below and ends in the
    // usage error. Further words after the command are not looked at.
    const QString command = parser.positionalArguments().value(0);
    if (command == QLatin1String("list"))
        return list(parser, options);
    if (command == QLatin1String("send") || command == QLatin1String("post"))
        return sendOrPost(command, parser, options);
    if (command == QLatin1String("copydata"))
        return copyData(parser, options);
    if (command == QLatin1String("listen"))
        return listen(parser, options);
    return usage(QStringLiteral("say list, send, post, copydata or listen"));
}

} // namespace qm::winmsgtool
