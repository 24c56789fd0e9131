#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the profile section and the references page.
void installProfile(MainMC&) {}

}  // namespace lesson
