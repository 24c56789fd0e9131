#include "platform/net/Json.h"

#include <exception>

#include "platform/core/NumberText.h"

namespace rt {

namespace {

using nlohmann::json;

// Builds the value as the library's own reader does, refusing to go deeper than
// kJsonDepthLimit: the reader's recursion-free walk would build it, but nearly every
// use of so deep a value (writing it, comparing it) recurses once a level.
class DepthLimitedReader {
public:
    explicit DepthLimitedReader(json& out) : m_dom(out) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return m_dom.number_float(v, s);
    }
    bool string(json::string_t& v) { return m_dom.string(v); }
    bool binary(json::binary_t& v) { return m_dom.binary(v); }
    bool key(json::string_t& v) { return m_dom.key(v); }
    bool start_object(std::size_t n) { return deeper() && m_dom.start_object(n); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && m_dom.start_array(n); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return m_dom.parse_error(at, token, e);  // throws e
    }

private:
    bool deeper() { return ++m_depth <= kJsonDepthLimit; }

    nlohmann::detail::json_sax_dom_parser<json> m_dom;
    int m_depth = 0;
};

std::string quoted(const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends the compact JSON of `v` to `out`, stopping once `out` holds more than `budget`
// bytes (what it holds then is cut by the caller); levels deeper than kJsonDepthLimit
// are written as "[…]" and "{…}".
void writeBounded(const json& v, std::string& out, size_t budget, int depth) {
    if (out.size() > budget) return;
    // A long text (a value or a key) is written only as far as the budget reaches.
    auto text = [&](const std::string& s) {
        out += quoted(s.size() > budget - out.size() ? s.substr(0, budget - out.size() + 1) : s);
    };
    if (v.is_string()) {
        text(v.get_ref<const std::string&>());
        return;
    }
    if (!v.is_structured()) {
        out += v.dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    const bool object = v.is_object();
    if (depth >= kJsonDepthLimit) {
        out += object ? "{…}" : "[…]";
        return;
    }
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
        if (!first) out += ',';
        first = false;
        if (object) {
            text(it.key());
            out += ':';
        }
        writeBounded(*it, out, budget, depth + 1);
    }
    out += object ? '}' : ']';
}

}  // namespace

JsonResult parseJson(const std::string& text) {
    JsonResult r;
    try {
        DepthLimitedReader reader(r.value);
        // The reader throws on every other error; it stops only on a text nested too deep.
        r.ok = json::sax_parse(text, &reader);
        if (!r.ok) r.error = "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels";
    } catch (const std::exception& e) {
        // A parse error, and also a number beyond a double (out_of_range) or memory
        // running out: none of them is a reply the lesson can read.
        r.ok = false;
        r.error = e.what();
    }
    if (!r.ok) r.value = nullptr;
    return r;
}

std::string jsonText(const json& value, size_t maxChars) {
    if (value.is_string()) return shortened(value.get_ref<const std::string&>(), maxChars);
    if (value.is_null()) return {};
    // 7.0 is shown as "7" and 1e3 as "1000"; a whole number sent without a point stays
    // exact however large it is.
    if (value.is_number_float()) return shortened(numberText(value.get<double>()), maxChars);
    // A character takes at most four bytes: a text stopped beyond 4 * (maxChars + 1)
    // bytes holds more than maxChars characters, so that the cut shows.
    const size_t budget = maxChars >= kWholeText / 8 ? kWholeText : 4 * (maxChars + 1);
    std::string out;
    writeBounded(value, out, budget, 0);
    return shortened(out, maxChars);
}

}  // namespace rt
