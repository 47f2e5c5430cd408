// The open workspace's "Workspace Properties" dialog (the file, its targets, the current
// target chosen among them) and the current-project service with its "Project Properties"
// dialog, the target's dialog over the project file.
#include <windows.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dialog_template.h"
#include "file_properties.h"
#include "kxcommon/kc_path.h"
#include "kxs_internal.h"
#include "kxsystem_workspace.h"

namespace {

using kxs::DialogTemplate;
using kxs::Text;

constexpr WORD kFileText = 1001;
constexpr WORD kTargetList = 1002;
constexpr WORD kCurrentCombo = 1003;

constexpr WORD kButton = 0x0080, kStatic = 0x0082, kListBox = 0x0083, kComboBox = 0x0085;

const wchar_t kCaption[] = L"Workspace Properties";

// A target of the workspace file: its entry as the file reads and its full path.
struct ListedTarget {
  std::wstring entry, path;
};

struct Choosing {
  std::wstring file;
  std::vector<ListedTarget> targets;
  int chosen = -1;  // the index of the current target, -1 for none
};

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The full form of a path, for comparing two names of one file.
std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  return length && length < MAX_PATH * 2 ? std::wstring(full, length) : path;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(FullPath(a).c_str(), FullPath(b).c_str()) == 0;
}

IKcString* NewText(const std::wstring& text) {
  IKcString* made = nullptr;
  return SUCCEEDED(KcStringCreate(text.c_str(), &made)) ? made : nullptr;
}

// The list entries of the key's "Targets" block, each with its full path.
std::vector<ListedTarget> ReadTargets(ISySettingsKey* key, const std::wstring& file) {
  std::vector<ListedTarget> targets;
  IKcString* name = NewText(L"Targets");
  ISySettingsKey* block = nullptr;
  if (name && FAILED(key->OpenChild(name, KEY_READ, &block))) block = nullptr;
  if (name) name->Release();
  if (!block) return targets;
  const std::wstring folder = FolderOf(file);
  for (int index = 0;; ++index) {
    IKcString *entryName = nullptr, *value = nullptr;
    if (FAILED(block->EnumValue(index, &entryName, &value))) break;
    const std::wstring entry = Text(value);
    if (Text(entryName).empty() && !entry.empty()) {
      std::wstring path = entry;
      if (wchar_t* absolute = folder.empty() ? nullptr : KcPathMakeAbsolute(entry.c_str(), folder.c_str())) {
        path = absolute;
        KcDelete(absolute);
      }
      targets.push_back({entry, path});
    }
    if (entryName) entryName->Release();
    if (value) value->Release();
  }
  block->Release();
  return targets;
}

std::wstring KeyValue(ISySettingsKey* key, const wchar_t* name) {
  IKcString* valueName = NewText(name);
  IKcString* value = nullptr;
  std::wstring text;
  if (valueName && SUCCEEDED(key->GetValue(valueName, &value))) text = Text(value);
  if (value) value->Release();
  if (valueName) valueName->Release();
  return text;
}

// The path of the model's current target, "" for none.
std::wstring CurrentTargetOf(ISyWorkspace* model) {
  ISyTarget* target = nullptr;
  std::wstring path;
  if (model && SUCCEEDED(model->GetCurrentTarget(&target)) && target) {
    IKcString* text = nullptr;
    if (SUCCEEDED(target->GetPath(&text))) path = Text(text);
    if (text) text->Release();
  }
  if (target) target->Release();
  return path;
}

