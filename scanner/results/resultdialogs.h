#pragma once

// The result dialog of a request that only views data: chosen by letter, family,
// firmware and board, and shown by the scanner's windows (scanner/views). Where no
// dialog is there to show, as in the headless core, the channel's log box names
// the chosen dialog and the records it would show.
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

// What shows the result dialogs for the channels of one scanner
// (ChannelEnvironment::resultDialogs); the scanner's windows give one.
class ResultDialogHost {
public:
    virtual ~ResultDialogHost() = default;
    // True when a dialog of that procedure name can be shown.
    virtual bool hasDialog(const char *procedure) const = 0;
    // Shows the dialog for the channel from its worker thread and waits until the
    // operator closes it; true when it ended with OK. The channel's stop closes it.
    virtual bool show(CChannel &channel, const ResultDialogChoice &choice) = 0;
};

// Opens the result dialog of the channel's request on the worker thread; 1 when
// it ended with OK and left a write frame in the send frame, else 0.
int ShowResultDialog(CChannel &channel);

// Sends the write frame an editor left in the send frame on the open link (its
// CRC put in first) and writes the result line "записаны" or "не записаны" to the
// status box; true when the computer accepted it. The caller stamps the history.
bool WriteBackParameters(CChannel &channel);

} // namespace qm::scanner
