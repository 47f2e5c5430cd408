// "Web Services as Tables": the node that lists the connection's web-service tables, maps
// a WSDL location to tables and drops the tables of one WSDL, and the read-only editor of
// a web-service table.
#include <cwchar>
#include <initializer_list>
#include <new>
#include <string>

#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"
#include "tables/table_item.h"
#include "tables/table_node.h"

namespace kxdb {

using namespace procedures;

namespace {

// Puts a filtered table node in the object tree and a property-list editor beside it. The node
// reuses the base table node and overrides what differs: which records it lists, their image,
// their menus and two commands. Both commands end in RunOverLocation, which sends a WSDL location
// through the connection's transaction and then has the tree refresh. AddImages has to run before
// table items can be told from column items, because that test compares image indexes. The editor
// fills three rows in Load and keeps the name row for GetTitle.
constexpr UINT kCategoryText = 8902;
constexpr UINT kAskDrop = 8903;
constexpr UINT kTableLabel = 8904;
constexpr UINT kTableBitmap = 8600;
constexpr UINT kCategoryMenu = 8829;
constexpr UINT kItemMenu = 8830;

// Tabs part the settings of a row; the first %s stands for the group and the second for the label,
// so both must be given, in that order.
constexpr const wchar_t* kLine = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true";

// A location of the file scheme with two slashes gets its third: FILE://c:/x gives
// file:///c:/x; any other location passes unchanged.
std::wstring NormalisedLocation(const std::wstring& location) {
  if (location.size() >= 7 && _wcsnicmp(location.c_str(), L"file://", 7) == 0 &&
      !(location.size() >= 8 && _wcsnicmp(location.c_str(), L"file:///", 8) == 0))
    return L"file:///" + location.substr(7);
  return location;
}

}  // namespace

// The node of web-service tables: the table node's listing, columns and commands over the
// records whose web-service-table flag is set.
class CKXDS_WSTableTreeView final : public CKXDS_TableTreeView {
 public:
  CKXDS_WSTableTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context,
                        int folderImage)
      : CKXDS_TableTreeView(registry, connection, context, folderImage) {
    // The column item that the base constructor made is released before its pointer is
    // overwritten, otherwise its reference would be lost. When the base has none, none is made
    // here, and the methods below test columns_ for null.
    if (columns_ != nullptr) {
      columns_->Release();
      columns_ = static_cast<CKXDS_TableItem*>(CreateTableItem(1, registry, connection, context, folderImage));
    }
  }

  STDMETHODIMP GetCategoryName(IKcString** name) override {
    // The name is cut to 50 characters. A null result from NewString is reported as lack of
    // memory.
    if (name == nullptr) return E_INVALIDARG;
    *name = NewString(LoadText(kCategoryText).substr(0, 50));
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP AddImages(HIMAGELIST images) override {
    // The index must be stored before imagesAdded_ is set, since IsTableImage trusts tableImage_
    // from then on; until then it answers false for whatever image it gets.
    tableImage_ = AddMaskedBitmap(images, kTableBitmap);
    imagesAdded_ = true;
    return columns_ != nullptr ? columns_->AddImages(images) : S_OK;
  }

  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override {
    if (kind == nullptr) return E_INVALIDARG;
    // An image of -1 asks for the kind of the node itself and gets the same answer as a table
    // item. Other images belong to the column item, or to the base view when there is no column
    // item.
    if (image == -1 || IsTableImage(image)) {
      *kind = KX_DBKIND_WS_TABLE;
      if (kind2 != nullptr) *kind2 = 0;
      return S_OK;
    }
    if (columns_ != nullptr) return columns_->GetObjectKind(image, kind, kind2);
    return CKXDS_DBObjectView::GetObjectKind(image, kind, kind2);
  }

  // Web-service tables are dropped per WSDL (command 8838).
  STDMETHODIMP DeleteObject(HWND, IKcString*, int, void*, int* deleted) override {
    if (deleted != nullptr) *deleted = 0;
    return E_NOTIMPL;
  }
  STDMETHODIMP CanEditData(int, int* flag) override {
    // The refusal travels in the flag and the call itself succeeds; CanPreviewData answers in the
    // same way.
    if (flag == nullptr) return E_INVALIDARG;
    *flag = 0;
    return S_OK;
  }
  STDMETHODIMP CanPreviewData(int, int* flag) override {
    if (flag == nullptr) return E_INVALIDARG;
    *flag = 0;
    return S_OK;
  }

  STDMETHODIMP GetCategoryMenu(HMENU* menu) override {
    if (menu == nullptr) return E_INVALIDARG;
    *menu = LoadPopup(kCategoryMenu);
    if (*menu == nullptr) return E_FAIL;
    // The menu is shared in form with the other categories, but its properties command is greyed
    // here.
    Gray(*menu, kCmdCategoryProperties);
    return S_OK;
  }

  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override {
    if (item == nullptr || menu == nullptr) return E_INVALIDARG;
    *menu = nullptr;
    // An item without the table image is a column or lies below one, so the column item supplies
    // its menu. Without a column item the call succeeds with a null menu.
    if (!IsTableImage(item->iImage)) return columns_ != nullptr ? columns_->GetItemMenu(item, menu) : S_OK;
    *menu = LoadPopup(kItemMenu);
    return *menu != nullptr ? S_OK : E_FAIL;
  }

  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override {
    // Handled is set first for the two commands below; for other commands the base class receives
    // the same pointer and may change it. A failed request still returns S_OK here, because
    // RunOverLocation has already shown the error.
    if (handled != nullptr) *handled = 1;
    if (command == kCmdMapWebService) {
      MapWebService(tree);
      return S_OK;
    }
    if (command == kCmdDropWsTables) {
      DropTables(tree);
      return S_OK;
    }
    return CKXDS_TableTreeView::OnCommand(command, tree, extra, handled);
  }

  // Tables added to the table manager show at the next refresh.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    if (code == 0x20003) return S_OK;
    return CKXDS_TableTreeView::OnNotify(code, data, answer);
  }