INT_PTR CALLBACK PropertiesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* choosing = reinterpret_cast<Choosing*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      choosing = reinterpret_cast<Choosing*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetDlgItemTextW(dialog, kFileText, choosing->file.c_str());
      for (const ListedTarget& target : choosing->targets) {
        SendDlgItemMessageW(dialog, kTargetList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(target.path.c_str()));
        SendDlgItemMessageW(dialog, kCurrentCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(target.path.c_str()));
      }
      SendDlgItemMessageW(dialog, kCurrentCombo, CB_SETCURSEL, static_cast<WPARAM>(choosing->chosen), 0);
      if (choosing->targets.empty()) EnableWindow(GetDlgItem(dialog, kCurrentCombo), FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      if (!choosing) break;
      if (LOWORD(wparam) == IDOK) {
        const LRESULT chosen = SendDlgItemMessageW(dialog, kCurrentCombo, CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && static_cast<size_t>(chosen) < choosing->targets.size()) {
          // A target whose file is gone cannot become current: the dialog stays.
          const std::wstring& path = choosing->targets[static_cast<size_t>(chosen)].path;
          if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const std::wstring text = L"The target file " + path + L" does not exist.";
            SyMessageBoxText(SyGetIdeContext(), dialog, kCaption, text.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
          }
          choosing->chosen = static_cast<int>(chosen);
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

bool ChooseCurrentTarget(HWND owner, Choosing* choosing) {
  try {
    DialogTemplate dialog(kCaption, 260, 170);
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 9, 50, 8, L"File:");
    dialog.Item(kStatic, kFileText, SS_LEFT | SS_PATHELLIPSIS, 60, 9, 193, 8, L"");
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 25, 246, 8, L"&Targets:");
    dialog.Item(kListBox, kTargetList, WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 7, 36,
                246, 78, L"");
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 124, 60, 8, L"&Current target:");
    dialog.Item(kComboBox, kCurrentCombo, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 70, 122, 183, 80, L"");
    dialog.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 150, 50, 14, L"OK");
    dialog.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, 150, 50, 14, L"Cancel");
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, PropertiesProc,
                                   reinterpret_cast<LPARAM>(choosing)) == IDOK;
  } catch (...) {
    return false;
  }
}

// The model's target of the file: the one it holds, else the file's loaded into it.
HRESULT MakeCurrent(ISyWorkspace* model, const std::wstring& path) {
  IKcString* text = NewText(path);
  if (!text) return E_OUTOFMEMORY;
  ISyTarget* target = nullptr;
  HRESULT hr = model->FindTarget(text, &target);
  if (FAILED(hr) || !target) {
    hr = SyLoadTarget(nullptr, text, &target, nullptr);
    if (SUCCEEDED(hr)) hr = model->AddTarget(target);
  }
  if (SUCCEEDED(hr)) hr = model->SetCurrentTarget(target);
  if (target) target->Release();
  text->Release();
  return hr;
}

// ---- The current project.

class Project final : public ISyProjectFile, public ISyProject {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISyCurrentProject))
      *object = static_cast<ISyProjectFile*>(this);
    else if (IsEqualIID(iid, IID_ISyProject)) *object = static_cast<ISyProject*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }

  STDMETHODIMP GetProjectFile(IKcString** path) override {
    if (!path) return E_POINTER;
    *path = nullptr;
    const std::wstring& file = kxs::TheHost().projectFile;
    return file.empty() ? E_FAIL : KcStringCreate(file.c_str(), path);
  }
  STDMETHODIMP GetProjectName(IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    std::wstring file = kxs::TheHost().projectFile;
    if (file.empty()) return E_FAIL;
    const size_t dot = file.find_last_of(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1)) file.resize(dot);
    return KcStringCreate(file.c_str(), name);
  }
  STDMETHODIMP BuildDeployment() override {
    const std::wstring& file = kxs::TheHost().projectFile;
    if (file.empty()) return E_FAIL;
    kxs::Report(KXS_EVENT_BUILD, 0, 0, 0, file.c_str(), L"build deployment");
    return S_OK;
  }
  STDMETHODIMP ShowProperties(HWND owner) override {
    const std::wstring file = kxs::TheHost().projectFile;
    if (file.empty()) return E_FAIL;
    ISySettingsKey* key = nullptr;
    HRESULT hr = SyOpenKeyFile(file.c_str(), KEY_READ | KEY_WRITE, &key);
    if (FAILED(hr)) return hr;
    hr = kxs::ShowKeyFileProperties(owner, file, key, L"Project Properties");
    key->Release();
    return hr;
  }

 private:
  LONG references_ = 1;
};

}  // namespace

