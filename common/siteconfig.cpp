#include "common/siteconfig.h"

#include "platform/codepage/codepage.h"
#include "platform/profile/profile.h"
#include "platform/tables/error.h"
#include "platform/tables/table.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>

namespace qm::siteconfig {

namespace {

Q_LOGGING_CATEGORY(lcSiteConfig, "qm.siteconfig")

constexpr tables::FieldSpec kFields[] = {
    {"Line", tables::FieldType::Long},
    {"Text", tables::FieldType::Alpha, tables::kMaxAlphaSize},
};

// The lines of the text without their ends; CR LF, LF and a lone CR each end one.
QStringList linesOf(const QByteArray &cp1251)
{
    static const QRegularExpression end(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = codepage::fromCp1251(cp1251).split(end);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    return lines;
}

QByteArray textOf(const QStringList &lines)
{
    return lines.isEmpty() ? QByteArray() : codepage::toCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList keptLines(tables::Table &table)
{
    QStringList lines;
    int last = 0;
    for (bool more = table.first(); more; more = table.next()) {
        const int line = table.field(u"Line").asInt();
        if (line == last && !lines.isEmpty())
            lines.last() += table.field(u"Text").asString();
        else
            lines.append(table.field(u"Text").asString());
        last = line;
    }
    return lines;
}

// A flow computer's section as the viewer names it: "qor" and its number.
bool isComputerSection(const QString &section)
{
    static const QRegularExpression name(QStringLiteral("^qor[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    return name.match(section).hasMatch();
}

// A key of the section that the viewer reads: one named so, or a family's stem and a
// number.
bool isReadByViewer(const QString &key)
{
    for (const char *name : ombrel::qor::kReadByViewer) {
        if (key.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char *stem : ombrel::qor::kFamiliesReadByViewer) {
        const QLatin1StringView prefix(stem);
        if (key.size() > prefix.size() && key.startsWith(prefix, Qt::CaseInsensitive) &&
            std::all_of(key.begin() + prefix.size(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return true;
    }
    return false;
}

// The kept text, fetched anew when a read comes a second or more after the last
// fetch: a live configuration is read key by key, and a trip to the server for each
// key would make a view that reads hundreds of them slow.
class PublishedIni : public profile::IniReader {
    using Clock = std::chrono::steady_clock;

  public:
    // The text as it is now; nothing, once it gave a text, while it cannot be had:
    // the text read before holds.
    using Fetch = std::function<std::optional<QByteArray>()>;
    explicit PublishedIni(Fetch fetch) : fetch_(std::move(fetch)) {}

  protected:
    std::shared_ptr<const profile::Document> document() const override
    {
        const std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        if (!document_ || now - fetched_ >= std::chrono::seconds(1)) {
            fetched_ = now;
            if (std::optional<QByteArray> text = fetch_(); text && (!document_ || *text != text_)) {
                text_ = std::move(*text);
                document_ = profile::parseIni(text_);
            }
        }
        return document_;
    }

  private:
    Fetch fetch_;
    mutable std::mutex mutex_;
    mutable Clock::time_point fetched_;
    mutable QByteArray text_;
    mutable std::shared_ptr<const profile::Document> document_;
};

} // namespace

tables::FieldList fields() { return tables::fieldListOf(kFields); }

bool publish(const tables::Database &live, const QByteArray &fileText)
{
    const QStringList lines = linesOf(profile::onlyKeys(fileText, isComputerSection, isReadByViewer));
    live.createIfMissing(kTable, fields());
    tables::Table table = live.open(kTable);
    if (keptLines(table) == lines)
        return false;
    tables::Transaction scope(table);
    for (table.first(); !table.eof();)
        table.deleteRow();
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString &line = lines[number];
        qsizetype from = 0;
        do {
            table.append();
            table.field(u"Line").setInt(int(number + 1));
            table.field(u"Text").setString(line.mid(from, tables::kMaxAlphaSize));
            table.post();
            from += tables::kMaxAlphaSize;
        } while (from < line.size());
    }
    scope.commit();
    return true;
}

std::optional<QByteArray> published(const tables::Database &live)
{
    if (!live.exists(kTable))
        return std::nullopt;
    tables::Table table = live.open(kTable);
    const QStringList lines = keptLines(table);
    if (lines.isEmpty())
        return std::nullopt;
    return textOf(lines);
}

ombrel::Ombrel workstationOmbrel(const tables::Database &live, const QString &fallback, ombrel::Reader reader)
{
    struct Reads {
        QString told;      // the last problem logged
        bool read = false; // a text was read before
    };
    const QString where = live.filePath(kTable);
    auto fetch = [live, fallback, where, reads = std::make_shared<Reads>()]() -> std::optional<QByteArray> {
        std::optional<QByteArray> text;
        try {
            text = published(live);
            reads->told.clear();
        } catch (const tables::Error &error) {
            // Told once a problem: the viewer asks each second while it reads.
            if (reads->told != error.message())
                qCWarning(lcSiteConfig).noquote()
                    << QStringLiteral("the site's configuration in %1 is not read: %2").arg(where, error.message());
            reads->told = error.message();
            if (reads->read)
                return std::nullopt; // what was read before holds
        }
        reads->read = true;
        if (text)
            return text;
        QFile file(fallback);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    return ombrel::Ombrel::elsewhere(where, reader, std::make_shared<PublishedIni>(std::move(fetch)));
}

} // namespace qm::siteconfig
