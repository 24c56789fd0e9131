/*
 * Maps field names to the mixer's plays and traces each start and stop. The map's shared pointers
 * hold the latest play per name, and a play's state is asked for at the runtime's current time
 * rather than stored.
 */
#include "app/media/Channels.h"

namespace lesson {

void Channels::play(const std::string& field, const std::string& symbol, double volume) {
    declare(field);
    m_fields[field] = m_runtime.mixer().play(symbol, volume);
    m_runtime.trace({{"ev", "play"}, {"sym", symbol}, {"vol", volume}, {"ch", field}});
}

void Channels::stop(const std::string& field) {
    auto it = m_fields.find(field);
    // Read before the stop, so the trace shows what the stop found, for example "playing".
    std::string before = state(field);
    if (it != m_fields.end() && it->second) it->second->stop(m_runtime.nowUs());
    m_runtime.trace({{"ev", "stopch"}, {"ch", field}, {"state", before}});
}

void Channels::clear(const std::string& field) {
    // The key stays with a null play, so snapshot() still lists the field as "empty".
    m_fields[field] = nullptr;
}

std::shared_ptr<rt::SoundChannel> Channels::get(const std::string& field) const {
    auto it = m_fields.find(field);
    return it == m_fields.end() ? nullptr : it->second;
}

std::string Channels::state(const std::string& field) const {
    auto ch = get(field);
    if (!ch) return "empty";
    return rt::stateName(ch->state(m_runtime.nowUs()));
}

nlohmann::json Channels::snapshot() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [field, ch] : m_fields) {
        if (!ch) {
            out[field] = {{"state", "empty"}};
            continue;
        }
        out[field] = {{"sym", ch->symbol()},
                      {"vol", ch->volume()},
                      {"state", rt::stateName(ch->state(m_runtime.nowUs()))}};
    }
    return out;
}

}  // namespace lesson
