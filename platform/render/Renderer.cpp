#include "platform/render/Renderer.h"

#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObject.h"
#include "platform/display/Widgets.h"

namespace rt {

// A paint of the stage that stops at a group, or takes up at it: `under` paints what is
// drawn before the group and stops there; otherwise everything before it (already on the
// device) is passed over, but for the objects that hold the group (`holders`), whose
// children after it are painted.
struct PaintWalk {
    const DisplayObject* group = nullptr;
    bool under = true;
    std::vector<const DisplayObject*> holders;
    bool reached = false;
};

namespace {

QTransform toQt(const Matrix& m) {
    return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}
Rect fromQtRect(const QRectF& r) {
    return Rect::of(r.x(), r.y(), r.width(), r.height());
}

QRect toPixels(const Rect& r) {
    int l = static_cast<int>(std::floor(r.x)), t = static_cast<int>(std::floor(r.y));
    int rr = static_cast<int>(std::ceil(r.right())), b = static_cast<int>(std::ceil(r.bottom()));
    return QRect(l, t, rr - l, b - t);
}

QColor colour(uint32_t rgb, double alpha) {
    QColor c(QRgb(0xFF000000u | rgb));
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return c;
}

QBrush gradientBrush(const Gradient& g) {
    double cx = g.tx + g.w / 2, cy = g.ty + g.h / 2;
    double dx = std::cos(g.rotation) * g.w / 2, dy = std::sin(g.rotation) * g.w / 2;
    QLinearGradient lg(QPointF(cx - dx, cy - dy), QPointF(cx + dx, cy + dy));
    for (size_t i = 0; i < g.colours.size(); ++i) {
        double a = i < g.alphas.size() ? g.alphas[i] : 1.0;
        double r = i < g.ratios.size() ? g.ratios[i] / 255.0 : double(i) / (g.colours.size() - 1);
        lg.setColorAt(std::clamp(r, 0.0, 1.0), colour(g.colours[i], a));
    }
    return QBrush(lg);
}

// Adds a drawing command's shape to `path`; returns false for commands that draw no shape.
bool addShape(QPainterPath& path, const Graphics::Cmd& c) {
    const double* v = c.v;
    switch (c.op) {
        case Graphics::Op::Move:
            path.moveTo(v[0], v[1]);
            return true;
        case Graphics::Op::LineTo:
            if (path.elementCount() == 0) path.moveTo(0, 0);
            path.lineTo(v[0], v[1]);
            return true;
        case Graphics::Op::CurveTo:
            if (path.elementCount() == 0) path.moveTo(0, 0);
            path.quadTo(v[0], v[1], v[2], v[3]);
            return true;
        case Graphics::Op::Rect:
            path.addRect(v[0], v[1], v[2], v[3]);
            return true;
        case Graphics::Op::RoundRect:
            path.addRoundedRect(v[0], v[1], v[2], v[3], v[4] / 2, v[5] / 2);
            return true;
        case Graphics::Op::Circle:
            path.addEllipse(QPointF(v[0], v[1]), v[2], v[2]);
            return true;
        case Graphics::Op::Ellipse:
            path.addEllipse(v[0], v[1], v[2], v[3]);
            return true;
        default:
            return false;
    }
}

// Builds the outline of a drawing (for masks).
void addOutline(QPainterPath& out, const Graphics& g, const QTransform& t) {
    QPainterPath path;
    for (auto& c : g.commands()) addShape(path, c);
    out.addPath(t.map(path));
}

void maskPath(QPainterPath& out, const DisplayObject& o, const QTransform& parent) {
    QTransform t = toQt(o.localMatrix()) * parent;
    addOutline(out, o.graphics(), t);
    for (auto& c : o.children()) maskPath(out, *c, t);
}

// With `cut` (in device pixels), each fill is cut to that outline before it is drawn. With
// `layer`, only what that fill (counted from 0) paints is drawn.
void paintGraphics(QPainter& p, const Graphics& g, const QPainterPath* cut = nullptr,
                   int layer = -1) {
    QPainterPath path;
    QBrush brush(Qt::NoBrush);
    QPen pen(Qt::NoPen);
    bool filling = false;
    int fill = -1;
    const auto& grads = g.gradients();
    // The painter's transform stays the same while the drawing is drawn.
    const QPainterPath localCut = cut ? p.transform().inverted().map(*cut) : QPainterPath();
    auto flush = [&] {
        if (path.isEmpty()) return;
        if (layer >= 0 && fill != layer) {
            path = QPainterPath();
            return;
        }
        p.setBrush(filling ? brush : QBrush(Qt::NoBrush));
        p.setPen(pen);
        // Overlapping parts of one fill (a cloud of circles) stay filled.
        path.setFillRule(Qt::WindingFill);
        if (cut) path = path.intersected(localCut);
        p.drawPath(path);
        path = QPainterPath();
    };
    for (auto& c : g.commands()) {
        const double* v = c.v;
        switch (c.op) {
            case Graphics::Op::Fill:
                flush();
                brush = QBrush(colour(c.colour.rgb, c.colour.alpha));
                filling = true;
                ++fill;
                break;
            case Graphics::Op::GradientFill:
                flush();
                brush = gradientBrush(grads[c.gradient]);
                filling = true;
                ++fill;
                break;
            case Graphics::Op::Line:
                flush();
                pen = QPen(colour(c.colour.rgb, c.colour.alpha), std::max(0.5, v[0]));
                pen.setJoinStyle(Qt::RoundJoin);
                pen.setCapStyle(Qt::RoundCap);
                break;
            case Graphics::Op::NoLine:
                flush();
                pen = QPen(Qt::NoPen);
                break;
            case Graphics::Op::EndFill:
                flush();
                filling = false;
                break;
            default:
                addShape(path, c);
                break;
        }
    }
    flush();
}

// The text itself: the placeholder or the laid-out lines, the selection and the caret.
void paintTextInk(QPainter& p, const TextField& t, bool caretOn) {
    QRectF box(0, 0, t.boxWidth(), t.boxHeight());
    const TextFormat& f = t.format();
    if (t.text().isEmpty() && !t.focused() && !t.placeholder.isEmpty()) {
        p.setFont(fontFor(f));
        p.setPen(colour(0x9E9E9E, 1));
        p.drawText(
            box.adjusted(TextField::kPadding, TextField::kPadding, -TextField::kPadding,
                         -TextField::kPadding),
            Qt::AlignLeft | (t.multiline() ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter),
            t.placeholder);
    }
    QTextLayout& layout = t.layout();
    double dy = -t.scrollOffsetY(), dx = -t.scrollOffsetX();
    QVector<QTextLayout::FormatRange> sel;
    if (t.selectionEnd() > t.selectionStart() && (t.focused() || t.selectable)) {
        QTextLayout::FormatRange r;
        r.start = t.selectionStart();
        r.length = t.selectionEnd() - t.selectionStart();
        r.format.setBackground(colour(0x90CAF9, 1));
        sel.push_back(r);
    }
    if (t.focused() && !t.preedit().isEmpty()) {
        QTextLayout::FormatRange r;
        r.start = t.caret();
        r.length = static_cast<int>(t.preedit().size());
        r.format.setFontUnderline(true);
        sel.push_back(r);
    }
    p.setPen(colour(f.colour, 1));
    // Only the lines inside the box are drawn: a long text has thousands of them.
    layout.draw(&p, QPointF(dx, dy), sel, box);
    if (t.focused() && caretOn) {
        Rect c = t.caretRect();
        p.fillRect(QRectF(c.x, c.y, 1.5, c.h), colour(f.colour, 1));
    }
}

// Texts with more lines than this are drawn line by line: only the lines in the box.
constexpr int kMaxOutlineLines = 64;

// The field's text as glyph outlines in its own coordinates, kept in `cache` until the text
// changes; null when the text shows more than its glyphs (a placeholder, a selection, a
// caret, what is being composed) or is too long.
const QPainterPath* textOutline(const TextField& t, DrawingCache& cache) {
    if (t.focused() || t.text().isEmpty() ||
        (t.selectable && t.selectionEnd() > t.selectionStart()))
        return nullptr;
    QTextLayout& layout = t.layout();
    if (layout.lineCount() > kMaxOutlineLines) return nullptr;
    const uint64_t key = t.contentKey(false);
    if (cache.outlineKey == key && cache.outlineKey != 0) return &cache.outline;
    cache.outline = t.glyphOutline();
    cache.outlineKey = key;
    return &cache.outline;
}

// Whether nothing of `ink` comes within `pixels` device pixels of the edge of `box` under the
// painter's transform: the box's clip would cut none of its pixels.
bool wellInside(const QPainter& p, const QRectF& ink, const QRectF& box, double pixels) {
    const QTransform& m = p.transform();
    const double s = std::min(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
    if (!(s > 1e-6)) return false;
    const double margin = pixels / s;
    return box.adjusted(margin, margin, -margin, -margin).contains(ink);
}

// Whether the painter itself would fill the text's glyph outlines: glyphs too large for its
// cache of rasterised glyphs. Smaller ones are rasterised, hinted to the pixels when upright
// or nearly, which outlines are not.
bool fillsOutlines(const QPainter& p, const TextField& t) {
    constexpr double kLargestRasterisedGlyph = 64;  // px
    return t.format().size * std::sqrt(std::abs(p.transform().determinant())) >=
           kLargestRasterisedGlyph;
}

// With `cache`, a text without selection or caret is filled from its kept glyph outlines
// where the painter would fill outlines, and the box's clip is left out where the outlines
// keep well inside it (a turned clip costs as much as the text).
void paintText(QPainter& p, const TextField& t, bool caretOn, DrawingCache* cache = nullptr) {
    QRectF box(0, 0, t.boxWidth(), t.boxHeight());
    if (t.background) p.fillRect(box, colour(t.backgroundColour, 1));
    if (t.border) {
        QPen pen(colour(t.focused() ? 0x2E7D32 : t.borderColour, 1), t.focused() ? 2.5 : 1.5);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const QRectF inner = box.adjusted(1, 1, -1, -1);
    if (const QPainterPath* outline = cache ? textOutline(t, *cache) : nullptr) {
        if (outline->isEmpty()) return;
        // Rasterised glyphs are hinted by up to a pixel off their outlines.
        const bool filled = fillsOutlines(p, t);
        const bool clip = !wellInside(p, outline->controlPointRect(), inner, filled ? 1.5 : 3);
        if (clip) {
            p.save();
            p.setClipRect(inner, Qt::IntersectClip);
        }
        if (filled)
            p.fillPath(*outline, colour(t.format().colour, 1));
        else
            paintTextInk(p, t, caretOn);
        if (clip) p.restore();
        return;
    }
    p.save();
    p.setClipRect(inner, Qt::IntersectClip);
    paintTextInk(p, t, caretOn);
    p.restore();
}

// The transform an object draws its own content and its children with: its place, and a
// button's swell while the pointer is over it or presses it.
QTransform ownTransform(const DisplayObject& o, const QTransform& parent) {
    QTransform t = toQt(o.localMatrix()) * parent;
    if (o.kind() == DisplayObject::Kind::Button) {
        auto& b = static_cast<const Button&>(o);
        Rect r = o.contentBounds();
        if (r.valid && (b.hovered || b.pressed)) {
            double s = b.pressed ? 0.96 : 1.03;
            double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            return QTransform().translate(cx, cy).scale(s, s).translate(-cx, -cy) * t;
        }
    }
    return t;
}

bool drawn(const DisplayObject& o, double parentAlpha) {
    return o.visible && !o.isMask() && parentAlpha * o.alpha > 0.001;
}

struct PaintContext {
    bool caretOn = true;
    const QRegion* area = nullptr;
    QRect window;
    bool cache = true;
    double scale = 1;       // the stage's scale into the window
    double pixelRatio = 1;  // device pixels to a window pixel
    // A mask's outline in device pixels that the fills are cut to, instead of a clip.
    const QPainterPath* cut = nullptr;
    // Within a group that moves as a whole and fades: its parts may be drawn from pictures,
    // and `groupScale` is how much the group's own scale grows or shrinks them.
    bool pictureParts = false;
    double groupScale = 1;
    // A paint that stops at a group or takes up at it.
    PaintWalk* walk = nullptr;
};

// Whether a transform stands an object unscaled and unturned on the stage.
bool plainOnScreen(const QTransform& own, const PaintContext& ctx) {
    return own.m12() == 0 && own.m21() == 0 && own.m11() == ctx.scale && own.m22() == ctx.scale;
}

// The object's own drawing (its vector drawing, and the text of a text field) into the
// painter whose transform and opacity are the object's.
// With `cache`, a text is filled from its kept glyph outlines where it can be.
void paintOwn(QPainter& p, const DisplayObject& o, bool caretOn, DrawingCache* cache = nullptr,
              const QPainterPath* cut = nullptr, int layer = -1) {
    if (!o.graphics().empty()) paintGraphics(p, o.graphics(), cut, layer);
    if (o.kind() == DisplayObject::Kind::Text)
        paintText(p, static_cast<const TextField&>(o), caretOn, cache);
}

// Puts the object's own drawing on screen through its kept picture, made afresh when what
// it shows changed. Returns false when it is drawn directly instead.
bool paintCached(QPainter& p, const DisplayObject& o, const QTransform& own, double a,
                 const PaintContext& ctx) {
    Rect local = o.graphics().bounds();
    if (o.kind() == DisplayObject::Kind::Text) local = local.united(o.contentBounds());
    // Only what stands unscaled and unturned on the stage: what grows, shrinks or turns
    // changes its picture every frame, so it is drawn afresh.
    if (!local.valid || !plainOnScreen(own, ctx)) return false;
    // A screen of 1.5 device pixels to a window pixel would put the picture between
    // device pixels.
    if (ctx.pixelRatio != std::floor(ctx.pixelRatio)) return false;
    Rect box = fromQtRect(own.mapRect(QRectF(local.x, local.y, local.w, local.h)));
    QRect px = QRect(QPoint(int(std::floor(box.x)) - 2, int(std::floor(box.y)) - 2),
                     QPoint(int(std::ceil(box.right())) + 1, int(std::ceil(box.bottom())) + 1))
                   .intersected(ctx.window);
    if (px.isEmpty()) {  // wholly outside the window: its picture is let go until it is back
        if (auto& kept = o.drawingCache()) {
            kept->image = QImage();
            kept->key = 0;
        }
        return true;
    }
    // The picture holds for the same content, opacity, scale and turn, the same position
    // within a pixel and the same part of it inside the window.
    const double fx = own.dx() - std::floor(own.dx()), fy = own.dy() - std::floor(own.dy());
    uint64_t key = mixKey(o.contentKey(ctx.caretOn), o.graphics().revision());
    for (double v : {a, own.m11(), own.m12(), own.m21(), own.m22(), fx, fy}) key = mixKey(key, v);
    key = mixKey(key, uint64_t(uint32_t(px.x() - int(std::floor(own.dx())))) << 32 |
                          uint32_t(px.y() - int(std::floor(own.dy()))));
    key = mixKey(key, uint64_t(uint32_t(px.width())) << 32 | uint32_t(px.height()));
    key = mixKey(key, ctx.pixelRatio);
    auto& cache = o.drawingCache();
    if (!cache || cache->key != key || cache->image.isNull()) {
        if (!cache) cache = std::make_shared<DrawingCache>();
        // At the device's own pixels: two to a window pixel on a dense screen.
        const QSize size = px.size() * int(ctx.pixelRatio);
        if (cache->image.size() != size) {
            cache->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            cache->image.setDevicePixelRatio(ctx.pixelRatio);
        }
        cache->image.fill(Qt::transparent);
        QPainter q(&cache->image);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.setRenderHint(QPainter::TextAntialiasing, true);
        q.setTransform(own * QTransform::fromTranslate(-px.x(), -px.y()));
        q.setOpacity(a);
        paintOwn(q, o, ctx.caretOn);
        q.end();
        cache->key = key;
    }
    cache->at = px.topLeft();
    p.resetTransform();
    p.setOpacity(1);
    p.drawImage(cache->at, cache->image);
    return true;
}

// Whether what an object draws is fills only (no strokes, texts or pictures, no mask of its
// own), so that a mask can cut its fills instead of clipping the painter.
bool cutsWithoutClip(const DisplayObject& o) {
    using K = DisplayObject::Kind;
    if (o.kind() != K::Shape && o.kind() != K::Sprite && o.kind() != K::Clip) return false;
    if (o.pictureChildren > 0) return false;
    for (auto& c : o.graphics().commands())
        if (c.op == Graphics::Op::Line) return false;
    for (auto& c : o.children())
        if (c->mask() || !cutsWithoutClip(*c)) return false;
    return true;
}

void paintObject(QPainter& p, const DisplayObject& o, const QTransform& parent, double alpha,
                 const PaintContext& ctx, bool maskApplied = false);

uint64_t matrixKey(uint64_t k, const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) k = mixKey(k, v);
    return k;
}

// Mixes into `k` how an object's own drawing looks within its parent.
uint64_t ownKey(const DisplayObject& o, bool caretOn, uint64_t k) {
    // Which object it is: another in its place draws differently whatever its counts say.
    k = mixKey(k, uint64_t(reinterpret_cast<uintptr_t>(&o)));
    k = mixKey(k, uint64_t(o.visible) | uint64_t(o.isMask()) << 1 | uint64_t(o.kind()) << 2);
    k = matrixKey(mixKey(k, o.alpha), o.localMatrix());
    k = mixKey(mixKey(k, o.contentKey(caretOn)), o.graphics().revision());
    if (o.kind() == DisplayObject::Kind::Button) {
        auto& b = static_cast<const Button&>(o);
        k = mixKey(k, uint64_t(b.hovered) | uint64_t(b.pressed) << 1);
    }
    return mixKey(k, uint64_t(o.children().size()));
}

// A key of how an object and everything it holds look within its parent: what changes the
// picture of a group. False when something in it is cut by a mask, which is placed in the
// stage's terms and so does not move with the group.
bool treeKey(const DisplayObject& o, bool caretOn, uint64_t& k) {
    if (o.mask()) return false;
    k = ownKey(o, caretOn, k);
    for (auto& c : o.children())
        if (!treeKey(*c, caretOn, k)) return false;
    return true;
}

// A key of how everything drawn before the first group drawn from a picture looks, in the
// order it is drawn, which stops at that group (`group`). False when something there is cut
// by a mask.
bool underKey(const DisplayObject& o, double alpha, bool caretOn, uint64_t& k,
              const DisplayObject*& group) {
    if (!drawn(o, alpha)) {
        k = mixKey(mixKey(k, uint64_t(reinterpret_cast<uintptr_t>(&o))), alpha * o.alpha);
        k = mixKey(k, uint64_t(o.visible) | uint64_t(o.isMask()) << 1);
        return true;
    }
    if (o.pictureChildren > 0) {
        group = &o;
        return true;
    }
    if (o.mask()) return false;
    k = ownKey(o, caretOn, k);
    for (auto& c : o.children()) {
        if (!underKey(*c, alpha * o.alpha, caretOn, k, group)) return false;
        if (group) return true;
    }
    return true;
}

// Where an object and what it holds draw, in the space `t` maps them into.
Rect treeBox(const DisplayObject& o, const QTransform& t) {
    Rect r = o.graphics().bounds().united(o.contentBounds());
    r = r.valid ? fromQtRect(t.mapRect(QRectF(r.x, r.y, r.w, r.h))) : r;
    for (auto& c : o.children())
        if (!c->isMask()) r = r.united(treeBox(*c, toQt(c->localMatrix()) * t));
    return r;
}

// How many layers of paint an object's own drawing is, each of which looks the same drawn
// with an opacity or drawn opaque into a picture that is then put on screen with it: one
// for a text without box, selection or caret, one for each fill of a drawing of fills without
// strokes. 0: it cannot be drawn so.
int pictureLayers(const DisplayObject& o) {
    if (!o.children().empty()) return 0;
    if (o.kind() == DisplayObject::Kind::Text) {
        auto& t = static_cast<const TextField&>(o);
        return !t.background && !t.border && !t.focused() && t.preedit().isEmpty() &&
               t.selectionEnd() <= t.selectionStart();
    }
    if (o.kind() != DisplayObject::Kind::Shape) return 0;
    int fills = 0;
    for (auto& c : o.graphics().commands()) {
        if (c.op == Graphics::Op::Line) return 0;
        if (c.op == Graphics::Op::Fill || c.op == Graphics::Op::GradientFill) ++fills;
    }
    return fills;
}

// Where one fill (counted from 0) of a drawing of fills paints.
Rect layerBounds(const Graphics& g, int layer) {
    QPainterPath path;
    int fill = -1;
    for (auto& c : g.commands()) {
        if (c.op == Graphics::Op::Fill || c.op == Graphics::Op::GradientFill) ++fill;
        if (fill == layer) addShape(path, c);
    }
    return path.isEmpty() ? Rect::none() : fromQtRect(path.controlPointRect());
}

// The step of picture scales at or above `need`: 2^(k/4 + 1/8), so that a title hopping
// between 91 % and 109 % of its size stays within one step.
double pictureScale(double need) {
    return std::pow(2.0, (std::ceil(std::log2(need) * 4 - 0.5) + 0.5) / 4);
}

// Puts an object on screen through its picture: its own drawing (or one `layer` of it) and
// its first `children` children, drawn in its own space at the scale its natural size (its
// own scale 1, and its group's) needs on this screen, or finer while it is drawn larger.
// Drawn smaller, it is put on screen from a copy shrunk by steps of half an octave to the
// last that is still at least as fine as the screen, so that a title growing out of nothing
// or shrinking away is not drawn again each frame. The picture is put on screen with the
// opacity `a`: the caller sees that this looks as drawing each part with it would (a group
// is pictured only while opaque, a lone part only when its drawing is one layer). Returns
// how many children it drew (with the object's own drawing), or -1 when the object is
// drawn as usual.
int paintPicture(QPainter& p, const DisplayObject& o, const QTransform& own, double a,
                 const PaintContext& ctx, int children, DrawingCache& kept, int layer = -1) {
    if (o.kind() == DisplayObject::Kind::Bitmap || o.kind() == DisplayObject::Kind::Video)
        return -1;
    const int n = std::min<int>(children, int(o.children().size()));
    uint64_t key = mixKey(mixKey(o.contentKey(ctx.caretOn), o.graphics().revision()),
                          uint64_t(int64_t(layer)));
    for (int i = 0; i < n; ++i)
        if (!treeKey(*o.children()[i], ctx.caretOn, key)) return -1;
    const double need =
        std::max(std::hypot(own.m11(), own.m12()), std::hypot(own.m21(), own.m22())) *
        ctx.pixelRatio;
    if (!(need > 1e-3)) return n;  // too small to show
    const double ownScale = std::max(std::abs(o.scaleX), std::abs(o.scaleY)) * ctx.groupScale;
    const double natural = ownScale > 1e-3 ? need / ownScale : need;
    DrawingCache* const cache = &kept;
    const bool fits = !cache->group.isNull() && cache->groupScale >= need * (1 - 1e-9) &&
                      cache->groupScale <= 2.5 * std::max(need, natural);
    if (cache->groupKey != key || !fits) {
        const double scale = pictureScale(std::max(need, natural));
        Rect box = layer >= 0 ? layerBounds(o.graphics(), layer)
                              : o.graphics().bounds().united(o.contentBounds());
        for (int i = 0; i < n; ++i) {
            const DisplayObject& c = *o.children()[i];
            if (!c.isMask()) box = box.united(treeBox(c, toQt(c.localMatrix())));
        }
        if (!box.valid) return n;
        // Antialiased edges reach a picture pixel past the boxes.
        constexpr int kEdge = 2;
        const QSize size(int(std::ceil(box.w * scale)) + 2 * kEdge,
                         int(std::ceil(box.h * scale)) + 2 * kEdge);
        if (size.width() > 4096 || size.height() > 4096) return -1;
        if (cache->group.size() != size)
            cache->group = QImage(size, QImage::Format_ARGB32_Premultiplied);
        cache->group.fill(Qt::transparent);
        QPainter q(&cache->group);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.setRenderHint(QPainter::TextAntialiasing, true);
        const QTransform into(scale, 0, 0, scale, kEdge - box.x * scale, kEdge - box.y * scale);
        q.setTransform(into);
        paintOwn(q, o, ctx.caretOn, nullptr, nullptr, layer);
        PaintContext inside{ctx.caretOn, nullptr, QRect(QPoint(0, 0), size), false, scale, 1};
        for (int i = 0; i < n; ++i) paintObject(q, *o.children()[i], into, 1, inside);
        q.end();
        cache->groupKey = key;
        cache->groupScale = scale;
        cache->groupBox = QRectF(box.x - kEdge / scale, box.y - kEdge / scale, size.width() / scale,
                                 size.height() / scale);
        cache->halved = QImage();
    }
    // Steps of a half of an octave: the copy is at most 1.42 times finer than the screen.
    int halvings = 0;
    while (halvings < 16 && cache->groupScale * std::pow(2.0, -0.5 * (halvings + 1)) >= need)
        ++halvings;
    const QImage* picture = &cache->group;
    if (halvings > 0) {
        if (cache->halved.isNull() || cache->halvings != halvings) {
            const QSize size =
                (QSizeF(cache->group.size()) * std::pow(2.0, -0.5 * halvings)).toSize();
            if (size.isEmpty()) return n;
            cache->halved =
                cache->group.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            cache->halvings = halvings;
        }
        picture = &cache->halved;
    }
    const QRectF& box = cache->groupBox;
    p.setTransform(QTransform(box.width() / picture->width(), 0, 0,
                              box.height() / picture->height(), box.x(), box.y()) *
                   own);
    p.setOpacity(a);
    // The picture's edge is a band of clear pixels, so its outline needs no smoothing of
    // its own (sparing Qt a span for each edge pixel).
    const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Only the device pixels being painted are sampled.
    QRect bounds = ctx.window;
    if (ctx.area) bounds &= ctx.area->boundingRect();
    bounds = QTransform::fromScale(ctx.pixelRatio, ctx.pixelRatio).mapRect(bounds);
    if (!drawTurnedImage(p, *picture, bounds, cache->turned)) p.drawImage(QPointF(0, 0), *picture);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return n;
}

void paintObject(QPainter& p, const DisplayObject& o, const QTransform& parent, double alpha,
                 const PaintContext& ctx, bool maskApplied) {
    if (PaintWalk* walk = ctx.walk) {
        if (walk->reached) {
            if (walk->under) return;
        } else if (&o == walk->group) {
            walk->reached = true;
            if (walk->under) return;
        } else if (!walk->under) {
            // Already on the device, but for the children after the group of what holds it.
            if (std::find(walk->holders.begin(), walk->holders.end(), &o) == walk->holders.end())
                return;
            const QTransform own = ownTransform(o, parent);
            for (auto& c : o.children()) paintObject(p, *c, own, alpha * o.alpha, ctx);
            return;
        }
    }
    const bool caretOn = ctx.caretOn;
    const QRegion* area = ctx.area;
    if (!drawn(o, alpha)) return;
    double a = alpha * o.alpha;
    if (area) {
        const DrawRecord& r = o.drawRecord();
        if (r.drawn && (!r.tree.valid || !area->intersects(toPixels(r.tree)))) return;
    }
    bool clipped = false;
    if (o.mask() && !maskApplied) {
        // The mask may sit anywhere in the tree: place it by its own global transform
        // followed by the stage's mapping to the device, recovered from `parent`.
        const DisplayObject* m = o.mask();
        QTransform parentGlobal = o.parent() ? toQt(o.parent()->globalMatrix()) : QTransform();
        QTransform base = parentGlobal.inverted() * parent;
        QTransform maskParent = m->parent() ? toQt(m->parent()->globalMatrix()) : QTransform();
        QPainterPath clip;
        maskPath(clip, *m, maskParent * base);
        if (cutsWithoutClip(o)) {
            // Fills only: cut to the mask's outline, which spares a clip (costly when
            // the mask is turned, as a shine over a hopping title is). What is cut holds
            // no mask of its own, so no cut is under way here.
            PaintContext cutting = ctx;
            cutting.cut = &clip;
            return paintObject(p, o, parent, alpha, cutting, true);
        }
        p.save();
        p.resetTransform();
        p.setClipPath(clip, Qt::IntersectClip);
        clipped = true;
    }
    QTransform own = ownTransform(o, parent);
    // A group that moves as a whole: while it is opaque, drawn from one picture of its
    // still part; while it fades, each part that is one layer of paint from its own.
    PaintContext parts;
    const PaintContext* forChildren = &ctx;
    int inPicture = -1;
    if (ctx.cache && !ctx.cut) {
        auto& kept = o.drawingCache();
        if (o.pictureChildren > 0 && a >= 1) {
            if (!kept) kept = std::make_shared<DrawingCache>();
            inPicture = paintPicture(p, o, own, a, ctx, o.pictureChildren, *kept);
        } else if (o.pictureChildren > 0) {
            parts = ctx;
            parts.pictureParts = true;
            parts.groupScale *= std::max(std::abs(o.scaleX), std::abs(o.scaleY));
            forChildren = &parts;
        }
        const int layers = ctx.pictureParts && !plainOnScreen(own, ctx) ? pictureLayers(o) : 0;
        if (layers > 0) {
            if (!kept) kept = std::make_shared<DrawingCache>();
            kept->layers.resize(size_t(layers));
            const bool shape = o.kind() == DisplayObject::Kind::Shape;
            for (int i = 0; i < layers; ++i) {
                auto& layer = kept->layers[size_t(i)];
                if (!layer) layer = std::make_shared<DrawingCache>();
                if (paintPicture(p, o, own, a, ctx, 0, *layer, shape ? i : -1) < 0) {
                    p.setTransform(own);
                    p.setOpacity(a);
                    paintOwn(p, o, caretOn, nullptr, nullptr, shape ? i : -1);
                }
            }
            inPicture = 0;
        }
    }
    if (inPicture >= 0) {
        for (size_t i = size_t(inPicture); i < o.children().size(); ++i)
            paintObject(p, *o.children()[i], own, a, *forChildren);
        if (clipped) p.restore();
        return;
    }
    if (!ctx.cache || ctx.cut || !paintCached(p, o, own, a, ctx)) {
        p.setTransform(own);
        p.setOpacity(a);
        DrawingCache* kept = nullptr;
        if (ctx.cache && o.kind() == DisplayObject::Kind::Text) {
            auto& c = o.drawingCache();
            if (!c) c = std::make_shared<DrawingCache>();
            kept = c.get();
        }
        paintOwn(p, o, caretOn, kept, ctx.cut);
    }
    if (auto* bm = dynamic_cast<const Bitmap*>(&o)) {
        p.setTransform(own);
        p.setOpacity(a);
        if (bm->image && !bm->image->isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, bm->smoothing);
            // Into the object's own box: a picture's size, or a video surface's.
            Rect r = bm->contentBounds();
            p.drawImage(QRectF(r.x, r.y, r.w, r.h), *bm->image);
        }
    }
    for (auto& c : o.children()) paintObject(p, *c, own, a, *forChildren);
    if (clipped) p.restore();
}

// ---- damage ---------------------------------------------------------------------------

Matrix fromQt(const QTransform& t) {
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

bool sameMatrix(const Matrix& m, const Matrix& n) {
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
}

bool sameRect(const Rect& r, const Rect& q) {
    if (r.valid != q.valid) return false;
    return !r.valid || (r.x == q.x && r.y == q.y && r.w == q.w && r.h == q.h);
}

// Where a mask cuts: its transforms and drawings.
uint64_t maskKey(const DisplayObject& m, uint64_t k) {
    k = mixKey(matrixKey(k, m.localMatrix()), m.graphics().revision());
    for (auto& c : m.children()) k = maskKey(*c, k);
    return k;
}

// Antialiased edges and strokes reach a pixel past the boxes.
constexpr double kInkMargin = 2;

Rect deviceBox(const QTransform& t, const Rect& local) {
    if (!local.valid) return local;
    Rect r = fromQt(t).mapRect(local);
    return Rect::of(r.x - kInkMargin, r.y - kInkMargin, r.w + 2 * kInkMargin, r.h + 2 * kInkMargin);
}

struct Gatherer {
    Stage& stage;
    bool caretOn;
    void add(const Rect& r) { stage.damage(r); }

    void visit(const DisplayObject& o, const QTransform& parent, double alpha) {
        DrawRecord& r = o.drawRecord();
        if (!drawn(o, alpha)) {
            if (r.drawn) add(o.forgetDrawn());
            return;
        }
        double a = alpha * o.alpha;
        QTransform t = ownTransform(o, parent);
        Matrix device = fromQt(t);
        Rect own = deviceBox(t, o.graphics().bounds().united(o.contentBounds()));
        uint64_t key = mixKey(o.contentKey(caretOn), o.graphics().revision());
        uint64_t mask = 0;
        if (const DisplayObject* m = o.mask())
            mask = maskKey(*m, matrixKey(1, m->parent() ? m->parent()->globalMatrix() : Matrix()));
        // Reordered or re-masked: everything it draws may look different.
        bool whole = r.drawn && (r.reordered || r.mask != mask);
        if (whole) add(r.tree);
        bool changed = !r.drawn || !sameMatrix(r.device, device) || r.alpha != a ||
                       r.content != key || !sameRect(r.own, own);
        if (changed) {
            if (r.drawn) add(r.own);
            add(own);
        }
        Rect tree = own;
        for (auto& c : o.children()) {
            visit(*c, t, a);
            if (c->drawRecord().drawn) tree = tree.united(c->drawRecord().tree);
        }
        if (whole) add(tree);
        r.drawn = true;
        r.reordered = false;
        r.own = own;
        r.tree = tree;
        r.device = device;
        r.alpha = a;
        r.content = key;
        r.mask = mask;
    }
};

}  // namespace

void Renderer::render(QPainter& p, const Stage& stage, bool caretOn, const QRegion* area) const {
    if (!area) return paint(p, stage, caretOn, nullptr, nullptr);
    const DisplayObject* group = cacheDrawings ? keptBackdrop(p, stage, caretOn) : nullptr;
    m_backdrop.used = group != nullptr;
    // Over the backdrop: from the group on, and the children after it of what holds it.
    PaintWalk over;
    over.group = group;
    over.under = false;
    if (group)
        for (const DisplayObject* o = group->parent(); o; o = o->parent())
            over.holders.push_back(o);
    // Up to a few rectangles, one at a time: Qt draws into a clip of one rectangle at once,
    // where it clips to a region span by span and shares large drawings out among its
    // threads, whose waking costs more than the drawing.
    constexpr int kRectsOneByOne = 16;
    if (area->rectCount() > kRectsOneByOne)
        return paintArea(p, stage, caretOn, *area, group ? &over : nullptr);
    for (const QRect& r : *area) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        paintArea(p, stage, caretOn, QRegion(r), group ? &over : nullptr);
        p.restore();
    }
}

void Renderer::paintArea(QPainter& p, const Stage& stage, bool caretOn, const QRegion& area,
                         const PaintWalk* over) const {
    if (!over) return paint(p, stage, caretOn, &area, nullptr);
    // Opaque and of a format the device takes as it is: copied, not blended.
    const QImage& backdrop = m_backdrop.image;
    const double ratio = backdrop.devicePixelRatio();
    p.save();
    p.resetTransform();
    p.setOpacity(1);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect& r : area)
        p.drawImage(QRectF(r), backdrop,
                    QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    p.restore();
    PaintWalk walk = *over;  // each area reaches the group anew
    paint(p, stage, caretOn, &area, &walk);
}

const DisplayObject* Renderer::keptBackdrop(QPainter& p, const Stage& stage, bool caretOn) const {
    const DisplayObject* group = nullptr;
    const double pixelRatio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    uint64_t key = matrixKey(mixKey(mixKey(stage.windowWidth(), stage.windowHeight()), pixelRatio),
                             stage.toWindow());
    Backdrop& b = m_backdrop;
    // A screen of 1.5 device pixels to a window pixel would copy it between device pixels.
    bool kept = pixelRatio == std::floor(pixelRatio);
    for (auto& c : stage.children())
        if (kept && !underKey(*c, 1.0, caretOn, key, group)) kept = false;
    if (!kept || !group) {
        // Let go until a group moves over a screen that holds still again.
        b.image = QImage();
        b.key = b.seen = 0;
        return nullptr;
    }
    key = mixKey(key, uint64_t(reinterpret_cast<uintptr_t>(group)));
    if (b.key == key && !b.image.isNull()) return group;
    // Made once what is under the group has stayed the same from one repaint to the next:
    // what changes every frame is painted as usual.
    const bool still = b.seen == key;
    b.seen = key;
    if (!still) return nullptr;
    const QSize size = (QSizeF(stage.windowWidth(), stage.windowHeight()) * pixelRatio).toSize();
    if (size.isEmpty()) return nullptr;
    if (b.image.size() != size) {
        b.image = QImage(size, QImage::Format_RGB32);
        b.image.setDevicePixelRatio(pixelRatio);
    }
    QPainter q(&b.image);
    PaintWalk under;
    under.group = group;
    paint(q, stage, caretOn, nullptr, &under);
    q.end();
    b.key = key;
    ++b.made;
    return group;
}

void Renderer::paint(QPainter& p, const Stage& stage, bool caretOn, const QRegion* area,
                     PaintWalk* walk) const {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QTransform base = toQt(stage.toWindow());
    if (!walk || walk->under) {
        // The bars beside a stage that does not fill the window.
        const QRectF window(0, 0, stage.windowWidth(), stage.windowHeight());
        if (!base.mapRect(QRectF(0, 0, stage.stageWidth(), stage.stageHeight())).contains(window))
            p.fillRect(window, QColor(24, 40, 32));
        p.setTransform(base);
        p.fillRect(QRectF(0, 0, stage.stageWidth(), stage.stageHeight()), QColor(255, 255, 255));
    }
    p.setTransform(base);
    // A repaint of some pixels keeps the clip to them that the caller set.
    p.setClipRect(QRectF(0, 0, stage.stageWidth(), stage.stageHeight()),
                  area ? Qt::IntersectClip : Qt::ReplaceClip);
    PaintContext ctx{
        caretOn,       area,       QRect(0, 0, int(stage.windowWidth()), int(stage.windowHeight())),
        cacheDrawings, base.m11(), p.device() ? p.device()->devicePixelRatioF() : 1.0};
    ctx.walk = walk;
    for (auto& c : stage.children()) paintObject(p, *c, base, 1.0, ctx);
}

QRegion Damage::region() const {
    QRegion region;
    int64_t pixels = 0;
    for (const QRect& r : rects) region += r;
    if (region.rectCount() < 2) return region;
    for (const QRect& r : region) pixels += int64_t(r.width()) * r.height();
    const QRect box = region.boundingRect();
    if (int64_t(box.width()) * box.height() * 4 > pixels * 5) return region;
    return box;
}

Damage Renderer::gatherDamage(Stage& stage, bool caretOn) const {
    Gatherer g{stage, caretOn};
    QTransform base = toQt(stage.toWindow());
    for (auto& c : stage.children()) g.visit(*c, base, 1.0);
    Damage d;
    QRect window(0, 0, static_cast<int>(stage.windowWidth()),
                 static_cast<int>(stage.windowHeight()));
    if (stage.pendingDamageAll()) {
        d.all = true;
    } else {
        for (auto& r : stage.pendingDamage()) {
            QRect px = toPixels(r).intersected(window);
            if (!px.isEmpty()) d.rects.push_back(px);
        }
    }
    stage.clearDamage();
    return d;
}

Rect Renderer::textInk(const TextField& t, bool caretOn) const {
    // Drawn without the box's clip on a margin around the box, then the painted pixels are
    // found: ink that leaves the box shows in the margin (cut at the margin's edge).
    const double margin = 24;
    QImage img(static_cast<int>(std::ceil(t.boxWidth() + 2 * margin)),
               static_cast<int>(std::ceil(t.boxHeight() + 2 * margin)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(margin, margin);
    paintTextInk(p, t, caretOn);
    p.end();
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) > 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return Rect::none();
    return Rect::of(x0 - margin, y0 - margin, x1 - x0 + 1, y1 - y0 + 1);
}

QImage Renderer::renderImage(const Stage& stage, bool caretOn) const {
    QImage img(static_cast<int>(stage.windowWidth()), static_cast<int>(stage.windowHeight()),
               QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    render(p, stage, caretOn);
    p.end();
    return img;
}

}  // namespace rt
