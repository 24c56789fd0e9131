#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the worksheet intro screens.
void installWorksheetScreens(MainMC&) {}

}  // namespace lesson
