/*
 * Reads and changes ini files in code page 1251 through a parsed Document that keeps the text and
 * the ending of each line. A read of an IniFile goes to currentDocument, which returns the cached
 * parse while the stamp of the file is unchanged, and then looks names up in their folded form.
 * Writes, single or batched, meet in changeLocked: it takes the lock, reads the file, runs the
 * change on a private copy, replaces the file by a rename and puts the result into the cache. A
 * read ahead of the lock could lose the change of another writer.
 */
#include "platform/profile/profile.h"

#include "platform/codepage/codepage.h"
#include "platform/paths/paths.h"
#include "platform/posix/wholeio.h"
#include "platform/posix/workfile.h"
#include "platform/profile/textcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::profile {

// ---------------------------------------------------------------------------
// The parsed file. Every line is kept as it was read, so that a write changes only
// the lines it must; keys and sections are indexed by their case-folded names.

struct Line {
    QString text;   // the line as written in the file
    QString key;    // empty for lines that are not keys
    QString value;  // trimmed, one pair of quotes removed
    QString ending = QStringLiteral("\r\n"); // as read, so that a rewrite keeps it
};

// A section with a header keeps the header line at lines[0]; onlyKeys and writeKey rely on that
// when they leave index 0 alone. keyIndex holds positions, so reindexSection must run after a line
// is inserted or erased.
struct Section {
    QString name;
    bool hasHeader = false; // false only for the lines before the first header
    std::vector<Line> lines;
    QHash<QString, int> keyIndex; // folded key → first line holding it
};

// The indexes hold positions, not pointers, so a copied Document works on its own. After a section
// is erased the positions behind it shift and reindex() must run. A pointer from find() holds only
// until sections grows or shrinks.
struct Document {
    std::vector<Section> sections;
    QHash<QString, int> sectionIndex; // folded name → first section of that name

    void reindex();
    const Section *find(const QString &section) const;
    Section *find(const QString &section);
    const Line *findKey(const QString &section, const QString &key) const;
};

