#include "platform/assets/Library.h"

#include <QFontMetricsF>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/display/Widgets.h"
#include "platform/kit/LearningKit.h"

namespace rt {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr double kPi = 3.14159265358979323846;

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
    for (auto& [k, v] : spec.items()) out[k] = v;
    return out;
}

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

uint32_t parseColour(const json& v) {
    if (v.is_number_unsigned() || v.is_number_integer()) return v.get<uint32_t>();
    if (!v.is_string()) return 0;
    std::string s = v.get<std::string>();
    if (s.rfind("#", 0) == 0) s = s.substr(1);
    if (s.rfind("0x", 0) == 0) s = s.substr(2);
    return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

void drawInto(Graphics& g, const json& commands) {
    if (!commands.is_array()) return;
    for (auto& c : commands) {
        if (!c.is_array() || c.empty()) continue;
        std::string op = c[0].get<std::string>();
        auto n = [&](size_t i) { return i < c.size() && c[i].is_number() ? c[i].get<double>() : 0.0; };
        if (op == "fill") {
            g.beginFill(parseColour(c[1]), c.size() > 2 ? n(2) : 1.0);
        } else if (op == "grad") {
            // ["grad", [colours], [alphas], [ratios], w, h, rotationDeg, tx, ty]
            Gradient gr;
            for (auto& col : c[1]) gr.colours.push_back(parseColour(col));
            for (auto& a : c[2]) gr.alphas.push_back(a.get<double>());
            for (auto& r : c[3]) gr.ratios.push_back(r.get<int>());
            gr.w = n(4);
            gr.h = n(5);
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
    g.endFill();
}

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
        std::sort(files.begin(), files.end());
        for (auto& f : files) addDocument(readFile(f), f.string());
    }
}

void Library::addDocument(const json& doc, const std::string& source) {
    if (!doc.is_object()) throw std::runtime_error(source + ": not a JSON object");
    if (doc.contains("symbols"))
        for (auto& [k, v] : doc["symbols"].items()) {
            // A clip may be filled from several files: a part marked "merge" adds its
            // objects to the symbol of that name, in whichever order the files load.
            bool merging = v.value("merge", false) || (m_symbols.contains(k) &&
                                                       m_symbols[k].value("merge", false));
            if (m_symbols.contains(k) && !merging)
                throw std::runtime_error(source + ": symbol \"" + k + "\" defined twice");
            if (!m_symbols.contains(k)) {
                m_symbols[k] = v;
                continue;
            }
            json& into = m_symbols[k];
            json part = v;
            if (!v.value("merge", false)) std::swap(into, part);  // the full definition leads
            for (auto& o : part.value("objects", json::array())) into["objects"].push_back(o);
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
            json placed = o;
            placed["_source"] = source;
            m_rootObjects.push_back(placed);
        }
    m_timelines.clear();
}

void Library::registerClass(const std::string& symbol, ClipClass make) {
    m_classes[symbol] = std::move(make);
}

bool Library::hasSymbol(const std::string& symbol) const { return m_symbols.contains(symbol); }

std::vector<std::string> Library::symbolNames() const {
    std::vector<std::string> out;
    for (auto& [name, spec] : m_symbols.items()) out.push_back(name);
    return out;
}

std::shared_ptr<Timeline> Library::buildTimeline(const json& spec) const {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = static_cast<int>(num(spec, "frames", 1));
    if (spec.contains("labels"))
        for (auto& [label, frame] : spec["labels"].items()) {
            if (frame.is_array())
                for (auto& f : frame) t->labels.emplace(f.get<int>(), label);
            else
                t->labels.emplace(frame.get<int>(), label);
        }
    if (spec.contains("objects"))
        for (auto& o : spec["objects"]) {
            Placement p;
            p.name = str(o, "name");
            int from = static_cast<int>(num(o, "frame", num(o, "from", 1)));
            int to = static_cast<int>(num(o, "frame", num(o, "to", from)));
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
                    m.x = num(k, "x", num(o, "x", 0));
                    m.y = num(k, "y", num(o, "y", 0));
                    double s = num(k, "scale", num(o, "scale", 1));
                    m.scaleX = num(k, "scaleX", s);
                    m.scaleY = num(k, "scaleY", s);
                    m.rotation = num(k, "rotation", num(o, "rotation", 0));
                    m.alpha = num(k, "alpha", num(o, "alpha", 1));
                    p.motion.push_back(m);
                }
            json objSpec = o;
            p.make = [this, objSpec] { return build(objSpec); };
            t->totalFrames = std::max(t->totalFrames, to);
            t->placements.push_back(std::move(p));
        }
    return t;
}

