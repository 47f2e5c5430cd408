// The "Tables" category of a connection in the database painter's object tree: its table
// items, their menus and commands, the drop of a table, and the items kept in step with
// the connection's table list. Below a table item everything is the column node's. The
// view, synonym, web-service table and temporary-table nodes derive from it and reuse its
// subscription, drop, insert and command machinery; TableActions carries out the table
// commands the painter also calls for itself.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "base/object_view.h"
#include "tables/table_item.h"

namespace kxdb {

// The placeholder child that gives a table item its expand button.
extern const wchar_t kEmptyItemText[];  // "<empty>"

// The table commands of the node and of the painter.
class TableActions {
 public:
  TableActions(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_Publisher* publisher, HWND parent);
  ~TableActions();
  TableActions(const TableActions&) = delete;
  TableActions& operator=(const TableActions&) = delete;

  // Asks the painter for the object details view (294) and, when it answers, publishes 305
  // for a new table (kind 20 when `mode` is nonzero, else 1). 0.
  HRESULT RequestNewTable(IKX_Subscriber* sender, int mode);
  // After an answered 294 and with the table's columns loaded: command 0 publishes 304
  // (alter), 1694 309 (new column), 8346 307 and 8350 308 (edit, drop a column; only with
  // a column name). 0.
  HRESULT RequestTableAction(IKX_Subscriber* sender, KcDbTable* table, int command, const wchar_t* column);
  // Drops a table or view after the question, with its catalogue rows unless the
  // connection works without the catalogue; a system table is refused before any
  // question. 0 with *deleted 1 when it was dropped; a failure leaves the table listed.
  HRESULT DropTable(IKX_Subscriber* sender, KcDbTable* table, int* deleted);

 private:
  IKX_DBConnection* connection_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;      // held
  KX_DBPainterContext* context_ = nullptr;
  HWND parent_ = nullptr;
  IKX_TableManager* tableManager_ = nullptr;  // held
  int32_t transactionalDdl_ = 0;              // item 132
  int32_t immediateDrop_ = 0;                 // item 337
};

class CKXDS_TableTreeView : public CKXDS_DBObjectView {
 public:
  CKXDS_TableTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context,
                      int folderImage);

  STDMETHODIMP Subscribe() override;
  STDMETHODIMP Unsubscribe() override;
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

  // Inserts one table item (sorted under the category item) with its "<empty>" child.
  HTREEITEM InsertTableItem(const wchar_t* displayName, KcDbTable* table, int image, int sorted = 1);
  // The text a table is listed by: its name alone when it has no owner or the owner is the
  // connection's user (case as the identifiers compare), else "owner.name".
  std::wstring DisplayName(const KcDbTable& table) const;

 protected:
  ~CKXDS_TableTreeView() override;

  // What a derived node changes. Whether the category lists a record (`added`: it came
  // with notice 0x20003 rather than with the category's filling).
  virtual bool Lists(const KcDbTable& table, bool added) const;
  // The image a listed record's item takes.
  virtual int ImageOf(const KcDbTable& table) const;
  // The text a listed record's item shows.
  virtual std::wstring ItemName(const KcDbTable& table) const { return DisplayName(table); }
  // Whether an item image is one of the node's table images.
  virtual bool IsTableImage(int image) const;

  // Fills the category with the records Lists takes; the table manager's status.
  HRESULT FillCategory(int reload, HWND tree, HTREEITEM item);
  // Loads a table's columns when they are not, with the status text and error report.
  void EnsureDescribed(KcDbTable* table);
  // The first category child with a table image whose parameter is `table`, or null.
  HTREEITEM FindTableItem(const KcDbTable* table) const;
  void ReportResult(HRESULT hr);
  // The table manager's change notices (0x20001-0x20004).
  void OnTablesChanged(uint32_t code, void* data);

  // Fields, in order.
  ISyServiceProvider* registry_ = nullptr;    // held
  IKX_TableManager* tableManager_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;        // held
  int tableImage_ = 0;
  int systemImage_ = 0;
  int wsImage_ = 0;
  int32_t showSystem_ = 0;
  CKXDS_TableItem* columns_ = nullptr;  // held
  TableActions* actions_ = nullptr;     // owned
  int32_t primaryKeysSupported_ = 0;    // item 195
  int32_t foreignKeysSupported_ = 0;    // item 196
  int32_t subscribed_ = 0;
  int folderImage_ = 0;
  HWND painterWindow_ = nullptr;
  int32_t noColumnAdd_ = 0;    // item 181
  int32_t tableSecurity_ = 0;  // item 311
  int32_t populated_ = 0;
  int32_t triggersOffered_ = 0;
  bool imagesAdded_ = false;
  std::wstring userName_;  // the connection's user, read by every filling
};

}  // namespace kxdb
