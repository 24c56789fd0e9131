#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the materials pages.
void installMaterials(MainMC&) {}

}  // namespace lesson
