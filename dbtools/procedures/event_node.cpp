// "Events": the node that lists the connection's events (PostgreSQL's event triggers) and
// drops one after the question, and the read-only editor of an event.
#include <cwchar>
#include <initializer_list>
#include <new>
#include <vector>

#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"

namespace kxdb {

using namespace procedures;

namespace {

// Shows the events of one connection under a tree category and in a read-only editor. The tree
// node caches the entries in events_, and each tree item carries the pointer of its entry, so
// list, items and memory have to be kept in step. PopulateChildren fetches the list and hands each
// entry to InsertObjectItem; DeleteObject and OnNotify later take out or add single entries
// through RemoveEntry and KcListAppend. The constructor's questions to the host decide what the
// menus offer. The editor works on the entry its request brings and rebuilds its rows on each
// Load.
constexpr UINT kCategoryText = 8587;
constexpr UINT kEventLabel = 8589;
constexpr UINT kRetrieving = 8590;
constexpr UINT kAskDrop = 8901;
constexpr UINT kEventBitmap = 8601;
constexpr UINT kCategoryMenu = 8827;
constexpr UINT kItemMenu = 8828;

// The first %s is the group and the second the label; the longer patterns in Load keep the same
// order.
constexpr const wchar_t* kLine = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true";

// The name lies in a field of 256 characters inside the entry, the same bound OnNotify uses when
// it writes one.
std::wstring NameOf(const KcDbEvent* e) { return Inline(e->name, 256); }

}  // namespace

// The host is asked once here and the answers are kept, so the menus do not ask again whether
// events can be created. The publisher reference is held until the destructor.
CKXDS_EventTreeView::CKXDS_EventTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                         KX_DBPainterContext* context)
    : CKXDS_DBObjectView(connection, context) {
  publisher_ = RegistryService<IKX_Publisher>(registry, IID_IKX_Publisher);
  if (IKX_HostDBCommands* host = HostCommands(context)) {
    std::wstring profile, database;
    ProfileAndDatabase(connection, profile, database);
    // The drop capability is read from the driver only when the host accepts the new-event
    // command; otherwise both members keep their initial values.
    if (HostAccepts(host, kHostNewEvent, profile)) {
      hostCreatesEvents_ = 1;
      dropCapability_ = DriverItem(connection, 362);
    }
    host->Release();
  }
  explicitTransaction_ = DriverItem(connection, 132);
}

CKXDS_EventTreeView::~CKXDS_EventTreeView() {
  KcDbTransaction* t = Transaction(connection_);
  // The entries came from the transaction's pool, so they are given back to that pool.
  FreeEventList(t != nullptr ? t->pool : nullptr, events_);
  if (publisher_ != nullptr) publisher_->Release();
}

// The caller receives a new string, at most 50 characters long, or null with E_OUTOFMEMORY.
STDMETHODIMP CKXDS_EventTreeView::GetCategoryName(IKcString** name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = NewString(LoadText(kCategoryText).substr(0, 50));
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_EventTreeView::AddImages(HIMAGELIST images) {
  // GetObjectKind and DeleteObject recognise an event item by this index, so the images have to be
  // added before items are inserted.
  eventImage_ = AddMaskedBitmap(images, kEventBitmap);
  return S_OK;
}

STDMETHODIMP CKXDS_EventTreeView::PopulateChildren(int reload, int, HWND tree, HTREEITEM item) {
  if (item == nullptr) return E_INVALIDARG;
  // Item and tree are kept because OnNotify is given neither and needs both to insert a created
  // event.
  categoryItem_ = item;
  tree_ = tree;
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return E_FAIL;
  StatusText(context_, kRetrieving, 0);
  bool failed = false;
  if (reload || events_ == nullptr) {
    // The old list goes before the request, so a failed reload leaves events_ null and the next
    // call asks the driver again.
    FreeEventList(t->pool, events_);
    events_ = nullptr;
    KcDbResetError(t);
    t->requestArg3 = nullptr;
    t->requestCode = KC_DB_REQ_LIST_EVENTS;
    KcDbRequestEx(t);
    events_ = t->errorCode < 0 ? nullptr : static_cast<KCLIST>(t->answer.pointer);
    // The node now owns the list and frees it itself; the transaction must not go on pointing to
    // it.
    t->answer.pointer = nullptr;
    if (t->errorCode < 0) {
      failed = true;
      ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
    }
  }
  if (events_ != nullptr) {
    std::vector<void*> entries;
    // The list holds its own cursor, which KcListFirst and KcListNext move. Taking the entries out
    // first keeps the walk independent of what insertion does.
    for (void* entry = KcListFirst(events_); entry != nullptr; entry = KcListNext(events_)) entries.push_back(entry);
    for (void* entry : entries) InsertObjectItem(tree, item, KX_DBKIND_EVENT, entry);
  }
  if (!failed) StatusText(context_, 150, 0);
  return S_OK;
}

STDMETHODIMP CKXDS_EventTreeView::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  if (kind == nullptr) return E_INVALIDARG;
  *kind = (image == -1 || image == eventImage_) ? KX_DBKIND_EVENT : 0;
  if (kind2 != nullptr) *kind2 = 0;
  return S_OK;
}

