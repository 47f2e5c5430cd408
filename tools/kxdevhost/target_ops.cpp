// --libpainter choose (target_ops.h).
#include "target_ops.h"

#include <windows.h>

#include "host_ops.h"
#include "kxsystem.h"

bool TargetOperation(const std::wstring& verb, GitSvnHost& host) {
  if (verb != L"choose") return false;
  const std::wstring title = host.take(L"TITLE");
  static HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  using ChooseFn = SyIdeContext*(WINAPI*)(SyIdeContext*, const wchar_t*, int);
  auto choose = library
                    ? reinterpret_cast<ChooseFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_ChooseTarget")))
                    : nullptr;
  if (!choose) kxdevhost::Fail(L"kxlibrary.dll lacks PL_ChooseTarget");
  SyIdeContext* context = choose(SyGetIdeContext(), title.c_str(), 0);
  ISyWorkspace* workspace = nullptr;
  ISyTarget* current = nullptr;
  IKcString* path = nullptr;
  std::wstring text;
  if (context && context->services &&
      SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) && workspace &&
      SUCCEEDED(workspace->GetCurrentTarget(&current)) && current && SUCCEEDED(current->GetPath(&path)) && path) {
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(path->GetText(&chars)) && chars) text = chars;
  }
  if (path) path->Release();
  if (current) current->Release();
  if (workspace) workspace->Release();
  host.line(text.empty() ? L"none" : L"target " + text);
  return true;
}
