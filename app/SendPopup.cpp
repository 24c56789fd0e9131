/*
 * Builds the send popup from its library symbol, fills in its texts, and places it in the middle
 * of the stage above its siblings; making and showing are separate, so a caller can bind the
 * button in between.
 */
#include "app/SendPopup.h"

#include "platform/assets/Library.h"
#include "platform/display/Widgets.h"

namespace lesson {

std::shared_ptr<rt::DisplayObject> makeSendPopup(const rt::Library& library,
                                                 const std::string& title,
                                                 const std::string& message) {
    std::shared_ptr<rt::DisplayObject> popup = library.make(kSendPopupSymbol);
    // A popup without this field is still returned, just without the text.
    if (auto* t = dynamic_cast<rt::TextField*>(popup->childByName("judulTxt"))) t->setText(title);
    // The message box sets a long message smaller until it fits, and then scrolls.
    if (auto* t = dynamic_cast<rt::TextField*>(popup->childByName("pesanTxt"))) t->setText(message);
    return popup;
}

void showSendPopup(rt::DisplayObject& parent, const std::shared_ptr<rt::DisplayObject>& popup,
                   const rt::Stage* stage) {
    parent.addChild(popup);
    if (stage) centreSendPopup(*popup, *stage);
    parent.raiseToTop(popup.get());
}

void centreSendPopup(rt::DisplayObject& popup, const rt::Stage& stage) {
    rt::Rect b = popup.getBounds(&popup);
    // The middle is measured from the popup's own origin, which need not be its corner. With
    // bounds from x 10, 200 wide, `cx` is 110, and on a stage 800 wide the popup goes to x 290.
    // Without valid bounds the origin itself is centred.
    double cx = b.valid ? b.x + b.w / 2 : 0, cy = b.valid ? b.y + b.h / 2 : 0;
    popup.x = stage.stageWidth() / 2 - cx;
    popup.y = stage.stageHeight() / 2 - cy;
}

}  // namespace lesson
