#pragma once

#include "platform/picker/ScriptedPicker.h"

namespace driver {

class Session;

// The picker commands (`pick FILE`, `pick-cancel`, `pick-gallery FILE`,
// `pick-gallery-later FILE`, `pick-gallery-none`, `pick-gallery-error [CODE [TEXT]]`,
// `picker-gallery on|off`, `picker-fail-open [CODE [TEXT]]`), and the picker they
// answer, made the current one for the session.
void installPickerCommands(Session& session);
// The picker the commands answer (one for the process, reset by each new session).
rt::ScriptedPicker& scriptedPicker();

}  // namespace driver
