// kxdevhost's report source group: the source of the last painter's report written to a
// file through gvdesign.dll's PGV_WriteSourceFile and PGV_WriteXmlSourceFile.
//
//   --write-source PATH     the whole source, UTF-16LE with a byte-order mark: its length
//   --write-xml PATH        the XML document, UTF-16LE with a byte-order mark: its length
//   --crosstab-source PATH  the report header, crosstab clause and trailing sections
// Without an open painter they print "no painter"; a source that cannot be written prints
// "not written".
#include <windows.h>

#include <string>
#include <vector>

#include "gvdesign/gvdesign.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

void SourceOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
  HWND canvas = PainterCanvas();
  HWND view = canvas ? GetParent(canvas) : nullptr;
  if (!view) {
    HostLine(L"no painter");
    return;
  }
  HMODULE module = GetModuleHandleW(L"gvdesign.dll");
  int32_t length = -1;
  if (operation == L"--write-xml") {
    auto write = module ? reinterpret_cast<PGV_WriteXmlSourceFileFn>(
                              reinterpret_cast<void*>(GetProcAddress(module, "PGV_WriteXmlSourceFile")))
                        : nullptr;
    if (!write) {
      HostLine(L"no painter");
      return;
    }
    length = write(view, path.c_str());
  } else {
    auto write = module ? reinterpret_cast<PGV_WriteSourceFileFn>(
                              reinterpret_cast<void*>(GetProcAddress(module, "PGV_WriteSourceFile")))
                        : nullptr;
    if (!write) {
      HostLine(L"no painter");
      return;
    }
    length = write(view, operation == L"--crosstab-source" ? 1 : 0, path.c_str());
  }
  HostLine(length < 0 ? std::wstring(L"not written") : std::to_wstring(length));
}

}  // namespace kxdevhost
