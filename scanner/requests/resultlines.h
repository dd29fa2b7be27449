#pragma once

#include <cstdint>

// How a request ended, as the channel's status box, the request-transfer program
// and the dispatcher hear it.
namespace qm::scanner {

class CChannel;

enum class ResultLine { Read, ReadIncomplete, NotRead, Written, NotWritten, PassedToServer };

// The result line of the channel's request: computer and run, or for the
// chromatograph controller the controller alone.
void PrintResultLine(CChannel &channel, ResultLine line);

// WM_REQUEST_RESULT, posted to the request-transfer program's window (class
// "TKestrow") when it runs: wParam run × 256 + letter, lParam the address, plus
// 0x8000 when the request failed.
void PostRequestResult(const CChannel &channel, bool failed);

// The lParam of WM_REQUEST_RESULT.
std::uint32_t RequestResultWord(int address, bool failed);

} // namespace qm::scanner
