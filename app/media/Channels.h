#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/runtime/Runtime.h"

namespace lesson {

// The root's sound channel fields, by name (`channelsalam`, `channelbg_tujuan3`,
// `audioprofil2` ...). A field names the last play put into it; the play it named before
// goes on unnamed until it ends, and only the newest can be stopped.
class Channels {
public:
    explicit Channels(rt::Runtime& runtime) : m_runtime(runtime) {}

    // Makes a name known; plays and stops may only name known fields.
    void declare(const std::string& field) { m_declared.insert(field); }
    bool known(const std::string& field) const { return m_declared.count(field) > 0; }

    // "plays S into C" (volume 1) and "plays S at volume v into C".
    void play(const std::string& field, const std::string& symbol, double volume = 1.0);
    // Stops the play the field names; an empty field, an ended or stopped play: nothing.
    void stop(const std::string& field);
    // Forgets the play (the field is emptied) without stopping it.
    void clear(const std::string& field);

    std::shared_ptr<rt::SoundChannel> get(const std::string& field) const;
    // "empty", "playing", "ended" or "stopped".
    std::string state(const std::string& field) const;
    // Every field that was ever given a play: {field: {"sym":..,"state":..,"vol":..}}.
    nlohmann::json snapshot() const;

private:
    rt::Runtime& m_runtime;
    std::set<std::string> m_declared;
    std::map<std::string, std::shared_ptr<rt::SoundChannel>> m_fields;
};

}  // namespace lesson
