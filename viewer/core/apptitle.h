#pragma once

// The viewer's application title: the caption of the message boxes that the
// complex's texts give none of their own.
namespace qm::viewer::text {

inline constexpr char16_t ApplicationTitle[] = u"Просмотр";

} // namespace qm::viewer::text