std::shared_ptr<const Timeline> Library::rootTimeline(int total) const {
    json spec = {{"frames", total}, {"labels", m_rootLabels}, {"objects", m_rootObjects}};
    auto t = buildTimeline(spec);
    for (auto& [frame, label] : t->labels) t->totalFrames = std::max(t->totalFrames, frame);
    return t;
}

std::shared_ptr<const Timeline> Library::timelineOf(const std::string& symbol) const {
    auto it = m_timelines.find(symbol);
    if (it != m_timelines.end()) return it->second;
    if (!m_symbols.contains(symbol)) throw std::runtime_error("no symbol \"" + symbol + "\"");
    auto t = buildTimeline(m_symbols.at(symbol));
    m_timelines[symbol] = t;
    return t;
}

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
    auto img = std::make_shared<QImage>(QString::fromStdString(m_folder + "/images/" + file));
    m_images[file] = img;
    return img;
}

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
    return build(spec);
}

std::shared_ptr<Clip> Library::makeClip(const std::string& symbol) const {
    auto cls = m_classes.find(symbol);
    std::shared_ptr<Clip> clip = cls != m_classes.end() ? cls->second()
                                                        : std::make_shared<Clip>();
    clip->setTimeline(timelineOf(symbol));
    const json& spec = m_symbols.at(symbol);
    if (spec.contains("draw")) drawInto(clip->graphics(), spec["draw"]);
    applyCommon(*clip, spec);
    return clip;
}

void Library::applyCommon(DisplayObject& o, const json& spec) const {
    if (spec.contains("name") && spec["name"].is_string()) o.name = spec["name"];
    o.x = num(spec, "x", o.x);
    o.y = num(spec, "y", o.y);
    double s = num(spec, "scale", 0);
    if (s != 0) o.scaleX = o.scaleY = s;
    o.scaleX = num(spec, "scaleX", o.scaleX);
    o.scaleY = num(spec, "scaleY", o.scaleY);
    o.rotation = num(spec, "rotation", o.rotation);
    o.alpha = num(spec, "alpha", o.alpha);
    o.visible = flag(spec, "visible", o.visible);
    o.mouseEnabled = flag(spec, "mouseEnabled", o.mouseEnabled);
    o.mouseChildren = flag(spec, "mouseChildren", o.mouseChildren);
    o.handCursor = flag(spec, "handCursor", o.handCursor);
}

namespace {
std::shared_ptr<TextField> makeText(const json& t) {
    auto tf = std::make_shared<TextField>();
    TextFormat f;
    f.font = str(t, "font", f.font);
    f.size = num(t, "size", f.size);
    if (t.contains("colour")) f.colour = parseColour(t["colour"]);
    f.bold = flag(t, "bold", false);
    f.italic = flag(t, "italic", false);
    f.align = str(t, "align", "left");
    f.leading = num(t, "leading", 0);
    tf->setFormat(f);
    tf->setBoxSize(num(t, "w", 200), num(t, "h", f.size * 1.5));
    tf->setMultiline(flag(t, "multiline", false));
    tf->setWordWrap(flag(t, "wrap", false));
    tf->setEditable(flag(t, "editable", false));
    tf->selectable = flag(t, "selectable", tf->editable());
    tf->border = flag(t, "border", false);
    if (t.contains("borderColour")) tf->borderColour = parseColour(t["borderColour"]);
    tf->background = t.contains("backgroundColour");
    if (tf->background) tf->backgroundColour = parseColour(t["backgroundColour"]);
    tf->maxChars = static_cast<int>(num(t, "maxChars", 0));
    tf->placeholder = QString::fromStdString(str(t, "placeholder"));
    tf->setFitFloor(num(t, "fit", 0));
    tf->wheelScrolls = flag(t, "wheel", false);
    tf->mouseEnabled = tf->editable() || tf->selectable || tf->wheelScrolls;
    tf->setText(str(t, "text"));
    tf->setScrollV(1);
    return tf;
}
}  // namespace

