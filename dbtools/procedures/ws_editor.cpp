// The editor of a database web service: its name, procedure, authorization, user and
// security, saved as CREATE SERVICE or ALTER SERVICE statements.
#include <cwchar>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"
#include "procedures/web_services.h"

namespace kxdb {

using namespace procedures;

namespace {

constexpr UINT kServiceLabel = 8908;
constexpr const wchar_t* kReadOnlyText = L"DataType=String\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:";
constexpr const wchar_t* kEditText = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:";
constexpr const wchar_t* kProcedureChoice = L"DataType=String\tGroup=%s\tStyle=SingleChoice\tSort=true\tLabel=%s:";
constexpr const wchar_t* kBoolean = L"DataType=Boolean\tGroup=%s\tStyle=Boolean\tLabel=%s";
constexpr const wchar_t* kUserChoice = L"DataType=String\tGroup=%s\tStyle=SingleChoice\tLabel=%s:\tImages=107|16|0";
constexpr const wchar_t* kUserChoiceText = L"DataType=String\tGroup=%s\tStyle=SingleChoice\tLabel=%s:";

void AddChoice(IKX_Property* row, const wchar_t* text, bool selected) {
  if (row == nullptr || text == nullptr) return;
  IKX_ListProperty* choices = nullptr;
  if (FAILED(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) || choices == nullptr)
    return;
  if (IKcString* item = NewString(text)) {
    choices->AddItem(item, selected ? 1 : 0);
    item->Release();
  }
  choices->Release();
}

// The user list of the connection (object list 300): records whose second word is the name.
std::vector<std::wstring> Users(IKX_DBConnection* connection) {
  std::vector<std::wstring> users;
  void* list = nullptr;
  if (connection == nullptr || FAILED(connection->GetObjectList(300, &list)) || list == nullptr) return users;
  auto klist = static_cast<KCLIST>(list);
  for (void* item = KcListFirst(klist); item != nullptr; item = KcListNext(klist)) {
    const auto* entry = static_cast<const KcDbObjectEntry*>(item);
    if (entry->name != nullptr) users.emplace_back(entry->name);
  }
  KcDbTransaction* t = nullptr;
  if (SUCCEEDED(connection->GetTransaction(&t)) && t != nullptr) KcDbFreeObjectList(t, klist);
  return users;
}

}  // namespace

STDMETHODIMP CKXDS_WSEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  if (name_ == nullptr) return E_FAIL;
  *title = NewString(EditorTitle(LoadText(kServiceLabel).substr(0, 199), connection_, RowText(name_)));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_WSEditor::Clear() {
  for (IKX_Property** row : {&name_, &procedure_, &authorization_, &runAsUser_, &user_, &secure_, &createSoap_})
    ReleaseRow(*row);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  return S_OK;
}

KCLIST CKXDS_WSEditor::ProcedureList() {
  KCLIST procedures = nullptr;
  KX_DBNotice ask{connection_, 0, 0, &procedures, nullptr, 0};
  Publish(publisher_, nullptr, KX_DBN_LIST_PROCEDURES, &ask);
  return procedures;
}

STDMETHODIMP CKXDS_WSEditor::LoadNew(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  WaitCursor wait;
  Clear();
  if (list_ != nullptr) list_->SetRedraw(0);
  auto* entry = static_cast<KcDbWebService*>(request->object);
  filling_ = true;
  if (entry != nullptr && entry->procedure != nullptr) {
    Fill(entry, false);
    modified_ = 1;
  } else {
    Fill(nullptr, false);
  }
  filling_ = false;
  newService_ = 1;
  if (list_ != nullptr) list_->SetRedraw(1);
  return S_OK;
}

STDMETHODIMP CKXDS_WSEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  WaitCursor wait;
  Clear();
  if (list_ != nullptr) list_->SetRedraw(0);
  filling_ = true;
  Fill(static_cast<KcDbWebService*>(request->object), true);
  filling_ = false;
  newService_ = 0;
  if (list_ != nullptr) list_->SetRedraw(1);
  return S_OK;
}

STDMETHODIMP CKXDS_WSEditor::SetReadOnly(int readOnly) {
  CKXDS_ObjectEditor::SetReadOnly(readOnly);
  if (current_ == nullptr) return S_OK;
  KX_DBNotice request{connection_, KX_DBKIND_WEB_SERVICE, 0, current_, nullptr, 0};
  return newService_ ? LoadNew(&request) : Load(&request);
}

