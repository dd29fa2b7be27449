#pragma once

#include <Qt>

// Where the pages keep what an item of their trees stands for.
namespace qm::dispatcher::app::roles {

inline constexpr int Number = Qt::UserRole;     // manual page: the flow computer of a run item
inline constexpr int Run = Qt::UserRole + 1;    // both pages: the run, 0 for other items
inline constexpr int Group = Qt::UserRole + 2;  // group page: the group's place from 0, −1 for the root
inline constexpr int Member = Qt::UserRole + 3; // group page: the member's place from 1, 0 for a group item

} // namespace qm::dispatcher::app::roles
