// EJB_GenerateEJBProxy, the engine's one export: one engine per call, in the current folder.
#include <windows.h>

#include <cstring>
#include <string>

#include "ejb_engine.h"

extern "C" int WINAPI EJB_GenerateEJBProxy(const char* classPath, const char* namePrefix, const char* remoteInterface,
                                           const char* homeInterface, char* listFile) {
  try {
    const std::string remote = remoteInterface != nullptr ? remoteInterface : "";
    const std::string home = homeInterface != nullptr ? homeInterface : remote + "Home";
    EJBProxyEngine engine(namePrefix != nullptr ? namePrefix : "", ReadToolSettings(classPath));
    if (engine.Generate(remote, home) != 1) return 0;
    if (listFile != nullptr) std::memcpy(listFile, "ejbproxies.txt", sizeof "ejbproxies.txt");
    return 1;
  } catch (...) {
    // Nothing leaves the library as an exception; a call that could not finish yields 0.
    return 0;
  }
}