namespace kxs {

HRESULT ShowWorkspaceProperties(HWND owner, const std::wstring& path, ISyWorkspace* model) {
  if (path.empty() || !model) return E_FAIL;
  // A read-only workspace file is not written over (the key file's commit would replace it).
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  if (attributes == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  ISySettingsKey* key = nullptr;
  HRESULT hr = SyOpenKeyFile(path.c_str(), KEY_READ | KEY_WRITE, &key);
  if (FAILED(hr)) return hr;
  try {
    Choosing choosing;
    choosing.file = path;
    choosing.targets = ReadTargets(key, path);
    // The model's current target when the file lists it, else the one the file names.
    const std::wstring current = CurrentTargetOf(model), named = KeyValue(key, L"CurrentTarget");
    for (size_t i = 0; i < choosing.targets.size() && choosing.chosen < 0; ++i)
      if (!current.empty() && SameFile(choosing.targets[i].path, current)) choosing.chosen = static_cast<int>(i);
    for (size_t i = 0; i < choosing.targets.size() && choosing.chosen < 0; ++i)
      if (!named.empty() && _wcsicmp(choosing.targets[i].entry.c_str(), named.c_str()) == 0)
        choosing.chosen = static_cast<int>(i);
    const int before = choosing.chosen;
    hr = S_FALSE;
    if (ChooseCurrentTarget(owner, &choosing) && choosing.chosen >= 0 &&
        (choosing.chosen != before ||
         _wcsicmp(named.c_str(), choosing.targets[static_cast<size_t>(choosing.chosen)].entry.c_str()) != 0)) {
      const ListedTarget& target = choosing.targets[static_cast<size_t>(choosing.chosen)];
      IKcString* name = NewText(L"CurrentTarget");
      IKcString* value = NewText(target.entry);
      hr = name && value ? key->SetValue(name, value) : E_OUTOFMEMORY;
      if (value) value->Release();
      if (name) name->Release();
      ISySettingsCommit* commit = nullptr;
      if (SUCCEEDED(hr)) hr = key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit));
      if (SUCCEEDED(hr)) {
        hr = commit->Commit();
        commit->Release();
      }
      if (SUCCEEDED(hr)) hr = MakeCurrent(model, target.path);
      if (SUCCEEDED(hr)) hr = S_OK;
    }
  } catch (...) {
    hr = E_OUTOFMEMORY;
  }
  key->Release();
  return hr;
}

HRESULT RemoveWorkspaceTarget(const std::wstring& path, const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  if (attributes & FILE_ATTRIBUTE_READONLY) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  ISySettingsKey* key = nullptr;
  HRESULT hr = SyOpenKeyFile(path.c_str(), KEY_READ | KEY_WRITE, &key);
  if (FAILED(hr)) return hr;
  try {
    const std::vector<ListedTarget> targets = ReadTargets(key, path);
    std::vector<ListedTarget> kept;
    std::wstring removedEntry;
    for (const ListedTarget& listed : targets) {
      if (SameFile(listed.path, target)) removedEntry = listed.entry;
      else kept.push_back(listed);
    }
    if (kept.size() != targets.size()) {
      // The block is written again with the other entries in their order.
      IKcString* name = NewText(L"Targets");
      ISySettingsKey* block = nullptr;
      hr = name ? S_OK : E_OUTOFMEMORY;
      if (SUCCEEDED(hr)) {
        key->DeleteChild(name);
        hr = key->CreateChild(name, KEY_READ | KEY_WRITE, &block);
      }
      for (size_t i = 0; SUCCEEDED(hr) && i < kept.size(); ++i) {
        IKcString* value = NewText(kept[i].entry);
        hr = value ? block->SetValue(nullptr, value) : E_OUTOFMEMORY;
        if (value) value->Release();
      }
      if (block) block->Release();
      if (name) name->Release();
      const std::wstring named = KeyValue(key, L"CurrentTarget");
      if (SUCCEEDED(hr) && !named.empty() &&
          (_wcsicmp(named.c_str(), removedEntry.c_str()) == 0 || SameFile(named, target))) {
        IKcString* current = NewText(L"CurrentTarget");
        hr = current ? key->DeleteValue(current) : E_OUTOFMEMORY;
        if (current) current->Release();
      }
      ISySettingsCommit* commit = nullptr;
      if (SUCCEEDED(hr)) hr = key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit));
      if (SUCCEEDED(hr)) {
        hr = commit->Commit();
        commit->Release();
      }
    }
  } catch (...) {
    hr = E_OUTOFMEMORY;
  }
  key->Release();
  return SUCCEEDED(hr) ? S_OK : hr;
}

void OfferCurrentProject(bool open) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return;
  IUnknown* offered = nullptr;
  const bool there =
      SUCCEEDED(context->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&offered))) && offered;
  if (offered) offered->Release();
  if (open && !there) {
    ISyProjectFile* project = new (std::nothrow) Project;
    if (!project) return;
    context->services->RegisterService(IID_ISyCurrentProject, project);
    project->Release();
  } else if (!open && there) {
    context->services->RevokeService(IID_ISyCurrentProject);
  }
}

}  // namespace kxs
