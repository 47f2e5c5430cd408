// --merge-select TEXT: pgvMergeSelectText over the open painter's frame (the connection of
// the settings' [Database] section when the IDE has none): the boxes it shows, then "1"
// when the report took the statement, else "0" ("no painter" without one).
#include "select_ops.h"

#include <windows.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

bool IsSelectOperation(const std::wstring& name, const std::vector<std::wstring>&, size_t) {
  return name == L"--merge-select";
}

void SelectOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring text = TakeArgument(args, next, L"TEXT");
  HWND frame = PainterFrame();
  if (!frame) {
    HostLine(L"no painter");
    return;
  }
  auto merge = reinterpret_cast<pgvMergeSelectTextFn>(reinterpret_cast<void*>(PainterExport("pgvMergeSelectText")));
  HostLine(merge(frame, text.c_str()) ? L"1" : L"0");
}

}  // namespace kxdevhost
