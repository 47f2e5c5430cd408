// kxdevhost --undo: one undo manager and units of the host's, named by the test. Units of
// one TYPE combine (a unit without a type combines with none); a unit prints "undo U",
// "redo U", "combine A B" (A absorbs B) and "describe U" when the manager calls it.
#include <cstdio>
#include <cwchar>
#include <map>

#include "host_ops.h"
#include "kxcommon/kc_tick.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// Drives one undo manager through single operations and shows every call it makes back into the
// units. Manager() makes the manager on first use from an export of g_module, so each entry point
// stores the module before calling it. HostUnit prints a line when it is called, so a unit's lines
// come before the result code of the operation that caused them. The manager stays in g_manager
// across operations until UndoShutdown withdraws it from the workspace and releases it.
HMODULE g_module = nullptr;
IKX_UndoManager* g_manager = nullptr;
// Failures still owed, by unit name: `fail U` adds one and each Undo or Redo of a unit of that
// name uses one up. After `fail A` twice, the next two runs of A return E_FAIL and the third
// succeeds.
std::map<std::wstring, int> g_failing;

class HostUnit final : public IKX_Undo, public IKX_UndoCombine {
 public:
  HostUnit(std::wstring name, std::wstring type) : name_(std::move(name)), type_(std::move(type)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // With two interface bases the object has two IUnknown pointers; IUnknown is answered through
    // the IKX_Undo base each time, so that identity comparisons agree.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Undo)) *object = static_cast<IKX_Undo*>(this);
    else if (IsEqualIID(iid, IID_IKX_UndoCombine) && !type_.empty()) *object = static_cast<IKX_UndoCombine*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Undo() override { return Run(L"undo "); }
  STDMETHODIMP Redo() override { return Run(L"redo "); }
  STDMETHODIMP GetDescription(IKcString** description) override {
    HostLine(L"describe " + name_);
    return KcStringCreate(name_.c_str(), description);
  }
  STDMETHODIMP CanCombine(IKX_UndoCombine* next, int32_t* can) override {
    *can = next != nullptr;
    return S_OK;
  }
  // The cast needs `next` to be a HostUnit; another implementation of IKX_UndoCombine must not
  // reach this method.
  STDMETHODIMP Combine(IKX_UndoCombine* next) override {
    HostLine(L"combine " + name_ + L" " + static_cast<HostUnit*>(next)->name_);
    return S_OK;
  }
  STDMETHODIMP GetCombineType(GUID* type) override {
    *type = GUID{0x6b78f000, 0, 0, {0}};
    // The type text is folded into Data1 modulo 2^32, so equal texts give equal GUIDs. For "a"
    // (97): 0x6b78f000 * 31 + 97 wraps to 0x03a51061.
    for (wchar_t c : type_) type->Data1 = type->Data1 * 31 + c;
    return S_OK;
  }

 private:
  // The line is printed before the failure is decided, so a call that fails shows up in the output
  // too.
  HRESULT Run(const wchar_t* what) {
    HostLine(what + name_);
    auto failing = g_failing.find(name_);
    if (failing != g_failing.end() && failing->second > 0) {
      --failing->second;
      return E_FAIL;
    }
    return S_OK;
  }
  long references_ = 1;
  std::wstring name_, type_;
};

IKX_UndoManager* Manager() {
  if (g_manager) return g_manager;
  using CreateFn = HRESULT (*)(IKX_UndoManager**);
  auto create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(g_module, "KX_CreateUndoManager")));
  if (!create || FAILED(create(&g_manager)) || !g_manager) Fail(L"the undo manager cannot be made");
  // Offered in the workspace, as a painter's host offers its manager to the rows.
  if (ISyServiceProvider* workspace = SyGetWorkspace()) {
    // Lets code that knows just the workspace find this manager; UndoShutdown revokes the entry
    // under the same interface id.
    workspace->RegisterService(IID_IKX_UndoManager, g_manager);
    workspace->Release();
  }
  return g_manager;
}

