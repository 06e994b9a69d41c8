#pragma once
// The terminal library (Vantri_TIME or Vantri_EXT), loaded by path at the
// first VT_Load and looked up by name at each use.

namespace vantri {

// Loads the library once per process (until a type 99 reset). The path must
// be absolute: nothing is loaded relative to the current directory. 0, or
// site code -8054001 when the library cannot be loaded.
int VT_IMP_IsApduDllName(const char* path);

// VT_EXT_GetDateTime of the loaded library into out (the caller zeroes at
// least 21 bytes); its result, or -8053001 when there is no library or no
// such function.
int VT_IMP_GetDateTime(char* out);

// VT_EXT_CmdApdu of the loaded library; its result, or -8052001 when there
// is no library or no such function.
int VT_IMP_CmdApdu(int target, int length, const unsigned char* command, char* responseLength,
                   unsigned char* response, int cardType, const char* kind);

}  // namespace vantri
