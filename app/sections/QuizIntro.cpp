#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the evaluation quiz intro screens.
void installQuizIntro(MainMC&) {}

}  // namespace lesson
