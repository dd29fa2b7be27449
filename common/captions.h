/*
 * Holds compile-time constants only: captions and window classes as UTF-16 literals, executable
 * names as narrow ones. A caption can't be derived from an executable name or the reverse: the
 * dispatcher's window is Teskar, its program brennick.
 */
#pragma once

// Window captions and classes by which the programs find each other.
namespace qm::Caption {

inline constexpr char16_t Scanner[] = u"Сканер";
inline constexpr char16_t Adapter[] = u"KALMET";
inline constexpr char16_t NetServer[] = u"HALVORN";
inline constexpr char16_t PacketBuffer[] = u"Trebusk";
inline constexpr char16_t Dispatcher[] = u"Teskar";
// The class Windows gives its ordinary dialog boxes, so by itself it doesn't single out the
// dispatcher.
inline constexpr char16_t DispatcherClass[] = u"#32770";
// The trailing blank belongs to the caption; a comparison of the whole text fails without it.
inline constexpr char16_t Viewer[] = u"L ";
inline constexpr char16_t ViewerClass[] = u"TTarvenix";
inline constexpr char16_t RequestTransfer[] = u"Selvorin";
inline constexpr char16_t RequestTransferClass[] = u"TKestrow";
inline constexpr char16_t FileCopier[] = u"Wirrel";
inline constexpr char16_t DataLinkClass[] = u"TZoltraneForm";
inline constexpr char16_t DataLink[] = u"Zoltrane";
inline constexpr char16_t AlarmSender[] = u"Gravik";
inline constexpr char16_t AlarmSenderClass[] = u"Gravik_class";

} // namespace qm::Caption

// Base names of the complex's executables in the programs folder.
namespace qm::Program {

inline constexpr char Scanner[] = "scanner";
inline constexpr char Adapter[] = "kalmet";
inline constexpr char NetServer[] = "halvorn";
inline constexpr char PacketBuffer[] = "trebusk";
inline constexpr char Dispatcher[] = "brennick";
inline constexpr char Viewer[] = "virdane";
inline constexpr char PollHistory[] = "lumetra";
inline constexpr char ConfigEditor[] = "ulmaro";
inline constexpr char ViewerConfigurator[] = "sorvane";

} // namespace qm::Program
