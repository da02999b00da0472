#include "keyvalues.h"

#include <algorithm>
#include <cctype>

#include "ascii.h"

namespace keyvalues {

namespace {

const Node* firstNamed(const std::vector<Node>& nodes, std::string_view key) {
    for (const Node& n : nodes) {
        if (ascii::sameIgnoringCase(n.key, key)) return &n;
    }
    return nullptr;
}

// Deeper than any file Steam writes; a hostile file cannot make the reader's stack grow.
constexpr std::size_t MaxDepth = 64;

enum class Kind { Text, Open, Close, End, Cut };

struct Token {
    Kind kind;
    std::string text;
};

class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text) {
        // A byte order mark, as some editors leave.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
    }

    Token next() {
        for (;;) {
            skipBlanksAndComments();
            if (at_ >= text_.size()) return {Kind::End, {}};
            const char c = text_[at_];
            if (c == '{') {
                ++at_;
                return {Kind::Open, {}};
            }
            if (c == '}') {
                ++at_;
                return {Kind::Close, {}};
            }
            if (c == '"') return quoted();
            Token bare = unquoted();
            // A platform condition such as [$WIN32] after an entry says nothing of where files are.
            if (bare.text.front() == '[' && bare.text.back() == ']') continue;
            return bare;
        }
    }

    int line() const { return line_; }

  private:
    void skipBlanksAndComments() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else {
                return;
            }
        }
    }

    Token quoted() {
        std::string value;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return {Kind::Text, value};
            }
            if (c == '\n') ++line_;
            if (c == '\\' && at_ + 1 < text_.size()) {
                const char e = text_[at_ + 1];
                const char* known = e == '\\'  ? "\\"
                                    : e == '"' ? "\""
                                    : e == 'n' ? "\n"
                                    : e == 't' ? "\t"
                                               : nullptr;
                if (known) {
                    value += known;
                    ++at_;
                    continue;
                }
                // A lone backslash, as in a path written by hand, stays what it was.
            }
            value.push_back(c);
        }
        return {Kind::Cut, {}};
    }

    Token unquoted() {
        const std::size_t from = at_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '}' || c == '"') {
                break;
            }
            ++at_;
        }
        return {Kind::Text, std::string(text_.substr(from, at_ - from))};
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

}  // namespace

const Node* Node::child(std::string_view name) const { return firstNamed(children, name); }

std::string Node::valueOf(std::string_view name) const {
    const Node* n = child(name);
    return n && !n->block ? n->value : std::string();
}

const Node* Document::child(std::string_view name) const { return firstNamed(nodes, name); }

Document parse(std::string_view text) {
    Document doc;
    Lexer lexer(text);
    // The blocks open at this point, innermost last; each holds the list its entries go into.
    std::vector<std::vector<Node>*> open = {&doc.nodes};
    auto broken = [&] {
        if (doc.complete) doc.brokenAtLine = lexer.line();
        doc.complete = false;
    };

    for (Token token = lexer.next();; token = lexer.next()) {
        if (token.kind == Kind::End || token.kind == Kind::Cut) {
            if (token.kind == Kind::Cut || open.size() > 1) broken();
            return doc;
        }
        if (token.kind == Kind::Close) {
            if (open.size() > 1) {
                open.pop_back();
            } else {
                broken();
            }
            continue;
        }
        if (token.kind == Kind::Open) {
            // A block without a key: its entries are read all the same, under no name.
            broken();
        }
        Node node;
        if (token.kind == Kind::Text) {
            node.key = std::move(token.text);
            token = lexer.next();
        }
        if (token.kind == Kind::Text) {
            node.value = std::move(token.text);
            open.back()->push_back(std::move(node));
        } else if (token.kind == Kind::Open) {
            if (open.size() > MaxDepth) {
                broken();
                return doc;
            }
            node.block = true;
            open.back()->push_back(std::move(node));
            open.push_back(&open.back()->back().children);
        } else {
            // A key with nothing after it: what follows is read as it comes.
            broken();
            if (token.kind == Kind::Close && open.size() > 1) open.pop_back();
            if (token.kind == Kind::End || token.kind == Kind::Cut) return doc;
        }
    }
}

}  // namespace keyvalues