namespace {

QString fold(const QString &name) { return name.trimmed().toCaseFolded(); }

// Takes off one matching pair only. A value that is a single quote character stays, as that
// character would otherwise count as both ends.
QString unquote(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Blank lines, ";" comments and lines with nothing before the "=" keep an empty key and so stay
// out of the index. The first "=" splits the line: "a = b=c" gives the key "a" and the value
// "b=c".
Line parseLine(const QString &text)
{
    Line line{text, {}, {}};
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return line;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.key = trimmed.left(eq).trimmed();
    line.value = unquote(trimmed.mid(eq + 1).trimmed());
    return line;
}

bool isHeader(const QString &trimmed) { return trimmed.startsWith(QLatin1Char('[')); }

QString headerName(const QString &trimmed)
{
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    // For "[Main] rest" close is 5, and mid(1, 4) gives "Main". Without a "]" the length -1 takes
    // all that follows the "[".
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// Walks backwards so that the first line of a key wins.
void reindexSection(Section &section)
{
    section.keyIndex.clear();
    for (int k = static_cast<int>(section.lines.size()) - 1; k >= 0; --k) {
        const Line &line = section.lines[static_cast<std::size_t>(k)];
        if (!line.key.isEmpty())
            section.keyIndex.insert(fold(line.key), k);
    }
}

} // namespace

// Runs backwards as reindexSection does, so that the first section of a name wins. Lines before
// the first header get a key index but no entry in sectionIndex, so findKey cannot reach them.
void Document::reindex()
{
    sectionIndex.clear();
    for (int i = static_cast<int>(sections.size()) - 1; i >= 0; --i) {
        Section &section = sections[static_cast<std::size_t>(i)];
        if (section.hasHeader)
            sectionIndex.insert(fold(section.name), i);
        reindexSection(section);
    }
}

const Section *Document::find(const QString &section) const
{
    const auto it = sectionIndex.constFind(fold(section));
    return it == sectionIndex.cend() ? nullptr : &sections[static_cast<std::size_t>(*it)];
}

Section *Document::find(const QString &section)
{
    // Casting const away is allowed here because this overload is called on a Document that is not
    // const.
    return const_cast<Section *>(static_cast<const Document *>(this)->find(section));
}

const Line *Document::findKey(const QString &section, const QString &key) const
{
    const Section *s = find(section);
    if (!s)
        return nullptr;
    const auto it = s->keyIndex.constFind(fold(key));
    return it == s->keyIndex.cend() ? nullptr : &s->lines[static_cast<std::size_t>(*it)];
}

namespace {

struct RawLine {
    QString text;
    QString ending;
};

// CR LF, LF and a lone CR each end a line, as the profile functions read them. A
// last line without an end gets CR LF when the file is written again.
std::vector<RawLine> splitLines(const QString &text)
{
    std::vector<RawLine> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        // CR LF counts as one end: in "a\r\nb" end is 1 and next becomes 3, so the ending is both
        // characters and the following line starts at "b".
        qsizetype next = end;
        if (next < text.size() && text[next] == QLatin1Char('\r'))
            ++next;
        if (next < text.size() && text[next] == QLatin1Char('\n'))
            ++next;
        const QString ending = next > end ? text.mid(end, next - end) : QStringLiteral("\r\n");
        lines.push_back(RawLine{text.mid(start, end - start), ending});
        start = next;
    }
    return lines;
}

} // namespace

std::shared_ptr<const Document> parseIni(const QByteArray &cp1251)
{
    auto document = std::make_shared<Document>();
    // Made before any line is read, so that back() is valid for lines ahead of the first header.
    // It stays first in the list, even when it is empty.
    document->sections.push_back(Section{});
    for (RawLine &raw : splitLines(codepage::fromCp1251(cp1251))) {
        const QString trimmed = raw.text.trimmed();
        if (isHeader(trimmed)) {
            Section section;
            section.name = headerName(trimmed);
            section.hasHeader = true;
            section.lines.push_back(Line{std::move(raw.text), {}, {}, std::move(raw.ending)});
            document->sections.push_back(std::move(section));
        } else {
            Line line = parseLine(raw.text);
            line.ending = std::move(raw.ending);
            document->sections.back().lines.push_back(std::move(line));
        }
    }
    document->reindex();
    return document;
}

QByteArray onlyKeys(const QByteArray &cp1251, const std::function<bool(const QString &section)> &keepsSection,
                    const std::function<bool(const QString &key)> &keepsKey)
{
    // The indexes are not renewed after the erasing below; serializeIni walks only sections and
    // lines and does not need them.
    Document document = *parseIni(cp1251);
    std::erase_if(document.sections,
                  [&](const Section &section) { return !section.hasHeader || !keepsSection(section.name); });
    for (Section &section : document.sections) {
        // Whatever stands after the "]" goes with the rest.
        section.lines.front().text = QLatin1Char('[') + section.name + QLatin1Char(']');
        // Starts at 1 because the header has an empty key and would be removed with the comments
        // and blank lines.
        const auto dropped = std::remove_if(section.lines.begin() + 1, section.lines.end(), [&](const Line &line) {
            return line.key.isEmpty() || !keepsKey(line.key);
        });
        section.lines.erase(dropped, section.lines.end());
    }
    return serializeIni(document);
}

// Only text and ending reach the file. A change that sets the key or value of a Line without its
// text is lost here.
QByteArray serializeIni(const Document &document)
{
    QString text;
    for (const Section &section : document.sections) {
        for (const Line &line : section.lines) {
            text += line.text;
            text += line.ending;
        }
    }
    return codepage::toCp1251(text);
}

// ---------------------------------------------------------------------------
// Reads

int leadingInt(const QString &value)
{
    // Reading stops at the first character that is not a digit: "12px" gives 12 and "abc" gives 0.
    // Blanks in front are not skipped, so " 5" gives 0. "4294967297" wraps to 1.
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+')))
        negative = value[i++] == QLatin1Char('-');
    qint64 number = 0;
    for (; i < value.size() && value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9'); ++i)
        number = (number * 10 + (value[i].unicode() - u'0')) & 0xFFFFFFFFLL; // wraps as a 32-bit read does
    // Negated as unsigned: "-2147483648" is INT_MIN, whose negation as an int overflows.
    const auto bits = static_cast<quint32>(number);
    return static_cast<int>(negative ? 0u - bits : bits);
}

// The default stands in only for a missing key; a key with nothing after the "=" reads as an empty
// string. maxChars cuts the default as well, and a negative one sets no limit.
QString IniReader::readString(const QString &section, const QString &key, const QString &defaultValue,
                              int maxChars) const
{
    const Line *line = document()->findKey(section, key);
    const QString value = line ? line->value : defaultValue;
    return maxChars >= 0 ? value.left(maxChars) : value;
}

// Unlike in readString, an empty value counts as missing. Text that does not start with a number
// does not: "abc" gives 0, not the default.
int IniReader::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = document()->findKey(section, key);
    if (!line || line->value.isEmpty())
        return defaultValue;
    return leadingInt(line->value);
}

bool IniReader::hasKey(const QString &section, const QString &key) const
{
    return document()->findKey(section, key) != nullptr;
}

bool IniReader::hasSection(const QString &section) const { return document()->find(section) != nullptr; }

// A header that is repeated in the file is listed each time, although find() reaches only the
// first section of that name.
QStringList IniReader::sectionNames() const
{
    QStringList names;
    for (const Section &section : document()->sections) {
        if (!section.hasHeader)
            continue;
        if (section.name.isEmpty())
            break; // the list of names ends at the first empty one
        names.append(section.name);
    }
    return names;
}

// Gives the keys in file order and as spelled there, repeated ones included. An unknown section
// gives an empty list.
QStringList IniReader::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = document()->find(section)) {
        for (const Line &line : s->lines) {
            if (!line.key.isEmpty())
                names.append(line.key);
        }
    }
    return names;
}

