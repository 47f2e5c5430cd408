// --update-control SOURCE OUT CAPTION: the report source file SOURCE (UTF-16 with its byte
// order mark) built into a hidden report control, and the "Specify Update Properties"
// dialog run over it with pgvUpdate on the current connection (--db-add, --db-current),
// CAPTION titling its messages: the result, then the control's source written to OUT
// (UTF-16 with its mark) for outside readers; `no report` when SOURCE does not compile.
#include "update_control_ops.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "host_ops.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

std::wstring ReadSource(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return std::wstring();
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

void WriteSource(const std::wstring& path, const std::wstring& text) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write("\xff\xfe", 2);
  out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
}

}  // namespace

bool IsUpdateControlOperation(const std::wstring& name, const std::vector<std::wstring>&, size_t) {
  return name == L"--update-control";
}

void UpdateControlOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring source = TakeArgument(args, next, L"SOURCE");
  const std::wstring out = TakeArgument(args, next, L"OUT");
  const std::wstring caption = TakeArgument(args, next, L"CAPTION");
  const std::wstring text = ReadSource(source);
  wchar_t error[256] = L"";
  GveObject* object = text.empty() ? nullptr : GveCreateFromSyntax(text.c_str(), error, nullptr, 0);
  if (!object) {
    HostLine(L"no report");
    return;
  }
  GveRegisterControlClass();
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 400, 300, parent, 1, nullptr, object);
  auto update = reinterpret_cast<pgvUpdateFn>(reinterpret_cast<void*>(PainterExport("pgvUpdate")));
  const int16_t result = control ? update(SyGetIdeContext(), parent, control, caption.c_str()) : 0;
  HostLine(std::to_wstring(result));
  wchar_t* syntax = control ? GveDescribeWindow(control, L"gridvale.syntax") : nullptr;
  if (syntax) WriteSource(out, syntax);
  GveFreeString(syntax);
  if (control) DestroyWindow(control);
  DestroyWindow(parent);
  GveDestroyObject(object);
}

}  // namespace kxdevhost
