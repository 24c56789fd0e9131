#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the introduction section.
void installIntroduction(MainMC&) {}

}  // namespace lesson
