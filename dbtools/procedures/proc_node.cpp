// "Procedures & Functions": the node that lists a connection's procedures and functions,
// drops one after the question, and starts a web service for one.
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"

namespace kxdb {

using namespace procedures;

namespace {

// Presents a connection's procedures and functions as tree items, with menus, dropping, a switch
// for system entries and the start of a web service. All of it rests on one cached list,
// procedures_, whose entries are also the data of the tree items. PopulateChildren reads the list
// through ListProcedures when it is missing or a reload is asked for, and InsertObjectItem decides
// which entries are visible. OnNotify keeps the cache in step with changes published elsewhere and
// lends the list to others who ask. Image indexes tell this node's items from foreign ones, so
// AddImages has to come first.
constexpr UINT kCategoryText = 8284;
constexpr UINT kRetrieving = 8058;
constexpr UINT kAskDropProcedure = 8580;
constexpr UINT kAskDropFunction = 8581;
constexpr UINT kAskDropDependents = 8923;
constexpr UINT kProcedureBitmap = 8055;
constexpr UINT kSystemBitmap = 8486;
constexpr UINT kFunctionBitmap = 8597;
constexpr UINT kCategoryMenu = 8066;
constexpr UINT kProcedureMenu = 8118;
constexpr UINT kFunctionMenu = 8598;
// OnNotify allocates and zeroes this many bytes for a new entry and then uses them as a
// KcDbProcedure, so the size must cover that type.
constexpr size_t kProcedureEntryBytes = 636;

// Reads the entry pointer out of the selected item, or gives null when nothing is selected or the
// item cannot be read. The tree may hold items with other data, so the caller has to check the
// image before using the pointer.
KcDbProcedure* Selected(HWND tree, int* image) {
  auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (caret == nullptr) return nullptr;
  TVITEMW item = {};
  item.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_HANDLE;
  item.hItem = caret;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  if (image != nullptr) *image = item.iImage;
  return reinterpret_cast<KcDbProcedure*>(item.lParam);
}

}  // namespace

// Gives null when no painter is registered. The interface is released here; the window handle is
// merely passed on.
HWND PainterWindow(ISyServiceProvider* registry) {
  HWND window = nullptr;
  if (auto* painter = RegistryService<IKX_DBPainter>(registry, IID_IKX_DBPainter)) {
    painter->GetFrameWindow(&window);
    painter->Release();
  }
  return window;
}

// The host's answers are taken once and steer the menus later. Procedures, functions and web
// services are asked for separately, since a host may accept some and refuse others.
CKXDS_ProcTreeView::CKXDS_ProcTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                       KX_DBPainterContext* context)
    : CKXDS_DBObjectView(connection, context) {
  painterWindow_ = PainterWindow(registry);
  publisher_ = RegistryService<IKX_Publisher>(registry, IID_IKX_Publisher);
  if (IKX_HostDBCommands* host = HostCommands(context)) {
    std::wstring profile, database;
    ProfileAndDatabase(connection, profile, database);
    if (HostAccepts(host, kHostNewProcedure, profile)) {
      hostCreatesProcedures_ = 1;
      // Read only when the host accepts new procedures, yet the menus of both procedures and
      // functions consult it.
      dropCapability_ = DriverItem(connection, 358);
    }
    if (HostAccepts(host, kHostNewFunction, profile)) hostCreatesFunctions_ = 1;
    if (HostAccepts(host, kHostNewWebService, profile)) hostCreatesServices_ = 1;
    if ((DriverItem(connection, 348) & 2) != 0) webServicesSupported_ = 1;
    host->Release();
  }
}

CKXDS_ProcTreeView::~CKXDS_ProcTreeView() {
  // The list is freed through the connection's transaction, so the connection must still be there
  // when the node goes.
  if (procedures_ != nullptr) KcDbFreeProcedures(Transaction(connection_), procedures_);
  if (publisher_ != nullptr) publisher_->Release();
}

// Until AddImages has run the three indexes mean nothing, which is why the flag is tested first.
bool CKXDS_ProcTreeView::OwnImage(int image) const {
  return imagesAdded_ && (image == procedureImage_ || image == functionImage_ || image == systemImage_);
}

