// Bytes decode and encode back to themselves; text that encodes decodes back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto back = cp1252::encode(cp1252::decode(bytes));
    if (!back || *back != bytes) std::abort();

    std::u32string text;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t c = 0;
        std::memcpy(&c, data + i, 4);
        text.push_back(static_cast<char32_t>(c % 0x110000));
    }
    if (auto encoded = cp1252::encode(text)) {
        if (encoded->size() != text.size() || cp1252::decode(*encoded) != text) std::abort();
    }
    return 0;
}
