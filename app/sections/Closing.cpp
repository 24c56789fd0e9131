#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the closing section.
void installClosing(MainMC&) {}

}  // namespace lesson
