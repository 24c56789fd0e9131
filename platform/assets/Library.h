#pragma once

#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/display/Clip.h"

namespace rt {

// The editor's content, read from JSON files at start: the root timeline (frame labels
// and the objects placed on spans of frames) and the library symbols (clips with frames
// and children, drawings, button and text styles). See assets/README.md for the format.
class Library {
public:
    // Makes a clip with code of its own (such as a form or the worksheet) for a symbol;
    // the library then gives it the symbol's timeline.
    using ClipClass = std::function<std::shared_ptr<Clip>()>;

    // Reads every *.json of `folder`/library and `folder`/root. Throws std::runtime_error
    // with the file and the place of a fault.
    void load(const std::string& folder);
    // Adds one document of either kind (for tests): {"symbols":{...}} or a root part
    // {"labels":{...},"objects":[...]}.
    void addDocument(const nlohmann::json& doc, const std::string& source);

    void registerClass(const std::string& symbol, ClipClass make);
    // The player the objects made from now on work in: its clips report to it, the kit
    // works in it. None at first (the content can be read and checked on its own).
    void setContext(Context* ctx) { m_context = ctx ? ctx->handle() : std::weak_ptr<Context*>(); }
    Context* context() const { return Context::of(m_context); }
    bool hasSymbol(const std::string& symbol) const;
    std::vector<std::string> symbolNames() const;
    // An instance of a library symbol; throws for an unknown one.
    ObjPtr make(const std::string& symbol) const;
    std::shared_ptr<Clip> makeClip(const std::string& symbol) const;
    // The root's timeline; `total` frames at least.
    std::shared_ptr<const Timeline> rootTimeline(int total) const;
    std::shared_ptr<const Timeline> timelineOf(const std::string& symbol) const;
    std::shared_ptr<const QImage> image(const std::string& file) const;

    double stageWidth() const { return m_stageW; }
    double stageHeight() const { return m_stageH; }
    // Instance names placed on the root at `frame`.
    std::vector<std::string> namesOnRootFrame(int frame) const;
    const std::string& folder() const { return m_folder; }

    // Builds, without making any instance, what every placement of the root and of every
    // symbol is made from, and looks up every symbol they name; returns the faults found,
    // each a full sentence. Run at start, with the clip classes registered, so that no
    // placement made later can fail.
    std::vector<std::string> check() const;

    // Makes one object from its JSON description (kinds: shape, sprite, text, button,
    // clip, image, use).
    ObjPtr build(const nlohmann::json& spec) const;

    // An object's description read once: what every instance of it is made from.
    struct Recipe;

private:
    std::shared_ptr<Timeline> buildTimeline(const nlohmann::json& spec) const;
    std::shared_ptr<const Recipe> prepare(const nlohmann::json& spec) const;
    // The recipe of a symbol, read on first use.
    const Recipe& symbolRecipe(const std::string& symbol) const;
    ObjPtr instantiate(const Recipe& r) const;
    // The kinds made from their JSON each time (buttons, symbol clips, the kit, images).
    ObjPtr buildFromSpec(const nlohmann::json& spec) const;
    void checkObject(const nlohmann::json& spec, const std::string& where,
                     std::vector<std::string>& faults) const;

    std::weak_ptr<Context*> m_context;
    std::string m_folder;
    double m_stageW = 1280, m_stageH = 720;
    nlohmann::json m_symbols = nlohmann::json::object();
    nlohmann::json m_buttonStyles = nlohmann::json::object();
    nlohmann::json m_textStyles = nlohmann::json::object();
    nlohmann::json m_rootLabels = nlohmann::json::object();
    nlohmann::json m_rootObjects = nlohmann::json::array();
    std::map<std::string, ClipClass> m_classes;
    mutable std::map<std::string, std::shared_ptr<const Timeline>> m_timelines;
    mutable std::map<std::string, std::shared_ptr<const QImage>> m_images;
    mutable std::map<std::string, std::shared_ptr<const Recipe>> m_recipes;
};

// Parses "#RRGGBB" or "0xRRGGBB".
uint32_t parseColour(const nlohmann::json& v);
// Plays a drawing's JSON commands into a Graphics.
void drawInto(Graphics& g, const nlohmann::json& commands);

}  // namespace rt
