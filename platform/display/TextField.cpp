#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "platform/display/Widgets.h"

namespace rt {

QFont fontFor(const TextFormat& f) {
    QFont font(QString::fromStdString(f.font));
    font.setPixelSize(std::max(1, static_cast<int>(f.size + 0.5)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextField::TextField() : DisplayObject(Kind::Text) {}
TextField::~TextField() = default;

void TextField::invalidate() {
    m_dirty = true;
    ++m_revision;
}

uint64_t TextField::contentKey(bool caretOn) const {
    uint64_t k = mixKey(m_revision, uint64_t(m_scrollV));
    k = mixKey(k, m_scrollX);
    k = mixKey(k, uint64_t(selectable) | uint64_t(border) << 1 | uint64_t(background) << 2 |
                      uint64_t(m_focused && caretOn) << 3 | uint64_t(m_focused) << 4 |
                      uint64_t(m_editable) << 5);
    k = mixKey(k, uint64_t(borderColour) << 32 | backgroundColour);
    return mixKey(k, uint64_t(qHash(placeholder)));
}

void TextField::setText(const QString& t) {
    m_text = t;
    if (!m_multiline) m_text.replace('\n', ' ').replace('\r', ' ');
    m_caret = m_anchor = static_cast<int>(m_text.size());
    m_scrollX = 0;
    invalidate();
    setScrollV(m_scrollV);
    if (m_focused) slideToCaret();
}

void TextField::appendText(const QString& t) {
    m_text += t;
    invalidate();
}

void TextField::setFormat(const TextFormat& f) {
    m_format = f;
    invalidate();
}

void TextField::setBoxSize(double w, double h) {
    m_w = w;
    m_h = h;
    invalidate();
}

void TextField::setMultiline(bool m) {
    m_multiline = m;
    invalidate();
}

void TextField::setWordWrap(bool w) {
    m_wordWrap = w;
    invalidate();
}

void TextField::setEditable(bool e) {
    m_editable = e;
    if (e) selectable = true;
    if (!e) setFocused(false);
}

void TextField::setFocused(bool f) {
    m_focused = f && m_editable;
    if (!m_focused) m_preedit.clear();
    invalidate();
    if (m_focused) slideToCaret();
}

void TextField::setFitFloor(double px) {
    m_fitFloor = px;
    invalidate();
}

double TextField::shownSize() const {
    relayout();
    return m_shownSize;
}

bool TextField::elided() const {
    relayout();
    return m_elided;
}

namespace {

// Units of one unbroken run (a word, a long number) from which on a line is first broken
// anywhere: the layout's own word wrap measures the whole run for every line it starts.
constexpr int kLongRun = 512;

}  // namespace

void TextField::relayout() const {
    if (!m_dirty && m_layout) return;
    QString shown = m_text;
    if (m_focused && !m_preedit.isEmpty()) shown.insert(m_caret, m_preedit);
    // The layout breaks lines only at the line separator; it takes one unit, like '\n'.
    shown.replace('\n', QChar::LineSeparator);
    m_elided = false;
    double size = m_format.size;
    if (m_fitFloor > 0 && !shown.isEmpty()) {
        // Each size is tried only as far as the box holds: the first line that does not fit
        // ends the try, so a long text costs a boxful of lines a step and one whole layout.
        // A one-line text longer than any box is first measured by its start: when that is
        // too wide, so is the whole line.
        const bool probing = !m_multiline && shown.size() > kLongRun;
        const QString probe = probing ? shown.left(kLongRun) : QString();
        bool cutShort = false;  // the last try measured only the start
        auto fitsAt = [&](double px) {
            cutShort = probing && !layoutAt(px, probe, true);
            return !cutShort && layoutAt(px, shown, true);
        };
        bool fits = fitsAt(size);
        while (!fits && size - 1 >= m_fitFloor - 1e-9) fits = fitsAt(size -= 1);
        if (!fits && !m_multiline && !m_editable) {
            TextFormat f = m_format;
            f.size = size;
            // The start that is already too wide ends with "…" as the whole would.
            QString cut =
                QFontMetricsF(fontFor(f))
                    .elidedText(cutShort ? probe : shown, Qt::ElideRight, m_w - 2 * kPadding - 1);
            m_elided = cut != shown;
            layoutAt(size, cut, false);
        } else if (!fits) {
            layoutAt(size, shown, false);
        }
    } else {
        layoutAt(size, shown, false);
    }
    m_dirty = false;
}

bool TextField::lineFits(const Line& l) const {
    if ((!m_multiline || !m_wordWrap) && l.w > m_w - 2 * kPadding) return false;
    if (!m_multiline) return l.h <= m_h - 2;
    return l.y + l.h <= m_h - kPadding + 0.5;
}

bool TextField::layoutAt(double size, const QString& shown, bool trial) const {
    TextFormat f = m_format;
    f.size = size;
    m_shownSize = size;
    const QFont font = fontFor(f);
    if (!m_layout) m_layout = std::make_unique<QTextLayout>();
    ++m_work.layouts;
    m_layout->clearLayout();
    m_layout->setText(shown);
    m_layout->setFont(font);
    QTextOption opt;
    Qt::Alignment al = Qt::AlignLeft;
    if (m_format.align == "center") al = Qt::AlignHCenter;
    if (m_format.align == "right") al = Qt::AlignRight;
    opt.setAlignment(al);
    bool wrap = m_wordWrap && m_multiline;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    m_layout->setTextOption(opt);
    QTextOption anywhere = opt;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    // Where lines may end, for finding the long runs.
    QTextBoundaryFinder breaks;
    if (wrap && shown.size() > kLongRun)
        breaks = QTextBoundaryFinder(QTextBoundaryFinder::Line, shown);
    m_lines.clear();
    double width = std::max(1.0, m_w - 2 * kPadding);
    // One line stands in the middle of its box; several start at the top.
    double y = kPadding;
    if (!m_multiline) y = std::max(1.0, (m_h - QFontMetricsF(font).height()) / 2);
    bool fits = true;
    int runEnd = breaks.isValid() ? 0 : static_cast<int>(shown.size());  // the next break
    m_layout->beginLayout();
    while (true) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid()) break;
        ++m_work.lines;
        if (wrap) {
            const int start = line.textStart();
            // The finder walks on only when a line starts at or past the break it found
            // last: each stretch of the text is walked once.
            if (breaks.isValid() && runEnd <= start) {
                breaks.setPosition(start);
                runEnd = static_cast<int>(breaks.toNextBoundary());
                if (runEnd < 0) runEnd = static_cast<int>(shown.size());
            }
            if (runEnd - start > kLongRun) {
                // A run too long for the line is cut where the line is full, as the word wrap
                // would after measuring all of it; one that fits after all (marks of no
                // width) is wrapped at a word's end as usual.
                m_layout->setTextOption(anywhere);
                line.setLineWidth(width);
                m_layout->setTextOption(opt);
                if (line.textStart() + line.textLength() >= runEnd) line.setLineWidth(width);
            } else {
                line.setLineWidth(width);
            }
        } else {
            line.setLineWidth(1e6);
        }
        double lx = kPadding;
        if (!wrap) {
            double natural = line.naturalTextWidth();
            // A line wider than the box starts at its left edge, whatever its alignment.
            if (natural <= width) {
                if (al == Qt::AlignHCenter) lx = kPadding + (width - natural) / 2;
                if (al == Qt::AlignRight) lx = kPadding + width - natural;
            }
            line.setLineWidth(natural + 1);
        }
        line.setPosition(QPointF(lx, y));
        m_lines.push_back({line.textStart(), line.textLength(), lx, y,
                           wrap ? width : line.naturalTextWidth(), line.height()});
        y += line.height() + m_format.leading;
        if (trial && !lineFits(m_lines.back())) {
            fits = false;
            break;
        }
    }
    m_layout->endLayout();
    return fits;
}

const std::vector<TextField::Line>& TextField::lines() const {
    relayout();
    return m_lines;
}

QTextLayout& TextField::layout() const {
    relayout();
    return *m_layout;
}

int TextField::numLines() const {
    return std::max<int>(1, static_cast<int>(lines().size()));
}

int TextField::visibleLines() const {
    const auto& ls = lines();
    if (ls.empty()) return 1;
    double avail = m_h - 2 * kPadding;
    // Lines that fit wholly, starting from the first visible one.
    int n = 0;
    double used = 0;
    for (size_t i = m_scrollV - 1; i < ls.size(); ++i) {
        used += ls[i].h + (n > 0 ? m_format.leading : 0);
        if (used > avail + 0.5) break;
        ++n;
    }
    return std::max(1, n);
}

int TextField::maxScrollV() const {
    const auto& ls = lines();
    int total = static_cast<int>(ls.size());
    if (total <= 1) return 1;
    // The greatest first line from which the rest of the text fits in the box.
    double avail = m_h - 2 * kPadding;
    double used = 0;
    int fit = 0;
    for (int i = total - 1; i >= 0; --i) {
        used += ls[i].h + (fit > 0 ? m_format.leading : 0);
        if (used > avail + 0.5) break;
        ++fit;
    }
    return std::max(1, total - std::max(fit, 1) + 1);
}

int TextField::bottomScrollV() const {
    return std::min(numLines(), m_scrollV + visibleLines() - 1);
}

// The first line needs no layout (maxScrollV() is 1 at least): a text set and not yet
// drawn or measured is laid out when it is.
void TextField::setScrollV(int line) {
    m_scrollV = line <= 1 ? 1 : std::clamp(line, 1, maxScrollV());
}

double TextField::scrollOffsetY() const {
    const auto& ls = lines();
    if (m_scrollV <= 1 || ls.empty()) return 0;
    return ls[std::min<size_t>(m_scrollV - 1, ls.size() - 1)].y - kPadding;
}

double TextField::scrollOffsetX() const {
    const auto& ls = lines();
    if (m_multiline || ls.empty()) return 0;
    // Room for the caret after the last character.
    double most = ls.front().x + ls.front().w + 2 - (m_w - kPadding);
    return std::clamp(m_scrollX, 0.0, std::max(0.0, most));
}

Rect TextField::caretRect() const {
    const auto& ls = lines();
    TextFormat shown = m_format;
    shown.size = m_shownSize;
    QFontMetricsF fm(fontFor(shown));
    if (ls.empty()) {
        double x = kPadding;
        if (m_format.align == "center") x = m_w / 2;
        if (m_format.align == "right") x = m_w - kPadding;
        return Rect::of(x, kPadding, 1, fm.height());
    }
    int pos = m_caret + (m_focused ? static_cast<int>(m_preedit.size()) : 0);
    QTextLine line = m_layout->lineForTextPosition(pos);
    if (!line.isValid()) line = m_layout->lineAt(m_layout->lineCount() - 1);
    double x = line.cursorToX(pos) - scrollOffsetX();
    return Rect::of(x, line.y() - scrollOffsetY(), 1, line.height());
}

QPainterPath TextField::glyphOutline() const {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QPointF shift(-scrollOffsetX(), -scrollOffsetY());
    for (const QGlyphRun& run : layout().glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
            QPainterPath g = font.pathForGlyph(glyphs[i]);
            if (g.isEmpty()) continue;
            g.translate(at[i] + shift);
            path.addPath(g);
        }
    }
    return path;
}

Rect TextField::inkBounds() const {
    const QRectF ink = glyphOutline().boundingRect();
    if (ink.isEmpty()) return Rect::none();
    return Rect::of(ink.x(), ink.y(), ink.width(), ink.height());
}

int TextField::positionAt(Point local) const {
    const auto& ls = lines();
    if (ls.empty()) return 0;
    double y = local.y + scrollOffsetY();
    int li = 0;
    for (size_t i = 0; i < ls.size(); ++i)
        if (y >= ls[i].y) li = static_cast<int>(i);
    QTextLine line = m_layout->lineAt(li);
    int pos = line.xToCursor(local.x + scrollOffsetX());
    return std::clamp(pos, 0, static_cast<int>(m_text.size()));
}

void TextField::slideToCaret() {
    if (m_multiline) return;
    relayout();
    // A one-line text slides sideways so that the caret stays inside the box.
    if (m_lines.empty()) return;
    int pos = m_caret + (m_focused ? static_cast<int>(m_preedit.size()) : 0);
    double x = m_layout->lineAt(0).cursorToX(pos);
    double left = kPadding, right = m_w - kPadding - 2;
    m_scrollX = scrollOffsetX();
    if (x - m_scrollX > right) m_scrollX = x - right;
    if (x - m_scrollX < left) m_scrollX = x - left;
    m_scrollX = std::max(0.0, m_scrollX);
}

void TextField::keepCaretVisible() {
    if (!m_multiline) return slideToCaret();
    relayout();
    QTextLine line = m_layout->lineForTextPosition(m_caret);
    if (!line.isValid()) return;
    int li = line.lineNumber() + 1;
    if (li < m_scrollV) setScrollV(li);
    while (li > bottomScrollV() && m_scrollV < maxScrollV()) setScrollV(m_scrollV + 1);
}

void TextField::setSelection(int anchor, int caret) {
    int n = static_cast<int>(m_text.size());
    m_anchor = std::clamp(anchor, 0, n);
    m_caret = std::clamp(caret, 0, n);
    invalidate();
    slideToCaret();
}

void TextField::insertText(const QString& input) {
    if (!m_editable) return;
    QString t = input;
    t.replace("\r\n", "\n").replace('\r', '\n');
    if (!m_multiline) t.replace('\n', ' ');
    int s = selectionStart(), e = selectionEnd();
    if (maxChars > 0) {
        int room = maxChars - (static_cast<int>(m_text.size()) - (e - s));
        if (room <= 0) return;
        if (t.size() > room) t.truncate(room);
    }
    m_text.replace(s, e - s, t);
    m_caret = m_anchor = s + static_cast<int>(t.size());
    m_preedit.clear();
    invalidate();
    keepCaretVisible();
}

void TextField::setPreedit(const QString& t) {
    if (t == m_preedit) return;
    m_preedit = t;
    invalidate();
    slideToCaret();
}

int TextField::characterStep(int pos, int dir) const {
    const int n = static_cast<int>(m_text.size());
    pos = std::clamp(pos, 0, n);
    if (m_focused && !m_preedit.isEmpty()) {
        // The layout holds what is being composed too: the text's own boundaries.
        QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, m_text);
        chars.setPosition(pos);
        const qsizetype to = dir < 0 ? chars.toPreviousBoundary() : chars.toNextBoundary();
        return to < 0 ? (dir < 0 ? 0 : n) : static_cast<int>(to);
    }
    // The layout knows where its characters begin (its text is this one, unit for unit).
    const QTextLayout& l = layout();
    const int to = dir < 0 ? l.previousCursorPosition(pos, QTextLayout::SkipCharacters)
                           : l.nextCursorPosition(pos, QTextLayout::SkipCharacters);
    return std::clamp(to, 0, n);
}

