// --libpainter choose (target_ops.h).
#include "target_ops.h"

#include <windows.h>

#include "host_ops.h"
#include "kxsystem.h"

namespace {

std::wstring TargetPath(ISyTarget* target) {
  IKcString* path = nullptr;
  const wchar_t* chars = nullptr;
  std::wstring text;
  if (target && SUCCEEDED(target->GetPath(&path)) && path && SUCCEEDED(path->GetText(&chars)) && chars) text = chars;
  if (path) path->Release();
  return text;
}

// --libpainter targets: the workspace model's targets in its order, "target PATH", with
// " current" after the current one; "targets N" first.
void ListTargets(GitSvnHost& host) {
  SyIdeContext* context = SyGetIdeContext();
  ISyWorkspace* workspace = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace) {
    host.line(L"targets -");
    return;
  }
  ISyTarget* current = nullptr;
  if (FAILED(workspace->GetCurrentTarget(&current))) current = nullptr;
  const std::wstring currentPath = TargetPath(current);
  if (current) current->Release();
  int count = -1;
  workspace->GetTargetCount(&count);
  host.line(L"targets " + std::to_wstring(count));
  ISyTargetEnum* all = nullptr;
  if (SUCCEEDED(workspace->EnumTargets(&all)) && all) {
    ISyTarget* target = nullptr;
    while (all->Next(1, &target, nullptr) == S_OK && target) {
      const std::wstring path = TargetPath(target);
      host.line(L"target " + path + (!currentPath.empty() && path == currentPath ? L" current" : L""));
      target->Release();
      target = nullptr;
    }
    all->Release();
  }
  workspace->Release();
}

}  // namespace

bool TargetOperation(const std::wstring& verb, GitSvnHost& host) {
  if (verb == L"targets") {
    ListTargets(host);
    return true;
  }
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
