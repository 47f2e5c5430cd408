// The "Properties" view (id "KXPL"): shows the properties of the object or the selection a
// painter publishes, read through the meta-model interfaces, one row per shown variable;
// writes every change back to the linked variables inside one "Property Change" undo unit,
// and follows the model's changes through its variable and type callbacks.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "kxdevcore/kxdevcore_undo.h"
#include "kxmetamodel.h"
#include "props/views/property_view.h"

class CKX_PropertyListView : public CKX_PropertyView {
 public:
  // `undo`: the painter's undo manager (a reference is taken), or null.
  CKX_PropertyListView(IUnknown* host, IVS_View* frame, IKX_UndoManager* undo);
  ~CKX_PropertyListView() override;

  // The base's, then the title and tab label "Properties".
  LRESULT OnCreate(CREATESTRUCTW* create) override;
  // The base's answers, and the variable and type callback parts.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT OnNotify(uint32_t code, void* data, int32_t* handled) override;
  HRESULT OnPropertyChanged(IKX_Property* row) override;
  HRESULT OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override;
  HRESULT OnPropertyFocus(IKX_Property* row) override;
  HRESULT EditExpression(IKX_Property* row) override;
  HRESULT GetExpression(IKX_Property* row, IUnknown** expression) override;

  HRESULT OnVariableChanged(IMT_VariableQuery* variable);
  HRESULT OnTypeChanged(IMT_TypeQuery* type);

 private:
  // What deciding a variable gives.
  struct Decision {
    bool shown = false;
    bool nested = false;
    bool array = false;
    std::wstring dataType;
    std::wstring description;  // empty: none
    bool hasValue = false;
    std::wstring value;
  };

  class VariableCallBackPart final : public IMT_VariableCallback {
   public:
    explicit VariableCallBackPart(CKX_PropertyListView* view) : view_(view) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return view_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return view_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return view_->Release(); }
    STDMETHODIMP OnVariableEvent1(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent2(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent3(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent4(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent5(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableChanged(IMT_VariableQuery* variable) override { return view_->OnVariableChanged(variable); }

   private:
    CKX_PropertyListView* view_;
  };

  class TypeCallBackPart final : public IMT_TypeCallback {
   public:
    explicit TypeCallBackPart(CKX_PropertyListView* view) : view_(view) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return view_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return view_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return view_->Release(); }
    STDMETHODIMP OnTypeEvent1(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent2(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent3(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent4(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent5(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent6(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent7(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent8(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent9(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent10(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent11(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent12(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent13(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent14(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeEvent15(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnTypeChanged(IMT_TypeQuery* type) override { return view_->OnTypeChanged(type); }

   private:
    CKX_PropertyListView* view_;
  };

  void ShowObjects(IUnknown* const* objects, size_t count);
  // Ends every subscription, forgets the selected row and empties both tables and the
  // list; E_FAIL when the list cannot be cleared.
  HRESULT Reset();
  HRESULT Decide(IMT_VariableQuery* variable, Decision* decision);
  // Fills rows from the variables the types have in common (one type: all its shown
  // variables, rows made deferred).
  HRESULT FillFromTypes(const std::vector<IMT_TypeQuery*>& types, const std::wstring& prefix);
  std::wstring RowDescription(const Decision& decision, const std::wstring& prefix) const;
  // Links the row and the variable both ways and subscribes to the variable: false when a
  // link fails.
  bool Link(IKX_Property* row, IMT_VariableQuery* variable);
  // The linked variables of a row, each with a reference.
  std::vector<IMT_VariableQuery*> LinkedVariables(IKX_Property* row);
  void Subscribe(IUnknown* source, REFIID callbackIid, IUnknown* callback, bool type);
  void Filled(IUnknown* const* objects);

  VariableCallBackPart variableCallBack_{this};
  TypeCallBackPart typeCallBack_{this};
  IKX_UndoManager* undo_ = nullptr;
  IKcKeyedTable* variableRows_ = nullptr;
  // Every subscription the fill made, and the type's.
  std::vector<std::pair<IMT_Notify*, uintptr_t>> subscriptions_;
  std::pair<IMT_Notify*, uintptr_t> typeSubscription_{nullptr, 0};
  IKcString* keptGroup_ = nullptr;
  IKX_Property* changingRow_ = nullptr;
  IKX_PropertyCallBack* extraCallBack_ = nullptr;
  IKX_Property* selectedRow_ = nullptr;
};
