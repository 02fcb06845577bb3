#ifndef VORNAK_SHELL_VRKAPP_UIHOOKS_H
#define VORNAK_SHELL_VRKAPP_UIHOOKS_H

// Hands the editor front end the core information, the prompt, the user name,
// the GUI start-up, the tileset tiles, the current dungeon and screen, the
// dungeon loaders and the description reader, the standard file names and the
// script runner, keeping
// whatever other hooks are installed.
bool VRKApp_InstallUIHooks();

#endif
