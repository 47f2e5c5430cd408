// kxdevhost --ejbproxy: the EJB proxy engine's export, called as the EJB proxy project
// generator calls it.
#include "ejb_ops.h"

#include <windows.h>

#include <cstring>

#include "host_ops.h"
#include "kxejbproxy/kxejbproxy.h"

namespace {

std::string Ansi(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

}  // namespace

void kxdevhost::EjbProxyOperation(const std::wstring* classPath, const std::wstring* prefix, const std::wstring& remote,
                                  const std::wstring* home) {
  const std::string path = classPath ? Ansi(*classPath) : std::string();
  const std::string namePrefix = prefix ? Ansi(*prefix) : std::string();
  const std::string remoteName = Ansi(remote);
  const std::string homeName = home ? Ansi(*home) : std::string();
  // A buffer the export did not write to still holds its filling.
  char listFile[32];
  std::memset(listFile, '#', sizeof listFile);
  listFile[sizeof listFile - 1] = '\0';
  char untouched[sizeof listFile];
  std::memcpy(untouched, listFile, sizeof listFile);
  const int result = EJB_GenerateEJBProxy(classPath ? path.c_str() : nullptr, prefix ? namePrefix.c_str() : nullptr,
                                          remoteName.c_str(), home ? homeName.c_str() : nullptr, listFile);
  listFile[sizeof listFile - 1] = '\0';
  const std::string shown = std::memcmp(listFile, untouched, sizeof listFile) == 0 ? "untouched" : listFile;
  HostLine(std::to_wstring(result) + L" " + std::wstring(shown.begin(), shown.end()));
}
