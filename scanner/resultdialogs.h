#pragma once

// The result dialog of a request that only views data: chosen by letter, family,
// firmware and board. The dialogs themselves come later; until they exist the
// channel's log box names the chosen dialog and the records it would show.
namespace qm::scanner {

class CChannel;

// What picks a dialog beside the letter.
struct DialogDevice {
    enum class Family { Tarvenix, Quindle, Cosvari, Other }; // Quindle: of the Tarvenix family
    Family family = Family::Other;
    int firmware = 0;
    int board = 0;
    bool ktr3coeff = false;
    bool gasBlendOrGost2005 = false;
    bool reverseVolumes = false; // ostrev
    int opStFXP = 0;
};

DialogDevice dialogDeviceOf(const CChannel &channel);

struct ResultDialogChoice {
    int templateId = 0;
    const char *procedure = nullptr; // none: the letter has no dialog
    bool exists() const { return procedure != nullptr; }
};

ResultDialogChoice ChooseResultDialog(char letter, const DialogDevice &device);

// Opens the result dialog of the channel's request on the worker thread; 1 when
// it ended with OK and left a write frame in the send frame, else 0.
int ShowResultDialog(CChannel &channel);

} // namespace qm::scanner
