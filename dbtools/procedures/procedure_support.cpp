// What the procedure, event and web-service nodes and editors share.
#include "procedures/procedure_support.h"

#include <cwchar>
#include <initializer_list>
#include <vector>

namespace kxdb::procedures {

// Gives the procedure, event and web-service code its common ground: queries to the outside shell,
// connection names, property rows, menus, pool memory and fixed-size text. The shell queries begin
// with HostCommands, whose result is then passed to HostAccepts or HostEnabled along with the
// profile from ProfileAndDatabase. Text received as IKcString is copied to a std::wstring and its
// reference released before the helper returns. The connection and row readers turn a null pointer
// or a failed call into empty text or 0, so callers cannot tell a failure from an empty value.
bool Hosted(KX_DBPainterContext* context) { return context != nullptr && (context->flags & KX_DBPAINTER_HOSTED) != 0; }

IKX_HostDBCommands* HostCommands(KX_DBPainterContext* context) {
  // Hosted also rejects a null context, so it must be tested before the registry is read.
  if (!Hosted(context) || context->registry == nullptr) return nullptr;
  IKX_HostDBCommands* host = nullptr;
  if (FAILED(context->registry->QueryService(IID_IKX_HostDBCommands, reinterpret_cast<void**>(&host)))) return nullptr;
  return host;
}

void ProfileAndDatabase(IKX_DBConnection* connection, std::wstring& profile, std::wstring& database) {
  // Both outputs are emptied first, so a failed call leaves no names from an earlier connection
  // behind.
  profile.clear();
  database.clear();
  IKcString* p = nullptr;
  IKcString* d = nullptr;
  if (SUCCEEDED(PDX_GetProfileAndDatabase(connection, &p, &d))) {
    profile = TextOf(p);
    database = TextOf(d);
  }
  // Released outside the success branch, so a string handed back along with a failure is not
  // leaked.
  if (p != nullptr) p->Release();
  if (d != nullptr) d->Release();
}

bool HostAccepts(IKX_HostDBCommands* host, int32_t command, const std::wstring& profile) {
  if (host == nullptr) return false;
  Bstr name(profile);
  IKX_HostDBCommand* object = nullptr;
  const HRESULT hr = host->QueryCommand(command, name.get(), nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, &object);
  if (object != nullptr) object->Release();
  // Only the result code counts: a success without a command object still means accepted, whereas
  // HostEnabled answers -1 for it.
  return hr >= 0;
}

int HostEnabled(IKX_HostDBCommands* host, int32_t command, const std::wstring& profile, const std::wstring& database,
                const std::wstring& name, const wchar_t* owner) {
  if (host == nullptr) return -1;
  // A null owner becomes a null automation string, while an empty database or name becomes an
  // allocated string of length zero.
  Bstr p(profile), d(database), n(name), o(owner);
  IKX_HostDBCommand* object = nullptr;
  const HRESULT hr = host->QueryCommand(command, p.get(), d.get(), 0, 0, 0, 0, n.get(), o.get(), nullptr, &object);
  int result = -1;
  if (hr >= 0 && object != nullptr) {
    // Preset to 0, so the command counts as disabled if GetEnabled fails without setting it.
    int32_t enabled = 0;
    object->GetEnabled(&enabled);
    result = enabled != 0 ? 1 : 0;
  }
  if (object != nullptr) object->Release();
  return result;
}

std::wstring ConnectionName(IKX_DBConnection* connection) {
  IKcString* name = nullptr;
  if (connection == nullptr || FAILED(connection->GetProfile(&name))) return std::wstring();
  std::wstring text = TextOf(name);
  if (name != nullptr) name->Release();
  return text;
}

std::wstring UserId(IKX_DBConnection* connection) {
  IKcString* user = nullptr;
  if (connection == nullptr || FAILED(connection->GetUserId(&user)) || user == nullptr) return std::wstring();
  std::wstring text = TextOf(user);
  user->Release();
  return text;
}

std::wstring OwnedName(IKX_DBConnection* connection, const wchar_t* owner, const std::wstring& name) {
  // The comparison is exact, including case: for user dba, owner dba gives "p" but owner DBA gives
  // "DBA.p". If the user id cannot be read it is empty, and a non-empty owner is shown.
  if (owner == nullptr || UserId(connection) == owner) return name;
  return std::wstring(owner) + L"." + name;
}

std::wstring EditorTitle(const std::wstring& label, IKX_DBConnection* connection, const std::wstring& name) {
  return label + L" (" + ConnectionName(connection) + L") - " + name;
}

IKX_Property* AddRow(IKX_PropertyList* list, const wchar_t* name, const wchar_t* format, UINT label) {
  if (list == nullptr) return nullptr;
  const std::wstring group = LoadText(8236).substr(0, 25);
  const std::wstring text = LoadText(label);
  // Leaves room for the format, the group (cut to 25 characters) and the label, each inserted
  // once. _snwprintf adds no terminator when it cuts, so the last character is held back and stays
  // zero from the vector.
  std::vector<wchar_t> description(wcslen(format) + group.size() + text.size() + 16);
  _snwprintf(description.data(), description.size() - 1, format, group.c_str(), text.c_str());
  IKcString* rowName = NewString(name);
  IKcString* rowDescription = NewString(description.data());
  IKX_Property* row = nullptr;
  if (rowName != nullptr && rowDescription != nullptr && FAILED(list->AddProperty(rowName, rowDescription, &row)))
    row = nullptr;
  if (rowName != nullptr) rowName->Release();
  if (rowDescription != nullptr) rowDescription->Release();
  return row;
}

void SetRowText(IKX_Property* row, const std::wstring& text) {
  if (row == nullptr) return;
  // The string is made before the row is touched, so if that fails the row keeps its old value.
  IKcString* value = NewString(text);
  if (value == nullptr) return;
  row->SetValueAsString(value);
  value->Release();
}

std::wstring RowText(IKX_Property* row) {
  IKcString* value = nullptr;
  if (row == nullptr || FAILED(row->GetValueAsString(&value)) || value == nullptr) return std::wstring();
  std::wstring text = TextOf(value);
  value->Release();
  return text;
}

int RowBool(IKX_Property* row) {
  int value = 0;
  if (row == nullptr || FAILED(row->GetValueAsBool(&value))) return 0;
  return value != 0 ? 1 : 0;
}

void ReleaseRow(IKX_Property*& row) {
  // The pointer is taken by reference and nulled, so a second call on the same row does nothing.
  if (row != nullptr) row->Release();
  row = nullptr;
}

HMENU LoadPopup(UINT id) {
  HMENU menu = LoadMenuW(Module(), MAKEINTRESOURCEW(id));
  if (menu == nullptr) return nullptr;
  HMENU popup = GetSubMenu(menu, 0);
  // DestroyMenu also destroys attached submenus, so the pop-up has to be detached first or the
  // returned handle would be dead.
  if (popup != nullptr) RemoveMenu(menu, 0, MF_BYPOSITION);
  DestroyMenu(menu);
  return popup;
}

void RemovePositions(HMENU menu, int position, int count) {
  for (int i = 0; i < count; ++i) {
    // The position stays the same because later items move up: position 2 with count 3 takes out
    // the items first at 2, 3 and 4. DeleteMenu also destroys a submenu's handle, which RemoveMenu
    // would leave alive. The loop ends early once nothing is left at the position.
    HMENU sub = GetSubMenu(menu, position);
    if (sub != nullptr) {
      DeleteMenu(menu, position, MF_BYPOSITION);
    } else if (!RemoveMenu(menu, position, MF_BYPOSITION)) {
      break;
    }
  }
}

int PositionOf(HMENU menu, UINT id) {
  // An invalid menu gives -1 here, so the loop is skipped and the answer is -1.
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (GetMenuItemID(menu, i) == id) return i;
  return -1;
}

void Gray(HMENU menu, UINT id) { EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED); }

void* PoolZeroed(KX_DBPainterContext* context, size_t bytes) {
  if (context == nullptr || context->pool == nullptr) return nullptr;
  // The block belongs to the pool, so it must go back through the pool and never through delete or
  // free.
  void* block = KcPoolAlloc(context->pool, bytes, context->subPool);
  if (block != nullptr) memset(block, 0, bytes);
  return block;
}

wchar_t* PoolCopy(KX_DBPainterContext* context, const wchar_t* text) {
  if (context == nullptr || context->pool == nullptr || text == nullptr) return nullptr;
  return KcPoolStrDup(context->pool, text, context->subPool);
}

std::wstring Inline(const wchar_t* text, size_t capacity) {
  if (text == nullptr) return std::wstring();
  // The length is tested before the character is read, so a field filled to its last character
  // needs no terminator.
  size_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

void CopyInline(wchar_t* buffer, size_t capacity, const std::wstring& text) {
  // The capacity must be at least 1, as 0 would wrap around in the subtraction. With capacity 128
  // and a text of 200 characters, 127 are copied and the terminator lands at index 127.
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  wmemcpy(buffer, text.c_str(), n);
  buffer[n] = L'\0';
}

}  // namespace kxdb::procedures