ObjPtr Library::build(const json& spec) const {
    std::string kind = str(spec, "kind", "sprite");
    ObjPtr o;
    if (kind == "use") {
        o = make(str(spec, "symbol"));
    } else if (kind == "shape") {
        o = std::make_shared<Shape>();
        drawInto(o->graphics(), spec.value("draw", json::array()));
    } else if (kind == "sprite") {
        o = std::make_shared<Sprite>();
        drawInto(o->graphics(), spec.value("draw", json::array()));
    } else if (kind == "text") {
        json style = m_textStyles.value(str(spec, "style", "default"), json::object());
        o = makeText(merged(style, spec));
    } else if (kind == "button") {
        json style = merged(m_buttonStyles.value(str(spec, "style", "default"), json::object()),
                            spec);
        auto b = std::make_shared<Button>();
        double w = num(style, "w", 160), h = num(style, "h", 56);
        double r = num(style, "radius", h / 2);
        auto& g = b->graphics();
        if (style.contains("draw")) {
            drawInto(g, style["draw"]);
        } else {
            uint32_t top = parseColour(style.value("fill", json("#4CAF50")));
            uint32_t bottom = parseColour(style.value("fill2", style.value("fill", json("#388E3C"))));
            g.beginFill(parseColour(style.value("shadow", json("#000000"))), 0.18);
            g.drawRoundRect(0, 5, w, h, 2 * r, 2 * r);
            g.endFill();
            // Top to bottom: a box h long turned a quarter, centred on the button.
            Gradient gr{{top, bottom}, {1, 1}, {0, 255}, h, h, kPi / 2, w / 2 - h / 2, 0};
            g.beginGradientFill(gr);
            if (style.contains("border")) g.lineStyle(num(style, "borderWidth", 3),
                                                       parseColour(style["border"]));
            g.drawRoundRect(0, 0, w, h, 2 * r, 2 * r);
            g.endFill();
            g.noLine();
        }
        std::string caption = str(style, "caption");
        if (!caption.empty()) {
            double size = num(style, "size", 22);
            json tspec = {{"text", caption}, {"size", size}, {"bold", flag(style, "bold", true)},
                          {"align", "center"}, {"w", w}, {"h", size * 1.45},
                          {"colour", style.value("textColour", json("#FFFFFF"))}};
            auto label = makeText(tspec);
            label->name = "label";
            label->y = (h - size * 1.45) / 2;
            b->addChild(label);
        }
        o = b;
    } else if (kind == "clip") {
        if (spec.contains("symbol")) {
            o = makeClip(str(spec, "symbol"));
        } else {
            auto c = std::make_shared<Clip>(buildTimeline(spec));
            drawInto(c->graphics(), spec.value("draw", json::array()));
            o = c;
        }
    } else if (kind == "kit") {
        o = std::make_shared<LearningKit>();
    } else if (kind == "image") {
        auto bm = std::make_shared<Bitmap>(image(str(spec, "src")));
        if (spec.contains("w") && bm->image && !bm->image->isNull()) {
            bm->scaleX = num(spec, "w", bm->image->width()) / bm->image->width();
            bm->scaleY = num(spec, "h", bm->image->height()) / bm->image->height();
        }
        o = bm;
    } else {
        throw std::runtime_error("unknown object kind \"" + kind + "\"");
    }
    if (spec.contains("children") && o->kind() != DisplayObject::Kind::Clip)
        for (auto& c : spec["children"]) o->addChild(build(c));
    applyCommon(*o, spec);
    return o;
}

}  // namespace rt
