#pragma once

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

class QTextLayout;

namespace rt {

// A button: a drawing (its face) and children (its caption), with the hand pointer.
// The renderer lightens it while the pointer is over it and darkens it while pressed.
class Button : public Sprite {
public:
    Button() : Sprite(Kind::Button) {
        handCursor = true;
        mouseChildren = false;
    }
    bool hovered = false;
    bool pressed = false;
};

struct TextFormat {
    std::string font = "DejaVu Sans";
    double size = 20;  // px
    uint32_t colour = 0x000000;
    bool bold = false;
    bool italic = false;
    std::string align = "left";  // left, center, right
    double leading = 0;          // px between lines
};

// The font a text format draws with.
QFont fontFor(const TextFormat& f);

struct KeyInput {
    enum class Key {
        None,
        Left,
        Right,
        Up,
        Down,
        Home,
        End,
        Backspace,
        Delete,
        Enter,
        Tab,
        SelectAll,
        Copy,
        Cut,
        Paste,
        PageUp,
        PageDown
    };
    Key key = Key::None;
    bool shift = false;
    QString text;  // typed characters, when the key types any
};

// Where the text field reads and writes the clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& t) = 0;
};

// A text box with plain text (never markup). It can be made editable and selectable,
// can hold several lines with word wrap, and scrolls by lines: `scrollV` is the first
// visible line, counted from 1. Text positions count 16-bit units; the caret moves,
// deletes and selects by whole characters.
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    const QString& text() const { return m_text; }
    std::string textUtf8() const { return m_text.toStdString(); }
    void setText(const QString& t);
    void setText(const std::string& t) { setText(QString::fromStdString(t)); }
    void setText(const char* t) { setText(QString::fromUtf8(t)); }
    void appendText(const QString& t);

    const TextFormat& format() const { return m_format; }
    void setFormat(const TextFormat& f);

    double boxWidth() const { return m_w; }
    double boxHeight() const { return m_h; }
    void setBoxSize(double w, double h);

    bool multiline() const { return m_multiline; }
    void setMultiline(bool m);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool w);
    bool selectable = false;
    bool editable() const { return m_editable; }
    void setEditable(bool e);
    bool border = false;
    uint32_t borderColour = 0x000000;
    bool background = false;
    uint32_t backgroundColour = 0xFFFFFF;
    int maxChars = 0;           // 0: no limit
    QString placeholder;        // shown greyed while the field is empty and not focused
    bool wheelScrolls = false;  // the mouse wheel over the field scrolls it by lines

    // A text that does not fit the box is set smaller, a pixel at a time, down to this
    // size; past it a one-line text that cannot be edited ends with "…" (its text()
    // stays whole) and a text of several lines scrolls. 0: always at the format's size.
    double fitFloor() const { return m_fitFloor; }
    void setFitFloor(double px);
    double shownSize() const;  // the size the text is drawn at
    bool elided() const;       // the one-line text is shown cut short with "…"

    // Scrolling by lines.
    int scrollV() const { return m_scrollV; }
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;
    int numLines() const;

    Rect contentBounds() const override { return Rect::of(0, 0, m_w, m_h); }
    bool hitsContent(Point local) const override { return contentBounds().contains(local); }
    uint64_t contentKey(bool caretOn) const override;

    // Editing (only while editable); positions count 16-bit units.
    bool focused() const { return m_focused; }
    void setFocused(bool f);
    int caret() const { return m_caret; }
    int selectionStart() const { return std::min(m_caret, m_anchor); }
    int selectionEnd() const { return std::max(m_caret, m_anchor); }
    void setSelection(int anchor, int caret);
    // Replaces the selection with `t` (typing, pasting, the input method's commit).
    void insertText(const QString& t);
    // Returns true when the key was used.
    bool handleKey(const KeyInput& k, Clipboard* clipboard);
    // Pointer presses and drags inside the box place the caret and select.
    void pressAt(Point local, bool extend);
    void dragTo(Point local);
    // The input method's text being composed, shown at the caret until committed.
    void setPreedit(const QString& t);
    const QString& preedit() const { return m_preedit; }

    // The laid-out lines, for the renderer: each line's text range and its box in the
    // field's coordinates before scrolling.
    struct Line {
        int start = 0;
        int length = 0;
        double x = 0, y = 0, w = 0, h = 0;
    };
    const std::vector<Line>& lines() const;
    QTextLayout& layout() const;
    double scrollOffsetY() const;  // px that the text is moved up by the scrolling
    double scrollOffsetX() const;  // px that a one-line text is moved left to show the caret
    // The caret's box in the field's coordinates (after scrolling).
    Rect caretRect() const;
    // The glyphs' outlines as laid out, in the field's coordinates (after scrolling).
    QPainterPath glyphOutline() const;
    // The box of those outlines; none for a text without ink.
    Rect inkBounds() const;
    int positionAt(Point local) const;

    static constexpr double kPadding = 5;  // px between the box and the text

    // What laying the text out has cost so far (the tries at smaller sizes included), for
    // the tests and the benches: layouts begun, and lines laid out in them.
    struct LayoutWork {
        int layouts = 0;
        int64_t lines = 0;
    };
    const LayoutWork& layoutWork() const { return m_work; }

private:
    void invalidate();
    void relayout() const;
    // Lays `shown` out at `size`; a `trial` stops at the first line that does not fit.
    // Returns whether every line laid out fits the box.
    bool layoutAt(double size, const QString& shown, bool trial) const;
    bool lineFits(const Line& l) const;
    void keepCaretVisible();
    // The position one whole character (a letter with its marks, an emoji) before `pos`
    // (`dir` < 0) or after it.
    int characterStep(int pos, int dir) const;
    void slideToCaret();
    int visibleLines() const;

    QString m_text;
    QString m_preedit;
    TextFormat m_format;
    double m_w = 100, m_h = 24;
    bool m_multiline = false;
    bool m_wordWrap = false;
    bool m_editable = false;
    bool m_focused = false;
    int m_scrollV = 1;
    double m_scrollX = 0;
    double m_fitFloor = 0;
    mutable double m_shownSize = 0;
    mutable bool m_elided = false;
    int m_caret = 0;
    int m_anchor = 0;
    mutable bool m_dirty = true;
    uint64_t m_revision = 0;  // bumped on every change the layout or the caret shows
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable std::vector<Line> m_lines;
    mutable LayoutWork m_work;
};

// A picture.
class Bitmap : public DisplayObject {
public:
    Bitmap() : DisplayObject(Kind::Bitmap) {}
    explicit Bitmap(std::shared_ptr<const QImage> img)
        : DisplayObject(Kind::Bitmap), image(std::move(img)) {}
    std::shared_ptr<const QImage> image;
    bool smoothing = true;
    Rect contentBounds() const override {
        if (!image || image->isNull()) return Rect::none();
        return Rect::of(0, 0, image->width(), image->height());
    }
    bool hitsContent(Point local) const override { return contentBounds().contains(local); }
    uint64_t contentKey(bool) const override {
        // A new picture (a video's next frame) or one changed in place.
        uint64_t k =
            mixKey(uint64_t(reinterpret_cast<uintptr_t>(image.get())), uint64_t(smoothing));
        return image ? mixKey(k, uint64_t(image->cacheKey())) : k;
    }

protected:
    explicit Bitmap(Kind k) : DisplayObject(k) {}
};

}  // namespace rt
