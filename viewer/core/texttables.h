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

// The word of a table at an index; past either end of the table, an empty word.
template <std::size_t N> QString wordAt(const std::array<QString, N> &words, int index)
{
    return index >= 0 && std::size_t(index) < N ? words[std::size_t(index)] : QString();
}

template <std::size_t N> QString wordAt(const char *const (&words)[N], int index)
{
    return index >= 0 && std::size_t(index) < N ? QString::fromUtf8(words[index]) : QString();
}

} // namespace qm::viewer
