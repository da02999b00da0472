#include "NameValidator.h"

#include "cp1252.h"
#include "pilot_layout.h"

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    if (input.size() > pilot_layout::NameLength) {
        refused_(tr("A pilot name holds at most %1 characters").arg(pilot_layout::NameLength));
        return Invalid;
    }
    for (QChar ch : input) {
        char32_t c = ch.unicode();
        if (!cp1252::fromUnicode(c) || (cp1252::isControl(c) && !loaded_.contains(ch))) {
            refused_(cp1252::isControl(c)
                         ? tr("A control character cannot be stored in a pilot name")
                         : tr("\u201C%1\u201D cannot be stored in a pilot name").arg(ch));
            return Invalid;
        }
    }
    return Acceptable;
}