// Reads through the snapshot all see this one parse, whereas an IniFile asks for the current
// document at each read and may meet a newer file in between.
IniSnapshot IniReader::snapshot() const { return IniSnapshot(document()); }

IniSnapshot::IniSnapshot(std::shared_ptr<const Document> document) : m_document(std::move(document)) {}

std::shared_ptr<const Document> IniSnapshot::document() const { return m_document; }

// ---------------------------------------------------------------------------
// The cache of parsed files, revalidated by inode, size, modification and change
// time. A program outside the complex may rewrite a file in place at the same size
// within one tick of a coarse file-system clock: the change time still moves when
// it then sets the modification time back, and differs from the one read before
// unless the rewrite fell in the same tick. Writes of the complex rename a new file
// into place; the cache keeps the file it parsed open, so that its inode number
// cannot be given to a later file and such a write always shows as a new inode.

namespace {

// timespec is a plain C struct without a comparison of its own, and FileStamp compares two of
// them.
bool operator==(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified
            && changed == o.changed;
    }
};

FileStamp stampOf(const struct stat &info)
{
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<FileStamp> stampOf(const QByteArray &path)
{
    struct stat info {};
    if (stat(path.constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

// Describes the file behind the descriptor, even if its path has meanwhile been given to another
// file.
std::optional<FileStamp> stampOf(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

// An open descriptor, closed when the last holder lets it go.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() { ::close(m_fd); }
    // A copy would close the same descriptor a second time, so holders share one OpenFile through
    // a shared_ptr.
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

struct FileRead {
    FileStamp stamp;
    QByteArray bytes;
    std::shared_ptr<const OpenFile> file;
};

struct CachedFile {
    FileStamp stamp;
    std::shared_ptr<const Document> document;
    std::shared_ptr<const OpenFile> file; // holds the inode number (see above)
};

// Guards g_cache alone and is not held while a file is read and parsed. Two threads may therefore
// parse the same file at once; the last to store wins, and an entry whose stamp is out of date is
// replaced at a later look-up.
std::mutex g_cacheMutex;
std::map<QString, CachedFile> g_cache;

const std::shared_ptr<const Document> &emptyDocument()
{
    static const std::shared_ptr<const Document> empty = parseIni(QByteArray());
    return empty;
}

// Reads the whole file through one descriptor, so that the stamp belongs to the bytes.
std::optional<FileRead> readFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    auto file = std::make_shared<const OpenFile>(fd);
    QByteArray bytes;
    char buffer[65536];
    ssize_t n = 0;
    // A read interrupted by a signal is tried again. The loop leaves n at 0 at the end of the file
    // and negative on any other error, and then the bytes gathered so far are thrown away.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            bytes.append(buffer, n);
    }
    const auto stamp = stampOf(fd);
    if (n < 0 || !stamp)
        return std::nullopt;
    return FileRead{*stamp, bytes, std::move(file)};
}

// A file that is missing or cannot be read gives the empty document and leaves the cache as it
// was. The stamp stored is the one from readFile, not the one checked first, because the file may
// be replaced between the two.
std::shared_ptr<const Document> currentDocument(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const auto stamp = stampOf(native);
    if (!stamp)
        return emptyDocument();
    {
        std::lock_guard lock(g_cacheMutex);
        const auto it = g_cache.find(path);
        if (it != g_cache.end() && it->second.stamp == *stamp)
            return it->second.document;
    }
    auto read = readFile(native);
    if (!read)
        return emptyDocument();
    // A file that is not text is cached as empty under its stamp, so later reads of the unchanged
    // file are answered from the cache without another warning.
    std::shared_ptr<const Document> document = emptyDocument();
    if (isIniText(read->bytes))
        document = parseIni(textOf(read->bytes).toByteArray());
    else
        qWarning("profile: %s is not a text file; it is read as empty, and nothing is written into it",
                 qPrintable(path));
    std::lock_guard lock(g_cacheMutex);
    g_cache[path] = CachedFile{read->stamp, document, std::move(read->file)};
    return document;
}

// Runs while changeLocked still holds the lock, and spares the next reader the parsing of what has
// just been written.
void remember(const QString &path, const FileRead &written, std::shared_ptr<const Document> document)
{
    std::lock_guard lock(g_cacheMutex);
    g_cache[path] = CachedFile{written.stamp, std::move(document), written.file};
}

} // namespace

// ---------------------------------------------------------------------------
// Writes

namespace {

constexpr auto kLockDeadline = std::chrono::seconds(30);

// Refuses names that would parse as something else: a "]" cuts a section name short, a "=" ends a
// key early, and a leading "[" or ";" makes a key line a header or a comment. Control characters
// are looked for in the untrimmed name, so a line break at its end is refused too.
bool isWritableName(const QString &name, QChar forbidden)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && isWritableText(name) && !trimmed.contains(forbidden)
        && !trimmed.startsWith(QLatin1Char('[')) && !trimmed.startsWith(QLatin1Char(';'));
}

// withKey is false for the removal of a section, whose key is empty and would be refused as a
// name.
bool isWritable(const IniBatch::Op &op, bool withKey)
{
    return isWritableName(op.section, QLatin1Char(']')) && (!withKey || isWritableName(op.key, QLatin1Char('=')))
        && isWritableText(op.value);
}

// Holds the exclusive lock of the companion file "<name>.lock".
class WriteLock {
public:
    // The lock is on a companion file because replaceFile renames a new file over the ini file,
    // and a lock on the old one would not hold back a writer who opens the new one. flock belongs
    // to the open file, and each WriteLock opens its own, so threads of one process exclude each
    // other as well. The companion stays in place afterwards.
    explicit WriteLock(const QString &path)
    {
        const QString lockName = path + QStringLiteral(".lock");
        const QByteArray lockPath = QFile::encodeName(lockName);
        posix::WorkFile lock = posix::openInWorkspace(lockName, O_RDWR | O_CREAT, 0644);
        if (!lock) {
            qWarning("profile: %s", qPrintable(lock.error()));
            return;
        }
        m_fd = lock.release();
        const auto deadline = std::chrono::steady_clock::now() + kLockDeadline;
        auto pause = std::chrono::microseconds(100);
        // Tries without blocking so that the deadline can be kept. The pauses run 100, 200, 400,
        // 800, 1600 and 3200 microseconds, then 5000 each time. An error other than a held lock or
        // a signal ends the wait at once.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                qWarning("profile: cannot lock %s", lockPath.constData());
                ::close(m_fd);
                // The destructor still runs after this return; with -1 it does not close a number
                // that may by then belong to another file.
                m_fd = -1;
                return;
            }
            QThread::usleep(static_cast<unsigned long>(pause.count()));
            pause = std::min(pause * 2, std::chrono::microseconds(5000));
        }
        m_locked = true;
    }
    ~WriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    return posix::transferWhole(bytes.size(), [&](qint64 done) {
        // write() may take fewer bytes than it was given, so each call starts at the offset
        // already done.
        return ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    });
}

