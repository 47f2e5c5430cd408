// The extended-attribute categories of the database painter (validation rules, display
// formats) and the metadata types of the object tree: their nodes and property editors.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "attributes/attribute_support.h"
#include "base/object_editor.h"
#include "base/object_view.h"

namespace kxdb {

// What the validation-rule and display-format nodes share: the catalogue cache they list,
// their menus, and the New, Properties and Delete commands.
class CKXDS_AttributeTree : public CKXDS_DBObjectView {
 public:
  CKXDS_AttributeTree(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context,
                      bool formats);

  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

 protected:
  ~CKXDS_AttributeTree() override;
  virtual int ImageOf(const KcDbAttribute* record) const = 0;
  HTREEITEM InsertRecord(HWND tree, HTREEITEM parent, KcDbAttribute* record);
  bool ReadOnly() const;
  void Delete(HWND tree);
  void ShowProperties(HWND tree);
  void StartNew(HWND tree);
  bool AskDetailsView(HWND tree);

  IKX_Publisher* publisher_ = nullptr;  // held
  bool catalogEnsured_ = false;
  bool formats_;
  int32_t kind_;
};

class CKXDS_ValidationRuleTree : public CKXDS_AttributeTree {
 public:
  CKXDS_ValidationRuleTree(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context)
      : CKXDS_AttributeTree(registry, connection, context, false) {}
  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;

 protected:
  int ImageOf(const KcDbAttribute*) const override { return ruleImage_; }
  int ruleImage_ = 0;
};

class CKXDS_DisplayFormatTree : public CKXDS_AttributeTree {
 public:
  CKXDS_DisplayFormatTree(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context)
      : CKXDS_AttributeTree(registry, connection, context, true) {}
  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;

 protected:
  int ImageOf(const KcDbAttribute* record) const override;
  int stringImage_ = 0, numberImage_ = 0, dateImage_ = 0, dateTimeImage_ = 0, timeImage_ = 0;
};

// The property editor of one validation rule.
class CKXDS_ValidationRuleEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;
  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;
  STDMETHODIMP OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override;

 protected:
  ~CKXDS_ValidationRuleEditor() override;
  HRESULT Show(KcDbAttribute* rule);
  void FillProperties(KcDbAttribute* rule);
  // Shows `rule` in the rows the list holds already; false when they must be made anew.
  bool Refill(KcDbAttribute* rule);
  IKX_Property* AddNameRow(bool stored);
  bool Holds(const wchar_t* name, IKX_Property* row) const;
  uint8_t ReadOnly() const;
  void AppendToDefinition(const std::wstring& text);
  bool CheckMessageExpression(const std::wstring& message);
  bool CheckRuleExpression(const std::wstring& definition, uint32_t type);

  IKX_Property* name_ = nullptr;
  IKX_Property* column_ = nullptr;
  IKX_Property* type_ = nullptr;
  IKX_Property* definition_ = nullptr;
  IKX_Property* message_ = nullptr;
  IKX_Property* match_ = nullptr;
  IKX_Property* functions_ = nullptr;
  KcDbAttribute* rule_ = nullptr;  // the cached record shown; null for a new rule
  bool shownStored_ = false;       // the name row is a stored rule's
  uint8_t shownReadOnly_ = 0;      // the rows are those of a read-only connection
  bool saving_ = false;            // a save, with its wait cursor, is under way
  attributes::CheckReports checks_;
};

// The property editor of one display format, with a live sample.
class CKXDS_DisplayFormatEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;
  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

  // The stored formats of `type` (80 when 0) each followed by "|", and "[General]|" unless
  // listed; a format is listed once (whole items compared).
  std::wstring BuildFormatList(uint32_t type) const;
  // The format applied to the type's sample value; the sample value itself when the
  // format does not compile.
  std::wstring FormatSample(const std::wstring& format, uint32_t type) const;

 protected:
  ~CKXDS_DisplayFormatEditor() override;
  HRESULT Show(KcDbAttribute* format);
  void FillProperties(KcDbAttribute* format);
  IKX_Property* AddFormatProperty(uint32_t type);
  uint32_t ChosenType() const;

  IKX_Property* name_ = nullptr;
  IKX_Property* type_ = nullptr;
  IKX_Property* sample_ = nullptr;
  IKX_Property* format_ = nullptr;
  KcDbAttribute* record_ = nullptr;  // the cached record shown; null for a new format
};

// One entry of the node's metadata types, as the editor shows it.
#pragma pack(push, 1)
struct KX_DBMetadataType {
  wchar_t name[129];      // 0
  int32_t typeId;         // 258: the type's number in the database's type list (from 1)
  int32_t sqlType;        // 262: the ODBC SQL type
  int32_t hasMaxLength;   // 266
  int32_t hasScale;       // 270
  int32_t defaultLength;  // 274: from request 39
  int32_t maxLength;      // 278: from request 17
  int32_t maxScale;       // 282: from request 125
};
#pragma pack(pop)
static_assert(offsetof(KX_DBMetadataType, typeId) == 258, "type id at 258");
static_assert(offsetof(KX_DBMetadataType, hasMaxLength) == 266, "maximum length flag at 266");
static_assert(offsetof(KX_DBMetadataType, defaultLength) == 274, "default length at 274");
static_assert(offsetof(KX_DBMetadataType, maxScale) == 282, "maximum scale at 282");

class CKXDS_MetadataType : public CKXDS_DBObjectView {
 public:
  CKXDS_MetadataType(IKX_DBConnection* connection, KX_DBPainterContext* context)
      : CKXDS_DBObjectView(connection, context) {}
  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP CanEditData(int image, int* flag) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;

 protected:
  ~CKXDS_MetadataType() override;
  void FreeTypes();
  KCLIST types_ = nullptr;  // KX_DBMetadataType records in the painter's pool
  int typeImage_ = 0;
};

class CKXDS_MetadataEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;
  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice*) override { return E_NOTIMPL; }
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void**) override { return S_OK; }

 protected:
  ~CKXDS_MetadataEditor() override;
  IKX_Property* name_ = nullptr;
};

}  // namespace kxdb
