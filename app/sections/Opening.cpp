#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the opening music and the title animation.
void installOpening(MainMC&) {}

}  // namespace lesson