 protected:
  // This filter is what sets the node apart from the base table node: a record with webService 0
  // is left out.
  bool Lists(const KcDbTable& table, bool) const override { return table.webService != 0; }
  int ImageOf(const KcDbTable&) const override { return tableImage_; }
  std::wstring ItemName(const KcDbTable& table) const override { return Inline(table.name, KC_DB_OBJECT_NAME_CHARS); }
  // The listed tables share one image, so a single comparison is enough to recognise a table item.
  bool IsTableImage(int image) const override { return imagesAdded_ && image == tableImage_; }

 private:
  // The WSDL location: in hosted mode the shell's answer to 8823; "" when there is none.
  std::wstring Location() {
    IKX_HostDBCommands* host = HostCommands(context_);
    if (host == nullptr) return std::wstring();
    std::wstring profile, database, location;
    ProfileAndDatabase(connection_, profile, database);
    // Both strings must outlive the QueryCommand call, which receives their raw pointers.
    Bstr p(profile), d(database);
    IKX_HostDBCommand* command = nullptr;
    if (SUCCEEDED(
            host->QueryCommand(kHostWsdlLocation, p.get(), d.get(), 0, 0, 0, 0, nullptr, nullptr, nullptr, &command)) &&
        command != nullptr) {
      int32_t enabled = 0;
      command->GetEnabled(&enabled);
      BSTR answer = nullptr;
      // A disabled command is not executed. The location then stays empty, which MapWebService
      // takes as nothing to do.
      if (enabled && SUCCEEDED(command->Execute(&answer)) && answer != nullptr) location = answer;
      // SysFreeString accepts null, so this one call covers the disabled, failed and answered
      // cases; the text was copied into location beforehand.
      SysFreeString(answer);
    }
    if (command != nullptr) command->Release();
    host->Release();
    return location;
  }

  // Runs request `code` over `location` and refreshes the tree on success.
  bool RunOverLocation(int32_t code, const std::wstring& location, HWND tree) {
    KcDbTransaction* t = Transaction(connection_);
    if (t == nullptr) return false;
    // The inner block confines the wait cursor to the requests, so it has ended before an error
    // box can open.
    bool done = false;
    {
      WaitCursor wait;
      KcDbResetError(t);
      t->requestArg2 = nullptr;
      t->requestArg4 = nullptr;
      // The transaction borrows the caller's text for the length of the request; the pointer is
      // cleared right after KcDbRequestEx so that it cannot outlive the string.
      t->requestArg3 = const_cast<wchar_t*>(location.c_str());
      t->requestCode = code;
      KcDbRequestEx(t);
      t->requestArg3 = nullptr;
      // The second request runs only if the first left no negative error code. The code is then
      // read again, so done is true only when both succeeded.
      if (t->errorCode >= 0) PDT_ExecuteDBIRequest(publisher_, connection_, context_, tree);
      done = t->errorCode >= 0;
    }
    if (!done) {
      ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
    } else {
      KcDbErrorDone(t);
      // After a drop the selected item stands for a table that is gone, so the selection moves to
      // its parent before the refresh below rebuilds the items.
      if (code == KC_DB_REQ_DROP_WS_TABLES && tree != nullptr) {
        auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        auto parent = caret != nullptr ? reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT,
                                                                                  reinterpret_cast<LPARAM>(caret)))
                                       : nullptr;
        if (parent != nullptr) SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent));
      }
      if (tree != nullptr) SendMessageW(tree, WM_COMMAND, kCmdRefresh, 0);
    }
    // The error state is cleared last, after ReportDbError has had its chance to read it.
    KcDbResetError(t);
    return done;
  }

  void MapWebService(HWND tree) {
    // Normalising leaves an empty location empty, so one test covers a missing host, a disabled
    // command and an empty answer.
    const std::wstring location = NormalisedLocation(Location());
    if (location.empty()) return;
    RunOverLocation(KC_DB_REQ_MAP_WS_TABLES, location, tree);
  }

  void DropTables(HWND tree) {
    // The command works on the tree's selected item, whichever item the menu was opened from.
    auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (caret == nullptr) return;
    TVITEMW item = {};
    item.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_HANDLE;
    item.hItem = caret;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return;
    auto* table = reinterpret_cast<KcDbTable*>(item.lParam);
    // The order of the tests matters: lParam is treated as a table record only once the image
    // shows that the item is a table, and wsdl is read last.
    if (table == nullptr || item.iImage != tableImage_ || table->wsdl == nullptr) return;
    std::wstring message = FormatText(kAskDrop, table->wsdl);
    // The question is cut to 250 characters, as a WSDL location can be long.
    if (message.size() > 250) message.resize(250);
    if (!AskDrop(context_, tree, message)) return;
    // The location is copied because the request and the refresh may replace the table records
    // while it is still needed. The request names the WSDL, so its other tables go along with the
    // selected one.
    const std::wstring location = table->wsdl;
    RunOverLocation(KC_DB_REQ_DROP_WS_TABLES, location, tree);
  }
};

