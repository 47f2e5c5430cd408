// --dlg nest-args OBJECT: the nested report arguments page in a sheet of its own over the
// nested report control OBJECT of the last painter opened: the result (1 applied, 0
// cancelled, -1 without a painter or such a control). The sheet is shown (not quiet) for
// the --dialog script to answer.
#include "nested_arguments_ops.h"

#include <windows.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "painter_ops.h"

namespace kxdevhost {

bool IsNestedArgumentsOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() && args[next] == L"nest-args";
}

void NestedArgumentsOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  ++next;
  const std::wstring object = TakeArgument(args, next, L"OBJECT");
  HWND view = PainterView();
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  auto* sheet = reinterpret_cast<decltype(&pgvNestedArgumentsSheet)>(
      reinterpret_cast<void*>(PainterExport("pgvNestedArgumentsSheet")));
  const int32_t result = view && sheet ? sheet(view, object.c_str()) : -1;
  KcSetQuiet(quiet);
  HostLine(std::to_wstring(result));
}

}  // namespace kxdevhost
