#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

// Installs the examples section and the video screen.
void installExamples(MainMC&) {}

}  // namespace lesson