STDMETHODIMP CKXDS_ProcTreeView::GetCategoryName(IKcString** name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = NewString(LoadText(kCategoryText).substr(0, 50));
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_ProcTreeView::AddImages(HIMAGELIST images) {
  procedureImage_ = AddMaskedBitmap(images, kProcedureBitmap);
  systemImage_ = AddMaskedBitmap(images, kSystemBitmap);
  functionImage_ = AddMaskedBitmap(images, kFunctionBitmap);
  imagesAdded_ = true;
  return S_OK;
}

// Any code other than 0 is reported, positive ones included. Callers go by whether procedures_ was
// filled and not by the returned code.
int32_t CKXDS_ProcTreeView::ListProcedures() {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return KC_DB_ERROR;
  StatusText(context_, kRetrieving, 0);
  KcDbListProcedures(t, KC_DB_PROC_ALL, &procedures_);
  const int32_t code = t->errorCode;
  if (code != 0) {
    ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
  } else {
    StatusText(context_, 150, 0);
  }
  return code;
}

STDMETHODIMP CKXDS_ProcTreeView::PopulateChildren(int reload, int, HWND tree, HTREEITEM item) {
  if (item == nullptr) return E_INVALIDARG;
  // Item and tree are remembered for ShowSystem and for OnNotify, which gets neither with its
  // notice.
  categoryItem_ = item;
  tree_ = tree;
  populated_ = 1;
  KcDbTransaction* t = Transaction(connection_);
  if (reload || procedures_ == nullptr) {
    if (procedures_ != nullptr) KcDbFreeProcedures(t, procedures_);
    // Set to null before listing, so a failed request does not leave a pointer to the freed list.
    procedures_ = nullptr;
    ListProcedures();
  }
  if (procedures_ == nullptr) return S_OK;
  // The items are taken before inserting: insertion walks no list, but keep the cursor ours.
  std::vector<void*> entries;
  for (void* entry = KcListFirst(procedures_); entry != nullptr; entry = KcListNext(procedures_))
    entries.push_back(entry);
  for (void* entry : entries) InsertObjectItem(tree, item, KX_DBKIND_PROCEDURE, entry);
  return S_OK;
}

STDMETHODIMP CKXDS_ProcTreeView::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  if (kind == nullptr) return E_INVALIDARG;
  *kind = (image == -1 || OwnImage(image)) ? KX_DBKIND_PROCEDURE : 0;
  if (kind2 != nullptr) *kind2 = 0;
  return S_OK;
}

// Entries that do not qualify are passed over with S_OK. A hidden system entry remains in the
// cached list, so it can be shown later without another request.
STDMETHODIMP CKXDS_ProcTreeView::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  auto* entry = static_cast<KcDbProcedure*>(record);
  if (kind != KX_DBKIND_PROCEDURE || parent == nullptr || entry == nullptr || entry->name == nullptr) return S_OK;
  if (entry->system && !showSystem_) return S_OK;
  std::wstring text = OwnedName(connection_, entry->owner, entry->name);
  // Number 2 of calc appears as calc;2, while number 1 appears as plain calc.
  if (entry->number > 1) text += L";" + std::to_wstring(entry->number);
  // System is tested first, so a system function gets the system image and not the function image.
  const int image = entry->system ? systemImage_ : entry->function ? functionImage_ : procedureImage_;
  InsertTreeItem(text.c_str(), image, image, reinterpret_cast<LPARAM>(entry), parent, tree, 1);
  return S_OK;
}

// Asks the subscribers for the web services and looks for one whose procedure has exactly this
// name. No host, no support in driver item 348 or no answer all count as no dependents.
bool CKXDS_ProcTreeView::HasDependents(KcDbProcedure* entry) {
  if (!Hosted(context_) || (DriverItem(connection_, 348) & 2) == 0) return false;
  KCLIST services = nullptr;
  KX_DBNotice notice{connection_, 0, 0, &services, nullptr, 0};
  Publish(publisher_, SubscriberPart(), KX_DBN_LIST_WEB_SERVICES, &notice);
  if (services == nullptr) return false;
  for (void* item = KcListFirst(services); item != nullptr; item = KcListNext(services)) {
    const auto* service = static_cast<const KcDbWebService*>(item);
    if (service->procedure != nullptr && wcscmp(service->procedure, entry->name) == 0) return true;
  }
  return false;
}

