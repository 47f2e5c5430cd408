// The property editor of one validation rule: its name, data type, message and condition,
// the commands that help write the condition, the checks of both expressions by the
// report engine, and the catalogue row a save writes.
#include <cwchar>
#include <optional>
#include <string>

#include "attributes/attribute_nodes.h"
#include "attributes/attribute_support.h"
#include "base/db_support.h"
#include "kxcommon/kc_hash.h"

namespace kxdb {

using namespace attributes;

namespace {

constexpr size_t kNameChars = 129;
constexpr size_t kTextChars = 254;

// The buffer has room for the whole format plus both texts, and the two %s marks they replace
// leave some over. A negative result from _snwprintf means the text did not fit or failed, and
// gives an empty description.
std::wstring Description(const wchar_t* format, const std::wstring& group, const std::wstring& label) {
  std::wstring text(wcslen(format) + group.size() + label.size() + 8, L'\0');
  const int written = _snwprintf(text.data(), text.size() - 1, format, group.c_str(), label.c_str());
  text.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return text;
}

// Both layouts take the group first and the label second, so a caller can switch between shown
// text and an edit field without changing the other arguments.
constexpr wchar_t kStatic[] = L"DataType=String\tGroup=%s\tStyle=StaticText\tLabel=%s:";
constexpr wchar_t kEdit[] = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:";

}  // namespace

CKXDS_ValidationRuleEditor::~CKXDS_ValidationRuleEditor() {
  for (IKX_Property** p : {&name_, &column_, &type_, &definition_, &message_, &match_, &functions_})
    ReleaseProperty(*p);
}

// Without rows the title is a general text; otherwise it joins the connection's profile and the
// name as it now stands in the row, which is why a change of the name is published as a title
// change. The caller releases the string.
STDMETHODIMP CKXDS_ValidationRuleEditor::GetTitle(IKcString** title) {
  if (!title) return E_INVALIDARG;
  if (!name_) {
    *title = NewString(LoadText(8991));
    return *title ? S_OK : E_OUTOFMEMORY;
  }
  IKcString* profile = nullptr;
  std::wstring connection;
  if (connection_ && SUCCEEDED(connection_->GetProfile(&profile)) && profile) {
    connection = TextOf(profile);
    profile->Release();
  }
  *title = NewString(FormatText(8187, connection.c_str(), ValueOf(name_).c_str()).substr(0, 199));
  return *title ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_ValidationRuleEditor::Clear() {
  for (IKX_Property** p : {&name_, &column_, &type_, &definition_, &message_, &match_, &functions_})
    ReleaseProperty(*p);
  if (list_) list_->Clear();
  modified_ = 0;
  return S_OK;
}

// The rows already on the list are refilled where possible, and the form is rebuilt only when
// Refill refuses. A rule of null shows the form for a new one.
HRESULT CKXDS_ValidationRuleEditor::Show(KcDbAttribute* rule) {
  // A save that shows the rule it stored has its wait cursor up already.
  std::optional<WaitCursor> wait;
  if (!saving_) wait.emplace();
  KcDbTransaction* t = Transaction(connection_);
  // If the cache cannot be loaded the error is cleared and the form is shown all the same.
  if (t && !LoadCache(t, false, false)) KcDbResetError(t);
  if (list_) list_->SetRedraw(0);
  if (!Refill(rule)) {
    // Refill can fail after it has removed the name row, so everything is dropped first;
    // FillProperties expects an empty list.
    Clear();
    FillProperties(rule);
  }
  if (list_) list_->SetRedraw(1);
  return S_OK;
}

uint8_t CKXDS_ValidationRuleEditor::ReadOnly() const {
  uint8_t readOnly = 0;
  // Without a connection, or when it does not answer, the form counts as writable.
  if (!connection_ || FAILED(connection_->GetFlag1(&readOnly))) readOnly = 0;
  return readOnly;
}

// This compares the row object and not just its name, since another editor may have put its own
// "Type" row on the list. The caller has to make sure that list_ is not null, as Refill does.
bool CKXDS_ValidationRuleEditor::Holds(const wchar_t* name, IKX_Property* row) const {
  if (!row) return false;
  IKcString* text = NewString(name);
  IKX_Property* found = nullptr;
  if (text) list_->FindProperty(text, &found);
  if (text) text->Release();
  // Only the address is compared after this release, and the editor's own reference keeps its row
  // alive.
  if (found) found->Release();
  return found == row;
}

bool CKXDS_ValidationRuleEditor::Refill(KcDbAttribute* rule) {
  // The rows shown are this editor's, of the same form, when the list still holds each of
  // them (another editor of the painter clears it) and the connection's access is unchanged.
  const uint8_t readOnly = ReadOnly();
  if (!list_ || !name_ || readOnly != shownReadOnly_ || !Holds(L"RuleName", name_) || !Holds(L"Type", type_) ||
      !Holds(L"Message", message_) || !Holds(L"Definition", definition_))
    return false;
  if (!readOnly && (!Holds(L"Match", match_) || !Holds(L"@col", column_) || !Holds(L"Functions", functions_)))
    return false;
  modified_ = 0;
  rule_ = rule;
  // shownStored_ tells which form the present name row has, so going from one stored rule to
  // another keeps that row.
  if ((rule != nullptr) != shownStored_) {
    // A stored rule's name is text, a new one's an edit: only this row is made again.
    list_->RemoveProperty(name_, 1);
    ReleaseProperty(name_);
    name_ = AddNameRow(rule != nullptr);
    if (!name_) return false;
  }
  // A value shown already (a rule just saved shows what was typed) is left as it is.
  const auto show = [](IKX_Property* row, const std::wstring& value) {
    if (ValueOf(row) != value) SetValue(row, value);
  };
  const auto enable = [](IKX_Property* row, int enabled) {
    int now = -1;
    if (FAILED(row->GetEnabled(&now)) || now != enabled) row->SetEnabled(enabled);
  };
  show(name_, rule && rule->name ? rule->name : L"");
  show(type_, rule ? TypeText(rule->type) : TypeNames().front().name);
  enable(type_, rule ? 0 : 1);
  show(message_, rule ? std::wstring(rule->message ? rule->message : L"") : FormatText(8121, L"@col").substr(0, 249));
  // Match writes a text pattern, so it is offered for a new rule, which starts as String, and for
  // stored rules of type 80.
  if (match_) enable(match_, rule && rule->type != 80 ? 0 : 1);
  if (functions_) show(functions_, L"");
  show(definition_, rule && rule->text ? rule->text : L"");
  // Cleared again after the last value is set, so that a change callback raised by the filling
  // cannot leave the editor marked as modified.
  modified_ = 0;
  return true;
}

IKX_Property* CKXDS_ValidationRuleEditor::AddNameRow(bool stored) {
  // Recorded together with the row it describes; Refill relies on the two agreeing.
  shownStored_ = stored;
  // First in its group, where it is made again when the form changes.
  const std::wstring group = LoadText(8236).substr(0, 24);
  return AddProperty(list_, L"RuleName", Description(stored ? kStatic : kEdit, group, Label(8508)) + L"\tOrder=1");
}

STDMETHODIMP CKXDS_ValidationRuleEditor::LoadNew(const KX_DBNotice* request) {
  if (!request) return E_INVALIDARG;
  return Show(nullptr);
}

STDMETHODIMP CKXDS_ValidationRuleEditor::Load(const KX_DBNotice* request) {
  if (!request) return E_INVALIDARG;
  // The record is kept as a pointer, not copied, and has to stay valid while the rule is shown. A
  // null object gives the form for a new rule.
  return Show(static_cast<KcDbAttribute*>(request->object));
}

void CKXDS_ValidationRuleEditor::FillProperties(KcDbAttribute* rule) {
  modified_ = 0;
  rule_ = rule;
  const uint8_t readOnly = ReadOnly();
  shownReadOnly_ = readOnly;
  std::wstring group = LoadText(8236).substr(0, 24);

  name_ = AddNameRow(rule != nullptr);
  if (rule) SetValue(name_, rule->name ? rule->name : L"");

  type_ = AddProperty(list_, L"Type",
                      Description(L"DataType=String\tGroup=%s\tStyle=SingleChoice\tLabel=%s:", group, Label(8242)));
  std::vector<std::wstring> names;
  for (const TypeName& type : TypeNames()) names.push_back(type.name);
  const std::wstring chosen = rule ? TypeText(rule->type) : names.front();
  FillChoices(type_, names, chosen);
  SetValue(type_, chosen);
  // The data type can be chosen only while the rule is new.
  if (rule && type_) type_->SetEnabled(0);

  message_ = AddProperty(list_, L"Message", Description(readOnly ? kStatic : kEdit, group, Label(8512)));
  if (rule) {
    SetValue(message_, rule->message ? rule->message : L"");
  } else {
    SetValue(message_, FormatText(8121, L"@col").substr(0, 249));
  }

  group = LoadText(8267).substr(0, 24);
  // The three rows that help write the condition are left out on a read-only connection, so other
  // code has to allow for match_, column_ and functions_ being null.
  if (!readOnly) {
    match_ = AddProperty(list_, L"Match",
                         Description(L"DataType=String\tGroup=%s\tStyle=Command\tLabel=%s...", group, Label(8509)));
    if (rule && rule->type != 80 && match_) match_->SetEnabled(0);
    column_ =
        AddProperty(list_, L"@col", Description(L"DataType=String\tGroup=%s\tStyle=Command\tLabel=%s", group, L"@col"));
    functions_ = AddProperty(
        list_, L"Functions",
        Description(L"DataType=String\tGroup=%s\tStyle=SingleChoice\tVisibleList=true\tLabel=%s:", group, Label(8510)));
    FillChoices(functions_, FunctionNames(), std::wstring());
  }
  definition_ = AddProperty(
      list_, L"Definition",
      Description(readOnly ? kStatic : L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLabel=%s:", group,
                  Label(8249)));
  if (rule) SetValue(definition_, rule->text ? rule->text : L"");
  modified_ = 0;
}

// Text goes to the end of the condition. The change is marked and published here because a command
// such as @col does not pass through OnPropertyChanged.
void CKXDS_ValidationRuleEditor::AppendToDefinition(const std::wstring& text) {
  if (!definition_) return;
  const std::wstring value = ValueOf(definition_) + text;
  if (list_) list_->SetRedraw(0);
  SetValue(definition_, value);
  if (list_) list_->SetRedraw(1);
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
}

STDMETHODIMP CKXDS_ValidationRuleEditor::OnPropertyChanged(IKX_Property* row) {
  if (!row) return E_INVALIDARG;
  if (row == name_) {
    Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, nullptr);
  } else if (row == type_) {
    if (match_) match_->SetEnabled(TypeValue(ValueOf(type_)) == 80 ? 1 : 0);
  } else if (row == functions_) {
    const std::wstring function = ValueOf(functions_);
    // An empty value means that the choice was cleared, as Refill does, and adds nothing.
    if (!function.empty()) AppendToDefinition(function);
  }
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  return S_OK;
}

STDMETHODIMP CKXDS_ValidationRuleEditor::OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand*) {
  if (code != 1 || !row) return S_OK;
  if (row == column_) {
    AppendToDefinition(L"@col");
  } else if (row == match_) {
    wchar_t* pattern = PDX_DoPattCreateDlg(context_, parent_, context_ ? context_->title : nullptr);
    if (pattern) {
      // The column comes from the condition written so far: with "@code <> '' and " in the row,
      // the pattern ^[0-9]+$ adds match(@code, "^[0-9]+$") after it.
      AppendToDefinition(MatchCondition(ValueOf(definition_), pattern));
      KcPoolFree(context_->pool, pattern);
    }
  }
  return S_OK;
}

