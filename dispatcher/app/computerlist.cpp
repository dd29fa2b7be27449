/*
 * Turns the flow-computer sections of ombrel.ini into what the trees show. listedComputers()
 * yields the numbers in the order asked for, computerItem() makes the text and picture of one
 * number, and runItemText() the line of one of its runs. Nothing is cached: each call reads from
 * the Ombrel it is given.
 */
#include "dispatcher/app/computerlist.h"

#include "dispatcher/app/texts.h"
#include "platform/codepage/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qm::dispatcher::app {

namespace {

// The scanner numbers at most this many flow computers.
constexpr qsizetype kMaxListed = 7254;

signed char firstNameByte(const ombrel::Ombrel &ini, int number)
{
    // Read with an empty default: a computer without name sorts as byte 0.
    const QString name = ini.qor(number).read(ombrel::qor::name, QString());
    // The cast makes bytes from 0x80 up negative: 'П' is 0xCF, or -49, and sorts before a nameless
    // computer's 0 and before 'A' at 65.
    return name.isEmpty() ? 0 : static_cast<signed char>(codepage::charToCp1251(name.front()));
}

} // namespace

std::optional<TreeImage> linkImage(const QString &connect)
{
    static const std::array<std::pair<const char *, TreeImage>, 7> kLinks{{
        {"direct", TreeImage::Direct},
        {"phone", TreeImage::Phone},
        {"adapter", TreeImage::Adapter},
        {"radiopad", TreeImage::RadioPad},
        {"moscad", TreeImage::Moscad},
        {"r_adapter", TreeImage::RadioAdapter},
        {"TCP", TreeImage::Tcp},
    }};
    for (const auto &[name, image] : kLinks) {
        if (connect == QLatin1String(name))
            return image;
    }
    return std::nullopt;
}

std::optional<ComputerItem> computerItem(const ombrel::Ombrel &ini, int number)
{
    const auto section = ini.qor(number);
    // An unknown link ends the call before the text is built.
    const std::optional<TreeImage> image = linkImage(section.read(ombrel::qor::connect));
    if (!image)
        return std::nullopt;
    const QString text = QString::asprintf(text::kComputerItem, number, qUtf8Printable(section.read(ombrel::qor::name)),
                                           qUtf8Printable(section.read(ombrel::qor::type)));
    return ComputerItem{number, text, *image};
}

QString runItemText(const ombrel::Ombrel &ini, int number, int run)
{
    return QString::asprintf(text::kRunItem, run, qUtf8Printable(ini.qor(number).read(ombrel::qor::run, run)));
}

QList<int> listedComputers(const ombrel::Ombrel &ini, SortOrder order)
{
    QList<int> numbers = ini.computerNumbers();
    // Numbers below 1 go before the cut, so they use up none of its places. The cut in turn
    // precedes sorting: it keeps the first entries of the file, not the lowest numbers.
    numbers.removeIf([](int number) { return number < 1; });
    if (numbers.size() > kMaxListed)
        numbers.resize(kMaxListed);
    switch (order) {
    case SortOrder::None:
        break;
    case SortOrder::ByNumber:
        std::stable_sort(numbers.begin(), numbers.end());
        break;
    case SortOrder::ByName: {
        // Each name is read once into a key here, instead of again at every comparison of the
        // sort.
        QList<std::pair<signed char, int>> keyed;
        for (const int number : std::as_const(numbers))
            keyed.append({firstNameByte(ini, number), number});
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < keyed.size(); ++i)
            numbers[i] = keyed[i].second;
        break;
    }
    }
    return numbers;
}

} // namespace qm::dispatcher::app
