#pragma once

// The worksheet clip on the stage of a driver session, over the lesson's background, at
// the stage's origin as on its screen; the list replies and the covers are handed in by
// the test.
#include <QImage>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Widgets.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"
#include "worksheet/Detail.h"
#include "worksheet/Gallery.h"
#include "worksheet/GalleryNet.h"
#include "worksheet/McLkpd.h"

// A client that starts nothing: the tests answer the requests themselves.
struct QuietClient : rt::HttpClient {
    std::vector<std::string> urls;  // of the requests started, in order
    int id = 0;
    void start(const std::shared_ptr<rt::HttpRequest>& r) override {
        urls.push_back(r->url());
        r->markStarted(++id);
    }
    int underWay() const override { return 0; }
    int transferTimeoutMs() const override { return 60000; }
    void setTransferTimeoutMs(int) override {}
};

struct WorksheetHarness {
    QuietClient quiet;
    std::unique_ptr<driver::Session> s;
    std::shared_ptr<worksheet::McLkpd> clip;

    // With `live`, the lesson's own client talks to the server of `options`; otherwise
    // no request leaves the process.
    explicit WorksheetHarness(driver::Session::Options options = {}, bool live = false) {
        ensureQtApp();
        s = std::make_unique<driver::Session>(options);
        if (!live) s->runtime().setNet(&quiet);
        s->command("goto menu");
        auto settings = s->root().settings();
        s->root().registerClipClass(
            "mcLkpd", [settings] { return std::make_shared<worksheet::McLkpd>(settings); });
        auto& lib = s->lesson().library();
        s->runtime().stage().addChild(lib.make("bgNature"));
        clip = std::static_pointer_cast<worksheet::McLkpd>(lib.make("mcLkpd"));
        clip->name = "mcLKPD";
        s->runtime().stage().addChild(clip);
    }
    ~WorksheetHarness() {
        // The clip goes before the session's player.
        if (clip) clip->removeFromParent();
        clip.reset();
        s.reset();
    }

    worksheet::Gallery& gallery() { return clip->gallery(); }
    worksheet::Detail& detail() { return clip->detail(); }
    rt::DisplayObject* obj(const std::string& name) { return clip->obj(name); }
    template <class T>
    T* on(const std::string& name) {
        return clip->objAs<T>(name);
    }
    rt::Stage& stage() { return s->runtime().stage(); }

    void openGallery() { clip->gotoAndStop(2); }
    // The list request answers with `body`.
    void reply(const std::string& body) {
        if (!gallery().ceritaLoader) throw std::logic_error("no list request under way");
        rt::Event e;
        e.type = worksheet::net::kComplete;
        e.text = body;
        auto request = gallery().ceritaLoader;
        request->dispatch(e);
    }
    void galleryOf(const nlohmann::json& stories) {
        openGallery();
        reply(stories.dump());
    }
    // A loader answers with a picture of `w` x `h`, or fails with `failure`.
    static void answer(rt::EventDispatcher& loader, int w, int h) {
        rt::Event e;
        e.type = worksheet::net::kComplete;
        auto img = std::make_shared<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
        img->fill(Qt::darkGreen);
        e.data = std::shared_ptr<const QImage>(img);
        loader.dispatch(e);
    }
    static void fail(rt::EventDispatcher& loader, const std::string& failure) {
        rt::Event e;
        e.type = worksheet::net::kIoError;
        e.text = failure;
        loader.dispatch(e);
    }

    // Debug log lines since the last call.
    std::vector<std::string> takeLog() {
        auto lines = s->host().lines;
        s->host().lines.clear();
        return lines;
    }
    bool logged(const std::string& start) {
        for (auto& l : s->host().lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    // Handler names bound for `type` on `o`.
    static std::vector<std::string> bound(const rt::EventDispatcher& o, const char* type) {
        return o.handlers(type);
    }
    std::string text(rt::DisplayObject* holder, const char* field) {
        auto* t = dynamic_cast<rt::TextField*>(holder ? holder->childByName(field) : nullptr);
        return t ? t->textUtf8() : "<none>";
    }
    std::string text(const char* field) {
        auto* t = clip->objAs<rt::TextField>(field);
        return t ? t->textUtf8() : "<none>";
    }
    // The stage point at the middle of a card.
    rt::Point middleOf(int card) {
        auto& c = *gallery().cards().at(card).card;
        rt::Rect b = c.getBounds(nullptr);
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
    void drag(rt::Point from, double dx, double dy = 0) {
        s->command("down " + num(from.x) + " " + num(from.y));
        s->command("move " + num(from.x + dx / 2) + " " + num(from.y + dy / 2));
        s->command("move " + num(from.x + dx) + " " + num(from.y + dy));
        s->command("up " + num(from.x + dx) + " " + num(from.y + dy));
    }
    static std::string num(double v) { return std::to_string(v); }
};

// One story, with a key set to a value of its own.
inline nlohmann::json storyNo(int i) {
    std::string n = std::to_string(i);
    return {{"user", "Penulis " + n},
            {"nama_sekolah", "SD Hijau " + n},
            {"nama_kelompok", "Kelompok " + n},
            {"nama_anggota", "Ani, Budi " + n},
            {"judul_cerita", "Cerita " + n},
            {"isi_cerita", "Isi cerita " + n},
            {"cover_url", "cover_" + n + ".png"}};
}
inline nlohmann::json storiesUpTo(int n) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < n; ++i) list.push_back(storyNo(i));
    return list;
}
