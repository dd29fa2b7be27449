#pragma once

#include "common/language.h"
#include "viewer/core/langtexts.h"

#include <QString>

#include <array>
#include <cstddef>

// How the text tables of the sources fill the members of LangTexts: each table
// holds one row per entry with the entry's text in each language, or one fixed
// string for every language.
namespace qm::viewer {

template <typename Text, std::size_t N>
void fillTexts(std::array<QString, N> &texts, const std::array<Text, N> &table, UiLanguage language)
{
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = inLanguage(table[i], language);
}

template <std::size_t N> void fillTexts(std::array<QString, N> &texts, const std::array<const char16_t *, N> &table)
{
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = QString::fromUtf16(table[i]);
}

// A single text of LangTexts and its row.
template <typename Text> struct MemberText {
    QString LangTexts::*member;
    Text text;
};

template <typename Text, std::size_t N>
void fillMembers(LangTexts &texts, const MemberText<Text> (&table)[N], UiLanguage language)
{
    for (const MemberText<Text> &row : table)
        texts.*row.member = inLanguage(row.text, language);
}

} // namespace qm::viewer
