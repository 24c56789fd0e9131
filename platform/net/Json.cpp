#include "platform/net/Json.h"

#include "platform/core/NumberText.h"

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
    // 7.0 is shown as "7" and 1e3 as "1000"; a whole number sent without a point stays
    // exact however large it is.
    if (value.is_number_float()) return numberText(value.get<double>());
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rt
