// Valve's KeyValues text, as Steam writes libraryfolders.vdf and its app manifests (.acf): quoted
// or bare keys and values, nested { } blocks, // comments, backslash escapes inside quotes. Read
// tolerantly: whatever can be made out is kept, so that one odd line or a file cut short by a
// crash still gives the entries before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keyvalues {

struct Node {
    std::string key;
    std::string value;  // empty for a block
    bool block = false;
    std::vector<Node> children;

    // The first child named `key`, in any case (Steam's keys are not case-sensitive); nullptr
    // when there is none.
    const Node* child(std::string_view key) const;
    // That child's value; empty when there is none or it is a block.
    std::string valueOf(std::string_view key) const;
};

struct Document {
    std::vector<Node> nodes;
    // False when the text ended inside a string or a block, or held a stray token: the nodes
    // are what came before, blocks closed where the text ended.
    bool complete = true;
    // The line where reading stopped making sense, from 1; 0 when complete.
    int brokenAtLine = 0;

    const Node* child(std::string_view key) const;
};

Document parse(std::string_view text);

}  // namespace keyvalues
