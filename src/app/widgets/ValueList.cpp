#include "ValueList.h"

namespace value_list {

int valueOf(const QComboBox* box) {
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

void dropUnknown(QComboBox* box, std::size_t tableSize) {
    while (box->count() > static_cast<int>(tableSize)) box->removeItem(box->count() - 1);
}

void select(QComboBox* box, std::size_t tableSize, int value) {
    dropUnknown(box, tableSize);
    if (value >= 0 && static_cast<std::size_t>(value) < tableSize) {
        box->setCurrentIndex(value);
        return;
    }
    box->addItem(pilot_text::unknownEntry(value), value);
    box->setCurrentIndex(box->count() - 1);
}

}  // namespace value_list
