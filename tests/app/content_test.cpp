// The editor content as a pupil sees it: no text of any screen is cut off by its box.
#include <gtest/gtest.h>

#include <functional>

#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

TEST(Content, EveryTextOfEveryScreenFitsItsBox) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    std::vector<int> frames;
    for (auto& [frame, label] : s.root().timeline().labels) frames.push_back(frame);
    for (int f : {1, 150, 303, 1040, 1607, 3733}) frames.push_back(f);
    std::vector<std::string> cut;
    for (int frame : frames) {
        s.root().gotoAndStop(frame);
        std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
            for (auto& c : o.children()) {
                if (auto* t = dynamic_cast<rt::TextField*>(c.get()); t && !t->editable()) {
                    const auto& lines = t->lines();
                    bool overflows = t->maxScrollV() > 1;
                    for (auto& l : lines)
                        if (!t->wordWrap() && l.w > t->boxWidth() - 2 * rt::TextField::kPadding + 1)
                            overflows = true;
                    if (overflows && !t->text().isEmpty())
                        cut.push_back("frame " + std::to_string(frame) + " " + t->path() + ": \"" +
                                      t->textUtf8().substr(0, 40) + "\"");
                }
                walk(*c);
            }
        };
        walk(s.root());
    }
    for (auto& c : cut) ADD_FAILURE() << c;
}

}  // namespace
