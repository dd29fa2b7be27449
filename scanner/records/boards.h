#pragma once

// Boards (nPlat) whose records, settings and dialogs differ from the other boards'.
namespace qm::scanner {

constexpr bool onBoards26To29(int board)
{
    return board >= 26 && board <= 29;
}

} // namespace qm::scanner
