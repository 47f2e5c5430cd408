// Property name objects: the proxy items of a graph's Axis and Text pages. Each page item
// ("AutoScale", "Dispattr.Font.Face" ...) stands for the graph variable of the attribute of
// the axis or text part chosen on the page ("Values.AutoScale", "Title.Dispattr.Font.Face"
// ...). A CMT_GV_PROP_NAME joins the item to that variable: it subscribes to the variable
// and shows its value text in the item; the graph finds the object of an edited item and
// sets the variable it composes from the page's prefix and the item's name.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxmetamodel.h"

// {7FB16E31-7002-11D2-8037-00104BA076F3}
inline constexpr IID IID_IMT_GV_PROP_NAME = {
    0x7FB16E31, 0x7002, 0x11D2, {0x80, 0x37, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3}};

// One proxy item and the variable it stands for.
#undef INTERFACE
#define INTERFACE IMT_GV_PROP_NAME
DECLARE_INTERFACE_(IMT_GV_PROP_NAME, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the item's name, referenced.
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  // 4: the item, referenced.
  STDMETHOD(GetItem)(THIS_ IKX_Property * *item) PURE;
  // 5: the bound variable, referenced; E_FAIL with null while unbound.
  STDMETHOD(GetVariable)(THIS_ IMT_VariableQuery * *variable) PURE;
  // 6: binds the object to `variable` (null: unbound, the item shows nothing).
  STDMETHOD(SetVariable)(THIS_ IMT_VariableQuery * variable) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IMT_GV_PROP_NAME, 0x7FB16E31, 0x7002, 0x11D2, 0x80, 0x37, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3)
#endif

class CMT_GV_TYPE;

// The seven item names that carry a divider item ("NAME_divider"), in order.
extern const wchar_t* const kGvDividedNames[7];

class CMT_GV_PROP_NAME final : public IMT_GV_PROP_NAME {
 public:
  // A new object over `item` of `list` (both referenced), reference count 0.
  CMT_GV_PROP_NAME(IKX_PropertyList* list, IKX_Property* item);
  CMT_GV_PROP_NAME(const CMT_GV_PROP_NAME&) = delete;
  CMT_GV_PROP_NAME& operator=(const CMT_GV_PROP_NAME&) = delete;

  // IMT_GV_PROP_NAME
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetItem(IKX_Property** item) override;
  STDMETHODIMP GetVariable(IMT_VariableQuery** variable) override;
  STDMETHODIMP SetVariable(IMT_VariableQuery* variable) override;

  // The variable's new value text goes to the item.
  HRESULT OnVariableChanged(IMT_VariableQuery* variable);
  // Removes the divider item of a divided name: 0 when one was removed, 1 when not.
  int RemoveDivider();

 private:
  ~CMT_GV_PROP_NAME();
  void Unbind();
  void ShowValueOf(IMT_VariableQuery* variable);

  LONG references_ = 0;
  IKX_PropertyList* list_ = nullptr;
  IKcString* name_ = nullptr;
  IKX_Property* item_ = nullptr;
  IMT_VariableQuery* variable_ = nullptr;
  uintptr_t cookie_ = 0;

  // The second interface table.
  struct CallbackTable : IMT_VariableCallback {
    CMT_GV_PROP_NAME* owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
    STDMETHODIMP OnVariableEvent1(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent2(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent3(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent4(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableEvent5(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnVariableChanged(IMT_VariableQuery* variable) override { return owner->OnVariableChanged(variable); }
  } callback_;
};

// The font-set number of a graph type: the field's number, given from a per-process
// counter that starts at 1 when the field still holds 0.
int32_t pgvGraphFontSetNumber(int32_t* field);

// The descriptor text of a page item: string `id`, with "\tFontSet=N" appended for the seven
// font descriptors 4345, 4346, 4348, 4349, 4352, 4353 and 4354.
HRESULT pgvProxyDescriptor(UINT id, int32_t fontSet, IKcString** descriptor);
// AddProxyItems: for each name id from `firstName` to `lastName`, the list's item of that
// name and the descriptor of the current descriptor id (the seven font descriptors 4345,
// 4346, 4348, 4349, 4352, 4353 and 4354 with "\tFontSet=N" appended) and a proxy of the
// item in `collection`; the descriptor id moves on only when an item was added. Then the
// undo history (`undo`, may be null) is cleared.
HRESULT pgvAddProxyItems(UINT firstDescriptor, UINT firstName, UINT lastName, IKcObjectList* collection,
                         IKX_PropertyList* list, int32_t fontSet, IKX_UndoManager* undo);
// ComposeTargetName: the page prefix (a period appended unless it holds one) followed by
// the proxy's name.
HRESULT pgvComposeTargetName(IMT_GV_PROP_NAME* proxy, IKcString* prefix, IKcString** name);
// BindProxyItems: binds every proxy of the collection to the type's variable of its
// composed name (found regardless of letter case); a proxy whose target does not exist is
// unbound and its item shows nothing.
HRESULT pgvBindProxyItems(IMT_TypeQuery* type, IKcObjectList* collection, IKcString* prefix);
// The same over a property type of this module, whose variables are found by the text.
HRESULT pgvBindProxyItems(CMT_GV_TYPE* type, IKcObjectList* collection, IKcString* prefix);
// ResolveProxyTarget: the composed name of the collection's proxy of `item` (the first),
// or E_FAIL when no proxy holds the item.
HRESULT pgvResolveProxyTarget(IKcObjectList* collection, IKX_Property* item, IKcString* prefix, IKcString** name);
// The proxy of `item` in the collection, referenced, or null.
IMT_GV_PROP_NAME* pgvFindProxy(IKcObjectList* collection, IKX_Property* item);