// The new file's stamp, with its descriptor still open for the cache.
std::optional<FileRead> replaceFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    static std::atomic<unsigned> counter{0};
    const QByteArray target = QFile::encodeName(path);
    // The temporary file lies beside the target because rename() works only within one file
    // system. Process id and counter keep the names of concurrent writers apart, and O_EXCL makes
    // a name that is already taken an error.
    const QByteArray temp = target + ".tmp" + QByteArray::number(getpid()) + '.' + QByteArray::number(counter++);
    const int fd = posix::openInWorkspace(QFile::decodeName(temp), O_WRONLY | O_CREAT | O_EXCL, mode).release();
    if (fd < 0)
        return std::nullopt;
    auto file = std::make_shared<const OpenFile>(fd);
    // Exactly the mode of the file it replaces, whatever the umask.
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // fsync comes before the rename, so that the target name is not given to contents that have
    // yet to reach the disk. If a step fails up to here, the target keeps its old contents and the
    // temporary file is removed.
    if (!written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return std::nullopt;
    }
    posix::syncFolderOf(path);
    const auto stamp = stampOf(fd); // after the rename, which moves the change time
    if (!stamp)
        return std::nullopt;
    return FileRead{*stamp, bytes, std::move(file)};
}

void writeKey(Document &document, const QString &sectionName, const QString &key, const QString &value)
{
    const QString lineText = key.trimmed() + QLatin1Char('=') + value;
    Section *section = document.find(sectionName);
    if (!section) {
        const bool fileHasText = std::any_of(document.sections.begin(), document.sections.end(),
                                             [](const Section &s) { return !s.lines.empty(); });
        // One blank line sets the new header off, except in an empty file or where the last line
        // is blank already.
        if (fileHasText && !document.sections.back().lines.back().text.trimmed().isEmpty())
            document.sections.back().lines.push_back(Line{});
        Section added;
        added.name = sectionName.trimmed();
        added.hasHeader = true;
        added.lines.push_back(Line{QLatin1Char('[') + added.name + QLatin1Char(']'), {}, {}});
        document.sections.push_back(std::move(added));
        // The new section is the last, so the other positions stay right and one entry is enough.
        // The pointer is taken after push_back, which may have moved the sections in memory.
        document.sectionIndex.insert(fold(sectionName), static_cast<int>(document.sections.size()) - 1);
        section = &document.sections.back();
    }
    const auto it = section->keyIndex.constFind(fold(key));
    if (it != section->keyIndex.cend()) {
        Line &line = section->lines[static_cast<std::size_t>(*it)];
        // parseLine returns the default CR LF, so the old ending is put back by hand; otherwise
        // one line of an LF file would change its ending.
        const QString ending = line.ending;
        line = parseLine(line.key + QLatin1Char('=') + value); // the key keeps its spelling and line end
        line.ending = ending;
        return;
    }
    // New keys go after the section's last non-blank line, before blank separators.
    std::size_t at = section->lines.size();
    // With "[A]", "x=1" and a blank line, at goes from 3 to 2 and the new key lands right below
    // "x=1". The bound of 1 keeps it behind the header even if nothing else is there.
    while (at > 1 && section->lines[at - 1].text.trimmed().isEmpty())
        --at;
    section->lines.insert(section->lines.begin() + static_cast<std::ptrdiff_t>(at), parseLine(lineText));
    reindexSection(*section);
}