bool TextField::handleKey(const KeyInput& k, Clipboard* clipboard) {
    if (!m_editable) return false;
    using K = KeyInput::Key;
    int n = static_cast<int>(m_text.size());
    auto moveTo = [&](int pos) {
        pos = std::clamp(pos, 0, n);
        m_caret = pos;
        if (!k.shift) m_anchor = pos;
        invalidate();
        keepCaretVisible();
    };
    auto lineMove = [&](int dir) {
        relayout();
        QTextLine line = m_layout->lineForTextPosition(m_caret);
        if (!line.isValid()) return;
        int target = line.lineNumber() + dir;
        if (target < 0) return moveTo(0);
        if (target >= m_layout->lineCount()) return moveTo(n);
        double x = line.cursorToX(m_caret);
        moveTo(m_layout->lineAt(target).xToCursor(x));
    };
    switch (k.key) {
        case K::Left:
            if (!k.shift && m_caret != m_anchor) return moveTo(selectionStart()), true;
            moveTo(characterStep(m_caret, -1));
            return true;
        case K::Right:
            if (!k.shift && m_caret != m_anchor) return moveTo(selectionEnd()), true;
            moveTo(characterStep(m_caret, 1));
            return true;
        case K::Up:
            lineMove(-1);
            return true;
        case K::Down:
            lineMove(1);
            return true;
        case K::Home: {
            relayout();
            QTextLine line = m_layout->lineForTextPosition(m_caret);
            moveTo(line.isValid() ? line.textStart() : 0);
            return true;
        }
        case K::End: {
            relayout();
            QTextLine line = m_layout->lineForTextPosition(m_caret);
            int end = line.isValid() ? line.textStart() + line.textLength() : n;
            if (end > line.textStart() && end <= n && end > 0 && m_text[end - 1] == '\n') --end;
            moveTo(end);
            return true;
        }
        case K::Backspace:
            if (m_caret == m_anchor) {
                if (m_caret == 0) return true;
                m_anchor = characterStep(m_caret, -1);
            }
            insertText(QString());
            return true;
        case K::Delete:
            if (m_caret == m_anchor) {
                if (m_caret >= n) return true;
                m_anchor = characterStep(m_caret, 1);
            }
            insertText(QString());
            return true;
        case K::Enter:
            if (m_multiline) insertText("\n");
            return true;
        case K::SelectAll:
            m_anchor = 0;
            m_caret = n;
            invalidate();
            slideToCaret();
            return true;
        case K::Copy:
        case K::Cut:
            if (clipboard && m_caret != m_anchor)
                clipboard->setText(m_text.mid(selectionStart(), selectionEnd() - selectionStart()));
            if (k.key == K::Cut) insertText(QString());
            return true;
        case K::Paste:
            if (clipboard) insertText(clipboard->text());
            return true;
        case K::PageUp:
            setScrollV(m_scrollV - visibleLines());
            return true;
        case K::PageDown:
            setScrollV(m_scrollV + visibleLines());
            return true;
        case K::Tab:
            return false;
        case K::None:
            if (!k.text.isEmpty()) {
                insertText(k.text);
                return true;
            }
            return false;
    }
    return false;
}

void TextField::pressAt(Point local, bool extend) {
    if (!selectable && !m_editable) return;
    int pos = positionAt(local);
    m_caret = pos;
    if (!extend) m_anchor = pos;
    invalidate();
    slideToCaret();
}

void TextField::dragTo(Point local) {
    if (!selectable && !m_editable) return;
    m_caret = positionAt(local);
    invalidate();
    slideToCaret();
}

}  // namespace rt