void CKXDS_WSEditor::Fill(KcDbWebService* entry, bool existing) {
  current_ = entry;
  int32_t readOnlyFlag = 0;
  KcDbTransaction* t = Transaction(connection_);
  const bool readOnly = t != nullptr && t->readOnly != 0;
  (void)readOnlyFlag;
  const bool fixed = readOnly || existing;

  name_ = AddRow(list_, L"WebServiceName", fixed ? kReadOnlyText : kEditText, 8911);
  if (entry != nullptr) SetRowText(name_, Inline(entry->name, 129));
  if (readOnly && name_ != nullptr) name_->SetEnabled(0);

  procedure_ = AddRow(list_, L"StoredProcedureName", fixed ? kReadOnlyText : kProcedureChoice, 8912);
  if (!fixed) {
    if (KCLIST procedures = ProcedureList()) {
      for (void* item = KcListFirst(procedures); item != nullptr; item = KcListNext(procedures)) {
        const auto* p = static_cast<const KcDbProcedure*>(item);
        if (p->system || p->function || p->name == nullptr) continue;
        AddChoice(procedure_, p->name,
                  entry != nullptr && entry->procedure != nullptr && wcscmp(p->name, entry->procedure) == 0);
      }
    }
  }
  if (entry != nullptr && entry->procedure != nullptr) SetRowText(procedure_, entry->procedure);
  if (readOnly && procedure_ != nullptr) procedure_->SetEnabled(0);

  authorization_ = AddRow(list_, L"IsAuthorization", kBoolean, 8913);
  const int authorized = entry == nullptr ? 1 : entry->authorization != 0;
  if (authorization_ != nullptr) {
    authorization_->SetValueAsBool(authorized);
    if (readOnly) authorization_->SetEnabled(0);
  }
  runAsUser_ = AddRow(list_, L"IsRunAsUser", kBoolean, 8914);
  const int runAs = entry == nullptr ? 0 : entry->runAsUser != 0;
  if (runAsUser_ != nullptr) {
    runAsUser_->SetValueAsBool(runAs);
    if (readOnly || !authorized) runAsUser_->SetEnabled(0);
  }
  user_ = AddRow(list_, L"UserName", kUserChoice, 8915);
  // A list without the users' pictures still offers the users.
  if (user_ == nullptr) user_ = AddRow(list_, L"UserName", kUserChoiceText, 8915);
  StatusText(context_, 8918, 0);
  const std::wstring entryUser = entry != nullptr && entry->user != nullptr ? entry->user : L"";
  for (const std::wstring& user : Users(connection_)) {
    const bool selected = entry == nullptr ? (user == L"dba" || user == L"DBA")
                                           : (user == entryUser || (entryUser == L"NULL" && user == L"DBA"));
    AddChoice(user_, user.c_str(), selected);
  }
  StatusText(context_, 150, 0);
  if (entry != nullptr) SetRowText(user_, entryUser == L"NULL" ? std::wstring(L"DBA") : entryUser);
  if (user_ != nullptr && (readOnly || !runAs)) user_->SetEnabled(0);

  secure_ = AddRow(list_, L"IsSecure", kBoolean, 8916);
  if (secure_ != nullptr) {
    secure_->SetValueAsBool(entry == nullptr ? 0 : entry->secure != 0);
    if (readOnly) secure_->SetEnabled(0);
  }
  if (Hosted(context_) && !existing && !readOnly) {
    IKX_Property* divider = AddRow(list_, L"ServiceModel", L"Group=%s\tStyle=Divider\tLabel=%s", 8924);
    ReleaseRow(divider);
    createSoap_ = AddRow(list_, L"CreateSOAPService", L"Group=%s\tStyle=Boolean\tLabel=%s", 8925);
    if (createSoap_ != nullptr) createSoap_->SetValueAsBool(1);
    IKX_Property* detail = AddRow(list_, L"CreateSOAPServiceDetail", L"Group=%s\tStyle=StaticText\tLabel=", 8926);
    SetRowText(detail, LoadText(8926));
    ReleaseRow(detail);
  }
}

