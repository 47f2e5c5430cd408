// The nodes and editors of the database painter's procedures and functions, events and
// database web services.
#pragma once

#include <windows.h>

#include <string>

#include "base/object_editor.h"
#include "base/object_view.h"

namespace kxdb {

// "Procedures & Functions": one item per procedure of the connection.
class CKXDS_ProcTreeView : public CKXDS_DBObjectView {
 public:
  CKXDS_ProcTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);

  // STDMETHODIMP makes these HRESULT methods, so their actual answers come back through the
  // pointer arguments.
  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  // Preview reads the lParam of an item bearing one of this view's images as a KcDbProcedure, so
  // an item inserted with such an image must carry a record of that type.
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP CanPreviewData(int image, int* flag) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

 protected:
  // Being protected, the destructor keeps outside code from deleting a view directly or placing
  // one on the stack.
  ~CKXDS_ProcTreeView() override;

 private:
  // Preview relies on this test alone before it casts an item's lParam. If it accepted an index
  // used by another view, a foreign record would be read as a procedure.
  bool OwnImage(int image) const;
  int32_t ListProcedures();
  // Works on the tree's caret item, not on an item passed in, so the selection must be right
  // before it is called. Returns 0 when it stops before building the report syntax, and 1 after
  // that point, whether or not a report came out.
  int Preview(int command, HWND tree);
  void CreateWebService(HWND tree);
  void ShowSystem(HWND tree);
  bool HasDependents(KcDbProcedure* entry);
  // An entry must not be freed while a tree item still carries it: Preview takes the owner, name
  // and number straight from the item's lParam.
  void RemoveEntry(void* entry);

  int procedureImage_ = 0;
  int functionImage_ = 0;
  int systemImage_ = 0;
  KCLIST procedures_ = nullptr;
  // Preview sends its request through this publisher as a KX_DBN_REQUEST notice.
  IKX_Publisher* publisher_ = nullptr;
  // Preview posts the frame refresh to this window and leaves that step out while it is null.
  HWND painterWindow_ = nullptr;
  int32_t showSystem_ = 0;
  int32_t populated_ = 0;
  int32_t hostCreatesProcedures_ = 0;
  int32_t hostCreatesFunctions_ = 0;
  int32_t dropCapability_ = 0;
  int32_t hostCreatesServices_ = 0;
  int32_t webServicesSupported_ = 0;
  bool imagesAdded_ = false;
};

// The read-only editor of a procedure, function or trigger.
class CKXDS_ProcEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;

  STDMETHODIMP GetTitle(IKcString** title) override;
  // New and existing requests take the same path, so a change to Load affects both.
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override { return Load(request); }
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  // Reports success without touching the record argument, so a caller must not expect a record to
  // be filled in.
  STDMETHODIMP Save(void**) override { return S_OK; }
  // Accepts either value and changes nothing; S_OK does not mean that the editor has become
  // writable.
  STDMETHODIMP SetReadOnly(int) override { return S_OK; }
  STDMETHODIMP Clear() override;

 protected:
  ~CKXDS_ProcEditor() override;

 private:
  void FillProperties(KcDbProcedure* entry);

  // Starts null, a value that SetRowText, RowText, RowBool and ReleaseRow all accept, so those
  // helpers may be handed it before a row exists.
  IKX_Property* name_ = nullptr;
  std::wstring kindLabel_;
  bool filled_ = false;
};

// "Events": PostgreSQL's event triggers.
class CKXDS_EventTreeView : public CKXDS_DBObjectView {
 public:
  CKXDS_EventTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);

  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP CanPreviewData(int image, int* flag) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  // OnCommand is not overridden in this view, so commands take the base class's path, unlike in
  // the procedure and web-service views.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

 protected:
  ~CKXDS_EventTreeView() override;

 private:
  // Answers with a bool, where the procedure view's method of the same name returns nothing.
  bool RemoveEntry(void* entry);

  int eventImage_ = 0;
  KCLIST events_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  int32_t dropCapability_ = 0;
  int32_t hostCreatesEvents_ = 0;
  int32_t explicitTransaction_ = 0;
};

// The read-only editor of an event.
class CKXDS_EventEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;

  STDMETHODIMP GetTitle(IKcString** title) override;
  // As in the procedure editor, a new request is loaded like an existing one.
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override { return Load(request); }
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  // The record argument is left as the caller set it, although the result is S_OK.
  STDMETHODIMP Save(void**) override { return S_OK; }
  STDMETHODIMP SetReadOnly(int) override { return S_OK; }
  STDMETHODIMP Clear() override;

 protected:
  // A virtual call made in a destructor runs this class's own version, so Clear here is
  // CKXDS_EventEditor's even if a derived class overrides it.
  ~CKXDS_EventEditor() override { Clear(); }

 private:
  IKX_Property* name_ = nullptr;
};

// "Web Services": the database web services (a DISH service and the SOAP service of a
// procedure).
class CKXDS_WSTreeView : public CKXDS_DBObjectView {
 public:
  CKXDS_WSTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);

  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP CanPreviewData(int image, int* flag) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

 protected:
  ~CKXDS_WSTreeView() override;

 private:
  int32_t ListWebServices();
  void HostCommand(int command, HWND tree);
  void DropDependents(KcDbProcedure* procedure);
  // Takes the entry as const, so dropping the service cannot change the record through this
  // pointer.
  bool DropService(const KcDbWebService* entry, HWND owner);

  int serviceImage_ = 0;
  KCLIST services_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  HWND painterWindow_ = nullptr;
};

// The editor in which a database web service is defined and saved.
class CKXDS_WSEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;

  STDMETHODIMP GetTitle(IKcString** title) override;
  // Declared apart from Load, while the two read-only editors simply forward one to the other; a
  // change to one path here does not reach the other by itself.
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  // The out argument is part of the contract here, whereas the read-only editors ignore it.
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

 protected:
  // Clear also runs on destruction, so it has to cope with an editor that was never loaded, whose
  // rows are still null.
  ~CKXDS_WSEditor() override { Clear(); }

 private:
  void Fill(KcDbWebService* entry, bool existing);
  KCLIST ProcedureList();

  // The seven row pointers from here to createSoap_ are raw, so nothing releases them by itself
  // when the editor goes; ReleaseRow is the shared helper that drops a row and nulls its pointer.
  IKX_Property* name_ = nullptr;
  IKX_Property* procedure_ = nullptr;
  IKX_Property* authorization_ = nullptr;
  IKX_Property* runAsUser_ = nullptr;
  IKX_Property* user_ = nullptr;
  IKX_Property* secure_ = nullptr;
  IKX_Property* createSoap_ = nullptr;
  KcDbWebService* current_ = nullptr;
  int32_t newService_ = 0;
  bool filling_ = false;
};

// The painter's object of `iid` from the registry, or null.
template <typename T>
T* RegistryService(ISyServiceProvider* registry, REFIID iid) {
  T* object = nullptr;
  // The pointer travels through void**, so the compiler cannot notice when iid and T name
  // different interfaces; the caller must pass a matching pair. A null registry and a failed query
  // both give null.
  if (registry == nullptr || FAILED(registry->QueryService(iid, reinterpret_cast<void**>(&object)))) return nullptr;
  return object;
}
HWND PainterWindow(ISyServiceProvider* registry);

}  // namespace kxdb
