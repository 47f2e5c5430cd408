// The host of the SQL painter in view mode: it opens the painter inside the database
// painter and, when the painter reports a created view, adds the view to the connection's
// table list (the views category then shows it) and logs the statement that made it.
#include <windows.h>

#include <cstring>

#include "base/db_support.h"
#include "kxdbtools/kxdbtools.h"
#include "kxsqlpainter/kxsqlpainter.h"

namespace kxdb {

namespace {

// The painter data record exchanged with the SQL painter (598 bytes of movable memory).
#pragma pack(push, 1)
struct ViewPainterRecord {
  uint16_t flags;   // 0: 0x2000 the host frees the record and its texts
  uint16_t result;  // 2: 13 a view was created
  uint8_t reserved_4[2];
  wchar_t* statement;  // 6: the statement the painter ran (the context copy's pool), or null
  uint8_t reserved_10[8];
  union {  // 18: the context copy's pool before opening; the view's name after
    KCPOOL pool;
    wchar_t* name;
  };
  uint8_t reserved_22[576];
};
#pragma pack(pop)
static_assert(sizeof(ViewPainterRecord) == 598, "the painter data record is 598 bytes");
static_assert(offsetof(ViewPainterRecord, statement) == 6 && offsetof(ViewPainterRecord, name) == 18,
              "the painter data record's fields stand at their offsets");

constexpr uint16_t kHostFrees = 0x2000;
constexpr uint16_t kViewCreated = 13;
constexpr int kViewMode = 1008;

class ViewPainterHost final : public IKX_ViewPainterHost {
 public:
  ViewPainterHost(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_Publisher* publisher, HWND parent)
      : connection_(connection), parent_(parent), publisher_(publisher) {
    if (connection_ != nullptr) {
      connection_->AddRef();
      connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tableManager_));
    }
    if (publisher_ != nullptr) publisher_->AddRef();
    copy_ = static_cast<KX_DBPainterContext*>(KcNew(sizeof(KX_DBPainterContext)));
    if (copy_ != nullptr && context != nullptr) *copy_ = *context;
  }

  bool Ready() const { return copy_ != nullptr; }

  void Open() {
    WaitCursor wait;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewPainterRecord));
    if (handle == nullptr) return;
    auto* record = static_cast<ViewPainterRecord*>(GlobalLock(handle));
    if (record == nullptr) {
      GlobalFree(handle);
      return;
    }
    record->flags = kHostFrees;
    record->pool = copy_->pool;
    GlobalUnlock(handle);
    painter_ = SqCreatePainterWindow(parent_, kViewMode, 0, 0, copy_, handle, 0);
    if (painter_ != nullptr) SendMessageW(painter_, SQ_MSG_ATTACH, reinterpret_cast<WPARAM>(parent_), 0);
  }

  STDMETHODIMP_(void) OnPainterResult(HWND sender, HGLOBAL handle) override {
    if (painter_ == nullptr || sender != painter_ || handle == nullptr) return;
    auto* record = static_cast<ViewPainterRecord*>(GlobalLock(handle));
    if (record == nullptr) return;
    KcDbTransaction* t = Transaction(connection_);
    if (record->result == kViewCreated && t != nullptr) {
      if (record->name != nullptr) AddView(t, record->name);
      if (record->statement != nullptr) {
        KX_DBStatementNotice notice{record->statement, 0, connection_};
        Publish(publisher_, nullptr, KX_DBN_STATEMENT, &notice);
      }
    }
    const bool hostFrees = (record->flags & kHostFrees) != 0;
    if (hostFrees) {
      if (record->result == kViewCreated && record->name != nullptr) KcPoolFree(copy_->pool, record->name);
      if (record->statement != nullptr) KcPoolFree(copy_->pool, record->statement);
    }
    GlobalUnlock(handle);
    if (hostFrees) GlobalFree(handle);
  }

  STDMETHODIMP_(void) Detach() override { painter_ = nullptr; }
  STDMETHODIMP_(HWND) PainterWindow() override { return painter_; }
  STDMETHODIMP_(void) Destroy() override { delete this; }

 private:
  ~ViewPainterHost() {
    if (tableManager_ != nullptr) tableManager_->Release();
    if (publisher_ != nullptr) publisher_->Release();
    if (connection_ != nullptr) connection_->Release();
    KcDelete(copy_);
  }

  // The created view, of the connection's user, described and added to the table list.
  void AddView(KcDbTransaction* t, const wchar_t* name) {
    wchar_t* previousOwner = t->ownerName;
    t->ownerName = t->userName;
    KCLIST found = nullptr;
    const int listed = KcDbFindTables(t, name, &found);
    t->ownerName = previousOwner;
    if (!listed || found == nullptr) {
      KcDbResetError(t);
      return;
    }
    auto* view = static_cast<KcDbTable*>(KcListFirst(found));
    if (view != nullptr) {
      KcListRemoveCurrent(found);
      KcDbDescribeTable(t, view, 1);
      KcDbResetError(t);
      if (tableManager_ == nullptr || FAILED(tableManager_->AddTable(nullptr, &view))) KcDbFreeTable(t->pool, view);
    }
    KcDbFreeResult(t, found);
  }

  IKX_DBConnection* connection_ = nullptr;  // held
  KX_DBPainterContext* copy_ = nullptr;     // owned
  HWND parent_ = nullptr;
  HWND painter_ = nullptr;
  IKX_TableManager* tableManager_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;        // held
};

}  // namespace

}  // namespace kxdb

KXDBAPI HRESULT __stdcall CreateViewPainterHost(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                IKX_Publisher* publisher, HWND parent, IKX_ViewPainterHost** host) {
  if (host == nullptr) return E_INVALIDARG;
  *host = nullptr;
  kxdb::ViewPainterHost* made = nullptr;
  try {
    made = new kxdb::ViewPainterHost(context, connection, publisher, parent);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (!made->Ready()) {
    made->Destroy();
    return E_OUTOFMEMORY;
  }
  made->Open();
  *host = made;
  return S_OK;
}
