#include "worksheet/GalleryNet.h"

namespace worksheet::net {

namespace {
// Until the network layer is in: requests that are made and never answered.
class PendingRequest : public rt::EventDispatcher {
public:
    std::string url;
    std::string traceName() const override { return "(request)"; }
};
}  // namespace

std::shared_ptr<rt::EventDispatcher> newRequest(const std::string& url) {
    auto r = std::make_shared<PendingRequest>();
    r->url = url;
    return r;
}

std::string start(const std::shared_ptr<rt::EventDispatcher>&) { return {}; }

std::shared_ptr<rt::EventDispatcher> newImageLoader() {
    return std::make_shared<PendingRequest>();
}

std::string startImage(const std::shared_ptr<rt::EventDispatcher>& loader,
                       const std::string& url) {
    if (auto* p = dynamic_cast<PendingRequest*>(loader.get())) p->url = url;
    return {};
}

std::string urlOf(const rt::EventDispatcher& r) {
    auto* p = dynamic_cast<const PendingRequest*>(&r);
    return p ? p->url : std::string();
}

Parsed parse(const std::string& text) {
    Parsed out;
    try {
        out.value = nlohmann::json::parse(text);
        out.ok = true;
    } catch (const nlohmann::json::parse_error& e) {
        out.error = e.what();
    }
    return out;
}

}  // namespace worksheet::net