// The read-only editor of a web-service table: its name, URI and method.
class CKXDS_WSTableEditor : public CKXDS_ObjectEditor {
 public:
  using CKXDS_ObjectEditor::CKXDS_ObjectEditor;

  STDMETHODIMP GetTitle(IKcString** title) override {
    if (title == nullptr) return E_INVALIDARG;
    *title = nullptr;
    // The title is read from the name row, so Load must have run first; before that the call
    // fails.
    if (name_ == nullptr) return E_FAIL;
    *title = NewString(EditorTitle(LoadText(kTableLabel).substr(0, 199), connection_, RowText(name_)));
    return *title != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP LoadNew(const KX_DBNotice*) override { return E_NOTIMPL; }
  STDMETHODIMP Load(const KX_DBNotice* request) override {
    if (request == nullptr) return E_INVALIDARG;
    WaitCursor wait;
    auto* table = static_cast<KcDbTable*>(request->object);
    // Rows of an earlier load go first, so loading twice does not double them.
    Clear();
    if (list_ != nullptr) list_->SetRedraw(0);
    name_ = AddRow(list_, L"WSTableName", kLine, kTableLabel);
    // A request without a table still gets its three rows, with no values set.
    if (table != nullptr) SetRowText(name_, Inline(table->name, KC_DB_OBJECT_NAME_CHARS));
    IKX_Property* uri = AddRow(list_, L"WSURI", kLine, 8905);
    if (table != nullptr && table->wsdl != nullptr) SetRowText(uri, table->wsdl);
    // The URI and method rows are released as soon as they are filled; name_ is held because
    // GetTitle reads it later.
    ReleaseRow(uri);
    IKX_Property* method = AddRow(list_, L"WSMethod", kLine, 8906);
    if (table != nullptr && table->method != nullptr) SetRowText(method, table->method);
    ReleaseRow(method);
    if (list_ != nullptr) list_->SetRedraw(1);
    return S_OK;
  }
  STDMETHODIMP Save(void**) override { return S_OK; }
  STDMETHODIMP SetReadOnly(int) override { return S_OK; }
  STDMETHODIMP Clear() override {
    // The held row is released before the list is emptied. The destructor comes through here too,
    // while the base class's list_ still exists.
    ReleaseRow(name_);
    if (list_ != nullptr) list_->Clear();
    modified_ = 0;
    return S_OK;
  }

 protected:
  ~CKXDS_WSTableEditor() override { Clear(); }

 private:
  IKX_Property* name_ = nullptr;
};

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateWSTableTreeView(ISyServiceProvider* registry,
                                                              IKX_DBConnection* connection,
                                                              KX_DBPainterContext* context, int folderImage) {
  // The nothrow form turns lack of memory into a null result, so no C++ exception for it crosses
  // the exported function; CreateWSTableEditor does the same.
  return new (std::nothrow) kxdb::CKXDS_WSTableTreeView(registry, connection, context, folderImage);
}

KXDBAPI IKX_DBObjectEditor* __stdcall CreateWSTableEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                          IKX_PropertyList* list, IKX_Publisher* publisher,
                                                          HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_WSTableEditor(context, connection, list, publisher, parent);
}
