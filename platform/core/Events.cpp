/*
 * Keeps named handlers per event type and runs them in binding order. The dispatcher's lists own
 * the entries, while a Binding holds a weak pointer, so releasing one goes back through its target
 * to remove the entry. Binding, removal, each run and destruction are reported to the entry's
 * context while that still exists.
 */
#include "platform/core/Events.h"

#include <algorithm>

namespace rt {

void Binding::release() {
    auto b = m_bound.lock();
    // Emptied before the removal, so a second release finds nothing; the local pointer keeps the
    // entry alive until the observer has been told.
    m_bound.reset();
    if (b && b->live && b->target) b->target->remove(b);
}

bool Binding::bound() const {
    auto b = m_bound.lock();
    return b && b->live && b->target;
}

EventDispatcher* Binding::target() const {
    auto b = m_bound.lock();
    return b && b->live ? b->target : nullptr;
}

const std::string& Binding::handler() const {
    static const std::string none;
    auto b = m_bound.lock();
    // The reference points into the entry, so it must not be kept past the unbinding.
    return b ? b->handler : none;
}

const std::string& Binding::type() const {
    static const std::string none;
    auto b = m_bound.lock();
    return b ? b->type : none;
}

EventDispatcher::~EventDispatcher() {
    Context* told = nullptr;
    for (auto& [type, list] : m_bindings)
        for (auto& b : list) {
            // A dispatch further up the stack may still hold this entry in its snapshot; the flag
            // makes it skip the handler.
            b->live = false;
            b->target = nullptr;
            auto* o = contextOf(*b);
            if (o && o != told) {
                told = o;
                told->forget(*this);
            }
        }
}

Binding EventDispatcher::bind(Context& ctx, const std::string& type, const std::string& handler,
                              Handler fn) {
    auto& list = m_bindings[type];
    for (auto& b : list)
        if (b->handler == handler) return {};
    // Numbers rise by one per binding: an event with boundUpTo 5 skips a handler numbered 6.
    auto entry = std::make_shared<Entry>(
        Entry{this, type, handler, std::move(fn), ctx.handle(), true, ctx.nextBindNumber()});
    list.push_back(entry);
    ctx.bound(*this, type, handler);
    return Binding(entry);
}

void EventDispatcher::remove(const std::shared_ptr<Entry>& entry) {
    auto it = m_bindings.find(entry->type);
    if (it == m_bindings.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), entry);
    if (pos == list.end()) return;
    entry->live = false;
    list.erase(pos);
    if (auto* o = contextOf(*entry)) o->unbound(*this, entry->type, entry->handler);
}

bool EventDispatcher::isBound(const std::string& type, const std::string& handler) const {
    auto it = m_bindings.find(type);
    if (it == m_bindings.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const auto& b) { return b->handler == handler; });
}

bool EventDispatcher::hasBindings(const std::string& type) const {
    auto it = m_bindings.find(type);
    return it != m_bindings.end() && !it->second.empty();
}

std::vector<std::string> EventDispatcher::handlers(const std::string& type) const {
    std::vector<std::string> names;
    auto it = m_bindings.find(type);
    if (it != m_bindings.end())
        for (auto& b : it->second) names.push_back(b->handler);
    return names;
}

void EventDispatcher::dispatch(Event& e) {
    auto it = m_bindings.find(e.type);
    if (it == m_bindings.end() || it->second.empty()) return;
    // Copying the shared pointers also keeps a handler's function alive while it unbinds itself.
    auto snapshot = it->second;
    e.currentTarget = this;
    // An event passed on to further objects keeps its first target.
    if (!e.target) e.target = this;
    for (auto& b : snapshot) {
        if (!b->live || b->number > e.boundUpTo) continue;
        if (auto* o = contextOf(*b)) {
            // The cast picks one of two inherited halted functions, whose name is otherwise
            // ambiguous; a halt also drops the remaining handlers.
            if (static_cast<BindingObserver*>(o)->halted()) return;
            o->running(*this, e.type, b->handler);
        }
        b->fn(e);
    }
}

void EventDispatcher::dispatch(const std::string& type) {
    Event e;
    e.type = type;
    dispatch(e);
}

}  // namespace rt
