// What the code assistants share: the object frame (reference count, the host's service
// provider, the recorded context and class, the inner property bag every IKX_PropertySet
// operation goes to), the deployment checks of variables and functions, the named
// settings of a class and the dialog base of their property sheets.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_assistants.h"
#include "module/dv_module.h"

namespace kxdv {

// How a kind of component judges types and overloads.
struct DeployRules {
  const wchar_t* const* systemAllowed;  // system types that pass (null-terminated)
  bool refuseStructures;
  bool refuseOverloads;
};

// Messages collected up to a limit: the ones past it are dropped, the failure kept.
class Messages {
 public:
  explicit Messages(int32_t maximum) : maximum_(maximum < 0 ? 0 : maximum) {}
  ~Messages();
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  void Add(const std::wstring& text);
  void Fail() { failed_ = true; }
  bool failed() const { return failed_; }
  size_t size() const { return list_.size(); }
  // Moves up to `room` messages into `out` from index `at`: the number moved.
  int32_t MoveTo(IKcString** out, int32_t at, int32_t room);

 private:
  int32_t maximum_;
  bool failed_ = false;
  std::vector<IKcString*> list_;
};

// The type name as the messages give it: the type's name, an array's element type's
// name, or "unknown data type".
std::wstring TypeNameOf(IMT_TypeQuery* type);
// The named text value of an object's property set, or "" when it has none.
std::wstring PropertyOf(IUnknown* object, const wchar_t* name);
bool SameText(const std::wstring& a, const wchar_t* b);

// The variable and function checks of a class.
void CheckVariables(IMT_TypeQuery* cls, const DeployRules& rules, Messages& messages);
void CheckFunctions(IMT_TypeQuery* cls, const DeployRules& rules, Messages& messages);
// Validate: the variables' and the functions' messages (32 each at most), joined up to
// `maximum`.
HRESULT JoinedValidate(IMT_TypeQuery* cls, const DeployRules& rules, int32_t maximum, IKcString** out, int32_t* count);
HRESULT VariablesValidate(IMT_TypeQuery* cls, const DeployRules& rules, int32_t maximum, IKcString** out,
                          int32_t* count);

// The frame of an assistant object: IUnknown over the interfaces a subclass lists, the
// provider's reference, the inner bag, the recorded context and class, and the
// ICA_Validate slots every assistant answers alike (Init and the reserved ones).
class AssistantBase : public IKX_PropertySet, public ICA_Validate {
 public:
  explicit AssistantBase(ISyServiceProvider* provider);
  virtual ~AssistantBase();
  bool Ready() const { return bag_ != nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override;
  STDMETHODIMP DeleteProperty(IKcString* name) override;
  STDMETHODIMP Enumerate(IEnumUnknown** names) override;
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override;
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override;
  STDMETHODIMP GetPropertyEditFormat(IKcString* name, IKcString** format) override;
  STDMETHODIMP SetPropertyEditFormat(IKcString* name, IKcString* format) override;

  STDMETHODIMP Init(IUnknown* context, IMT_TypeQuery* cls) override {
    Record(context, cls);
    return S_OK;
  }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved12() override { return E_NOTIMPL; }

 protected:
  // The interface of an id other than IKX_PropertySet, or null.
  virtual void* Face(REFIID iid) = 0;
  void Record(IUnknown* context, IMT_TypeQuery* cls) {
    context_ = context;
    class_ = cls;
  }
  bool Initialized() const { return context_ && class_; }
  IMT_TypeQuery* target() const { return class_; }
  // Tells the editor that the object changed (when the provider has the service).
  void NotifyChanged();

 private:
  LONG refs_ = 1;
  ISyServiceProvider* provider_;
  IKX_PropertySet* bag_ = nullptr;
  IUnknown* context_ = nullptr;
  IMT_TypeQuery* class_ = nullptr;
};

// One named setting of a class: its key's string id and its default.
struct Setting {
  UINT key;
  std::wstring value;
};
class AssistantPage;

// An assistant with a settings sheet: ICA_ObjectCodeGen, ICA_Validate over the rules,
// IKX_PropertySet. The subclass gives the settings with their defaults and runs its
// sheet over them.
class SheetAssistant : public AssistantBase, public ICA_ObjectCodeGen {
 public:
  SheetAssistant(ISyServiceProvider* provider, const DeployRules& rules) : AssistantBase(provider), rules_(rules) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return AssistantBase::QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return AssistantBase::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return AssistantBase::Release(); }
  // Records the context and the class, reads the settings (defaults for the missing
  // ones), runs the sheet, tells the editor of an applied change and writes every
  // setting back, whatever the sheet's outcome: the last write's result.
  STDMETHODIMP ShowProperties(IUnknown* context, IMT_TypeQuery* cls, void* reserved) override;
  STDMETHODIMP Validate(int32_t maximum, IKcString** messages, int32_t* count) override {
    return Initialized() ? JoinedValidate(target(), rules_, maximum, messages, count) : E_ABORT;
  }
  STDMETHODIMP ValidateVariables(int32_t maximum, IKcString** messages, int32_t* count) override {
    return Initialized() ? VariablesValidate(target(), rules_, maximum, messages, count) : E_ABORT;
  }

 protected:
  // The settings of the class called `name`, with their defaults, in their order.
  virtual std::vector<Setting> Defaults(const std::wstring& name) = 0;
  // Runs the sheet over the settings: true when the user applied a change.
  virtual bool RunPages(std::vector<Setting>& settings) = 0;
  void* Face(REFIID iid) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICA_ObjectCodeGen))
      return static_cast<ICA_ObjectCodeGen*>(this);
    return IsEqualIID(iid, IID_ICA_Validate) ? static_cast<ICA_Validate*>(this) : nullptr;
  }

 private:
  const DeployRules& rules_;
};

// Makes an assistant and hands out the interface asked for.
template <class T>
HRESULT CreateAssistant(ISyServiceProvider* provider, REFIID iid, void** out) {
  if (!provider || !out) return E_INVALIDARG;
  *out = nullptr;
  T* made = nullptr;
  try {
    made = new T(provider);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (!made->Ready()) {
    made->Release();
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = made->QueryInterface(iid, out);
  made->Release();
  return hr;
}

// Reads each setting from the class's property set (a missing one keeps its default).
void ReadSettings(IKX_PropertySet* set, std::vector<Setting>& settings);
// Writes them back in order: the last write's result.
HRESULT WriteSettings(IKX_PropertySet* set, const std::vector<Setting>& settings);
// The class's name and property set; false when it gives either not.
bool ClassParts(IMT_TypeQuery* cls, std::wstring& name, Ref<IKX_PropertySet>& set);

// The base of the sheets' pages: a dialog procedure that finds its object in the page's
// parameter and hands it the messages.
class AssistantPage {
 public:
  virtual ~AssistantPage() = default;
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l);
  bool changed = false;

 protected:
  virtual void Open(HWND dialog) = 0;
  virtual void Apply(HWND dialog) = 0;
  virtual void Command(HWND, WORD, WORD) {}
  virtual void Scroll(HWND, HWND, int) {}
  std::wstring Text(HWND dialog, int id) const;
  void SetText(HWND dialog, int id, const std::wstring& text);
  bool filling = false;
};

// Runs the sheet of the pages: 1 applied, 0 cancelled, -1 failed.
int RunSheet(const std::vector<std::pair<UINT, AssistantPage*>>& pages);

}  // namespace kxdv