// Only a message that fails the check stops the save; one that is valid but not a string, such as
// 1 + 2, is reported and still accepted.
bool CKXDS_ValidationRuleEditor::CheckMessageExpression(const std::wstring& message) {
  std::wstring error;
  switch (checks_.Message(context_, message, &error)) {
    case Check::Failed:
      ReportInvalid(context_, 8562, error.c_str());
      return false;
    case Check::NotString:
      ReportInvalid(context_, 8122);
      return true;
    default:
      return true;
  }
}

bool CKXDS_ValidationRuleEditor::CheckRuleExpression(const std::wstring& definition, uint32_t type) {
  if (definition.empty()) {
    ReportInvalid(context_, 5784);
    return false;
  }
  // This check is needed before the test form is made: 1 = 1 has no column, yet ToTestExpression
  // returns it unchanged.
  if (!ExtractColumnName(definition)) {
    ReportInvalid(context_, 5789);
    return false;
  }
  const std::optional<std::wstring> test = ToTestExpression(definition);
  // A column was found, so no test form means that the references differ, as in @a > @b, or that a
  // name is too long.
  if (!test) {
    ReportInvalid(context_, 5786);
    return false;
  }
  std::wstring error;
  if (checks_.Condition(context_, *test, type, &error) == Check::Failed) {
    ReportInvalid(context_, 8562, error.c_str());
    return false;
  }
  return true;
}