// Takes the entry out of the list by pointer and frees nothing; the caller still uses the entry
// afterwards.
void CKXDS_ProcTreeView::RemoveEntry(void* entry) {
  if (procedures_ == nullptr) return;
  for (void* item = KcListFirst(procedures_); item != nullptr; item = KcListNext(procedures_)) {
    if (item == entry) {
      KcListRemoveCurrent(procedures_);
      return;
    }
  }
}

STDMETHODIMP CKXDS_ProcTreeView::DeleteObject(HWND owner, IKcString* text, int image, void* record, int* deleted) {
  if (text == nullptr || deleted == nullptr) return E_INVALIDARG;
  *deleted = 0;
  HRESULT result = E_FAIL;
  auto* entry = static_cast<KcDbProcedure*>(record);
  if (!OwnImage(image) || entry == nullptr) return result;
  // Holds the text across the dialogs and requests below. From here on no path returns early, so
  // the Release at the end is reached.
  text->AddRef();
  // Found out before the question, because the answer chooses its wording and later decides
  // whether the dependent services are announced.
  const bool dependents = HasDependents(entry);
  const std::wstring itemText = TextOf(text);
  // Dependents take precedence over the kind: a function that a web service calls gets the
  // dependents' question.
  const UINT question = dependents                ? kAskDropDependents
                        : image == functionImage_ ? kAskDropFunction
                                                  : kAskDropProcedure;
  std::wstring message = FormatText(question, itemText.c_str());
  if (message.size() > 500) message.resize(500);
  if (AskDrop(context_, owner, message)) {
    KcDbTransaction* t = Transaction(connection_);
    if (t != nullptr) {
      WaitCursor wait;
      KcDbResetError(t);
      t->requestArg3 = entry;
      t->requestCode = KC_DB_REQ_DROP_PROCEDURE;
      KcDbRequestEx(t);
      // A failed drop is rolled back where data definition is transactional.
      if (t->errorCode >= 0) {
        BeginIfTransactional(t, transactionalDdl_);
        // Runs only if both the drop request and the begin left no error; a commit that fails
        // leads to the rollback below as well.
        if (t->errorCode >= 0) PDT_ExecuteDBIRequest(publisher_, connection_, context_, owner);
        if (t->errorCode >= 0) CommitIfTransactional(t, transactionalDdl_);
        if (t->errorCode < 0) {
          const std::wstring error(t->message);
          RollbackIfTransactional(t, transactionalDdl_);
          // The saved message is restored because the rollback works on the same transaction and
          // may replace it.
          CopyInline(t->message, KC_DB_MESSAGE_CHARS, error);
          t->errorCode = KC_DB_ERROR;
        }
      }
      if (t->errorCode < 0) {
        ReportDbError(context_, connection_, owner);
      } else {
        RemoveEntry(entry);
        if (Hosted(context_))
          NotifyHostOfChange(image == functionImage_ ? kHostFunctionDropped : kHostProcedureDropped, entry->name,
                             entry->owner, nullptr, nullptr, owner);
        // The host has read the owner by now, so it can go. The entry itself is not freed, since
        // the notice about dependents further down still hands it out.
        KcPoolFree(t->pool, entry->owner);
        entry->owner = nullptr;
        *deleted = 1;
        result = S_OK;
      }
      KcDbResetError(t);
    }
  }
  // Sent after a successful drop only; when the user declines or the drop fails, the web services
  // are left as they are.
  if (result == S_OK && dependents) {
    KX_DBNotice notice{connection_, KX_DBKIND_PROCEDURE, 0, entry, nullptr, 0};
    Publish(publisher_, nullptr, KX_DBN_DROP_DEPENDENT_WS, &notice);
  }
  text->Release();
  return result;
}

