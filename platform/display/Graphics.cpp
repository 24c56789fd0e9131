/*
 * Records drawing calls as commands in a store that copies share, while each copy keeps its own
 * bounds, line width and fill state. A shape call appends through add(), which detaches a shared
 * store and raises the revision, then widens the boxes through grow(). Shapes drawn during a fill
 * merge into one path box, which endFill() files for hits().
 */
#include "platform/display/Graphics.h"

namespace rt {

namespace {
Graphics::Cmd cmd(Graphics::Op op, std::initializer_list<double> values) {
    Graphics::Cmd c;
    c.op = op;
    int i = 0;
    for (double v : values) c.v[i++] = v;
    return c;
}
}  // namespace

const Graphics::Recorded& Graphics::recorded() const {
    static const Recorded nothing;
    return m_rec ? *m_rec : nothing;
}

Graphics::Recorded& Graphics::own() {
    if (!m_rec)
        m_rec = std::make_shared<Recorded>();
    else if (m_rec.use_count() > 1)
        m_rec = std::make_shared<Recorded>(*m_rec);
    return *m_rec;
}

void Graphics::clear() {
    m_rec.reset();
    m_bounds = Rect::none();
    m_pathBox = Rect::none();
    m_line = 0;
    m_filling = false;
    // The count goes on rising instead of restarting, so a cache keyed on it sees the clearing as
    // a change.
    ++m_revision;
}

void Graphics::add(Cmd c) {
    own().cmds.push_back(c);
    ++m_revision;
}

void Graphics::grow(double x, double y, double w, double h) {
    // The stroke lies half on each side: thickness 4 on x 10, width 20 covers 8 to 32. The box for
    // hits leaves the stroke out.
    double half = m_line / 2;
    Rect r = Rect::of(x - half, y - half, w + m_line, h + m_line);
    m_bounds = m_bounds.united(r);
    Rect shape = Rect::of(x, y, w, h);
    if (m_filling) m_pathBox = m_pathBox.united(shape);
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    endFill();
    Cmd c = cmd(Op::Fill, {});
    c.colour = {rgb, alpha};
    add(c);
    m_filling = true;
}

void Graphics::beginGradientFill(Gradient g) {
    endFill();
    auto& gradients = own().gradients;
    // The store is already unshared here, so add() below does not copy it again; the first
    // gradient gets index 0.
    gradients.push_back(std::move(g));
    Cmd c = cmd(Op::GradientFill, {});
    c.gradient = static_cast<int>(gradients.size()) - 1;
    add(c);
    m_filling = true;
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    Cmd c = cmd(Op::Line, {thickness});
    c.colour = {rgb, alpha};
    m_line = thickness;
    add(c);
}

void Graphics::noLine() {
    m_line = 0;
    add(cmd(Op::NoLine, {}));
}

void Graphics::moveTo(double x, double y) {
    add(cmd(Op::Move, {x, y}));
    grow(x, y, 0, 0);
}

void Graphics::lineTo(double x, double y) {
    add(cmd(Op::LineTo, {x, y}));
    grow(x, y, 0, 0);
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    add(cmd(Op::CurveTo, {cx, cy, x, y}));
    // The curve stays within the hull of its points, so counting the control point may make the
    // box too large but not too small.
    grow(cx, cy, 0, 0);
    grow(x, y, 0, 0);
}

void Graphics::drawRect(double x, double y, double w, double h) {
    add(cmd(Op::Rect, {x, y, w, h}));
    grow(x, y, w, h);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    add(cmd(Op::RoundRect, {x, y, w, h, ew, eh}));
    grow(x, y, w, h);
}

void Graphics::drawCircle(double x, double y, double r) {
    add(cmd(Op::Circle, {x, y, r}));
    grow(x - r, y - r, 2 * r, 2 * r);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    add(cmd(Op::Ellipse, {x, y, w, h}));
    grow(x, y, w, h);
}

void Graphics::endFill() {
    if (!m_filling) return;
    add(cmd(Op::EndFill, {}));
    // One box per fill: squares at 0..10 and 90..100 in the same fill also take hits at 50.
    if (m_pathBox.valid) own().filledBoxes.push_back(m_pathBox);
    m_pathBox = Rect::none();
    m_filling = false;
}

bool Graphics::hits(Point p) const {
    for (auto& r : recorded().filledBoxes)
        if (r.contains(p)) return true;
    // A fill not yet ended counts too.
    return m_pathBox.contains(p);
}

}  // namespace rt
