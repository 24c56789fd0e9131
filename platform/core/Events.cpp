#include "platform/core/Events.h"

#include <algorithm>

namespace rt {

EventDispatcher::~EventDispatcher() {
    if (!m_bindings.empty() && s_observer) s_observer->forget(*this);
}

bool EventDispatcher::bind(const std::string& type, const std::string& handler, Handler fn) {
    auto& list = m_bindings[type];
    for (auto& b : list)
        if (b->handler == handler) return false;
    list.push_back(std::make_shared<Binding>(Binding{handler, std::move(fn), true, ++s_bindCount}));
    if (s_observer) s_observer->bound(*this, type, handler);
    return true;
}

bool EventDispatcher::unbind(const std::string& type, const std::string& handler) {
    auto it = m_bindings.find(type);
    if (it == m_bindings.end()) return false;
    auto& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const auto& b) { return b->handler == handler; });
    if (pos == list.end()) return false;
    (*pos)->live = false;
    list.erase(pos);
    if (s_observer) s_observer->unbound(*this, type, handler);
    return true;
}

void EventDispatcher::unbindAll() {
    auto all = std::move(m_bindings);
    m_bindings.clear();
    for (auto& [type, list] : all)
        for (auto& b : list) {
            b->live = false;
            if (s_observer) s_observer->unbound(*this, type, b->handler);
        }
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
    auto snapshot = it->second;
    e.currentTarget = this;
    if (!e.target) e.target = this;
    for (auto& b : snapshot) {
        if (!b->live || b->number > e.boundUpTo) continue;
        if (s_observer) {
            if (s_observer->halted()) return;
            s_observer->running(*this, e.type, b->handler);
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