// Functions alone can be previewed; a system function has the system image and so answers 0.
STDMETHODIMP CKXDS_ProcTreeView::CanPreviewData(int image, int* flag) {
  if (flag == nullptr) return E_INVALIDARG;
  *flag = (imagesAdded_ && image == functionImage_) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CKXDS_ProcTreeView::GetCategoryMenu(HMENU* menu) {
  if (menu == nullptr) return E_INVALIDARG;
  HMENU popup = LoadPopup(kCategoryMenu);
  if (popup == nullptr) return E_FAIL;
  // If the host creates neither kind, the first position of the menu goes. If it creates one of
  // them, just the other's command is deleted.
  if (!hostCreatesProcedures_) {
    if (!hostCreatesFunctions_) {
      RemovePositions(popup, 0, 1);
    } else {
      DeleteMenu(popup, kHostNewProcedure, MF_BYCOMMAND);
    }
  } else if (!hostCreatesFunctions_) {
    DeleteMenu(popup, kHostNewFunction, MF_BYCOMMAND);
  }
  // A driver item 333 other than 0 grays the switch for system entries; otherwise the check mark
  // follows showSystem_.
  if (DriverItem(connection_, 333) != 0) {
    Gray(popup, kCmdShowSystem);
  } else if (showSystem_) {
    CheckMenuItem(popup, kCmdShowSystem, MF_BYCOMMAND | MF_CHECKED);
  }
  if (IKX_HostDBCommands* host = HostCommands(context_)) {
    std::wstring profile, database;
    ProfileAndDatabase(connection_, profile, database);
    // A host that does not accept the switch has it removed, whatever state it was given above.
    if (!HostAccepts(host, kCmdShowSystem, profile)) DeleteMenu(popup, kCmdShowSystem, MF_BYCOMMAND);
    host->Release();
  }
  Gray(popup, kCmdCategoryProperties);
  *menu = popup;
  return S_OK;
}

STDMETHODIMP CKXDS_ProcTreeView::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (item == nullptr || menu == nullptr) return E_INVALIDARG;
  *menu = nullptr;
  // A foreign item or a nameless entry gives S_OK with a null menu, so the caller must look at the
  // menu and not just at the result.
  if (!OwnImage(item->iImage)) return S_OK;
  auto* entry = reinterpret_cast<KcDbProcedure*>(item->lParam);
  if (entry == nullptr || entry->name == nullptr) return S_OK;
  const bool hosted = Hosted(context_);
  // The reference is held to the end of the method, so each return below has to release it.
  IKX_HostDBCommands* host = hosted ? HostCommands(context_) : nullptr;
  std::wstring profile, database;
  if (hosted) ProfileAndDatabase(connection_, profile, database);
  std::wstring name = entry->name;
  // The host gets the name in the form the tree shows, calc;2 for number 2, cut to 138 characters.
  if (entry->number >= 2) name += L";" + std::to_wstring(entry->number);
  if (name.size() > 138) name.resize(138);

  HMENU popup = nullptr;
  if (entry->function) {
    popup = LoadPopup(kFunctionMenu);
    if (popup == nullptr) {
      if (host != nullptr) host->Release();
      return E_FAIL;
    }
    if (!hostCreatesFunctions_) {
      RemovePositions(popup, 0, 6);
    } else {
      int enabled = 0;
      if (entry->system) {
        Gray(popup, 8856);
        Gray(popup, kCmdDrop);
      }
      const int answer = HostEnabled(host, kHostEditFunction, profile, database, name, entry->owner);
      if (answer >= 0) {
        enabled = answer;
        if (enabled == 0)
          for (UINT id : {8809u, 8856u, 8810u, 8811u}) Gray(popup, id);
      }
      // Dropping takes both the driver's capability and the host's consent. Commands are only
      // grayed here, not enabled again, so a system function's drop stays gray.
      if (!(dropCapability_ && enabled)) Gray(popup, kCmdDrop);
    }
  } else {
    popup = LoadPopup(kProcedureMenu);
    if (popup == nullptr) {
      if (host != nullptr) host->Release();
      return E_FAIL;
    }
    if (!hostCreatesProcedures_) {
      RemovePositions(popup, 0, 6);
    } else {
      RemovePositions(popup, 5, 2);
      // A negative answer from the host leaves this at 1, so the edit commands stay as loaded and
      // the drop depends on dropCapability_ and the system test.
      int enabled = 1;
      if (entry->system) {
        Gray(popup, 8855);
        Gray(popup, kCmdDrop);
      }
      const int answer = HostEnabled(host, kHostEditProcedure, profile, database, name, entry->owner);
      if (answer >= 0) {
        enabled = answer;
        if (enabled == 0)
          for (UINT id : {8804u, 8855u, 8805u, 8806u}) Gray(popup, id);
      }
      if (!(dropCapability_ && enabled)) Gray(popup, kCmdDrop);
    }
  }
  if (hosted && webServicesSupported_) {
    if (entry->system) Gray(popup, kCmdCreateWebService);
  } else {
    // The position before the command goes with it: at position 7, positions 6 and 7 are removed;
    // at position 0, that one alone.
    const int at = PositionOf(popup, kCmdCreateWebService);
    if (at >= 0) RemovePositions(popup, at > 0 ? at - 1 : at, at > 0 ? 2 : 1);
  }
  if (!hostCreatesServices_) {
    // Here the position after the command goes too, if there is one: in a menu of 9, position 7
    // takes 8 with it, while position 8 goes alone.
    const int at = PositionOf(popup, kHostNewWebService);
    if (at >= 0) RemovePositions(popup, at, at + 1 < GetMenuItemCount(popup) ? 2 : 1);
  } else if (entry->system) {
    Gray(popup, kHostNewWebService);
  }
  if (host != nullptr) host->Release();
  *menu = popup;
  return S_OK;
}

