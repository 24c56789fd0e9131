#include "platform/qt/StageWindow.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/display/Widgets.h"
#include "platform/runtime/Runtime.h"

namespace rt {

namespace {

constexpr int kWheelStep = 120;  // angleDelta units (1/8 degree) in one wheel line

bool fromTouch(const QMouseEvent* e) {
    // Touch is handled as touch; the mouse events made from it would press twice.
    return e->source() == Qt::MouseEventSynthesizedBySystem ||
           e->source() == Qt::MouseEventSynthesizedByQt;
}

TextField* editableField(DisplayObject* o) {
    if (!o || o->kind() != DisplayObject::Kind::Text) return nullptr;
    auto* tf = static_cast<TextField*>(o);
    return tf->editable() ? tf : nullptr;
}

bool printable(const QString& s) {
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

}  // namespace

StageWindow::StageWindow(Runtime& runtime, Renderer renderer, QWidget* parent)
    : QWidget(parent), m_runtime(runtime), m_renderer(renderer) {
    setWindowTitle(QStringLiteral("Teks Cerita — Media Pembelajaran"));
    setMinimumSize(640, 360);
    resize(1280, 720);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    // The painter covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_runtime.stage().setWindowSize(width(), height());

    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &StageWindow::wake);
    m_blink.setInterval(kCaretBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        repaintChanged();
    });
    arm();
}

StageWindow::~StageWindow() = default;

Point StageWindow::toStage(QPointF widgetPos) const {
    return m_runtime.stage().toWindow().inverted().map({widgetPos.x(), widgetPos.y()});
}

QRectF StageWindow::toWidget(const DisplayObject& o, const Rect& local) const {
    Rect r = m_runtime.stage().toWindow().mapRect(o.globalMatrix().mapRect(local));
    if (!r.valid) return {};
    return QRectF(r.x, r.y, r.w, r.h);
}

// ---- time ----------------------------------------------------------------------------

void StageWindow::arm() {
    if (m_closed) return;
    const int64_t due = m_runtime.nextDue();
    int ms = kMaxWakeMs;
    if (due != std::numeric_limits<int64_t>::max()) {
        // Rounded up, so that the wakeup finds the call due rather than just before it.
        const double waitMs = std::ceil(double(due - m_runtime.nowUs()) / 1000.0);
        ms = static_cast<int>(std::clamp(waitMs, double(kMinWakeMs), double(kMaxWakeMs)));
    }
    m_wake.start(ms);
}

void StageWindow::wake() {
    if (m_closed) return;
    try {
        m_runtime.advanceTo(m_runtime.nowUs());
    } catch (const std::exception& e) {
        return fail(e);
    }
    if (checkClosed()) return;
    // Content may have moved under a pointer that stands still.
    if (m_pointerInside) updateCursor();
    syncFocus(false);
    repaintChanged();
    arm();
}

bool StageWindow::checkClosed() {
    if (!m_runtime.closing()) return false;
    if (!m_closed) {
        m_closed = true;
        m_wake.stop();
        m_blink.stop();
        emit runtimeClosed();
    }
    return true;
}

// Nothing of a lesson that failed runs on: no tick, no input, no blink.
void StageWindow::fail(const std::exception& e) {
    if (m_closed) return;
    m_closed = true;
    m_wake.stop();
    m_blink.stop();
    emit runtimeFailed(QString::fromUtf8(e.what()));
}

void StageWindow::afterInput() {
    if (checkClosed()) return;
    updateCursor();
    syncFocus(true);
    repaintChanged();
    // A handler may have scheduled something sooner than the next tick.
    arm();
}

// ---- painting -----------------------------------------------------------------------

void StageWindow::repaintChanged() {
    Damage d = m_renderer.gatherDamage(m_runtime.stage(), m_caretOn);
    if (d.all) {
        update();
    } else if (!d.rects.empty()) {
        update(d.region());
    }
}

void StageWindow::paintEvent(QPaintEvent* e) {
    // The drawing records must be those of the stage as it is now; anything that changed
    // outside the pixels this paint covers is painted next time.
    Damage more = m_renderer.gatherDamage(m_runtime.stage(), m_caretOn);
    QRegion rest = more.all ? QRegion(rect()) : QRegion();
    for (const QRect& r : more.rects) rest += r;
    rest -= e->region();
    if (!rest.isEmpty()) update(rest);
    ++m_paints;
    for (const QRect& r : e->region()) m_paintedPixels += int64_t(r.width()) * r.height();
    QPainter p(this);
    const QRegion area = e->region();
    m_renderer.render(p, m_runtime.stage(), m_caretOn, &area);
}

void StageWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_runtime.stage().setWindowSize(width(), height());
    update();
}

// ---- pointer ------------------------------------------------------------------------

void StageWindow::mousePressEvent(QMouseEvent* e) {
    if (m_closed || fromTouch(e) || e->button() != Qt::LeftButton) return;
    Point p = toStage(e->position());
    m_pointerInside = true;
    m_runtime.pointerDown(p.x, p.y);
    afterInput();
}

void StageWindow::mouseMoveEvent(QMouseEvent* e) {
    if (m_closed || fromTouch(e)) return;
    Point p = toStage(e->position());
    m_pointerInside = true;
    m_runtime.pointerMove(p.x, p.y);
    afterInput();
}

void StageWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (m_closed || fromTouch(e) || e->button() != Qt::LeftButton) return;
    Point p = toStage(e->position());
    m_runtime.pointerUp(p.x, p.y);
    afterInput();
}

void StageWindow::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (m_closed) return;
    // Kept to whole lines that the runtime takes, so that adding the rest cannot overflow.
    const int dy = std::clamp(e->angleDelta().y(), -kWheelStep * rt::kWheelLinesMax,
                              kWheelStep * rt::kWheelLinesMax);
    if ((m_wheelRest > 0 && dy < 0) || (m_wheelRest < 0 && dy > 0)) m_wheelRest = 0;
    m_wheelRest += dy;
    // Fine-grained wheels and touchpads send fractions of a line: keep the rest.
    const int lines = m_wheelRest / kWheelStep;
    if (lines == 0) return;
    m_wheelRest -= lines * kWheelStep;
    Point p = toStage(e->position());
    m_runtime.wheel(p.x, p.y, lines);
    afterInput();
}

void StageWindow::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    m_pointerInside = true;
}

void StageWindow::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    m_pointerInside = false;
    // The pointer left the window: what it was over hears it leave (unless a drag holds it).
    if (QGuiApplication::mouseButtons() == Qt::NoButton && !m_runtime.closing()) {
        m_runtime.pointerMove(-10, -10);
        repaintChanged();
    }
}

bool StageWindow::event(QEvent* e) {
    // What an input runs may throw; Qt must not see it.
    try {
        switch (e->type()) {
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                e->accept();
                touch(static_cast<QTouchEvent*>(e));
                return true;
            default:
                return QWidget::event(e);
        }
    } catch (const std::exception& x) {
        fail(x);
        return true;
    }
}

void StageWindow::touch(QTouchEvent* e) {
    if (m_closed) return;
    const auto type = e->type();
    // A new touch sequence starts afresh, even if the last one never ended.
    if (type == QEvent::TouchBegin) m_touchId.reset();
    const QEventPoint* point = nullptr;
    if (m_touchId) {
        for (const auto& pt : e->points())
            if (pt.id() == *m_touchId) point = &pt;
    } else {
        // The first finger down acts as the pointer; once it is lifted, the next one
        // pressed takes over.
        for (const auto& pt : e->points())
            if (pt.state() == QEventPoint::Pressed) {
                point = &pt;
                break;
            }
        if (!point && type == QEvent::TouchBegin && !e->points().isEmpty())
            point = &e->points().front();
        if (!point) return;
        m_touchId = point->id();
        m_touchPos = toStage(point->position());
        m_runtime.pointerDown(m_touchPos.x, m_touchPos.y);
        afterInput();
        return;
    }
    if (point) m_touchPos = toStage(point->position());
    const bool ended = type == QEvent::TouchEnd || type == QEvent::TouchCancel ||
                       (point && point->state() == QEventPoint::Released);
    if (ended) {
        m_touchId.reset();
        m_runtime.pointerUp(m_touchPos.x, m_touchPos.y);
    } else if (point && point->state() == QEventPoint::Updated) {
        m_runtime.pointerMove(m_touchPos.x, m_touchPos.y);
    } else {
        return;
    }
    afterInput();
}

void StageWindow::updateCursor() {
    const Point p = m_runtime.pointer();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_runtime.handCursorAt(p.x, p.y))
        shape = Qt::PointingHandCursor;
    else if (editableField(m_runtime.hitTest(p.x, p.y)))
        shape = Qt::IBeamCursor;
    if (cursor().shape() != shape) setCursor(shape);
}

// ---- keys and the input method ------------------------------------------------------

