// The drop-down lists of stored values: each entry carries the byte it stands for, and a value
// that its table has no title for gets an entry of its own, for the one pilot that has it.
#pragma once

#include <QComboBox>
#include <array>
#include <cstddef>
#include <string_view>

#include "pilot_text.h"

namespace value_list {

// Fills a list with its table, each entry carrying its stored value.
template <std::size_t N>
void fill(QComboBox* box, const std::array<std::string_view, N>& table) {
    for (std::size_t i = 0; i < N; ++i) box->addItem(pilot_text::toQString(table[i]), int(i));
}

// The stored value of the selected entry; -1 with none selected.
int valueOf(const QComboBox* box);
// Selects `value` in a list of `tableSize` entries, with an entry of its own when the table has
// none for it.
void select(QComboBox* box, std::size_t tableSize, int value);
// Removes the entry of a value the table has none for.
void dropUnknown(QComboBox* box, std::size_t tableSize);

}  // namespace value_list
