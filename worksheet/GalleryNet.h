#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Events.h"
#include "platform/net/Http.h"
#include "platform/net/ImageLoader.h"

// What the gallery and the detail view need of the network: the story list's GET and the
// cover loads, as objects that report "complete" and "ioError" (or "securityError") to
// the handlers bound on them, and the reading of a reply as JSON.
namespace worksheet::net {

inline constexpr const char* kComplete = rt::ev::complete;
inline constexpr const char* kIoError = rt::ev::ioError;
inline constexpr const char* kSecurityError = rt::ev::securityError;

// A GET of `url`, not yet started.
std::shared_ptr<rt::EventDispatcher> newRequest(const std::string& url);
// Starts it through the HTTP client of the player `ctx`; returns why it could not be
// started, or the empty text.
std::string start(rt::Context* ctx, const std::shared_ptr<rt::EventDispatcher>& request);

// An image loader: "complete" carries the picture in Event::data as a
// std::shared_ptr<const QImage>, "ioError" the failure's text. It loads through the player
// `ctx` (its HTTP client and decode pool); with none, every load fails.
std::shared_ptr<rt::EventDispatcher> newImageLoader(rt::Context* ctx);
// Starts loading `url`, decoded to `fit`; a redirect is followed only to an address under
// `redirectsWithin` (a folder's address; empty: anywhere on the same server). A load that
// cannot be started reports "ioError" with the reason on the loader at once, from inside
// this call; the loader is held until it returns.
void startImage(std::shared_ptr<rt::EventDispatcher> loader, const std::string& url,
                rt::DecodeFit fit = {}, const std::string& redirectsWithin = {});

// The address a request or a loader was made for.
std::string urlOf(const rt::EventDispatcher& requestOrLoader);

struct Parsed {
    bool ok = false;
    nlohmann::json value;
    std::string error;
};
Parsed parse(const std::string& text);

}  // namespace worksheet::net
