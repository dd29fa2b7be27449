/*
 * Looks up request kinds in kRequestKinds by dispatcher letter or control id, and answers from
 * fixed id lists how a kind treats the period edits.
 */
#include "scanner/app/requestkinds.h"

#include <algorithm>

namespace qm::scanner::app {

namespace {

template <typename Pred>
std::optional<RequestKind> findKind(Pred pred)
{
    const auto it = std::find_if(kRequestKinds.begin(), kRequestKinds.end(), pred);
    if (it == kRequestKinds.end())
        return std::nullopt;
    return *it;
}

bool among(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

std::optional<RequestKind> kindOfDispatcherLetter(char letter)
{
    // Case matters, and the letter started may differ: 'I' selects 1047, which starts 'S', while
    // 'S' selects nothing.
    return findKind([letter](const RequestKind &kind) { return kind.dispatcherLetter == letter; });
}

std::optional<RequestKind> kindOfId(int id)
{
    return findKind([id](const RequestKind &kind) { return kind.id == id; });
}

bool reevaluatesPeriod(int id)
{
    return (id >= 1000 && id <= 1015) || among(id, {1035, 1036, 1045, 1047, 1051, 1177});
}

bool opensPeriod(int id)
{
    // Kept apart from the list above: 1046, 1048 and 1049 open the edits without setting them
    // anew.
    return among(id, {1005, 1006, 1007, 1008, 1011, 1014, 1012, 1177, 1051, 1015, 1035, 1036, 1045, 1046, 1049, 1048});
}

} // namespace qm::scanner::app