STDMETHODIMP CKXDS_WSEditor::Save(void** out) {
  if (!modified_) return E_FAIL;
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return E_FAIL;
  StatusText(context_, 8313, 0);
  const std::wstring name = RowText(name_);
  const std::wstring procedureName = RowText(procedure_);
  if (name.empty() || procedureName.empty()) {
    ReportInvalid(context_, 8357, LoadText(kServiceLabel).c_str());
    return E_FAIL;
  }
  KCLIST procedures = ProcedureList();
  if (procedures == nullptr) return E_FAIL;
  KcDbProcedure* procedure = nullptr;
  for (void* item = KcListFirst(procedures); item != nullptr; item = KcListNext(procedures)) {
    auto* p = static_cast<KcDbProcedure*>(item);
    if (p->name != nullptr && procedureName == p->name) {
      procedure = p;
      break;
    }
  }
  if (procedure == nullptr) return E_FAIL;
  KCLIST arguments = nullptr;
  if (!KcDbListProcedureArgs(t, procedure, &arguments))
    ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);

  const bool alter = !newService_ && current_ != nullptr && Inline(current_->name, 129) == name;
  ServiceDefinition d;
  d.name = name.substr(0, 128);
  d.procedure = procedureName;
  d.authorization = RowBool(authorization_) != 0;
  const bool runAs = RowBool(runAsUser_) != 0;
  const std::wstring userValue = RowText(user_);
  d.user = runAs && !userValue.empty() ? userValue : L"NULL";
  d.secure = RowBool(secure_) != 0;
  d.hasArguments = arguments != nullptr;
  if (arguments != nullptr) d.arguments = ArgumentText(arguments);
  KcDbFreeProcedureArgs(t, arguments);

  const HWND owner = context_ != nullptr ? context_->mainWindow : nullptr;
  KcDbResetError(t);
  if (!RunServiceStatement(t, DishStatement(t, d, alter))) {
    ReportDbError(context_, connection_, owner);
    return E_FAIL;
  }
  if (!RunServiceStatement(t, SoapStatement(t, d, alter))) {
    ReportDbError(context_, connection_, owner);
    if (!alter && !RunServiceStatement(t, DropServiceText(d.name))) ReportDbError(context_, connection_, owner);
    KcDbResetError(t);
    return E_FAIL;
  }

  auto* entry = static_cast<KcDbWebService*>(PoolZeroed(context_, sizeof(KcDbWebService)));
  if (entry == nullptr) return E_OUTOFMEMORY;
  CopyInline(entry->name, 129, d.name);
  entry->procedure = PoolCopy(context_, d.procedure.c_str());
  entry->authorization = d.authorization ? 1 : 0;
  entry->runAsUser = runAs ? 1 : 0;
  entry->user = PoolCopy(context_, runAs ? userValue.c_str() : L"NULL");
  entry->secure = d.secure ? 1 : 0;
  modified_ = 0;
  KX_DBNotice notice{connection_, KX_DBKIND_WEB_SERVICE, 0, current_, entry, 0};
  if (newService_ || current_ == nullptr) {
    Publish(publisher_, nullptr, KX_DBN_CREATED, &notice);
    if (createSoap_ != nullptr && RowBool(createSoap_) != 0) {
      if (IKX_HostDBCommands* host = HostCommands(context_)) {
        const std::wstring url = ServiceUrl(t, entry->secure != 0, d.name);
        if (!url.empty()) {
          Bstr bName(d.name), bUrl(url), bAuth(d.authorization ? L"ON" : L"OFF");
          int32_t result = 1;
          host->NotifyChange(kHostSoapService, nullptr, bName.get(), bUrl.get(), bAuth.get(), nullptr, nullptr, nullptr,
                             nullptr, nullptr, &result);
        }
        host->Release();
      }
    }
    KX_DBNotice request{connection_, KX_DBKIND_WEB_SERVICE, 0, entry, nullptr, 0};
    Load(&request);
    if (out != nullptr) *out = entry;
  } else {
    Publish(publisher_, nullptr, KX_DBN_CHANGED, &notice);
    FreeServiceTexts(context_, current_);
    memcpy(current_, entry, sizeof(KcDbWebService));
    KcPoolFree(context_->pool, entry);
    if (out != nullptr) *out = current_;
  }
  StatusText(context_, 150, 0);
  KcDbResetError(t);
  return S_OK;
}

STDMETHODIMP CKXDS_WSEditor::OnPropertyChanged(IKX_Property* row) {
  if (row == nullptr) return E_INVALIDARG;
  if (filling_) return S_OK;
  if (row == procedure_) {
    const std::wstring procedure = RowText(procedure_);
    filling_ = true;
    SetRowText(name_, L"ws_" + procedure);
    SetRowText(procedure_, procedure);
    filling_ = false;
    Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, name_);
  } else if (row == name_) {
    Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, name_);
  } else if (row == runAsUser_) {
    if (user_ != nullptr) user_->SetEnabled(RowBool(runAsUser_));
  } else if (row == authorization_) {
    const int on = RowBool(authorization_);
    if (runAsUser_ != nullptr) {
      runAsUser_->SetEnabled(on);
      filling_ = true;
      runAsUser_->SetValueAsBool(1);
      filling_ = false;
    }
    if (user_ != nullptr) user_->SetEnabled(1);
  }
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  return S_OK;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateWSEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                     IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_WSEditor(context, connection, list, publisher, parent);
}
