/*
 * Turns JSON documents into display objects, in two stages. load and addDocument gather symbols,
 * styles, labels and root objects into tables; later requests have prepare read a description into
 * a Recipe, and instantiate makes objects from it without parsing the drawing or text again. Clips
 * go through makeClip instead, which pairs a registered class or a plain Clip with a timeline
 * whose placements build their objects on demand. Timelines, recipes and images are cached by
 * const methods without a lock, so calls must not overlap across threads. Placements hold a
 * pointer back to the library, which must therefore outlive the timelines it hands out.
 */
#include "platform/assets/Library.h"

#include <QFontMetricsF>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/display/Widgets.h"
#include "platform/kit/LearningKit.h"

namespace rt {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr double kPi = 3.14159265358979323846;

// A value of the wrong type counts as missing: "w": "200" gives the default, not 200 and not an
// error. flag and str below treat their types alike.
double num(const json& j, const char* key, double dflt) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<double>() : dflt;
}
bool flag(const json& j, const char* key, bool dflt) {
    auto it = j.find(key);
    return (it != j.end() && it->is_boolean()) ? it->get<bool>() : dflt;
}
std::string str(const json& j, const char* key, const std::string& dflt = {}) {
    auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : dflt;
}

// A style's values, overridden by the object's own.
json merged(const json& style, const json& spec) {
    json out = style.is_object() ? style : json::object();
    // The override is shallow: a style {"size": 22, "bold": true} under a spec {"size": 30} gives
    // size 30 and bold true, but a nested array or object is replaced whole.
    for (auto& [k, v] : spec.items()) out[k] = v;
    return out;
}

// The parser's own message doesn't say which file it was reading, so the path is put in front
// before the error goes on.
json readFile(const fs::path& p) {
    std::ifstream in(p);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(p.string() + ": " + e.what());
    }
}
}  // namespace

