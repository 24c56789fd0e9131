#pragma once

#include <string>
#include <vector>

#include "platform/host/Host.h"

namespace rt {

// A host that only remembers what it was asked (tests, the driver).
class RecordingHost : public Host {
public:
    void quit() override { quitRequested = true; }
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void log(const std::string& line) override { lines.push_back(line); }
    bool quitRequested = false;
    std::vector<std::string> urls;
    std::vector<std::string> lines;
};

}  // namespace rt
