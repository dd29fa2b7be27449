/*
 * Turns the rows of the Ident table into captioned pipe entries, sorts them and makes tree nodes
 * of them. The caption is more than display text: sorting takes its keys from it, and afterwards
 * the pipe key is computed again from the two bracketed numbers. A change to the caption format in
 * pipeEntryOf must therefore be matched in addressOf, runOf and sortKey.
 */
#include "viewer/core/pipelist.h"

#include "common/device.h"

#include <variant>

namespace qm::viewer {

namespace {

using SortKey = std::variant<QString, qint64>;

// The number between the first "(" and the first ")": the flow computer.
qint64 addressOf(const QString &caption)
{
    // "TV(12)L(3) : North" gives 12. Missing or reversed brackets give 0, as does text between
    // them that is not a number.
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    const qsizetype close = caption.indexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return 0;
    return caption.mid(open + 1, close - open - 1).toLongLong();
}

int runOf(const QString &caption)
{
    const qsizetype first = caption.indexOf(QLatin1Char('('));
    const qsizetype second = first < 0 ? -1 : caption.indexOf(QLatin1Char('('), first + 1);
    if (second < 0 || second + 1 >= caption.size())
        return 0;
    // Takes the single character after the second "(", so the example above gives 3; a character
    // that is not a digit gives -1.
    return caption.at(second + 1).digitValue();
}

// One sort order yields one type of key for all captions, so the variants compare by value.
// Addresses are numbers, which puts 9 before 10; as text they would sort the other way.
SortKey sortKey(const QString &caption, PipeSort sort)
{
    switch (sort) {
    case PipeSort::Type:
        return caption.left(2);
    case PipeSort::Address:
        return addressOf(caption);
    case PipeSort::Name: {
        const qsizetype colon = caption.indexOf(QLatin1String(": "));
        return colon < 0 ? QString() : caption.mid(colon + 2).toUpper();
    }
    case PipeSort::None:
        break;
    }
    return QString();
}

} // namespace

QString familyCodeText(int typeTV)
{
    switch (typeTV) {
    case int(FamilyCode::Tarvenix):
    case int(FamilyCode::TarvenixCalc):
        return QStringLiteral("TV");
    case int(FamilyCode::MireldaProtocol):
        return QStringLiteral("MR");
    case int(FamilyCode::Cosvari):
        return QStringLiteral("CV");
    case int(FamilyCode::PelmarkController):
        return QStringLiteral("CH");
    default:
        return QString();
    }
}

int identPipeKey(int qorNit, std::optional<int> nitka)
{
    // Without a run number, or with 0, qorNit already is the whole key.
    return nitka && *nitka != 0 ? int(pipeKey(qorNit, *nitka)) : qorNit;
}

std::optional<int> identNitka(const tables::Table &ident)
{
    // A table without the Nitka field and a null in it are treated alike.
    if (!ident.hasField("Nitka") || ident.field("Nitka").isNull())
        return std::nullopt;
    return ident.field("Nitka").asInt();
}

PipeEntry pipeEntryOf(int qorNit, std::optional<int> nitka, int typeTV, const QString &nameNit, const QString &lineAbbr)
{
    const bool networkServed = nitka && *nitka != 0;
    // Without a separate run number the last digit of qorNit is the run: 123 means computer 12,
    // run 3.
    const qint64 computer = networkServed ? qorNit : qorNit / 10;
    const int run = networkServed ? *nitka : qorNit % 10;
    PipeEntry entry;
    // The name is filled in last, so a percent sign followed by a digit inside it is not taken for
    // a placeholder.
    entry.caption = QStringLiteral("%1(%2)%3(%4) : %5")
                        .arg(familyCodeText(typeTV))
                        .arg(computer)
                        .arg(lineAbbr)
                        .arg(run)
                        .arg(nameNit);
    entry.key = identPipeKey(qorNit, nitka);
    return entry;
}

std::vector<PipeEntry> readPipeList(const tables::Database &varpel, const QString &lineAbbr)
{
    tables::Table ident = varpel.open(QStringLiteral("Ident"));
    std::vector<PipeEntry> entries;
    // Stops at the number of nodes a tree may hold; further rows are left out.
    for (bool more = ident.first(); more && entries.size() < std::size_t(NodeTable::kMaxNodes); more = ident.next()) {
        entries.push_back(pipeEntryOf(ident.field("N_QorNit").asInt(), identNitka(ident), ident.field("TypeTV").asInt(),
                                      ident.field("NameNit").asString(), lineAbbr));
    }
    return entries;
}

void sortPipeList(std::vector<PipeEntry> &entries, PipeSort sort)
{
    if (sort == PipeSort::None)
        return;
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (const PipeEntry &entry : entries)
        keys.push_back(sortKey(entry.caption, sort));
    // The insertion sort swaps only on a strictly smaller key: equal keys keep their order.
    for (std::size_t n = 1; n < entries.size(); ++n) {
        for (std::size_t j = n; j >= 1 && keys[j] < keys[j - 1]; --j) {
            // Keys and entries move together, so keys[j] keeps describing entries[j].
            std::swap(keys[j], keys[j - 1]);
            std::swap(entries[j], entries[j - 1]);
        }
    }
    // Reached just after a real sort; with PipeSort::None the entries keep the keys from
    // pipeEntryOf.
    for (PipeEntry &entry : entries)
        entry.key = int(pipeKey(int(addressOf(entry.caption)), runOf(entry.caption)));
}

NodeTable pipeListNodes(const std::vector<PipeEntry> &entries)
{
    std::vector<TreeNode> nodes;
    nodes.reserve(entries.size());
    for (const PipeEntry &entry : entries) {
        TreeNode node;
        node.caption = entry.caption;
        // Each pipe is a leaf with itself as the one member, at coefficient 1.
        node.record.members = {{entry.key, 1.0}};
        node.record.leaf = true;
        node.record.image = PipeImage;
        node.record.selectedImage = PipeImage;
        nodes.push_back(std::move(node));
    }
    return NodeTable(std::move(nodes));
}

} // namespace qm::viewer
