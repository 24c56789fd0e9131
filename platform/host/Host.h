#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace rt {

// What the app asks of the machine it runs on: closing the application, opening a web
// address in the browser, and the debug log.
class Host {
public:
    virtual ~Host() = default;
    virtual void quit() = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void log(const std::string& line) = 0;
};

// Where the runtime's trace goes: one JSON object per event (the driver prints them).
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void event(const nlohmann::json& e) = 0;
};

// Uniform numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

class SeededRandom : public Random {
public:
    explicit SeededRandom(uint64_t seed) : m_gen(seed) {}
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen); }

private:
    std::mt19937_64 m_gen;
};

}  // namespace rt