// A null record is an error, while another kind or a missing parent is passed over with S_OK. The
// item stores the entry's pointer, so the entry must live as long as the item.
STDMETHODIMP CKXDS_EventTreeView::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  if (record == nullptr) return E_INVALIDARG;
  if (kind != KX_DBKIND_EVENT || parent == nullptr) return S_OK;
  auto* e = static_cast<KcDbEvent*>(record);
  const std::wstring text = OwnedName(connection_, e->owner, NameOf(e));
  InsertTreeItem(text.c_str(), eventImage_, eventImage_, reinterpret_cast<LPARAM>(e), parent, tree, 1);
  return S_OK;
}

// Compares pointers, not names, and takes the entry out without freeing it. The result tells the
// caller whether the entry was in this list and may be freed as ours.
bool CKXDS_EventTreeView::RemoveEntry(void* entry) {
  if (events_ == nullptr) return false;
  for (void* item = KcListFirst(events_); item != nullptr; item = KcListNext(events_)) {
    if (item == entry) {
      KcListRemoveCurrent(events_);
      return true;
    }
  }
  return false;
}

// A refused question and a failed drop both return E_FAIL; *deleted becomes 1 only after the drop
// has gone through. The text must not be null, though the question takes the name from the record.
STDMETHODIMP CKXDS_EventTreeView::DeleteObject(HWND owner, IKcString* text, int image, void* record, int* deleted) {
  if (text == nullptr || deleted == nullptr) return E_INVALIDARG;
  *deleted = 0;
  auto* e = static_cast<KcDbEvent*>(record);
  if (image != eventImage_ || e == nullptr) return E_FAIL;
  std::wstring message = FormatText(kAskDrop, NameOf(e).c_str());
  if (message.size() > 250) message.resize(250);
  if (!AskDrop(context_, owner, message)) return E_FAIL;
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return E_FAIL;
  // Created after the question, so the dialog does not appear under the wait cursor.
  WaitCursor wait;
  KcDbResetError(t);
  // The request finds its event in requestArg3, which therefore has to be set before
  // KcDbRequestEx.
  t->requestArg3 = e;
  t->requestCode = KC_DB_REQ_DROP_EVENT;
  KcDbRequestEx(t);
  if (t->errorCode < 0) {
    ReportDbError(context_, connection_, owner);
    return E_FAIL;
  }
  HRESULT result = E_FAIL;
  KcDbResetError(t);
  // Each step runs only while errorCode is not negative. If the begin fails, execution and commit
  // are skipped and control reaches the rollback branch.
  if (explicitTransaction_) KcDbBeginTransaction(t);
  if (t->errorCode >= 0) PDT_ExecuteDBIRequest(publisher_, connection_, context_, owner);
  if (t->errorCode >= 0 && explicitTransaction_) KcDbCommit(t);
  if (t->errorCode >= 0) {
    // The order matters: the entry leaves the list, the host is told while name and owner can
    // still be read, and then the memory is freed.
    RemoveEntry(e);
    if (Hosted(context_)) NotifyHostOfChange(kHostEventDropped, e->name, e->owner, nullptr, nullptr, owner);
    FreeEventEntry(t->pool, e, 0);
    *deleted = 1;
    result = S_OK;
  } else {
    // A failed drop is reported and rolled back; list and tree stay as they were.
    const std::wstring error(t->message);
    if (explicitTransaction_) KcDbRollback(t);
    // The rollback uses the same transaction and may overwrite its message, so the text saved
    // before it and an error code are put back for the report.
    CopyInline(t->message, KC_DB_MESSAGE_CHARS, error);
    t->errorCode = KC_DB_ERROR;
    ReportDbError(context_, connection_, owner);
  }
  KcDbResetError(t);
  return result;
}

STDMETHODIMP CKXDS_EventTreeView::CanPreviewData(int, int* flag) {
  if (flag == nullptr) return E_INVALIDARG;
  *flag = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_EventTreeView::GetCategoryMenu(HMENU* menu) {
  if (menu == nullptr) return E_INVALIDARG;
  HMENU popup = LoadPopup(kCategoryMenu);
  if (popup == nullptr) return E_FAIL;
  // Without a host that creates events, the first two positions of the menu are removed.
  if (!hostCreatesEvents_) RemovePositions(popup, 0, 2);
  Gray(popup, kCmdCategoryProperties);
  *menu = popup;
  return S_OK;
}

STDMETHODIMP CKXDS_EventTreeView::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (item == nullptr || menu == nullptr) return E_INVALIDARG;
  HMENU popup = LoadPopup(kItemMenu);
  if (popup == nullptr) return E_FAIL;
  if (!hostCreatesEvents_) {
    RemovePositions(popup, 0, 6);
  } else {
    // Stays 1 when there is no host or its answer is negative. With an answer of -1 the drop
    // command depends on dropCapability_ alone; with 0 the four commands below and the drop are
    // grayed.
    int enabled = 1;
    auto* e = reinterpret_cast<KcDbEvent*>(item->lParam);
    if (IKX_HostDBCommands* host = HostCommands(context_)) {
      std::wstring profile, database;
      ProfileAndDatabase(connection_, profile, database);
      const int answer =
          HostEnabled(host, kHostEditEvent, profile, database, e != nullptr ? NameOf(e) : L"", e ? e->owner : nullptr);
      if (answer >= 0) {
        enabled = answer;
        if (enabled == 0)
          for (UINT id : {8819u, 8858u, 8820u, 8821u}) Gray(popup, id);
      }
      host->Release();
    }
    if (!(dropCapability_ && enabled)) Gray(popup, kCmdDrop);
  }
  *menu = popup;
  return S_OK;
}

