#pragma once

namespace driver {

class Session;

// The picker commands (`pick FILE`, `pick-cancel`, `pick-gallery FILE`,
// `pick-gallery-later FILE`, `pick-gallery-none`, `pick-gallery-error [CODE [TEXT]]`,
// `picker-gallery on|off`, `picker-fail-open [CODE [TEXT]]`), which answer the session's
// picker (Session::picker).
void installPickerCommands(Session& session);

}  // namespace driver
