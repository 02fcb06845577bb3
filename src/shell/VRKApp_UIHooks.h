#ifndef VORNAK_SHELL_VRKAPP_UIHOOKS_H
#define VORNAK_SHELL_VRKAPP_UIHOOKS_H

// Hands the editor front end the core information, the prompt and the user
// name, keeping whatever other hooks are installed.
bool VRKApp_InstallUIHooks();

#endif
