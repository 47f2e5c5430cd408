// CMT_GV_VARIABLE: one property of one property type. The property list reads its name,
// descriptor, value and expression and writes new ones; the variable files an undo record
// for every change, calls its type's per-kind operations and sends the report modify text
// to the painter window.
#pragma once

#include <windows.h>

#include <new>
#include <string>

#include "kxmetamodel.h"
#include "propertymodel/property_type.h"

// A block of memory a type carves its variables from: a type registers hundreds of
// variables at once and lets them go together. The block is freed with the last variable
// made in it (and once its type stops making variables in it).
class GvVariableBlock {
 public:
  // A new block of room for `count` variables, holding one reference; null without memory.
  static GvVariableBlock* Create(size_t count);
  // The memory of one more variable (the block takes a reference for it), or null when full.
  void* Take(size_t size);
  void AddRef() { InterlockedIncrement(&references_); }
  void Release();
  bool Full() const { return used_ >= count_; }

 private:
  GvVariableBlock() = default;
  LONG references_ = 1;
  size_t count_ = 0;
  size_t used_ = 0;
  size_t slot_ = 0;  // the bytes of one variable, header included (0 until the first)
};

class CMT_GV_VARIABLE final : public IMT_VariableQuery {
 public:
  // A variable in a block of its type, or alone (`block` null); null without memory. Each
  // is freed by its last Release.
  static void* operator new(size_t size, GvVariableBlock* block, const std::nothrow_t&) noexcept;
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory) noexcept;
  static void operator delete(void* memory, GvVariableBlock*, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory, const std::nothrow_t&) noexcept;

  // Painter mode (with flags) and control-window mode.
  CMT_GV_VARIABLE(GvPainterContext* context, IKcString* name, int32_t id, IKcString* descriptor, CMT_GV_TYPE* type,
                  uint32_t flags = 0);
  CMT_GV_VARIABLE(IKcServiceSite* services, HWND control, IKcString* name, int32_t id, IKcString* descriptor,
                  CMT_GV_TYPE* type);
  CMT_GV_VARIABLE(const CMT_GV_VARIABLE&) = delete;
  CMT_GV_VARIABLE& operator=(const CMT_GV_VARIABLE&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IMT_VariableQuery
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetVariableScope(int32_t*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override;
  STDMETHODIMP GetInitialValueAsInt(int32_t* value) override;
  STDMETHODIMP GetInitialValueAsBool(int32_t* value) override;
  STDMETHODIMP GetExpression(IKcString** expression) override;
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override;
  STDMETHODIMP GetDeclaringMethod(REFIID, void**) override { return E_NOTIMPL; }
  // The deleting destructor, last in the table after the variable table's slots (its own
  // Release calls it).
  virtual STDMETHODIMP_(void) Destroy(uint32_t flags);

  // IMT_VariableModify
  HRESULT SetInitialValueAsString(IKcString* value);
  HRESULT SetInitialValueAsInt(int32_t value);
  HRESULT SetInitialValueAsBool(int32_t value);
  HRESULT SetExpression(IKcString* expression);
  // IKX_VariableExprHandler
  HRESULT EditExpression(int32_t startEmpty);
  // The value read again, kept, applied to the report and told to the subscribers (after an
  // expression was set).
  HRESULT OnAttributeChanged();
  // IGV_AttributeChange: the value read again through the type, kept and told to the
  // subscribers (a change made outside the property list: no undo step, no modify text).
  HRESULT AttributeChanged();
  // IMT_Notify
  HRESULT Subscribe(REFIID callbackIid, IUnknown* subscriber, uintptr_t* cookie);
  HRESULT UnSubscribe(uintptr_t cookie);

  const wchar_t* NameText() const;
  // The name's string object, not referenced (null for a variable made without a name).
  IKcString* nameObject() const { return name_; }
  int32_t id() const { return id_; }
  IKcString* descriptor() const { return descriptor_; }
  void SetControlWindow(HWND window) { controlWindow_ = window; }
  HWND controlWindow() const { return controlWindow_; }

 private:
  ~CMT_GV_VARIABLE();
  HRESULT FileUndo(bool expression, IKcString* oldText, IKcString* newText);
  HRESULT ApplyToReport(const wchar_t* value);
  // Control-window mode: the describe path, the value and expression read from the control
  // window, an expression set there, and a modify text applied there (true when taken).
  std::wstring WindowPath() const;
  HRESULT WindowValue(IKcString** value);
  HRESULT WindowExpression(IKcString** expression);
  HRESULT SetWindowExpression(IKcString* expression);
  bool ModifyWindow(const std::wstring& text);
  void NotifySubscribers();
  static void Keep(IKcString** field, IKcString* text);

  LONG references_ = 0;
  IKcString* name_ = nullptr;
  int32_t id_ = 0;
  IKcString* descriptor_ = nullptr;
  IKcString* value_ = nullptr;
  IKcString* expression_ = nullptr;
  CMT_GV_TYPE* type_ = nullptr;
  GvPainterContext* context_ = nullptr;
  std::vector<IMT_VariableCallback*> subscribers_;  // newest first; not referenced
  IKcServiceSite* services_ = nullptr;
  HWND controlWindow_ = nullptr;
  uint32_t flags_ = 0;

  template <class Interface>
  struct Table : Interface {
    CMT_GV_VARIABLE* owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
  };
  struct ModifyTable : Table<IMT_VariableModify> {
    STDMETHODIMP SetName(IKcString*) override { return E_NOTIMPL; }
    STDMETHODIMP SetType(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP SetInitialValueAsString(IKcString* value) override { return owner->SetInitialValueAsString(value); }
    STDMETHODIMP SetInitialValueAsInt(int32_t value) override { return owner->SetInitialValueAsInt(value); }
    STDMETHODIMP SetInitialValueAsBool(int32_t value) override { return owner->SetInitialValueAsBool(value); }
    STDMETHODIMP SetExpression(IKcString* expression) override { return owner->SetExpression(expression); }
    STDMETHODIMP SetScope(int32_t, int32_t) override { return E_NOTIMPL; }
  } modify_;
  struct PropertySetTable : Table<IKX_PropertySet> {
    STDMETHODIMP GetPropertyAsString(IKcString* key, IKcString** value) override;
    STDMETHODIMP SetPropertyAsString(IKcString*, IKcString*) override { return E_NOTIMPL; }
    STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
    STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
    // The key "kx_id" gives the property id (hosts list properties by id); other keys
    // E_NOTIMPL.
    STDMETHODIMP GetPropertyAsLong(IKcString* key, int32_t* value) override;
    STDMETHODIMP SetPropertyAsLong(IKcString*, int32_t) override { return E_NOTIMPL; }
    STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
    STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }
  } propertySet_;
  struct ExprTable : Table<IKX_VariableExprHandler> {
    STDMETHODIMP EditExpression(int32_t startEmpty) override { return owner->EditExpression(startEmpty); }
    STDMETHODIMP GetExpressionText(IKcString** expression) override { return owner->GetExpression(expression); }
    STDMETHODIMP SetExpressionText(IKcString* expression) override { return owner->SetExpression(expression); }
  } expr_;
  struct NotifyTable : Table<IMT_Notify> {
    STDMETHODIMP Subscribe(REFIID iid, IUnknown* subscriber, uintptr_t* cookie) override {
      return owner->Subscribe(iid, subscriber, cookie);
    }
    STDMETHODIMP UnSubscribe(uintptr_t cookie) override { return owner->UnSubscribe(cookie); }
  } notify_;
  struct ChangeTable : Table<IGV_AttributeChange> {
    STDMETHODIMP OnAttributeChanged() override { return owner->AttributeChanged(); }
  } change_;
};

// The undo record of a property change ("Property Change"): undo sets the old text, redo
// the new one, with the undo manager locked.
HRESULT CMT_GV_UndoProperty_Create(IKcServiceSite* services, int expression, IMT_VariableModify* variable,
                                   IKcString* oldText, IKcString* newText, IKX_Undo** out);

// The Modify Expression dialog of a pool-text expression (`type` the expression kind, a
// `title` the caption of kind -4): 1 confirmed (the text a new pool text, null for an
// accepted empty one), 32767 cleared (kind -4), 0 cancelled. `*text` is the starting text;
// it is neither freed nor changed unless the answer is 1. A host's dialog answerer answers
// it while it has an answer (kind "expression", told "TITLE<TAB>TEXT", or the text alone
// without a title); else the dialog shows, or is cancelled in a quiet host without an
// answerer. The registered dialog (property_dialogs.cpp); 0 without one.
int pgvModifyComputeDialog(GvPainterContext* context, HWND owner, struct GvExpressionCheck* check, wchar_t** text,
                           int type, const wchar_t* title);
// The same dialog over a computed field's own expression (type 0, no title).
int pgvComputeExpressionDialog(GvPainterContext* context, HWND owner, struct GvExpressionCheck* check, wchar_t** text);

extern "C" HRESULT __stdcall PGV_ResetHwnd(IMT_TypeQuery* type, IKcString* name, HWND window);
