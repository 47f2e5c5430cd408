// The view and synonym editors of the object details view: table editors whose page
// shows the object's owner, name, definition (read only) and comment and, while the
// extended-attribute catalogue is in use, its fonts. Save is the table editor's.
#pragma once

#include <windows.h>

#include <string>

#include "editors/table_editor.h"

namespace kxdb {

class CKXDS_ViewEditor : public CKXDS_TableEditor {
 public:
  using CKXDS_TableEditor::CKXDS_TableEditor;

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice*) override { return S_OK; }
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Fill(void* record) override;

  // The statement a view's text from the database becomes when the database gives the
  // query only: "CREATE VIEW name (a,b) AS query" ("CREATE OR REPLACE VIEW" for a DBMS
  // whose text holds "ORACLE" in any case), names as the database quotes them.
  static std::wstring CompletedStatement(KcDbTransaction* t, const KcDbTable& view, const std::wstring& query);

 protected:
  virtual int32_t Kind() const { return KX_DBKIND_VIEW; }
  virtual UINT TitleText() const { return 8169; }
  virtual const wchar_t* NameRow() const { return L"ViewName"; }
  virtual UINT NameLabel() const { return 8266; }
  virtual const wchar_t* CommentRow() const { return L"ViewComment"; }
  virtual const wchar_t* DefinitionRow() const { return L"ViewDefinition"; }
  virtual const wchar_t* DefinitionDescription() const {
    return L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tReadOnly=true\tLabel=%s:";
  }
  // The definition the page shows ("" for none); an error is shown here.
  virtual std::wstring Definition(KcDbTable* record);
};

class CKXDS_SynonymEditor final : public CKXDS_ViewEditor {
 public:
  using CKXDS_ViewEditor::CKXDS_ViewEditor;

 protected:
  int32_t Kind() const override { return KX_DBKIND_SYNONYM; }
  UINT TitleText() const override { return 8340; }
  const wchar_t* NameRow() const override { return L"SynonymName"; }
  UINT NameLabel() const override { return 8339; }
  const wchar_t* CommentRow() const override { return L"Comments"; }
  const wchar_t* DefinitionRow() const override { return L"Definition"; }
  const wchar_t* DefinitionDescription() const override {
    return L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLines=10\tReadOnly=true\tLabel=%s:";
  }
  std::wstring Definition(KcDbTable* record) override;
};

}  // namespace kxdb
