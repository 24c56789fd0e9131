#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the core menu and the materials menu.
void installCoreMenus(MainMC&) {}

}  // namespace lesson
