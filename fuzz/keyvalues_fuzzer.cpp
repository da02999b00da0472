// Any text reads without fault into a tree no deeper than the reader allows, blocks holding
// entries and entries holding values; a document that reads whole says so and names no line, one
// that does not names a line of the text. A whole document written back as Steam writes it reads
// back to the same tree, and a byte order mark in front changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keyvalues.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Steam never nests as deep; the reader stops there.
constexpr int Deepest = 65;

void checkShape(const std::vector<keyvalues::Node>& nodes, int depth) {
    check(depth <= Deepest);
    for (const keyvalues::Node& n : nodes) {
        if (n.block) {
            check(n.value.empty());
            checkShape(n.children, depth + 1);
        } else {
            check(n.children.empty());
        }
    }
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

void write(const std::vector<keyvalues::Node>& nodes, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    for (const keyvalues::Node& n : nodes) {
        out += indent + quoted(n.key);
        if (n.block) {
            out += "\n" + indent + "{\n";
            write(n.children, depth + 1, out);
            out += indent + "}\n";
        } else {
            out += "\t\t" + quoted(n.value) + "\n";
        }
    }
}

bool same(const std::vector<keyvalues::Node>& a, const std::vector<keyvalues::Node>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.key == y.key && x.value == y.value && x.block == y.block &&
               same(x.children, y.children);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const keyvalues::Document doc = keyvalues::parse(text);
    checkShape(doc.nodes, 1);
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    if (doc.complete) {
        check(doc.brokenAtLine == 0);
    } else {
        check(doc.brokenAtLine >= 1 && doc.brokenAtLine <= lines);
    }

    if (!text.starts_with("\xEF\xBB\xBF")) {
        const keyvalues::Document marked = keyvalues::parse("\xEF\xBB\xBF" + std::string(text));
        check(marked.complete == doc.complete && same(marked.nodes, doc.nodes));
    }
    if (doc.complete) {
        std::string written;
        write(doc.nodes, 0, written);
        const keyvalues::Document again = keyvalues::parse(written);
        check(again.complete && same(again.nodes, doc.nodes));
    }
    return 0;
}
