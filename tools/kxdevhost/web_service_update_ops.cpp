// --dlg ws-update: gvdesign's "Web Services Update" sheet (pgvWebServiceUpdateSheet) over the
// open painter's report, shown as the user's sheet: the sheet's answer.
#include "web_service_update_ops.h"

#include <windows.h>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "painter_ops.h"

namespace kxdevhost {

bool IsWebServiceUpdateOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() && args[next] == L"ws-update";
}

void WebServiceUpdateOperation(const std::wstring&, const std::vector<std::wstring>&, size_t& next) {
  ++next;
  HWND frame = PainterFrame();
  if (!frame) {
    HostLine(L"no painter");
    return;
  }
  auto sheet =
      reinterpret_cast<pgvWebServiceUpdateSheetFn>(reinterpret_cast<void*>(PainterExport("pgvWebServiceUpdateSheet")));
  if (!sheet) {
    HostLine(L"no pgvWebServiceUpdateSheet");
    return;
  }
  // The sheet shows, as a sheet of the user's (a quiet host shows none).
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  const int32_t answer = sheet(frame);
  KcSetQuiet(quiet);
  HostLine(std::to_wstring(answer));
}

}  // namespace kxdevhost
