#include "launcher_json.h"

#include <nlohmann/json.hpp>

namespace launcher_json {

namespace {

using Json = nlohmann::json;

// Takes the string that follows a member named `key`; every other event only clears that.
class Collector : public nlohmann::json_sax<Json> {
  public:
    explicit Collector(std::string_view key) : key_(key) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool string(string_t& text) override {
        if (afterKey_) found.values.push_back(std::move(text));
        return value();
    }
    bool start_object(std::size_t) override { return value(); }
    bool end_object() override { return value(); }
    bool start_array(std::size_t) override { return value(); }
    bool end_array() override { return value(); }
    bool key(string_t& name) override {
        afterKey_ = name == key_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at ...": the library's tag is no reason.
        const std::string what = e.what();
        const std::size_t tag = what.find("] ");
        found.problem = tag == std::string::npos ? what : what.substr(tag + 2);
        found.values.clear();
        return false;
    }

    Strings found;

  private:
    bool value() {
        afterKey_ = false;
        return true;
    }

    std::string_view key_;
    bool afterKey_ = false;
};

}  // namespace

Strings stringsOf(std::string_view json, std::string_view key) {
    Collector collector(key);
    Json::sax_parse(json.begin(), json.end(), &collector);
    return std::move(collector.found);
}

}  // namespace launcher_json
