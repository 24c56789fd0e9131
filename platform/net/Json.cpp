#include "platform/net/Json.h"

namespace rt {

JsonResult parseJson(const std::string& text) {
    JsonResult r;
    try {
        r.value = nlohmann::json::parse(text);
        r.ok = true;
    } catch (const nlohmann::json::parse_error& e) {
        r.error = e.what();
    }
    return r;
}

std::string jsonText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rt
