#pragma once

#include <QString>
#include <string>

#include "platform/display/Widgets.h"
#include "platform/host/Host.h"

namespace rt {

// The desktop (or phone) the window runs on: closing the application, the browser and
// the debug log on stderr.
class QtHost : public Host {
public:
    // Leaves every running event loop at once, so nothing more of the lesson runs.
    void quit() override;
    // Only web addresses (http, https) are handed to the system.
    void openUrl(const std::string& url) override;
    // One plain UTF-8 line on stderr.
    void log(const std::string& line) override;
    bool quitRequested() const { return m_quitRequested; }

private:
    bool m_quitRequested = false;
};

// The system clipboard, as the text fields read and write it.
class QtClipboard : public Clipboard {
public:
    QString text() const override;
    void setText(const QString& t) override;
};

}  // namespace rt
