#ifndef VORNAK_SHELL_VRKLUA_H
#define VORNAK_SHELL_VRKLUA_H

// The Lua library probe: the release the program was built against, then the
// runtime's own _VERSION ("5.1.5 - Runtime Lua 5.1"). text takes at least 128
// bytes. Returns the version number of the headers (5.1).
float VRKLua_GetLibVersion_Lua(char* text);

#endif
