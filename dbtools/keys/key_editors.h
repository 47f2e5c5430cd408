// The property editors of a table's primary key, foreign keys and indexes in the
// database painter's object details view (object kinds 5, 4 and 3). Each lists the key's
// table, name, columns and column order (the order grid kept in line with the ticked
// columns) and what its kind adds; Save turns the rows into the database interface's
// record, has the interface write the statements, runs them and tells the painter.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editors/table_editor.h"
#include "kxdbtools/kxdbtools.h"

namespace kxdb {

// What the three share beyond the key-editor base: the key's column order read back,
// the refusals, the running of the statements and the notices.
class CKXDS_KeyColumnsEditor : public CKXDS_KeyEditor {
 public:
  using CKXDS_KeyEditor::CKXDS_KeyEditor;

 protected:
  // Reads the order row back into `numbers`/`count` against the table's columns; false
  // when the row has no value or one of three characters or fewer ("{}").
  bool ReadOrderRow(IKX_Property* order, KcDbTable* table, int32_t* numbers, int32_t* count,
                    std::vector<const KcDbTableColumn*>* found = nullptr);
  // The validation failure: string `id` with the label text `label` on the status bar and a beep.
  void Refuse(UINT id, UINT label);
  // Runs the statements the interface left: the bracket when data definition is
  // transactional, the runner, the report of an error. False on failure (reported).
  bool RunStatements(KcDbTransaction* t);
  // Publishes `code` with a request record {connection, kind, 0, old, new, 0}.
  void PublishChange(uint32_t code, int32_t kind, void* previous, void* record);
  // Clears the editor and runs `fill` with the list's redraw off, under a wait cursor.
  HRESULT Refill(const std::function<void()>& fill);
  // Sets the read-only state and shows `record` (of object kind `kind`) again; a new key
  // has no record to show again: the page stays as it is.
  HRESULT ShowAgain(int readOnly, int32_t kind, void* record);
};

class CKXDS_PKeyEditor final : public CKXDS_KeyColumnsEditor {
 public:
  CKXDS_PKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                   IKX_Publisher* publisher, HWND parent);

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

 private:
  ~CKXDS_PKeyEditor() override;
  void FillProperties(KcDbTable* table, KcDbPrimaryKey* key);
  int BuildKeyRecord(KcDbPrimaryKey* record);

  IKX_Property* tableName_ = nullptr;
  IKX_Property* keyName_ = nullptr;
  IKX_Property* columns_ = nullptr;
  IKX_Property* order_ = nullptr;
  IKX_Property* clustered_ = nullptr;
  int32_t keyAlterable_ = 0;        // driver item 197
  int32_t clusteredSupported_ = 0;  // driver item 279
  KcDbTable* table_ = nullptr;
  KcDbPrimaryKey* key_ = nullptr;
};

class CKXDS_FKeyEditor final : public CKXDS_KeyColumnsEditor {
 public:
  CKXDS_FKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                   IKX_Publisher* publisher, HWND parent);

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

  // The table the referenced-table row names: "owner.name", or a name under the user as
  // owner; null when the table manager has none.
  KcDbTable* ResolveReferencedTable();

 private:
  ~CKXDS_FKeyEditor() override;
  void FillProperties(KcDbTable* table, KcDbForeignKey* key);
  void FillReferencedKey(KcDbTable* referenced);
  int BuildKeyRecord(KcDbForeignKey* record);
  std::vector<std::wstring> RuleNames() const;

  IKX_Property* tableName_ = nullptr;
  IKX_Property* keyName_ = nullptr;
  IKX_Property* columns_ = nullptr;
  IKX_Property* order_ = nullptr;
  IKX_Property* referencedTable_ = nullptr;
  IKX_Property* referencedColumns_ = nullptr;
  IKX_Property* referencedOrder_ = nullptr;
  IKX_Property* rule_ = nullptr;
  KcDbRuleDescription rules_{};
  IKX_TableManager* tables_ = nullptr;  // held
  KcDbForeignKey* key_ = nullptr;
  KcDbTable* table_ = nullptr;
  int32_t keyAlterable_ = 0;  // driver item 198
};

class CKXDS_IndexEditor final : public CKXDS_KeyColumnsEditor {
 public:
  using CKXDS_KeyColumnsEditor::CKXDS_KeyColumnsEditor;

  STDMETHODIMP GetTitle(IKcString** title) override;
  STDMETHODIMP LoadNew(const KX_DBNotice* request) override;
  STDMETHODIMP Load(const KX_DBNotice* request) override;
  STDMETHODIMP Save(void** record) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;
  STDMETHODIMP Clear() override;
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;

 private:
  ~CKXDS_IndexEditor() override;
  void FillProperties(KcDbTable* table, KcDbIndex* index);
  int BuildIndexRecord(KcDbIndex* record);

  IKX_Property* indexName_ = nullptr;
  IKX_Property* tableName_ = nullptr;
  IKX_Property* owner_ = nullptr;
  IKX_Property* unique_ = nullptr;
  IKX_Property* ascending_ = nullptr;
  IKX_Property* clustered_ = nullptr;
  IKX_Property* columns_ = nullptr;
  IKX_Property* order_ = nullptr;
  KcDbIndex* index_ = nullptr;
  KcDbTable* table_ = nullptr;
  int32_t changed_ = 0;  // an edit other than the name since the last fill
};

}  // namespace kxdb
