// The browser items of the system tree and the library painter (`CUB_ProviderItem`), their
// creators, and the owner of an item tree that answers the parent and selection queries.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "kxlibrary/kxbrowser.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxsystem.h"

// What kind of thing an item stands for, from its type text.
enum class ItemKind { Workspace, Target, Library, Object, File, Heading };

// Items answer IKX_LibraryPainterItem as well: a library object is a library entry (its
// library's path, its entry name with the compiled kind), anything else its file.
class CUB_ProviderItem : public IUB_ProviderItem, public IKX_PropertySet, public IKX_LibraryPainterItem {
 public:
  CUB_ProviderItem(IUnknown* host, IKX_PropertySet* url, std::wstring label, std::wstring type);
  virtual ~CUB_ProviderItem();

  // The item behind an interface pointer of this library's items, or null.
  static CUB_ProviderItem* From(IUnknown* item);

  IUnknown* Host() const { return m_host; }
  const std::wstring& Label() const { return m_label; }
  const std::wstring& Type() const { return m_type; }
  ItemKind Kind() const;
  // Makes the item a heading (a parents heading lists the item of its "path").
  void MarkHeading() { m_heading = true; }
  // A key of the URL bag ("path", "target", "object"); "" when absent.
  std::wstring Url(const wchar_t* key) const;
  IKX_PropertySet* UrlBag() const { return m_url; }
  // A service of the host with a reference, or null; the IDE context record (no
  // reference) through Context().
  void* Service(REFIID id) const;
  SyIdeContext* Context() const;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IUB_ProviderItem
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;
  STDMETHODIMP_(int32_t) GetAttribute() override { return m_attribute; }
  STDMETHODIMP GetOwner(IUnknown** owner) override;
  STDMETHODIMP SetOwner(IUnknown* owner) override;
  STDMETHODIMP GetParentExpansions(IUB_ProviderItem** heading) override;
  // IKX_PropertySet: "URL" gives the URL bag itself (ask the answer for IKX_PropertySet),
  // "Type", "Label" and "Paste" (the label), "Size", "Modification Date", "Attributes",
  // "Version" and "PluginURL" their texts (E_FAIL while unset); any other name the long
  // property printed in decimal. The long getter answers the image indexes (E_FAIL while
  // -1). Both setters keep the same texts and image indexes for the item families.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override;
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
  // The image indexes; a heading also "IsDefaultParents" (1 when its type holds "^").
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override;
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override;
  STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }
  // IKX_LibraryPainterItem
  STDMETHODIMP IsLibraryEntry(int* flag) override;
  STDMETHODIMP GetItemPath(IKcString** path) override;
  STDMETHODIMP GetEntryName(IKcString** name) override;

 private:
  IUnknown* m_host;
  IKX_PropertySet* m_url;
  std::wstring m_label;
  std::wstring m_type;
  std::optional<std::wstring> m_size, m_modified, m_attributes;
  std::wstring m_version = L" ";
  std::optional<std::wstring> m_pluginUrl;
  int32_t m_attribute = 0;
  int32_t m_images[4] = {-1, -1, -1, -1};  // normal, selected, expanded, state
  IUnknown* m_owner = nullptr;
  bool m_heading = false;
  LONG m_references = 1;
};

// The text of a string object ("" for null).
std::wstring UB_Text(IKcString* text);
// A text property of an object that answers the property set ("" when it has none).
std::wstring UB_PropertyText(IUnknown* object, const wchar_t* key);
// A key of an item's "URL" bag ("path", "target", "object"; "" when absent).
std::wstring UB_UrlText(IUnknown* item, const wchar_t* key);
// The file of a workspace target ("" when it gives none).
std::wstring UB_TargetPath(ISyTarget* target);
// Sends UB_NOTIFY_ITEM_PARENT to the item's owner: the parent with a reference, or null.
IUnknown* UB_ItemParent(IUnknown* item);
// Broadcasts UB_NOTIFY_SELECTED_LIBRARIES through the host's notification service: 0, 1
// or 2 (two or more); 0 when nobody answers.
int UB_SelectedLibraryCount(IUnknown* host, IUnknown* sender);
// A new item of the kind over a copy of the URL bag with "path" replaced (null: as it is).
HRESULT UB_CreateItem(ItemKind kind, IUnknown* host, IKX_PropertySet* url, const wchar_t* path, REFIID iid, void** out);