// Accepts a plain number or a hex string with an optional "#" or "0x": "#4CAF50" becomes 0x4CAF50,
// which is 5025616. Other JSON types give 0. A string that doesn't start with a hex digit makes
// stoul throw, which check() turns into a fault.
uint32_t parseColour(const json& v) {
    if (v.is_number_unsigned() || v.is_number_integer()) return v.get<uint32_t>();
    if (!v.is_string()) return 0;
    std::string s = v.get<std::string>();
    if (s.rfind("#", 0) == 0) s = s.substr(1);
    if (s.rfind("0x", 0) == 0) s = s.substr(2);
    return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

// Adds to what `g` already holds, without clearing it. Entries that aren't arrays, or are empty,
// are skipped, while an unknown command name throws.
void drawInto(Graphics& g, const json& commands) {
    if (!commands.is_array()) return;
    for (auto& c : commands) {
        if (!c.is_array() || c.empty()) continue;
        std::string op = c[0].get<std::string>();
        // An argument that is absent or not a number reads as 0. Where 0 would be a bad default,
        // as for an alpha, the command tests the array's size first.
        auto n = [&](size_t i) {
            return i < c.size() && c[i].is_number() ? c[i].get<double>() : 0.0;
        };
        if (op == "fill") {
            // An omitted alpha means opaque; n(2) alone would give 0 and an invisible fill.
            g.beginFill(parseColour(c[1]), c.size() > 2 ? n(2) : 1.0);
        } else if (op == "grad") {
            // ["grad", [colours], [alphas], [ratios], w, h, rotationDeg, tx, ty]
            Gradient gr;
            for (auto& col : c[1]) gr.colours.push_back(parseColour(col));
            for (auto& a : c[2]) gr.alphas.push_back(a.get<double>());
            for (auto& r : c[3]) gr.ratios.push_back(r.get<int>());
            gr.w = n(4);
            gr.h = n(5);
            // Descriptions give degrees and Gradient takes radians: 90 becomes about 1.571.
            gr.rotation = n(6) * kPi / 180.0;
            gr.tx = n(7);
            gr.ty = n(8);
            g.beginGradientFill(gr);
        } else if (op == "line") {
            g.lineStyle(n(1), c.size() > 2 ? parseColour(c[2]) : 0, c.size() > 3 ? n(3) : 1.0);
        } else if (op == "noline") {
            g.noLine();
        } else if (op == "rect") {
            g.drawRect(n(1), n(2), n(3), n(4));
        } else if (op == "rrect") {
            // One corner value serves both axes unless a second follows it.
            g.drawRoundRect(n(1), n(2), n(3), n(4), n(5), c.size() > 6 ? n(6) : n(5));
        } else if (op == "circle") {
            g.drawCircle(n(1), n(2), n(3));
        } else if (op == "ellipse") {
            g.drawEllipse(n(1), n(2), n(3), n(4));
        } else if (op == "move") {
            g.moveTo(n(1), n(2));
        } else if (op == "to") {
            g.lineTo(n(1), n(2));
        } else if (op == "curve") {
            g.curveTo(n(1), n(2), n(3), n(4));
        } else if (op == "poly") {
            // Values are taken in pairs, and a leftover odd one is ignored. ["poly", 0,0, 10,0,
            // 10,10] moves to (0,0), draws to (10,0) and (10,10), and the line after the loop
            // closes the outline back to (0,0).
            for (size_t i = 1; i + 1 < c.size(); i += 2) {
                if (i == 1)
                    g.moveTo(n(i), n(i + 1));
                else
                    g.lineTo(n(i), n(i + 1));
            }
            g.lineTo(n(1), n(2));
        } else if (op == "end") {
            g.endFill();
        } else {
            throw std::runtime_error("unknown drawing command \"" + op + "\"");
        }
    }
    // Closes a fill the commands left open, so that it can't run on into whatever is drawn next on
    // the same Graphics.
    g.endFill();
}

// Adds to the tables without emptying them, so loading a second folder extends the first. Without
// a stage.json the stage size stays as it was; with one, a missing width or height becomes 1280 or
// 720.
void Library::load(const std::string& folder) {
    m_folder = folder;
    fs::path base(folder);
    if (fs::exists(base / "stage.json")) {
        json st = readFile(base / "stage.json");
        m_stageW = num(st, "width", 1280);
        m_stageH = num(st, "height", 720);
    }
    for (const char* sub : {"library", "root"}) {
        std::vector<fs::path> files;
        if (fs::exists(base / sub))
            for (auto& e : fs::directory_iterator(base / sub))
                if (e.path().extension() == ".json") files.push_back(e.path());
        // Directory order is unspecified. Sorting fixes the order of root objects and decides
        // which file wins when two define the same style, so a folder loads the same way on any
        // machine.
        std::sort(files.begin(), files.end());
        for (auto& f : files) addDocument(readFile(f), f.string());
    }
}

// Repeated names are handled differently by table: a symbol must be unique unless merged, a style
// silently replaces the earlier one, a label may be repeated on the same frame, and root objects
// are simply appended.
void Library::addDocument(const json& doc, const std::string& source) {
    if (!doc.is_object()) throw std::runtime_error(source + ": not a JSON object");
    if (doc.contains("symbols"))
        for (auto& [k, v] : doc["symbols"].items()) {
            // A clip may be filled from several files: a part marked "merge" adds its
            // objects to the symbol of that name, in whichever order the files load.
            bool merging = v.value("merge", false) ||
                           (m_symbols.contains(k) && m_symbols[k].value("merge", false));
            // Neither the stored entry nor the new one is marked "merge", so these are two full
            // definitions and picking one would hide the other.
            if (m_symbols.contains(k) && !merging)
                throw std::runtime_error(source + ": symbol \"" + k + "\" defined twice");
            if (!m_symbols.contains(k)) {
                m_symbols[k] = v;
                continue;
            }
            json& into = m_symbols[k];
            json part = v;
            if (!v.value("merge", false)) std::swap(into, part);  // the full definition leads
            // The part's objects go after those of the full definition, even when the part was
            // loaded first, because of the swap above.
            for (auto& o : part.value("objects", json::array())) into["objects"].push_back(o);
            // The longer length wins: a full symbol of 40 frames joined by a part of 60 has 60. A
            // missing count is taken as 1.
            into["frames"] = std::max(num(into, "frames", 1), num(part, "frames", 1));
            into.erase("merge");
        }
    if (doc.contains("buttonStyles"))
        for (auto& [k, v] : doc["buttonStyles"].items()) m_buttonStyles[k] = v;
    if (doc.contains("textStyles"))
        for (auto& [k, v] : doc["textStyles"].items()) m_textStyles[k] = v;
    if (doc.contains("labels"))
        for (auto& [k, v] : doc["labels"].items()) {
            if (m_rootLabels.contains(k) && m_rootLabels[k] != v)
                throw std::runtime_error(source + ": label \"" + k + "\" on two frames");
            m_rootLabels[k] = v;
        }
    if (doc.contains("objects"))
        for (auto& o : doc["objects"]) {
            // The copy carries its file's name, so that check() can say where a faulty root object
            // was written.
            json placed = o;
            placed["_source"] = source;
            m_rootObjects.push_back(placed);
        }
    // A new document may extend a symbol or change a style already read into a cache. Dropping
    // both caches makes later requests read the tables again; timelines already handed out live on
    // through their shared pointers. Images don't depend on the documents and are kept.
    m_timelines.clear();
    m_recipes.clear();
}

// Registering a symbol again replaces its class. A registered symbol is made as a clip whatever
// "kind" its JSON gives, but it must still be in the symbol table, since make() looks there first.
void Library::registerClass(const std::string& symbol, ClipClass make) {
    m_classes[symbol] = std::move(make);
}

bool Library::hasSymbol(const std::string& symbol) const {
    return m_symbols.contains(symbol);
}

// The names come out in alphabetical order, because a json object keeps its keys sorted.
std::vector<std::string> Library::symbolNames() const {
    std::vector<std::string> out;
    for (auto& [name, spec] : m_symbols.items()) out.push_back(name);
    return out;
}

// Serves symbols, inline clips and the root alike. Objects aren't read here beyond their frames
// and motion; their drawings and texts wait for the first call of a placement's make. A mistake in
// those therefore shows up late, which is why check() visits the objects itself.
std::shared_ptr<Timeline> Library::buildTimeline(const json& spec) const {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = static_cast<int>(num(spec, "frames", 1));
    if (spec.contains("labels"))
        for (auto& [label, frame] : spec["labels"].items()) {
            // The JSON maps a name to its frame or to a list of frames, while the timeline is
            // keyed by frame, so a listed label is entered once per frame.
            if (frame.is_array())
                for (auto& f : frame) t->labels.emplace(f.get<int>(), label);
            else
                t->labels.emplace(frame.get<int>(), label);
        }
    if (spec.contains("objects"))
        for (auto& o : spec["objects"]) {
            Placement p;
            p.name = str(o, "name");
            // "frame" stands for a single frame and beats "from" and "to". {"from": 5} alone gives
            // 5 to 5, {"from": 5, "to": 9} gives 5 to 9, and no range at all gives frame 1.
            int from = static_cast<int>(num(o, "frame", num(o, "from", 1)));
            int to = static_cast<int>(num(o, "frame", num(o, "to", from)));
            // A pair overrides the range worked out above. The array test matters because an
            // inline clip placed here may have a numeric "frames", which is the length of its own
            // timeline.
            if (o.contains("frames") && o["frames"].is_array() && o["frames"].size() == 2) {
                from = o["frames"][0].get<int>();
                to = o["frames"][1].get<int>();
            }
            p.from = from;
            p.to = to;
            if (o.contains("motion"))
                for (auto& k : o["motion"]) {
                    MotionKey m;
                    m.frame = static_cast<int>(num(k, "f", from));
                    // A value the key leaves out comes from the object, then from a fixed default,
                    // so a key that changes only x keeps the object's y, rotation and alpha.
                    m.x = num(k, "x", num(o, "x", 0));
                    m.y = num(k, "y", num(o, "y", 0));
                    // "scale" sets both axes and the key's own scaleX or scaleY then overrides
                    // one: {"scale": 2, "scaleY": 1} gives 2 by 1.
                    double s = num(k, "scale", num(o, "scale", 1));
                    m.scaleX = num(k, "scaleX", s);
                    m.scaleY = num(k, "scaleY", s);
                    m.rotation = num(k, "rotation", num(o, "rotation", 0));
                    m.alpha = num(k, "alpha", num(o, "alpha", 1));
                    p.motion.push_back(m);
                }
            // Read once, on the first instance; every later one is made from the recipe.
            p.make = [this, objSpec = o, recipe = std::shared_ptr<const Recipe>()]() mutable {
                // If prepare throws, the recipe stays null and the description is still held, so a
                // later call tries again and meets the same error. Once it succeeds the JSON is
                // released.
                if (!recipe) {
                    recipe = prepare(objSpec);
                    objSpec = json();
                }
                return instantiate(*recipe);
            };
            // A timeline reaches at least to its last placement: "frames" 10 with an object
            // lasting to 40 gives 40.
            t->totalFrames = std::max(t->totalFrames, to);
            t->placements.push_back(std::move(p));
        }
    return t;
}

// Assembles the root as if it were a symbol, from what all documents added. The result isn't
// cached, so a call after another addDocument includes the new objects.
std::shared_ptr<const Timeline> Library::rootTimeline(int total) const {
    json spec = {{"frames", total}, {"labels", m_rootLabels}, {"objects", m_rootObjects}};
    auto t = buildTimeline(spec);
    // buildTimeline stretches the length for placements but not for labels. With a total of 100
    // and a label on 120, the root gets 120 frames and the label can be reached.
    for (auto& [frame, label] : t->labels) t->totalFrames = std::max(t->totalFrames, frame);
    return t;
}

// The clips of one symbol share this timeline, and with it the recipes its placements keep. An
// unknown symbol throws.
std::shared_ptr<const Timeline> Library::timelineOf(const std::string& symbol) const {
    auto it = m_timelines.find(symbol);
    if (it != m_timelines.end()) return it->second;
    if (!m_symbols.contains(symbol)) throw std::runtime_error("no symbol \"" + symbol + "\"");
    auto t = buildTimeline(m_symbols.at(symbol));
    m_timelines[symbol] = t;
    return t;
}

// Answers from the JSON, without making objects. The range rules repeat those of buildTimeline and
// must change together with them. Both ends count, unnamed objects are left out, and a name used
// by two objects on the frame appears twice.
std::vector<std::string> Library::namesOnRootFrame(int frame) const {
    std::vector<std::string> out;
    for (auto& o : m_rootObjects) {
        int from = static_cast<int>(num(o, "frame", num(o, "from", 1)));
        int to = static_cast<int>(num(o, "frame", num(o, "to", from)));
        if (o.contains("frames") && o["frames"].is_array() && o["frames"].size() == 2) {
            from = o["frames"][0].get<int>();
            to = o["frames"][1].get<int>();
        }
        if (frame >= from && frame <= to && o.contains("name")) out.push_back(o["name"]);
    }
    return out;
}

std::shared_ptr<const QImage> Library::image(const std::string& file) const {
    auto it = m_images.find(file);
    if (it != m_images.end()) return it->second;
    // QImage gives a null image when the file can't be read. That result is cached too, so the
    // pointer is always set but callers must test isNull, and a file added later isn't picked up.
    auto img = std::make_shared<QImage>(QString::fromStdString(m_folder + "/images/" + file));
    m_images[file] = img;
    return img;
}

namespace {
// The placement values an object's description may set; unset ones keep the object's.
struct Common {
    // Optionals tell "not set" from a real 0 or false: an alpha of 0 hides the object, an absent
    // one leaves it alone.
    std::optional<std::string> name;
    std::optional<double> x, y, scale, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible, mouseEnabled, mouseChildren, handCursor;
};

Common commonOf(const json& spec) {
    Common c;
    if (spec.contains("name") && spec["name"].is_string()) c.name = spec["name"].get<std::string>();
    auto number = [&](const char* key, std::optional<double>& out) {
        auto it = spec.find(key);
        if (it != spec.end() && it->is_number()) out = it->get<double>();
    };
    auto boolean = [&](const char* key, std::optional<bool>& out) {
        auto it = spec.find(key);
        if (it != spec.end() && it->is_boolean()) out = it->get<bool>();
    };
    number("x", c.x);
    number("y", c.y);
    number("scale", c.scale);
    number("scaleX", c.scaleX);
    number("scaleY", c.scaleY);
    number("rotation", c.rotation);
    number("alpha", c.alpha);
    boolean("visible", c.visible);
    boolean("mouseEnabled", c.mouseEnabled);
    boolean("mouseChildren", c.mouseChildren);
    boolean("handCursor", c.handCursor);
    return c;
}

// Runs after the object has its content, so these values beat those set while making it, such as
// the scale worked out for an image.
void applyCommon(DisplayObject& o, const Common& c) {
    if (c.name) o.name = *c.name;
    if (c.x) o.x = *c.x;
    if (c.y) o.y = *c.y;
    // The shared scale goes first so that a single axis can override it: {"scale": 2, "scaleX": 1}
    // gives 1 by 2. A scale of 0 is passed over, while scaleX or scaleY of 0 is applied.
    if (c.scale && *c.scale != 0) o.scaleX = o.scaleY = *c.scale;
    if (c.scaleX) o.scaleX = *c.scaleX;
    if (c.scaleY) o.scaleY = *c.scaleY;
    if (c.rotation) o.rotation = *c.rotation;
    if (c.alpha) o.alpha = *c.alpha;
    if (c.visible) o.visible = *c.visible;
    if (c.mouseEnabled) o.mouseEnabled = *c.mouseEnabled;
    if (c.mouseChildren) o.mouseChildren = *c.mouseChildren;
    if (c.handCursor) o.handCursor = *c.handCursor;
}

// A text field's description, style merged in.
struct TextSetup {
    TextFormat format;
    double w = 200, h = 30;  // px
    bool multiline = false, wrap = false, editable = false, selectable = false;
    bool border = false, wheel = false;
    std::optional<uint32_t> borderColour, backgroundColour;
    int maxChars = 0;
    QString placeholder;
    double fit = 0;  // px, the smallest size the text is fitted down to
    QString text;
};

// Expects the style already merged in. Font and size fall back to TextFormat's own defaults.
TextSetup textSetupOf(const json& t) {
    TextSetup s;
    TextFormat& f = s.format;
    f.font = str(t, "font", f.font);
    f.size = num(t, "size", f.size);
    if (t.contains("colour")) f.colour = parseColour(t["colour"]);
    f.bold = flag(t, "bold", false);
    f.italic = flag(t, "italic", false);
    f.align = str(t, "align", "left");
    f.leading = num(t, "leading", 0);
    s.w = num(t, "w", 200);
    // The default height follows the size: 20 px text gets a box 30 px high.
    s.h = num(t, "h", f.size * 1.5);
    s.multiline = flag(t, "multiline", false);
    s.wrap = flag(t, "wrap", false);
    s.editable = flag(t, "editable", false);
    // An editable field is selectable unless the description says otherwise.
    s.selectable = flag(t, "selectable", s.editable);
    s.border = flag(t, "border", false);
    if (t.contains("borderColour")) s.borderColour = parseColour(t["borderColour"]);
    if (t.contains("backgroundColour")) s.backgroundColour = parseColour(t["backgroundColour"]);
    s.maxChars = static_cast<int>(num(t, "maxChars", 0));
    s.placeholder = QString::fromStdString(str(t, "placeholder"));
    s.fit = num(t, "fit", 0);
    s.wheel = flag(t, "wheel", false);
    s.text = QString::fromStdString(str(t, "text"));
    return s;
}

std::shared_ptr<TextField> makeText(const TextSetup& s) {
    auto tf = std::make_shared<TextField>();
    tf->setFormat(s.format);
    tf->setBoxSize(s.w, s.h);
    tf->setMultiline(s.multiline);
    tf->setWordWrap(s.wrap);
    tf->setEditable(s.editable);
    tf->selectable = s.selectable;
    tf->border = s.border;
    if (s.borderColour) tf->borderColour = *s.borderColour;
    // Giving a background colour is what turns the background on; there is no separate switch.
    tf->background = s.backgroundColour.has_value();
    if (s.backgroundColour) tf->backgroundColour = *s.backgroundColour;
    tf->maxChars = s.maxChars;
    tf->placeholder = s.placeholder;
    tf->setFitFloor(s.fit);
    tf->wheelScrolls = s.wheel;
    // A plain caption takes no mouse input, while a field that can be edited, selected or scrolled
    // does. A "mouseEnabled" in the description still wins, as instantiate applies it afterwards.
    tf->mouseEnabled = tf->editable() || tf->selectable || tf->wheelScrolls;
    tf->setText(s.text);
    tf->setScrollV(1);
    return tf;
}
}  // namespace

// A description already read, shared as const between the instances made from it. `kind` decides
// which of the fields are filled. Changing one after it is shared would alter later instances but
// not those already made.
struct Library::Recipe {
    enum class Kind { Use, Shape, Sprite, Text, InlineClip, FromSpec };
    Kind kind = Kind::FromSpec;
    json spec;           // FromSpec: the description it is built from
    std::string symbol;  // Use
    // False leaves the made object's graphics alone, as for a button, which draws itself, or a
    // "use", whose symbol brings its own drawing.
    bool hasDrawing = false;
    Graphics drawing;                          // Shape, Sprite, InlineClip, a symbol's clip
    TextSetup text;                            // Text
    std::shared_ptr<const Timeline> timeline;  // InlineClip, shared by its instances
    std::vector<std::shared_ptr<const Recipe>> children;
    Common common;
};

// Makes a new instance at each call. The clip test must match the one in prepare, which uses it to
// decide whether children are read.
ObjPtr Library::make(const std::string& symbol) const {
    if (!m_symbols.contains(symbol)) throw std::runtime_error("no symbol \"" + symbol + "\"");
    const json& spec = m_symbols.at(symbol);
    if (str(spec, "kind") == "clip" || m_classes.count(symbol)) {
        // Made by code, the clip shows its first frame at once (on a timeline it does so
        // when it is placed).
        auto clip = makeClip(symbol);
        clip->start();
        return clip;
    }
    return instantiate(symbolRecipe(symbol));
}

// The reference points into the cache and holds until addDocument empties it. Recipes added
// meanwhile by nested symbols don't move it, since the map stores pointers.
const Library::Recipe& Library::symbolRecipe(const std::string& symbol) const {
    auto it = m_recipes.find(symbol);
    if (it == m_recipes.end()) it = m_recipes.emplace(symbol, prepare(m_symbols.at(symbol))).first;
    return *it->second;
}

std::shared_ptr<Clip> Library::makeClip(const std::string& symbol) const {
    auto cls = m_classes.find(symbol);
    std::shared_ptr<Clip> clip = cls != m_classes.end() ? cls->second() : std::make_shared<Clip>();
    clip->setContext(context());
    clip->setTimeline(timelineOf(symbol));
    // The clip's own drawing and placement values, read once per symbol.
    const std::string key = "clip:" + symbol;
    // The prefix keeps this entry apart from the one symbolRecipe stores under the bare name in
    // the same map. It holds just a drawing and placement values and is never given to
    // instantiate.
    auto it = m_recipes.find(key);
    if (it == m_recipes.end()) {
        const json& spec = m_symbols.at(symbol);
        auto r = std::make_shared<Recipe>();
        r->hasDrawing = spec.contains("draw");
        if (r->hasDrawing) drawInto(r->drawing, spec["draw"]);
        r->common = commonOf(spec);
        it = m_recipes.emplace(key, std::move(r)).first;
    }
    const Recipe& r = *it->second;
    if (r.hasDrawing) {
        // A class may have drawn something in its constructor. Assigning the ready drawing would
        // wipe that out, so in this case the commands are run again on top of it.
        if (clip->graphics().empty())
            clip->graphics() = r.drawing;
        else
            drawInto(clip->graphics(), m_symbols.at(symbol)["draw"]);
    }
    applyCommon(*clip, r.common);
    return clip;
}

namespace {
// An object as a fault names it: its instance name, else its kind.
std::string objectName(const json& spec) {
    std::string name = str(spec, "name");
    return name.empty() ? "a " + str(spec, "kind", "sprite") : "\"" + name + "\"";
}

// Runs `fn`; what it throws becomes a fault at `where`.
template <class F>
void gather(std::vector<std::string>& faults, const std::string& where, F&& fn) {
    // Catching here lets the check go on to the next object, so one run lists many faults instead
    // of stopping at the first.
    try {
        fn();
    } catch (const std::exception& e) {
        faults.push_back(where + ": " + e.what() + ".");
    }
}
}  // namespace

// Walks an object and what is nested in it, adding to `faults` with a path such as root "panel" >
// "title". Since prepare also reads children, a bad child drawing is listed at its parent as well
// as under its own path.
void Library::checkObject(const json& spec, const std::string& where,
                          std::vector<std::string>& faults) const {
    if (!spec.is_object()) {
        faults.push_back(where + ": not an object description.");
        return;
    }
    // Drawings, texts and kinds, of the object and of the children it is made with.
    gather(faults, where, [&] { prepare(spec); });
    const std::string kind = str(spec, "kind", "sprite");
    const std::string symbol = str(spec, "symbol");
    // prepare stores a symbol's name without requiring that it exists, so a wrong one would
    // otherwise surface when the object is made.
    if ((kind == "use" || (kind == "clip" && spec.contains("symbol"))) && !hasSymbol(symbol))
        faults.push_back(where + ": no symbol \"" + symbol + "\".");
    // A button is drawn from its style when it is made.
    if (kind == "button") gather(faults, where, [&] { buildFromSpec(spec); });
    // The objects of an inline clip, and the children of what is not a clip.
    auto inner = [&](const char* key) {
        auto it = spec.find(key);
        if (it == spec.end() || !it->is_array()) return;
        for (const json& o : *it) checkObject(o, where + " > " + objectName(o), faults);
    };
    if (kind == "clip" && !spec.contains("symbol")) inner("objects");
    if (kind != "clip" && kind != "use") inner("children");
}

// An empty result means nothing was found. Apart from buttons, which are built and thrown away, it
// reads descriptions without making their objects, so the code of registered classes isn't run.
std::vector<std::string> Library::check() const {
    std::vector<std::string> faults;
    for (const json& o : m_rootObjects)
        checkObject(o, "root " + objectName(o) + " (" + str(o, "_source") + ")", faults);
    for (const auto& [name, spec] : m_symbols.items()) {
        const std::string where = "symbol \"" + name + "\"";
        if (str(spec, "kind") == "clip" || m_classes.count(name)) {
            gather(faults, where, [&] { timelineOf(name); });
            if (spec.contains("draw"))
                gather(faults, where, [&] {
                    // Drawn into a throwaway Graphics, just to see whether a command throws.
                    Graphics g;
                    drawInto(g, spec["draw"]);
                });
            if (spec.contains("objects") && spec["objects"].is_array())
                for (const json& o : spec["objects"])
                    checkObject(o, where + " > " + objectName(o), faults);
        } else {
            checkObject(spec, where, faults);
        }
    }
    return faults;
}

// For one-off descriptions: the recipe is dropped after use, so repeated calls read the JSON
// again.
ObjPtr Library::build(const json& spec) const {
    return instantiate(*prepare(spec));
}

// Reads a description and its children without making a display object. A missing kind means
// "sprite"; an unknown one throws.
std::shared_ptr<const Library::Recipe> Library::prepare(const json& spec) const {
    using K = Recipe::Kind;
    auto r = std::make_shared<Recipe>();
    const std::string kind = str(spec, "kind", "sprite");
    bool clipKind = kind == "clip";
    if (kind == "use") {
        r->kind = K::Use;
        r->symbol = str(spec, "symbol");
        // Finds out whether the symbol will turn out to be a clip. One that doesn't exist passes
        // here and throws in make().
        auto it = m_symbols.find(r->symbol);
        clipKind =
            m_classes.count(r->symbol) || (it != m_symbols.end() && str(*it, "kind") == "clip");
    } else if (kind == "shape" || kind == "sprite") {
        r->kind = kind == "shape" ? K::Shape : K::Sprite;
        r->hasDrawing = true;
        drawInto(r->drawing, spec.value("draw", json::array()));
    } else if (kind == "text") {
        // A style name that isn't in the table gives an empty style, leaving the object's own
        // values and the defaults of textSetupOf.
        json style = m_textStyles.value(str(spec, "style", "default"), json::object());
        r->kind = K::Text;
        r->text = textSetupOf(merged(style, spec));
    } else if (kind == "clip" && !spec.contains("symbol")) {
        r->kind = K::InlineClip;
        // Built once here, so the instances of this inline clip share one timeline.
        r->timeline = buildTimeline(spec);
        r->hasDrawing = true;
        drawInto(r->drawing, spec.value("draw", json::array()));
    } else if (kind == "button" || kind == "clip" || kind == "kit" || kind == "image") {
        r->kind = K::FromSpec;
        // These kinds are built from the JSON anew for each instance.
        r->spec = spec;
    } else {
        throw std::runtime_error("unknown object kind \"" + kind + "\"");
    }
    // A clip's contents come from its timeline, so "children" is ignored for it.
    if (spec.contains("children") && !clipKind)
        for (auto& c : spec["children"]) r->children.push_back(prepare(c));
    r->common = commonOf(spec);
    return r;
}

ObjPtr Library::instantiate(const Recipe& r) const {
    using K = Recipe::Kind;
    ObjPtr o;
    switch (r.kind) {
        case K::Use:
            // The symbol's own placement values are applied inside make, and those of this
            // placement at the end: a symbol with alpha 0.5 used with alpha 1 shows at 1.
            o = make(r.symbol);
            break;
        case K::Shape:
            o = std::make_shared<Shape>();
            break;
        case K::Sprite:
            o = std::make_shared<Sprite>();
            break;
        case K::Text:
            o = makeText(r.text);
            break;
        case K::InlineClip: {
            auto clip = std::make_shared<Clip>();
            clip->setContext(context());
            clip->setTimeline(r.timeline);
            o = clip;
            break;
        }
        case K::FromSpec:
            o = buildFromSpec(r.spec);
            break;
    }
    if (r.hasDrawing) o->graphics() = r.drawing;
    // The made object is asked again, because a class registered after the recipe was read can
    // turn a "use" into a clip.
    if (o->kind() != DisplayObject::Kind::Clip)
        for (auto& c : r.children) o->addChild(instantiate(*c));
    applyCommon(*o, r.common);
    return o;
}

// Makes the bare object; instantiate then adds its children and placement values.
ObjPtr Library::buildFromSpec(const json& spec) const {
    std::string kind = str(spec, "kind", "sprite");
    ObjPtr o;
    if (kind == "button") {
        json style =
            merged(m_buttonStyles.value(str(spec, "style", "default"), json::object()), spec);
        auto b = std::make_shared<Button>();
        double w = num(style, "w", 160), h = num(style, "h", 56);
        // Without a radius the ends are fully round: h 56 gives 28, passed on doubled as 56. The
        // "rrect" command passes its value undoubled, so 56 there matches 28 here.
        double r = num(style, "radius", h / 2);
        auto& g = b->graphics();
        if (style.contains("draw")) {
            drawInto(g, style["draw"]);
        } else {
            // "fill" alone gives a flat button, since the bottom colour falls back to it before
            // the darker default. With neither set, the face runs from #4CAF50 to #388E3C.
            uint32_t top = parseColour(style.value("fill", json("#4CAF50")));
            uint32_t bottom =
                parseColour(style.value("fill2", style.value("fill", json("#388E3C"))));
            // The shadow is drawn first and 5 px lower, so the face covers all but its lower edge.
            // The drawing thus reaches 5 px below h.
            g.beginFill(parseColour(style.value("shadow", json("#000000"))), 0.18);
            g.drawRoundRect(0, 5, w, h, 2 * r, 2 * r);
            g.endFill();
            // Top to bottom: a box h long turned a quarter, centred on the button.
            Gradient gr{{top, bottom}, {1, 1}, {0, 255}, h, h, kPi / 2, w / 2 - h / 2, 0};
            // For a button of 160 by 56 the box runs from x 52 to 108, so its middle is at 80, the
            // button's own.
            g.beginGradientFill(gr);
            // Set after the shadow is finished, so the outline goes round the face alone.
            if (style.contains("border"))
                g.lineStyle(num(style, "borderWidth", 3), parseColour(style["border"]));
            g.drawRoundRect(0, 0, w, h, 2 * r, 2 * r);
            g.endFill();
            g.noLine();
        }
        std::string caption = str(style, "caption");
        if (!caption.empty()) {
            double size = num(style, "size", 22);
            json tspec = {{"text", caption},
                          {"size", size},
                          {"bold", flag(style, "bold", true)},
                          {"align", "center"},
                          {"w", w},
                          {"h", size * 1.45},
                          {"colour", style.value("textColour", json("#FFFFFF"))}};
            auto label = makeText(textSetupOf(tspec));
            label->name = "label";
            // Centres the label's box: with h 56 and size 22 the box is 31.9 high and starts at
            // 12.05.
            label->y = (h - size * 1.45) / 2;
            b->addChild(label);
        }
        o = b;
    } else if (kind == "clip") {
        // The clip is returned without start(), unlike one made through a "use".
        o = makeClip(str(spec, "symbol"));
    } else if (kind == "kit") {
        o = std::make_shared<LearningKit>(context());
    } else if (kind == "image") {
        auto bm = std::make_shared<Bitmap>(image(str(spec, "src")));
        // The wanted size becomes a scale: a picture 200 px wide with "w" 100 gets 0.5. Without
        // "h" the height keeps scale 1, not the picture's proportions. The null test avoids
        // dividing by a width of 0.
        if (spec.contains("w") && bm->image && !bm->image->isNull()) {
            bm->scaleX = num(spec, "w", bm->image->width()) / bm->image->width();
            bm->scaleY = num(spec, "h", bm->image->height()) / bm->image->height();
        }
        o = bm;
    } else {
        throw std::runtime_error("unknown object kind \"" + kind + "\"");
    }
    return o;
}

}  // namespace rt