void removeKeyFrom(Document &document, const QString &sectionName, const QString &key)
{
    Section *section = document.find(sectionName);
    if (!section)
        return;
    const auto it = section->keyIndex.constFind(fold(key));
    if (it == section->keyIndex.cend())
        return;
    // Only the first line with the key goes. If "k=1" and "k=2" both stand in the section, k reads
    // as 2 after this.
    section->lines.erase(section->lines.begin() + *it);
    reindexSection(*section);
}

void removeSectionFrom(Document &document, const QString &sectionName)
{
    const auto it = document.sectionIndex.constFind(fold(sectionName));
    if (it == document.sectionIndex.cend())
        return;
    // The section goes with its header and comments. Positions of the sections behind it shift by
    // one, hence the full reindex.
    document.sections.erase(document.sections.begin() + *it);
    document.reindex();
}

// Goes through the whole batch before anything is applied, so one refused operation refuses them
// all.
bool isWritable(const IniBatch &batch, const QString &path)
{
    for (const IniBatch::Op &op : batch.ops()) {
        if (!isWritable(op, op.kind != IniBatch::Kind::RemoveSection)) {
            qWarning("profile: refused to write an unsafe section, key or value into %s", qPrintable(path));
            return false;
        }
    }
    return true;
}

// Operations run in the order they were added, each on the result of the one before: a key written
// before its section is removed goes with it, one written afterwards stays.
void applyTo(Document &document, const IniBatch &batch)
{
    for (const IniBatch::Op &op : batch.ops()) {
        switch (op.kind) {
        case IniBatch::Kind::Write:
            writeKey(document, op.section, op.key, op.value);
            break;
        case IniBatch::Kind::RemoveKey:
            removeKeyFrom(document, op.section, op.key);
            break;
        case IniBatch::Kind::RemoveSection:
            removeSectionFrom(document, op.section);
            break;
        }
    }
}

} // namespace

