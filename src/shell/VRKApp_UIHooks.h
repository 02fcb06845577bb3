#ifndef VORNAK_SHELL_VRKAPP_UIHOOKS_H
#define VORNAK_SHELL_VRKAPP_UIHOOKS_H

// Hands the editor front end the core information, the prompt, the user name,
// the GUI start-up, the tileset tiles and the current dungeon, keeping
// whatever other hooks are installed (the script runner among them).
bool VRKApp_InstallUIHooks();

#endif