// Starts a web service for the selected procedure by publishing a prefilled entry; nothing is sent
// to the database from here.
void CKXDS_ProcTreeView::CreateWebService(HWND tree) {
  int image = 0;
  KcDbProcedure* procedure = Selected(tree, &image);
  if (procedure == nullptr || !OwnImage(image) || procedure->name == nullptr) return;
  KX_DBPainterRequest request{KX_DBVIEW_OBJECT_DETAILS, nullptr, tree, nullptr};
  // The request for the details view comes first, and a result of 0 ends the command before an
  // entry is allocated.
  if (Publish(publisher_, SubscriberPart(), KX_DBN_REQUEST, &request) == 0) return;
  auto* entry = static_cast<KcDbWebService*>(PoolZeroed(context_, sizeof(KcDbWebService)));
  if (entry == nullptr) return;
  // The procedure calc yields the service name ws_calc; the field's 129 characters bound the
  // result.
  CopyInline(entry->name, 129, L"ws_" + std::wstring(procedure->name));
  entry->procedure = PoolCopy(context_, procedure->name);
  entry->user = PoolCopy(context_, L"NULL");
  entry->authorization = 1;
  KX_DBNotice notice{connection_, KX_DBKIND_WEB_SERVICE, 0, entry, nullptr, 0};
  // The entry is announced as new before it is reported modified, both times with the same notice.
  Publish(publisher_, nullptr, KX_DBN_NEW_OBJECT, &notice);
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, &notice);
}

// Before the node has been populated only the flag changes, and the first PopulateChildren then
// applies it.
void CKXDS_ProcTreeView::ShowSystem(HWND tree) {
  WaitCursor wait;
  showSystem_ = showSystem_ ? 0 : 1;
  HTREEITEM item = categoryItem_;
  if (populated_ && item != nullptr && tree != nullptr) {
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    SetParentItem(tree, item);
    // Reload is 0, so the items are rebuilt from the cached list and the database is asked only if
    // there is none.
    PopulateChildren(0, 1, tree, item);
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint the tree by itself, so the window is invalidated as
    // well.
    InvalidateRect(tree, nullptr, TRUE);
  }
}

// Returns S_OK for unknown commands too; *handled is what tells the caller whether a command was
// taken. The three preview commands pass on Preview's own answer.
STDMETHODIMP CKXDS_ProcTreeView::OnCommand(int command, HWND tree, int32_t, int* handled) {
  if (handled != nullptr) *handled = 0;
  switch (command) {
    case kCmdGrid:
    case kCmdTabular:
    case kCmdFreeform: {
      const int done = Preview(command, tree);
      if (handled != nullptr) *handled = done;
      break;
    }
    case kCmdShowSystem:
      ShowSystem(tree);
      break;
    case kCmdCreateWebService:
      if (handled != nullptr) *handled = 1;
      CreateWebService(tree);
      break;
    default:
      break;
  }
  return S_OK;
}