// Line breaks are refused because a value holding one would add lines of its own to the file. A
// tab is refused too, although isIniText accepts it in a file that is read.
bool isWritableText(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

void IniBatch::writeString(const QString &section, const QString &key, const QString &value)
{
    m_ops.push_back(Op{Kind::Write, section, key, value});
}

void IniBatch::writeInt(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniBatch::removeKey(const QString &section, const QString &key)
{
    m_ops.push_back(Op{Kind::RemoveKey, section, key, {}});
}

void IniBatch::removeSection(const QString &section) { m_ops.push_back(Op{Kind::RemoveSection, section, {}, {}}); }

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

// Checks the stamp of the file at each call, so a change made by another process is seen at the
// next read.
std::shared_ptr<const Document> IniFile::document() const { return currentDocument(m_path); }

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniBatch batch;
    batch.writeString(section, key, value);
    return apply(batch);
}

bool IniFile::writeInt(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    IniBatch batch;
    batch.removeKey(section, key);
    return apply(batch);
}

bool IniFile::removeSection(const QString &section)
{
    IniBatch batch;
    batch.removeSection(section);
    return apply(batch);
}

bool IniFile::apply(const IniBatch &batch)
{
    // Checked before the lock is taken: a refused batch or an empty one creates neither a lock
    // file nor an ini file.
    if (!isWritable(batch, m_path))
        return false;
    if (batch.isEmpty())
        return true;
    return changeLocked([&batch](Document &document) {
        applyTo(document, batch);
        return true;
    }, true);
}

// build runs with the lock held and sees the file as it is at that moment, so no other holder of
// the lock can write between its reading and its writing. It must not write the same file itself:
// that call would wait for this very lock until the deadline and then fail.
bool IniFile::update(const std::function<IniBatch(const IniSnapshot &current)> &build)
{
    return changeLocked([this, &build](Document &document) {
        // A copy, because the snapshot may be kept by build while document is changed below.
        const IniBatch batch = build(IniSnapshot(std::make_shared<const Document>(document)));
        if (!isWritable(batch, m_path))
            return false;
        applyTo(document, batch);
        return true;
    }, true);
}

// edit gets headers, comments and blank lines too, each without its ending. One refused line drops
// the whole change, since only the private copy has been altered. A missing file counts as success
// and is not created.
bool IniFile::rewriteLines(const std::function<QString(const QString &line)> &edit)
{
    return changeLocked([this, &edit](Document &document) {
        for (Section &section : document.sections) {
            for (Line &line : section.lines) {
                const QString text = edit(line.text);
                if (!isWritableText(text)) {
                    qWarning("profile: refused to write an unsafe line into %s", qPrintable(m_path));
                    return false;
                }
                line.text = text;
            }
        }
        document = *parseIni(serializeIni(document)); // headers and keys may have changed
        return true;
    }, false);
}

bool IniFile::changeLocked(const std::function<bool(Document &document)> &change, bool createMissing)
{
    // An empty name resolves to a folder: refuse before the lock file is made beside it.
    if (m_path.isEmpty() || QFileInfo(m_path).isDir()) {
        qWarning("profile: refused to write an ini file without a name (%s)", qPrintable(m_path));
        return false;
    }
    WriteLock lock(m_path);
    if (!lock.locked())
        return false;

    const QByteArray native = QFile::encodeName(m_path);
    // Read from the disk under the lock and not taken from the cache, so that the change builds on
    // the last write.
    const auto existing = readFile(native);
    if (!existing && QFileInfo::exists(m_path))
        return false; // unreadable: never replace what we could not read
    if (!existing && !createMissing)
        return true;
    if (existing && !isIniText(existing->bytes)) {
        qWarning("profile: %s is not a text file; nothing is written into it", qPrintable(m_path));
        return false;
    }
    // Padding after the last line is read past, and a rewrite leaves it behind.
    const QByteArray before = existing ? textOf(existing->bytes).toByteArray() : QByteArray();
    auto document = std::make_shared<Document>(*parseIni(before));
    if (!change(*document))
        return false;
    const QByteArray after = serializeIni(*document);
    // Bytes are compared, not values: setting 1 where "a = 1" stands still rewrites the file, as
    // the line becomes "a=1". Removing a key from a missing file ends here with both sides empty.
    if (after == before)
        return true; // nothing changed, and nothing to create

    struct stat info {};
    // Ini files may hold passwords in clear: a new one is its owner's alone.
    const mode_t mode = ::stat(native.constData(), &info) == 0 ? (info.st_mode & 07777) : 0600;
    const auto written = replaceFile(m_path, after, mode);
    if (!written) {
        qWarning("profile: cannot write %s", qPrintable(m_path));
        return false;
    }
    remember(m_path, *written, std::move(document));
    return true;
}

// Cuts zero bytes at the end only: "ab\0\0" gives "ab", while "a\0b\0" keeps its inner zero and is
// then turned down by isIniText.
QByteArrayView textOf(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return bytes.first(end);
}

bool isIniText(QByteArrayView bytes)
{
    const QByteArrayView text = textOf(bytes);
    return std::none_of(text.begin(), text.end(), [](char c) {
        // A plain char may be signed; Cyrillic letters of code page 1251 lie at 0xC0 and above and
        // would then be negative and fall under 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n' && byte != 0x1A;
    });
}

// Answers false for a file that is missing or unreadable, so false does not mean that there is
// text to read.
bool isNotTextFile(const QString &path)
{
    const auto file = readFile(QFile::encodeName(path));
    return file && !isIniText(file->bytes);
}

QString iniLocation(const QString &nameOrPath)
{
    // A name without "/", "\" or ":" is looked up in the configuration folder. "C:a.ini" has no
    // slash, but its colon makes it a Windows path.
    const bool bare = !nameOrPath.contains(QLatin1Char('/')) && !nameOrPath.contains(QLatin1Char('\\'))
        && !nameOrPath.contains(QLatin1Char(':'));
    const QString path = bare ? QDir(paths::configDir()).filePath(nameOrPath) : paths::mapWindowsPath(nameOrPath);
    return paths::findNoCase(path);
}

} // namespace qm::profile
