/*
 * Wraps the platform's HTTP requests, image loads and JSON reading so that callers hold plain
 * event dispatchers, which the functions here cast back to their concrete types. Making a request
 * or loader is separate from starting it, which leaves room to bind handlers in between. A
 * standard exception thrown while starting becomes text, returned by `start` and dispatched as an
 * ioError event by `startImage`.
 */
#include "worksheet/GalleryNet.h"

#include <stdexcept>

#include "platform/net/ImageLoader.h"
#include "platform/net/Json.h"

namespace worksheet::net {

namespace {
// Null without a player as well as for a player without a client, so callers need one test.
rt::HttpClient* client(rt::Context* ctx) {
    return ctx ? ctx->net() : nullptr;
}

// A loader made while the run has no client: it can only fail.
class NoLoader : public rt::EventDispatcher {
public:
    // Stored by `tryStartImage` before it fails, so `urlOf` can still name the address while the
    // failure is handled.
    std::string url;
    std::string traceName() const override { return "(image loader)"; }
};
}  // namespace

std::shared_ptr<rt::EventDispatcher> newRequest(const std::string& url) {
    return rt::HttpRequest::get(url);
}

std::string start(rt::Context* ctx, const std::shared_ptr<rt::EventDispatcher>& request) {
    // A null pointer or another kind of dispatcher casts to null and is reported as text.
    auto r = std::dynamic_pointer_cast<rt::HttpRequest>(request);
    if (!r) return "no request";
    if (!client(ctx)) return "no HTTP client";
    try {
        client(ctx)->start(r);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

std::shared_ptr<rt::EventDispatcher> newImageLoader(rt::Context* ctx) {
    if (client(ctx)) return std::make_shared<rt::ImageLoader>(*ctx);
    return std::make_shared<NoLoader>();
}

namespace {
std::string tryStartImage(rt::EventDispatcher* loader, const std::string& url, rt::DecodeFit fit,
                          const std::string& redirectsWithin) {
    if (auto* none = dynamic_cast<NoLoader*>(loader)) {
        none->url = url;
        return "no HTTP client";
    }
    auto* l = dynamic_cast<rt::ImageLoader*>(loader);
    if (!l) return "no image loader";
    try {
        l->setFit(fit);
        l->setRedirectScope(redirectsWithin);
        l->load(url);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}
}  // namespace

// Taken by value: an ioError handler may drop the caller's last reference while `dispatch` is
// still running on the loader.
void startImage(std::shared_ptr<rt::EventDispatcher> loader, const std::string& url,
                rt::DecodeFit fit, const std::string& redirectsWithin) {
    std::string error = tryStartImage(loader.get(), url, fit, redirectsWithin);
    if (error.empty()) return;
    rt::Event failed;
    failed.type = kIoError;
    failed.text = error;
    loader->dispatch(failed);
}

std::string urlOf(const rt::EventDispatcher& r) {
    if (auto* req = dynamic_cast<const rt::HttpRequest*>(&r)) return req->url();
    if (auto* l = dynamic_cast<const rt::ImageLoader*>(&r)) return l->url();
    if (auto* none = dynamic_cast<const NoLoader*>(&r)) return none->url;
    return {};
}

Parsed parse(const std::string& text) {
    rt::JsonResult r = rt::parseJson(text);
    return {r.ok, std::move(r.value), std::move(r.error)};
}

}  // namespace worksheet::net