// Notices about other kinds are ignored. In a dropped notice the object is an entry, in a created
// one the new name, and in a list request the address where the list pointer is to be put.
STDMETHODIMP CKXDS_ProcTreeView::OnNotify(uint32_t code, void* data, int32_t* answer) {
  auto* notice = static_cast<KX_DBNotice*>(data);
  if (notice == nullptr) return S_OK;
  switch (code) {
    case KX_DBN_DROPPED: {
      if (notice->kind != KX_DBKIND_PROCEDURE) break;
      auto* entry = static_cast<KcDbProcedure*>(notice->object);
      // A trigger can arrive under the procedure kind, but it is not an entry of this node.
      if (entry == nullptr || entry->trigger || procedures_ == nullptr) break;
      for (void* item = KcListFirst(procedures_); item != nullptr; item = KcListNext(procedures_)) {
        if (item != entry) continue;
        KcListRemoveCurrent(procedures_);
        // The owner is freed only when the entry was found in this list, so one that DeleteObject
        // has already removed is not touched. The break must follow the removal, which has changed
        // the list under the walk.
        KcPoolFree(context_ != nullptr ? context_->pool : nullptr, entry->owner);
        entry->owner = nullptr;
        break;
      }
      break;
    }
    case KX_DBN_CREATED: {
      if (notice->kind != KX_DBKIND_PROCEDURE || notice->object == nullptr) break;
      // The new entry joins the cached list, which is read first when it is not yet.
      if (procedures_ == nullptr) ListProcedures();
      if (procedures_ == nullptr) break;
      KcDbTransaction* t = Transaction(connection_);
      if (t == nullptr) break;
      auto* entry = static_cast<KcDbProcedure*>(KcPoolAlloc(t->pool, kProcedureEntryBytes, t->subPool));
      if (entry == nullptr) break;
      memset(entry, 0, kProcedureEntryBytes);
      const std::wstring user = UserId(connection_);
      // The new procedure is taken to belong to the current user; without a user id the owner
      // stays null and the test for system owners is skipped.
      entry->owner = user.empty() ? nullptr : KcPoolStrDup(t->pool, user.c_str(), t->subPool);
      std::wstring name = static_cast<const wchar_t*>(notice->object);
      if (name.size() > 255) name.resize(255);
      entry->name = KcPoolStrDup(t->pool, name.c_str(), t->subPool);
      // Number 1 makes InsertObjectItem show the name without a suffix.
      entry->number = 1;
      entry->function = notice->extra == 1 ? 1 : 0;
      t->requestCode = KC_DB_REQ_SYSTEM_OWNERS;
      if (KcDbRequestEx(t) && t->answerText != nullptr && entry->owner != nullptr) {
        const std::wstring owners = t->answerText;
        size_t start = 0;
        // Splits at commas and compares whole tokens without regard to case. With sys,dbo and the
        // owner DBO, the first token ends at 3, the search resumes at 4, and dbo marks the entry
        // as system. A trailing comma yields one empty last token, which is why start may equal
        // the size.
        while (start <= owners.size()) {
          const size_t comma = owners.find(L',', start);
          const std::wstring token =
              owners.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
          if (lstrcmpiW(token.c_str(), entry->owner) == 0) entry->system = 1;
          if (comma == std::wstring::npos) break;
          start = comma + 1;
        }
      }
      // A failed request merely leaves the entry unmarked; its error is cleared so that it does
      // not reach the next request.
      KcDbResetError(t);
      KcListAppend(procedures_, entry);
      // A system entry joins the list even while system entries are hidden; the insertion then
      // passes over it.
      InsertObjectItem(tree_, categoryItem_, KX_DBKIND_PROCEDURE, entry);
      break;
    }
    case KX_DBN_LIST_PROCEDURES:
      if (procedures_ == nullptr) ListProcedures();
      // The receiver borrows the list, which this node still owns and frees on a reload, so the
      // pointer must not be kept. It may be null if listing failed, although *answer is still 1.
      if (notice->object != nullptr) *static_cast<KCLIST*>(notice->object) = procedures_;
      if (answer != nullptr) *answer = 1;
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace kxdb

// A failed allocation comes back as null; the last parameter is not used.
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateProcTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int) {
  return new (std::nothrow) kxdb::CKXDS_ProcTreeView(registry, connection, context);
}
