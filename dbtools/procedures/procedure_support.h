// What the procedure, event and web-service nodes and editors share: the outside shell of
// hosted mode, property rows, connection names and menus.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

#include "base/db_support.h"

namespace kxdb::procedures {

// Commands and change codes of the outside shell.
enum : int32_t {
  kHostNewWebService = 8802,
  kHostNewProcedure = 8803,
  kHostEditProcedure = 8804,
  kHostProcedureDropped = 8807,
  kHostNewFunction = 8808,
  kHostEditFunction = 8809,
  kHostFunctionDropped = 8812,
  kHostNewEvent = 8818,
  kHostEditEvent = 8819,
  kHostEventDropped = 8822,
  kHostWsdlLocation = 8823,
  kHostSaveService = 8842,
  kHostTestService = 8844,
  kHostPublishService = 8846,
  kHostSoapService = 8848,
};

// Menu commands.
enum : UINT {
  kCmdGrid = 1682,
  kCmdTabular = 1688,
  kCmdFreeform = 1690,
  kCmdProperties = 1456,
  kCmdDrop = 1704,
  kCmdCategoryProperties = 8067,
  kCmdRefresh = 8139,
  kCmdShowSystem = 8421,
  kCmdMapWebService = 8831,
  kCmdCreateWebService = 8835,
  kCmdSaveServiceAs = 8836,
  kCmdDropWsTables = 8838,
  kCmdTestService = 8843,
  kCmdPublishService = 8845,
  kCmdSoapService = 8847,
};

// The owned automation string of a text (null for null).
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : value_(text ? SysAllocString(text) : nullptr) {}
  explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_ = nullptr;
};

// The outside shell (a reference) in hosted mode, else null.
IKX_HostDBCommands* HostCommands(KX_DBPainterContext* context);
bool Hosted(KX_DBPainterContext* context);
// The connection's profile and database names (PDX_GetProfileAndDatabase).
void ProfileAndDatabase(IKX_DBConnection* connection, std::wstring& profile, std::wstring& database);
// Whether the shell takes `command` (QueryCommand with the profile and zeros).
bool HostAccepts(IKX_HostDBCommands* host, int32_t command, const std::wstring& profile);
// The shell's enabled answer for a command on one object: -1 when it gave no command object.
int HostEnabled(IKX_HostDBCommands* host, int32_t command, const std::wstring& profile, const std::wstring& database,
                const std::wstring& name, const wchar_t* owner);

// The connection's name (its profile text) and user id ("" when none).
std::wstring ConnectionName(IKX_DBConnection* connection);
std::wstring UserId(IKX_DBConnection* connection);
// The display text of an object: its name alone when the owner is missing or the user's.
std::wstring OwnedName(IKX_DBConnection* connection, const wchar_t* owner, const std::wstring& name);
// "<label> (<connection>) - <name>".
std::wstring EditorTitle(const std::wstring& label, IKX_DBConnection* connection, const std::wstring& name);

// Property rows: a row added with the description `format` formatted with the group and the
// label (string ids); null on failure.
IKX_Property* AddRow(IKX_PropertyList* list, const wchar_t* name, const wchar_t* format, UINT label);
void SetRowText(IKX_Property* row, const std::wstring& text);
std::wstring RowText(IKX_Property* row);
int RowBool(IKX_Property* row);
void ReleaseRow(IKX_Property*& row);

// The first pop-up of menu `id`, taken out of the menu (the caller destroys it), or null.
HMENU LoadPopup(UINT id);
// Removes the first `count` positions of a menu.
void RemovePositions(HMENU menu, int position, int count);
// The position of command `id` in the menu (not its submenus), or -1.
int PositionOf(HMENU menu, UINT id);
void Gray(HMENU menu, UINT id);

// A zeroed block of the painter context's pool.
void* PoolZeroed(KX_DBPainterContext* context, size_t bytes);
wchar_t* PoolCopy(KX_DBPainterContext* context, const wchar_t* text);
// Inline text of at most `capacity` characters.
std::wstring Inline(const wchar_t* text, size_t capacity);
// Copies `text` into an inline buffer of `capacity` characters (cut to capacity - 1).
void CopyInline(wchar_t* buffer, size_t capacity, const std::wstring& text);

}  // namespace kxdb::procedures
