#pragma once

#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class Library;
class Stage;
}  // namespace rt

namespace lesson {

// The popup `popup_kirim` that the score uploads (their confirmation and result popups)
// and the worksheet's send show: its title in `judulTxt`, its message in `pesanTxt`, and
// an `okBtn` that whoever shows it binds.
inline constexpr const char* kSendPopupSymbol = "popup_kirim";

// Made from the library with its texts set; not yet shown.
std::shared_ptr<rt::DisplayObject> makeSendPopup(const rt::Library& library,
                                                 const std::string& title,
                                                 const std::string& message);
// Puts `popup` on `parent`, in the middle of `stage` (none: it stays where it is), above
// the parent's other children.
void showSendPopup(rt::DisplayObject& parent, const std::shared_ptr<rt::DisplayObject>& popup,
                   const rt::Stage* stage);
// Moves `popup` so that the middle of its own bounds stands at the middle of `stage`; its
// parent is taken to stand at the stage's origin.
void centreSendPopup(rt::DisplayObject& popup, const rt::Stage& stage);

}  // namespace lesson