// The meaning of notice->object depends on the code: a dropped notice carries the entry itself, a
// created one the new event's name as text.
STDMETHODIMP CKXDS_EventTreeView::OnNotify(uint32_t code, void* data, int32_t*) {
  auto* notice = static_cast<KX_DBNotice*>(data);
  if (notice == nullptr || notice->kind != KX_DBKIND_EVENT) return S_OK;
  if (code == KX_DBN_DROPPED) {
    auto* e = static_cast<KcDbEvent*>(notice->object);
    // An entry that is not in this list is left alone, so one that DeleteObject has already
    // removed is not freed a second time.
    if (e != nullptr && RemoveEntry(e)) FreeEventEntry(context_ != nullptr ? context_->pool : nullptr, e, 0);
  } else if (code == KX_DBN_CREATED && notice->object != nullptr) {
    auto* e = static_cast<KcDbEvent*>(PoolZeroed(context_, sizeof(KcDbEvent)));
    KcDbTransaction* t = Transaction(connection_);
    if (e == nullptr || t == nullptr) return S_OK;
    const std::wstring user = UserId(connection_);
    // The current user is entered as the owner; without a user id the owner stays null.
    e->owner = user.empty() ? nullptr : PoolCopy(context_, user.c_str());
    CopyInline(e->name, 256, static_cast<const wchar_t*>(notice->object));
    t->requestArg3 = e;
    t->requestCode = KC_DB_REQ_COMPLETE_EVENT;
    KcDbRequest(t);
    // The request's result is not examined: if it fails, the event is still listed with the name
    // and owner set above.
    KcDbResetError(t);
    if (events_ == nullptr) events_ = KcListCreate(t->pool, t->subPool);
    if (events_ != nullptr) KcListAppend(events_, e);
    InsertObjectItem(tree_, categoryItem_, KX_DBKIND_EVENT, e);
  }
  return S_OK;
}

// ---- the editor --------------------------------------------------------------------------

STDMETHODIMP CKXDS_EventEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  // The title needs the name row, so there is none before the first Load.
  if (name_ == nullptr) return E_FAIL;
  *title = NewString(EditorTitle(LoadText(kEventLabel).substr(0, 199), connection_, RowText(name_)));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_EventEditor::Clear() {
  // The editor gives up its own reference to the row before the list is emptied.
  ReleaseRow(name_);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  return S_OK;
}

// Rows are built even without an event or after a failed description; they then show what is
// there. The error is kept in a flag and reported once the rows stand.
STDMETHODIMP CKXDS_EventEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  WaitCursor wait;
  auto* e = static_cast<KcDbEvent*>(request->object);
  KcDbTransaction* t = Transaction(connection_);
  bool failed = false;
  if (e != nullptr && t != nullptr) failed = !KcDbDescribeEvent(t, e);
  Clear();
  // Drawing stays off until the end of the method, so a return added in between would leave the
  // list without redraw.
  if (list_ != nullptr) list_->SetRedraw(0);
  IKX_Property* owner = AddRow(list_, L"EventOwner", kLine, 8257);
  if (e != nullptr && e->owner != nullptr) SetRowText(owner, e->owner);
  ReleaseRow(owner);
  // This row is kept in name_ for GetTitle; the others are released as soon as they are filled.
  name_ = AddRow(list_, L"EventName", kLine, kEventLabel);
  if (e != nullptr) SetRowText(name_, NameOf(e));
  IKX_Property* definition =
      AddRow(list_, L"Definition",
             L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLines=10\tLabel=%s:\tReadOnly=true", 8267);
  if (e != nullptr && e->definition != nullptr) SetRowText(definition, e->definition);
  ReleaseRow(definition);
  IKX_Property* comment =
      AddRow(list_, L"EventComment",
             L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLines=7\tLabel=%s:\tReadOnly=true", 8241);
  if (e != nullptr && e->comment != nullptr) SetRowText(comment, e->comment);
  ReleaseRow(comment);
  if (failed) ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
  if (list_ != nullptr) list_->SetRedraw(1);
  return S_OK;
}

}  // namespace kxdb

// With nothrow, a failed allocation gives the caller null and no exception leaves the exported
// function.
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateEventTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                            KX_DBPainterContext* context, int) {
  return new (std::nothrow) kxdb::CKXDS_EventTreeView(registry, connection, context);
}

KXDBAPI IKX_DBObjectEditor* __stdcall CreateEventEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                        IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_EventEditor(context, connection, list, publisher, parent);
}
