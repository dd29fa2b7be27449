#pragma once

#include <cstdint>

// Window message numbers between the programs. The standard numbers are the Win32
// values; a private number belongs to the window that receives it, so one number
// means different things at different receivers.
namespace qm {

constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_COPYDATA = 0x004A;
constexpr std::uint32_t WM_USER = 0x0400;

// Received by the scanner "Сканер".
constexpr std::uint32_t WM_POLL_REQUEST = WM_USER + 257;
constexpr std::uint32_t WM_RESET_POLLING = WM_USER + 258;
constexpr std::uint32_t WM_SEND_CHANNEL_MAP = WM_USER + 259;
constexpr std::uint32_t WM_REMOTE_TRIGGER = WM_USER + 263;

// Received by the dispatcher "Teskar".
constexpr std::uint32_t WM_COPIER_STATUS = WM_USER + 1;
constexpr std::uint32_t WM_DROP_COMPUTER_REQUESTS = WM_USER + 256;
constexpr std::uint32_t WM_QUEUE_CONTROL = WM_USER + 257;
constexpr std::uint32_t WM_REQUEST_DONE = WM_USER + 260;

// Received by the adapter "KALMET".
constexpr std::uint32_t WM_LAST_RECORD_QUERY = WM_USER + 256;

// Received by the viewer (and, for the settings notice, by the adapter).
constexpr std::uint32_t WM_DATA_STORED = 0x0600;
constexpr std::uint32_t WM_AUTO_REPORT = WM_USER + 257;
constexpr std::uint32_t WM_SETTINGS_CHANGED = 0x0800;

// Received by the outside request-transfer program.
constexpr std::uint32_t WM_REQUEST_RESULT = WM_USER + 261;

// Received by the outside data-link program.
constexpr std::uint32_t WM_LINK_ABORT = WM_USER + 258;

// Tray icon callback of the scanner's channels.
constexpr std::uint32_t WM_TRAY_NOTIFY = 0x0600;

// WM_COPYDATA tags (the three letters and a zero, read as a little-endian word).
constexpr std::uint32_t NET_PACKET_TAG = 0x00565452;  // "RTV"
constexpr std::uint32_t SCAN_PACKET_TAG = 0x004E4353; // "SCN"

} // namespace qm
