/*
 * Lets a script answer the lesson's file and gallery pickers. Each word becomes a session command
 * that passes its argument to the session's scripted picker. Where the picker returns a message,
 * `report` turns it into an error event, and an empty message means success.
 */
#include "tools/driver/PickerCommands.h"

#include "tools/driver/Session.h"

namespace driver {

namespace {
void report(Session& s, const std::string& word, const std::string& why) {
    if (!why.empty()) s.error(word + ": " + why);
}

// "[CODE [TEXT]]" after the command's word.
std::pair<int, std::string> codeAndText(const std::vector<std::string>& args,
                                        const std::string& rest, int code, std::string text) {
    // For `pick-gallery-error 7 No access`, `rest` is "7 No access", so the code is 7 and the text
    // "No access". With the code alone, the caller's default text stays. Session::command has
    // stripped trailing spaces, so a space found here has text after it. A CODE that is no number
    // makes std::stoi throw, which Session::command reports as an error.
    if (args.empty()) return {code, text};
    code = std::stoi(args[0]);
    size_t space = rest.find(' ');
    if (space != std::string::npos) text = rest.substr(rest.find_first_not_of(' ', space));
    return {code, text};
}
}  // namespace

void installPickerCommands(Session& session) {
    using Args = const std::vector<std::string>&;
    // Takes `rest`, not `args`, so that a file name with spaces stays whole.
    session.addCommand("pick", [](Session& s, Args, const std::string& rest) {
        report(s, "pick", s.picker().pickFile(unescape(rest)));
    });
    session.addCommand("pick-cancel", [](Session& s, Args, const std::string&) {
        report(s, "pick-cancel", s.picker().cancel());
    });
    session.addCommand("pick-gallery", [](Session& s, Args, const std::string& rest) {
        report(s, "pick-gallery", s.picker().pickFromGallery(unescape(rest), true));
    });
    session.addCommand("pick-gallery-later", [](Session& s, Args, const std::string& rest) {
        report(s, "pick-gallery-later", s.picker().pickFromGallery(unescape(rest), false));
    });
    session.addCommand("pick-gallery-none", [](Session& s, Args, const std::string&) {
        report(s, "pick-gallery-none", s.picker().pickNothingFromGallery());
    });
    session.addCommand("pick-gallery-error", [](Session& s, Args args, const std::string& rest) {
        auto [code, text] = codeAndText(args, rest, 3001, "Permission denied");
        report(s, "pick-gallery-error", s.picker().galleryError(code, text));
    });
    session.addCommand("picker-gallery", [](Session& s, Args args, const std::string&) {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
            return s.error("picker-gallery: say on or off");
        s.picker().setGalleryAvailable(args[0] == "on");
    });
    session.addCommand("picker-fail-open", [](Session& s, Args args, const std::string& rest) {
        auto [code, text] = codeAndText(args, rest, 2041, "The picker cannot be opened.");
        s.picker().failNextOpen(code, text);
    });
}

}  // namespace driver
