#pragma once

#include "common/config/ombrel.h"

#include <QList>
#include <QString>

#include <optional>

// The flow computers of ombrel.ini as both pages of the dispatcher list them: a
// computer item "(number) name [type]" with the picture of its link, and under it
// its runs.
namespace qm::dispatcher::app {

// The pictures of the trees, in the order of their image list.
enum class TreeImage {
    Root,
    Group,
    ScheduledGroup,
    Direct,
    Phone,
    Adapter,
    RadioPad,
    Run,
    Moscad,
    RadioAdapter,
    Tcp,
};
inline constexpr int kTreeImageCount = 11;

// The picture of a [qor<N>] `connect` value, compared byte for byte; nothing for a
// link kind the pages do not know, whose computer they leave out.
std::optional<TreeImage> linkImage(const QString &connect);

enum class SortOrder { None, ByNumber, ByName };

struct ComputerItem {
    int number = 0;
    QString text;
    TreeImage image = TreeImage::Direct;
};

// The item of one flow computer; nothing when its link kind is not known.
std::optional<ComputerItem> computerItem(const ombrel::Ombrel &ini, int number);
// "(run) run name".
QString runItemText(const ombrel::Ombrel &ini, int number, int run);

// Numbers of the flow-computer sections in the order asked for: the file's order,
// by number, or by the first byte of the name in code page 1251 taken as signed, so
// that Cyrillic names come first. Both sorts keep the file order of equal keys.
QList<int> listedComputers(const ombrel::Ombrel &ini, SortOrder order);

} // namespace qm::dispatcher::app
