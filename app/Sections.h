#pragma once

namespace lesson {

class MainMC;

// Each section of the lesson installs its tables and operations into the root.
void installMainMenu(MainMC& root);
// Installs every section, then holds every indexed screen that no section scripts yet.
void installSections(MainMC& root);

}  // namespace lesson
