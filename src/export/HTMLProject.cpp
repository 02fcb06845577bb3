#include "export/HTMLProject.h"

#include "core/ZConsole.h"

HTMLProject::HTMLProject(GDAT* container) : container_(container) {}

HTMLProject::~HTMLProject() { container_ = nullptr; }

bool HTMLProject::ExportGDAT(const char*) {
  ZConsole::Error("%s is not available in this build yet.\n", "HTMLProject");
  return false;
}
