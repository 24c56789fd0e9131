#pragma once

#include <string>
#include <vector>

namespace lesson {

class MainMC;

// Each section of the lesson installs its tables and operations into the root.
void installMainMenu(MainMC& root);
void installOpening(MainMC& root);
void installIntroduction(MainMC& root);
void installCoreMenus(MainMC& root);
void installMaterials(MainMC& root);
void installExamples(MainMC& root);
void installQuizIntro(MainMC& root);
void installWorksheetScreens(MainMC& root);
void installClosing(MainMC& root);
void installProfile(MainMC& root);
void installQuizzes(MainMC& root);
void installRecaps(MainMC& root);
// Installs every section.
void installSections(MainMC& root);
// The frames that should carry a script and do not, each as a sentence.
std::vector<std::string> unscriptedFrames(const MainMC& root);

}  // namespace lesson