void StageWindow::keyPressEvent(QKeyEvent* e) {
    if (m_closed) return;
    using K = KeyInput::Key;
    KeyInput k;
    k.shift = e->modifiers() & Qt::ShiftModifier;
    if (e->matches(QKeySequence::SelectAll))
        k.key = K::SelectAll;
    else if (e->matches(QKeySequence::Copy))
        k.key = K::Copy;
    else if (e->matches(QKeySequence::Cut))
        k.key = K::Cut;
    else if (e->matches(QKeySequence::Paste))
        k.key = K::Paste;
    else if (e->key() == Qt::Key_Backtab) {
        k.key = K::Tab;
        k.shift = true;
    } else {
        static const std::pair<int, K> kKeys[] = {{Qt::Key_Left, K::Left},
                                                  {Qt::Key_Right, K::Right},
                                                  {Qt::Key_Up, K::Up},
                                                  {Qt::Key_Down, K::Down},
                                                  {Qt::Key_Home, K::Home},
                                                  {Qt::Key_End, K::End},
                                                  {Qt::Key_Backspace, K::Backspace},
                                                  {Qt::Key_Delete, K::Delete},
                                                  {Qt::Key_Return, K::Enter},
                                                  {Qt::Key_Enter, K::Enter},
                                                  {Qt::Key_Tab, K::Tab},
                                                  {Qt::Key_PageUp, K::PageUp},
                                                  {Qt::Key_PageDown, K::PageDown}};
        for (auto [qtKey, key] : kKeys)
            if (e->key() == qtKey) k.key = key;
    }
    if (k.key == K::None) {
        // Ctrl with a key is a shortcut, not typing; Ctrl+Alt is AltGr on some systems.
        const auto mods = e->modifiers();
        const bool shortcut = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
        if (!shortcut && printable(e->text())) k.text = e->text();
    }
    if (k.key == K::None && k.text.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    m_runtime.key(k);
    restartCaret();
    afterInput();
}

void StageWindow::inputMethodEvent(QInputMethodEvent* e) {
    e->accept();
    if (m_closed || m_runtime.closing()) return;
    if (TextField* f = m_runtime.focus(); f && e->replacementLength() > 0) {
        // The input method rewrites text around the caret (a correction, or a delete).
        const int size = static_cast<int>(f->text().size());
        const int from = std::clamp(f->caret() + e->replacementStart(), 0, size);
        const int to = std::clamp(from + e->replacementLength(), from, size);
        f->setSelection(from, to);
        if (e->commitString().isEmpty()) f->insertText(QString());
    }
    m_runtime.textInput(e->commitString(), e->preeditString());
    restartCaret();
    afterInput();
}

QVariant StageWindow::inputMethodQuery(Qt::InputMethodQuery q) const {
    TextField* f = m_closed ? nullptr : m_runtime.focus();
    if (q == Qt::ImEnabled) return f != nullptr;
    if (!f) return QWidget::inputMethodQuery(q);
    switch (q) {
        case Qt::ImCursorRectangle:
            return toWidget(*f, f->caretRect());
        case Qt::ImInputItemClipRectangle:
            return toWidget(*f, f->contentBounds());
        case Qt::ImSurroundingText:
            return f->text();
        case Qt::ImCursorPosition:
            return f->caret();
        case Qt::ImAnchorPosition:
            return f->caret() == f->selectionStart() ? f->selectionEnd() : f->selectionStart();
        case Qt::ImCurrentSelection:
            return f->text().mid(f->selectionStart(), f->selectionEnd() - f->selectionStart());
        case Qt::ImMaximumTextLength:
            if (f->maxChars > 0) return f->maxChars;
            break;
        case Qt::ImHints:
            return static_cast<int>(f->multiline() ? Qt::ImhMultiLine : Qt::ImhNone);
        default:
            break;
    }
    return QWidget::inputMethodQuery(q);
}

void StageWindow::restartCaret() {
    m_caretOn = true;
    if (m_blink.isActive()) m_blink.start();
}

void StageWindow::syncFocus(bool inputChanged) {
    TextField* f = m_runtime.focus();
    QInputMethod* im = QGuiApplication::inputMethod();
    if (m_imFocus.lock().get() == f) {
        // Typing and clicks move the caret; the input method follows it.
        if (f && inputChanged && im) im->update(Qt::ImQueryInput);
        return;
    }
    if (f)
        m_imFocus = f->shared_from_this();
    else
        m_imFocus.reset();
    if (f) {
        m_caretOn = true;
        m_blink.start();
    } else {
        m_blink.stop();
    }
    if (!im) return;
    // A composition under way belonged to the field that had the focus.
    im->reset();
    im->update(Qt::ImQueryAll);
    if (f)
        im->show();  // this brings up the on-screen keyboard on a phone
    else
        im->hide();
}

}  // namespace rt
