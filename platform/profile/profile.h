#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Ini files with the rules of the Windows profile functions, shared safely by the
// programs of the complex:
// - section and key names match without case; the first matching section and the
//   first matching key in it win;
// - values are trimmed and one pair of surrounding quotes ('…' or "…") removed;
// - integer reads take the leading decimal number ("12abc" → 12, "USB" → 0); a
//   missing key or an empty value gives the caller's default;
// - string reads keep at most the caller's number of characters;
// - a write creates file, section and key; removing a key or a section is a write;
// - sections and keys enumerate in file order; section enumeration ends at the
//   first empty name, so a "[]" header hides the sections after it.
// On disk the files are code page 1251. CR LF, LF and a lone CR each end a line;
// a rewrite keeps each line's own end and ends new lines with CR LF.
//
// A read sees what other programs wrote before it: the parsed file is kept and
// parsed again only when its inode, size, modification or change time changed. Every write
// takes an exclusive lock on "<file>.lock", re-reads the file, changes it, writes a
// temporary file and renames it over the old one, so that no write of another
// program is lost. A value, key or section name with a control character (a line
// break could add keys) is refused and nothing is written.
namespace qm::profile {

struct Document;
class IniSnapshot;

// Read access shared by a live file and a snapshot.
class IniReader {
public:
    virtual ~IniReader() = default;

    // `maxChars` < 0 keeps the whole value.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {},
                       int maxChars = -1) const;
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QStringList sectionNames() const;
    QStringList keys(const QString &section) const;
    // The text read, as one object for as long as the file keeps that text: readers
    // that give the same object read the same text. For a caller that keeps what it
    // worked out from the file until the file changes.
    std::shared_ptr<const void> textRead() const { return document(); }
    // A fixed view of the text as it is now.
    IniSnapshot snapshot() const;

protected:
    virtual std::shared_ptr<const Document> document() const = 0;
};

// A fixed view of a file: serves a caller that reads thousands of keys.
class IniSnapshot : public IniReader {
public:
    explicit IniSnapshot(std::shared_ptr<const Document> document);

protected:
    std::shared_ptr<const Document> document() const override;

private:
    std::shared_ptr<const Document> m_document;
};

// Many changes made under one lock and one rename.
class IniBatch {
public:
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, int value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    bool isEmpty() const { return m_ops.empty(); }

    // The changes of `later` after those made so far.
    void append(const IniBatch &later) { m_ops.insert(m_ops.end(), later.m_ops.begin(), later.m_ops.end()); }

    enum class Kind { Write, RemoveKey, RemoveSection };
    struct Op {
        Kind kind;
        QString section;
        QString key;
        QString value;
    };
    const std::vector<Op> &ops() const { return m_ops; }

private:
    std::vector<Op> m_ops;
};

class IniFile : public IniReader {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    // Each returns false when nothing was written (refused text, lock or disk failure).
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInt(const QString &section, const QString &key, int value);
    bool removeKey(const QString &section, const QString &key);
    bool removeSection(const QString &section);
    bool apply(const IniBatch &batch);
    // Builds the batch under the lock from the file as it is then, and applies it:
    // for changes that must keep what other programs wrote since the caller read.
    // `build` must be quick; other writers wait while it runs.
    bool update(const std::function<IniBatch(const IniSnapshot &current)> &build);

    // Rewrites the file line by line under the same lock: `edit` gets each line as
    // written (without its line end) and returns it, changed or not. For repairs
    // that the key and section writes cannot express. A missing file is left
    // missing; a line given a control character is refused and nothing is written.
    bool rewriteLines(const std::function<QString(const QString &line)> &edit);

protected:
    std::shared_ptr<const Document> document() const override;

private:
    // Lock, re-read, change, and replace the file when its text changed.
    bool changeLocked(const std::function<bool(Document &document)> &change, bool createMissing);

    QString m_path;
};

// Where a program's ini file is: a bare name ("ombrel.ini"), which on Windows meant
// the Windows folder, resolves in the configuration folder; a Windows path maps
// under the home folder; names are found without case.
QString iniLocation(const QString &nameOrPath);

// The leading decimal number of a value as an integer read takes it ("12abc" → 12,
// "USB" → 0), wrapping as a 32-bit read does.
int leadingInt(const QString &value);

// True when `text` could be written as a value without changing the file's lines.
bool isWritableText(const QString &text);

// Parsing and writing of the file's text, for tools and fuzzing.
std::shared_ptr<const Document> parseIni(const QByteArray &cp1251);
QByteArray serializeIni(const Document &document);

// The text with only the sections that `keepsSection` keeps, each header written as
// its name in brackets alone, and in them only the lines of the keys that `keepsKey`
// keeps, as they stand: comments, blank and other lines go, and so do the lines
// before the first header. For a copy whose readers must see nothing else.
QByteArray onlyKeys(const QByteArray &cp1251, const std::function<bool(const QString &section)> &keepsSection,
                    const std::function<bool(const QString &key)> &keepsKey);

} // namespace qm::profile
