// The library painter's target chooser for commands that act in one application target of
// the open workspace.
#include <windows.h>

#include <string>
#include <vector>

#include "entry_utilities.h"

// A non-null result is the caller's own context pointer, not a new object. Null covers a missing
// service or workspace, a workspace without application targets, and a dialog that does not return
// S_OK. With exactly one application target the dialog is skipped.
extern "C" SyIdeContext* WINAPI PL_ChooseTarget(SyIdeContext* context, const wchar_t* title, int) {
  if (!context || !context->services) return nullptr;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return nullptr;
  std::vector<ISyTarget*> targets;
  ISyTargetEnum* all = nullptr;
  if (SUCCEEDED(workspace->EnumTargets(&all)) && all) {
    ISyTarget* target = nullptr;
    // The size is tested before Next, so at the cap no further reference is fetched that nobody
    // would release.
    while (targets.size() < 4096 && all->Next(1, &target, nullptr) == S_OK && target) {
      IUnknown* application = nullptr;
      // The query is only a test of the target's kind; the pointer it yields is released at once.
      if (SUCCEEDED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&application))) &&
          application) {
        application->Release();
        targets.push_back(target);
      } else {
        target->Release();
      }
      target = nullptr;
    }
    all->Release();
  }
  ISyTarget* chosen = nullptr;
  if (targets.size() == 1) {
    chosen = targets.front();
    // The loop below releases every reference in the vector, so the chosen target needs one of its
    // own.
    chosen->AddRef();
  } else if (targets.size() > 1) {
    const std::wstring prompt = PL_LoadText(30535, 81);
    if (SySelectTargetDialog(context->services, title ? title : L"", prompt.c_str(), targets.data(),
                             static_cast<int>(targets.size()), 0x3F802, &chosen) != S_OK)
      chosen = nullptr;
  }
  for (ISyTarget* target : targets) target->Release();
  // The chosen target becomes current: the context then holds its session and settings.
  if (chosen) {
    workspace->SetCurrentTarget(chosen);
    chosen->Release();
  }
  workspace->Release();
  return chosen ? context : nullptr;
}
