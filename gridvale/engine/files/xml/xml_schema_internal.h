// The metadata of an XML export: an XML Schema written as nodes of the output
// document, or a DTD written as text, derived from the export template's element
// structure and what its leaf elements show (a column, a computed field, an
// expression, a column of the database result).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "files/xml/xml_nodes_internal.h"

class GVXML;
class GVXMLResultSet;
struct GVXMLExportOptions;
struct GVInstance;
struct GVGobRecord;

// One simple (leaf) element of the template.
struct GVXMLSchemaInfo {
  GVGobRecord* control = nullptr;  // what its text names, or null
  std::wstring name;
  std::wstring text;
  std::vector<std::wstring> attributes;  // the band marker left out
};

class GVXMLSchema {
 public:
  GVXMLSchema(GVInstance* instance, GVXMLExportOptions* options);
  virtual ~GVXMLSchema();
  GVXMLSchema(const GVXMLSchema&) = delete;
  GVXMLSchema& operator=(const GVXMLSchema&) = delete;

  // 1: the node the declarations go under (mode 0 in the data document, 1 apart).
  virtual HRESULT CreateRoot(int mode, IKcXmlNode** root) = 0;
  // 2: the declarations of the template; a DTD's text in `text`.
  virtual HRESULT Generate(GVXML* templateDocument, IKcXmlNode* root, int mode, CKX_String* text) = 0;
  // 3
  virtual HRESULT Finish(int) { return E_NOTIMPL; }
  virtual HRESULT SetNamespace(IKcString*, IKcString*) { return S_OK; }
  virtual HRESULT AddSchemaLocation(IKcXmlNode*, IKcString*) { return E_NOTIMPL; }

 protected:
  static bool HasBandMarker(IKcXmlNode* element);
  static int CountOrdinaryAttributes(IKcXmlNode* element);
  static std::vector<std::wstring> OrdinaryAttributes(IKcXmlNode* element);
  void CollectSimpleElement(IKcXmlNode* element);
  const GVXMLSchemaInfo* FindInfo(const std::wstring& name) const;
  bool IsTemplateRoot(IKcXmlNode* element) const;
  // Head groups repeat the children of the template's root.
  bool RepeatsRootChildren(IKcXmlNode* element) const;

  GVXML* output_;
  GVInstance* instance_;
  GVXMLExportOptions* options_;
  std::vector<GVXMLSchemaInfo> infos_;
  std::wstring templateRoot_;
};

class GVXMLSchema2001 final : public GVXMLSchema {
 public:
  GVXMLSchema2001(GVInstance* instance, GVXMLExportOptions* options);
  ~GVXMLSchema2001() override;

  HRESULT CreateRoot(int mode, IKcXmlNode** root) override;
  HRESULT Generate(GVXML* templateDocument, IKcXmlNode* root, int mode, CKX_String* text) override;
  HRESULT SetNamespace(IKcString* prefix, IKcString* uri) override;
  HRESULT AddSchemaLocation(IKcXmlNode* element, IKcString* location) override;

  // Type names by the codes of the database, of report columns, of expressions.
  static IKcString* TypeOfResultColumn(int type);
  static IKcString* TypeOfColumnType(int type);
  static IKcString* TypeOfExpression(int token);

 private:
  HRESULT ProcessElement(IKcXmlNode* element, IKcXmlNode* schemaParent);
  HRESULT AddElement(IKcXmlNode* child, IKcXmlNode* sequence, const std::wstring& name, int mode);
  HRESULT AddAttributes(IKcXmlNode* element, IKcXmlNode* complexType);
  HRESULT AddSimpleContentType(IKcXmlNode* schemaParent, const std::wstring& typeName, IKcString* base,
                               const GVXMLSchemaInfo& info);
  HRESULT SetNamespaceAttributes(IKcXmlNode* schema);
  IKcString* TypeOfControl(GVGobRecord* control) const;
  IKcString* TypeOfInfo(const GVXMLSchemaInfo& info, bool* nillable);
  bool ControlNillable(GVGobRecord* control) const;
  // A new element of the schema, appended to `parent`.
  HRESULT NewElement(IKcString* name, IKcXmlNode* parent, GVXMLNodeRef* out);
  HRESULT Set(IKcXmlNode* element, IKcString* name, IKcString* value);
  HRESULT Set(IKcXmlNode* element, IKcString* name, const std::wstring& value);

  std::unique_ptr<GVXMLResultSet> resultSet_;
  CKX_String prefix_, uri_;
};

class GVXMLDTD final : public GVXMLSchema {
 public:
  using GVXMLSchema::GVXMLSchema;
  HRESULT CreateRoot(int, IKcXmlNode** root) override {
    if (root) *root = nullptr;
    return E_NOTIMPL;
  }
  HRESULT Generate(GVXML* templateDocument, IKcXmlNode* root, int mode, CKX_String* text) override;

 private:
  struct Declaration {
    std::wstring name;
    bool mixed = false;
    int bandIndex = 0;
    std::vector<std::pair<std::wstring, int>> children;  // name, occurrence 0-3
    std::vector<std::wstring> attributes;                // CDATA #REQUIRED
  };
  void CollectElement(IKcXmlNode* element);
  void Write(const Declaration& declaration);

  std::vector<Declaration> declarations_;
  std::wstring text_;
};