// The member pointer lets the undo and redo descriptions share one path. A failed call or a null
// text gives "-", while an empty text stays empty.
std::wstring Description(HRESULT (STDMETHODCALLTYPE IKX_UndoManager::*get)(IKcString**)) {
  IKcString* text = nullptr;
  if (FAILED((Manager()->*get)(&text)) || !text) return L"-";
  const wchar_t* chars = nullptr;
  text->GetText(&chars);
  const std::wstring out = chars ? chars : L"";
  text->Release();
  return out;
}

}  // namespace

// The pointer is returned without an added reference; a caller that keeps it must call AddRef
// itself.
IKX_UndoManager* UndoManager(HMODULE devcore) {
  g_module = devcore;
  return Manager();
}

void UndoFileChange(HMODULE devcore, const std::wstring& name) {
  g_module = devcore;
  auto* unit = new HostUnit(name, L"");
  Manager()->Add(unit);
  // Gives up the constructor's reference; from here the unit lives as long as somebody else holds
  // one.
  unit->Release();
}

// The workspace entry is revoked while the manager is still held, and the pointer is cleared last,
// so a later Manager() call makes a new manager.
void UndoShutdown() {
  if (g_manager) {
    if (ISyServiceProvider* workspace = SyGetWorkspace()) {
      workspace->RevokeService(IID_IKX_UndoManager);
      workspace->Release();
    }
  }
  if (g_manager) g_manager->Release();
  g_manager = nullptr;
}

void UndoOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  g_module = devcore;
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  auto hex = [](HRESULT hr) { HostLine(HexCode(static_cast<uint32_t>(hr))); };
  if (op == L"clock") {
    const std::wstring ms = TakeArgument(args, next, L"MS");
    KcFixTickCount(static_cast<uint32_t>(wcstoul(ms.c_str(), nullptr, 10)), 1);
    HostLine(L"");
  } else if (op == L"add") {
    const std::wstring name = TakeArgument(args, next, L"U");
    std::wstring type;
    // The type is optional: the next argument is taken unless it begins with "--", which marks the
    // next operation. In `add A --undo` the unit A gets no type.
    if (next < args.size() && args[next].rfind(L"--", 0) != 0) type = args[next++];
    auto* unit = new HostUnit(name, type);
    hex(Manager()->Add(unit));
    unit->Release();
  } else if (op == L"undo") {
    hex(Manager()->Undo());
  } else if (op == L"redo") {
    hex(Manager()->Redo());
  } else if (op == L"begin") {
    IKcString* text = nullptr;
    KcStringCreate(TakeArgument(args, next, L"D").c_str(), &text);
    hex(Manager()->BeginComposite(text));
    if (text) text->Release();
  } else if (op == L"end") {
    hex(Manager()->EndComposite());
  } else if (op == L"lock") {
    hex(Manager()->SetLocked(TakeArgument(args, next, L"0|1") == L"1"));
  } else if (op == L"clear") {
    hex(Manager()->Clear());
  } else if (op == L"fail") {
    ++g_failing[TakeArgument(args, next, L"U")];
    HostLine(L"");
  } else if (op == L"state") {
    int32_t canUndo = 0, canRedo = 0;
    Manager()->CanUndo(&canUndo);
    Manager()->CanRedo(&canRedo);
    // Descriptions are fetched before the state line is put together, so any "describe U" lines
    // come out ahead of it.
    const std::wstring undo = Description(&IKX_UndoManager::GetUndoDescription);
    const std::wstring redo = Description(&IKX_UndoManager::GetRedoDescription);
    HostLine(L"undo " + std::to_wstring(canUndo) + L" " + undo + L" redo " + std::to_wstring(canRedo) + L" " + redo);
  } else {
    Fail(L"unknown --undo operation " + op);
  }
}

}  // namespace kxdevhost