STDMETHODIMP CKXDS_ValidationRuleEditor::Save(void** out) {
  WaitCursor wait;
  // The destructor clears the flag on every way out, including the early returns. While it is set,
  // Show puts up no second wait cursor.
  struct Saving {
    bool& flag;
    explicit Saving(bool& on) : flag(on) { flag = true; }
    ~Saving() { flag = false; }
  } saving(saving_);
  // Each row's value is read once (each read asks the row's window).
  const std::wstring typedMessage = ValueOf(message_), typedDefinition = ValueOf(definition_);
  const uint32_t type = TypeValue(ValueOf(type_));
  // The message is checked first, and if it fails the condition is not looked at, so the user gets
  // one report at a time.
  if (!CheckMessageExpression(typedMessage) || !CheckRuleExpression(typedDefinition, type)) return E_FAIL;
  const std::wstring name = ValueOf(name_).substr(0, kNameChars);
  if (name.empty()) {
    ReportInvalid(context_, 5791);
    return E_FAIL;
  }
  if (!type_ || type == 0) {
    // Without a data type there is nothing to store.
    ReportInvalid(context_, 9076);
    return E_FAIL;
  }
  const std::wstring definition = typedDefinition.substr(0, kTextChars);
  const std::wstring message = typedMessage.substr(0, kTextChars);
  // rule_ is null for a new rule and otherwise the record shown, whose counter guards the update
  // of its row.
  return StoreRecord(this, {context_, connection_, publisher_, parent_, transactionalDdl_}, false, name.c_str(),
                     definition.c_str(), type, message.c_str(), rule_, modified_, out);
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateValidationRuleEditor(KX_DBPainterContext* context,
                                                                 IKX_DBConnection* connection, IKX_PropertyList* list,
                                                                 IKX_Publisher* publisher, HWND parent) {
  // With std::nothrow a lack of memory gives a null pointer instead of an exception, so the caller
  // has to check the result.
  return new (std::nothrow) kxdb::CKXDS_ValidationRuleEditor(context, connection, list, publisher, parent);
}
