#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/render/Renderer.h"

class QTouchEvent;

namespace rt {

class DisplayObject;
class Runtime;
class TextField;

// The lesson's window: it moves the runtime's time on with the wall clock, paints the
// stage scaled to the widget, and turns mouse, touch, wheel, keys and the input method
// into the runtime's input. It owns nothing of the lesson.
class StageWindow : public QWidget {
    Q_OBJECT
public:
    explicit StageWindow(Runtime& runtime, Renderer renderer = {}, QWidget* parent = nullptr);
    ~StageWindow() override;

    static constexpr int kCaretBlinkMs = 530;  // ms the caret is shown, then hidden
    static constexpr int kMinWakeMs = 4;       // at most 250 wakeups a second
    static constexpr int kMaxWakeMs = 250;     // ms; nothing due: look again anyway

    // Stage coordinates of a point of the widget, and back.
    Point toStage(QPointF widgetPos) const;
    QRectF toWidget(const DisplayObject& o, const Rect& local) const;

    // What the window has painted since it was made: paint events and window pixels.
    int64_t paints() const { return m_paints; }
    int64_t paintedPixels() const { return m_paintedPixels; }

signals:
    // The runtime has closed the application (seen after a tick or an input).
    void runtimeClosed();
    // A tick or an input threw: the window has stopped the lesson and says why.
    void runtimeFailed(const QString& what);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
    // Tab belongs to the lesson's forms, not to the widget focus chain.
    bool focusNextPrevChild(bool) override { return false; }
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void wake();
    void arm();
    // Asks Qt to repaint what changed on the stage since the last time, and no more.
    void repaintChanged();
    void afterInput();
    bool checkClosed();
    void fail(const std::exception& e);
    void updateCursor();
    void syncFocus(bool inputChanged);
    void touch(QTouchEvent* e);
    void restartCaret();

    Runtime& m_runtime;
    Renderer m_renderer;
    QTimer m_wake;
    QTimer m_blink;
    bool m_caretOn = true;
    int64_t m_paints = 0;
    int64_t m_paintedPixels = 0;
    bool m_closed = false;
    bool m_pointerInside = false;
    int m_wheelRest = 0;                     // 1/8 degree units not yet making a whole line
    std::optional<int> m_touchId;            // the touch point that acts as the pointer
    Point m_touchPos;                        // stage px, where that point was last
    std::weak_ptr<DisplayObject> m_imFocus;  // the field the input method was last told of
};

}  // namespace rt
