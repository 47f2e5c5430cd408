// Named edit styles of the database catalogue: OK of the edit style dialog in catalogue
// mode checks the name (at most 30 characters, not yet stored for a new style) and the
// page of the chosen kind, turns the style into its catalogue rows and writes them in one
// transaction on the request's connection, which rolls back whole on failure.
#include "dialogs/named_edit_styles.h"

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/edit_style.h"
#include "layout/painter_utils.h"

namespace {

constexpr UINT kNameExists = 3839, kNeedName = 3840, kUpdateFailed = 3841, kAddFailed = 3842;
constexpr UINT kTooManyDigits = 4077;
constexpr uint32_t kOtherState = 0x40000000u, kSpin = 0x20000000u, kEditCodeTable = 0x00800000u,
                   kMaskCodeTable = 0x08000000u;

// Writes the low 16 bits as an unsigned number, so a stored -1 becomes "65535".
std::wstring Unsigned(int32_t value) { return std::to_wstring(static_cast<uint32_t>(value) & 0xFFFFu); }

// The entries of a value list: display and data value of each ("//" stands for "/").
std::vector<std::pair<std::wstring, std::wstring>> Entries(const wchar_t* list) {
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  if (!list) return entries;
  const wchar_t* p = list;
  // One leading slash is a separator without an entry before it and is skipped; a leading "//" is
  // a slash that belongs to the first display value.
  if (*p == L'/' && p[1] != L'/') ++p;
  while (*p) {
    std::wstring display, data;
    bool tab = false;
    // Reads one entry up to a single slash: "Yes\tY/No\tN" gives Yes with Y and No with N, and
    // "A//B" is one entry, A/B. The doubled slash has to be tested before the single one.
    while (*p) {
      if (p[0] == L'/' && p[1] == L'/') {
        (tab ? data : display) += L'/';
        p += 2;
      } else if (*p == L'/') {
        ++p;
        break;
      } else if (*p == L'\t' && !tab) {
        // The first tab ends the display value; later tabs in the same entry belong to the data
        // value.
        tab = true;
        ++p;
      } else {
        (tab ? data : display) += *p++;
      }
    }
    // An entry without a tab uses its display value as data. A tab with nothing behind it keeps
    // the data value empty.
    entries.emplace_back(display, tab ? data : display);
  }
  return entries;
}

// A null pointer marks the column as having no value, which is distinct from an empty string;
// Write turns it into a null column. The strings are copied, so callers may pass locals.
GvStyleRowText Row(const std::wstring* value, const std::wstring* value2) {
  GvStyleRowText row;
  if (value) {
    row.hasValue = true;
    row.value = *value;
  }
  if (value2) {
    row.hasValue2 = true;
    row.value2 = *value2;
  }
  return row;
}

// An entry takes two rows, display value first and data value second, both in the first column:
// "Yes\tY" adds the rows Yes and Y.
void AddCodeRows(std::vector<GvStyleRowText>& rows, const wchar_t* list) {
  for (const auto& [display, data] : Entries(list)) {
    rows.push_back(Row(&display, nullptr));
    rows.push_back(Row(&data, nullptr));
  }
}

// The type digit of a mask's column data type: 0 string, 1 number, 2 date, 3 time, 4
// date-time.
wchar_t MaskTypeDigit(int16_t type) {
  switch (type) {
    case 2:
    case 10:
    case 11:
    case 12:
    case 13:
      return L'1';
    case 4:
      return L'2';
    case 5:
      return L'3';
    case 3:
      return L'4';
    default:
      return L'0';
  }
}

// These are the types for which MaskTypeDigit gives 1; the two lists must stay in step.
bool IsNumberType(int16_t type) { return type == 2 || (type >= 10 && type <= 13); }

KcDbTransaction* Connection(const GvEditStyleRequest* request) {
  return request && request->context ? static_cast<KcDbTransaction*>(request->context->transaction) : nullptr;
}

// The kind comes from the item's data and not its position, so the list may be in another order.
// With nothing selected the result is 0.
int SelectedKind(HWND dialog) {
  HWND list = GetDlgItem(dialog, GV_ES_STYLE_LIST);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  return at < 0 ? 0 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, at, 0));
}

void Show(HWND dialog, const GvEditStyleRequest* request, const wchar_t* text, bool ownTitle) {
  wchar_t title[101] = {};
  if (ownTitle) GetWindowTextW(dialog, title, 101);
  MessageBoxW(dialog, text, ownTitle ? title : (request->caption ? request->caption : L"Edit Style"),
              MB_OK | MB_ICONERROR);
}

void Refuse(HWND dialog, const GvEditStyleRequest* request, UINT id, bool ownTitle) {
  wchar_t text[512] = {};
  pgvLoadMessage(kxgvd::Module(), text, id);
  Show(dialog, request, text, ownTitle);
}

// Writes the rows of one style: 1 written; 0 with the database's text shown.
int Write(HWND dialog, GvEditStyleRequest* request, KcDbTransaction* transaction, const wchar_t* name, int kindId,
          bool newStyle, const std::vector<GvStyleRowText>& texts) {
  const int32_t type = pgvCatalogueTypeOfKind(kindId);
  std::vector<KcDbEditStyleRow> rows(texts.size());
  // The rows point into these strings, so the vector gets its full size up front; growing it
  // inside the loop could move the strings and leave earlier rows pointing at freed memory.
  std::vector<std::wstring> keep(texts.size() * 2);
  std::wstring ownName = name;
  KCLIST list = KcListCreate(request->pool, request->subPool);
  if (!list) return 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    KcDbEditStyleRow& row = rows[i];
    memset(&row, 0, sizeof(row));
    row.name = ownName.data();
    keep[2 * i] = texts[i].value;
    keep[2 * i + 1] = texts[i].value2;
    // The flag decides, not the text: an empty string that is present is stored as empty, an
    // absent one as null.
    row.value = texts[i].hasValue ? keep[2 * i].data() : nullptr;
    row.value2 = texts[i].hasValue2 ? keep[2 * i + 1].data() : nullptr;
    row.typeCode = type;
    row.isNew = newStyle ? 1 : 0;
    // The style's flags travel on the first row and the others carry 0. The sequence numbers start
    // at 1 and keep the order in which the rows were built.
    row.flags = i == 0 ? texts[i].flags : 0;
    row.sequence = static_cast<int16_t>(i + 1);
    KcListAppend(list, &row);
  }
  KcDbWriteCatalogRows(transaction, list, dialog);
  KcListDestroy(list);
  // The outcome is read from the transaction, since the write call's result is not used.
  if (transaction->errorCode == KC_DB_OK) return 1;
  // The message holds the name and the database's whole text.
  // The text is filled here: its "%s" are the name's and the database text's places.
  wchar_t format[512] = {};
  if (LoadStringW(kxgvd::Module(), newStyle ? kAddFailed : kUpdateFailed, format, 512) <= 0) format[0] = L'\0';
  std::wstring text = format;
  const wchar_t* fills[] = {name, transaction->message};
  size_t at = 0;
  for (const wchar_t* fill : fills) {
    at = text.find(L"%s", at);
    if (at == std::wstring::npos) break;
    text.replace(at, 2, fill);
    // The search goes on behind the text just inserted, so a style name that itself contains "%s"
    // does not swallow the database's message.
    at += wcslen(fill);
  }
  Show(dialog, request, text.c_str(), kindId == GV_ES_KIND_EDITMASK);
  return 0;
}

// The catalogue saver the edit style dialog calls.
int SaveNamed(HWND dialog, GvEditStyleRequest* request) { return pgvSaveNamedEditStyle(dialog, request); }

// The initializer is there for its call, which hands the edit style dialog its saver when this
// module's globals are set up.
const int kRegistered = pgvSetNamedEditStyleSaver(SaveNamed);

}  // namespace

// The saving functions take 0 as a kind that cannot be stored and stop before anything is written.
int32_t pgvCatalogueTypeOfKind(int kindId) {
  switch (kindId) {
    case GV_ES_KIND_CHECKBOX:
      return KC_DB_STYLE_CHECKBOX;
    case GV_ES_KIND_DROPDOWNREPORT:
      return KC_DB_STYLE_DROPDOWNREPORT;
    case GV_ES_KIND_DROPDOWNLIST:
      return KC_DB_STYLE_DROPDOWNLIST;
    case GV_ES_KIND_EDIT:
      return KC_DB_STYLE_EDIT;
    case GV_ES_KIND_EDITMASK:
      return KC_DB_STYLE_KIND_EDITMASK;
    case GV_ES_KIND_RADIOBUTTONS:
      return KC_DB_STYLE_RADIOBUTTONS;
    default:
      return 0;
  }
}

std::vector<GvStyleRowText> pgvEditStyleCatalogueRows(const KcDbEditStyleBlock* record, int kindId) {
  std::vector<GvStyleRowText> rows;
  if (!record) return rows;
  const uint32_t word = static_cast<uint32_t>(record->editStyle);
  const std::wstring accelerator = record->accelerator ? std::wstring(1, record->accelerator) : std::wstring();
  // A missing accelerator is passed on as null, so its column stays without a value instead of
  // holding an empty string.
  const std::wstring* acceleratorOrNone = record->accelerator ? &accelerator : nullptr;
  auto text = [](const wchar_t* t) { return std::wstring(t ? t : L""); };
  switch (kindId) {
    case GV_ES_KIND_CHECKBOX: {
      // The box text is the first entry's display value and the states are the entries' data
      // values: "Active\tY/Active\tN" gives the rows Active, Y and N.
      const auto entries = Entries(record->codeTable);
      const std::wstring boxText = entries.empty() ? std::wstring() : entries[0].first;
      rows.push_back(Row(&boxText, nullptr));
      const size_t states = (word & kOtherState) ? 3 : 2;
      for (size_t i = 0; i < states; ++i) {
        // A state without an entry still gets an empty row, so the number of rows depends on the
        // third-state bit alone.
        const std::wstring value = i < entries.size() ? entries[i].second : std::wstring();
        rows.push_back(Row(&value, nullptr));
      }
      break;
    }
    case GV_ES_KIND_EDIT: {
      const std::wstring limit = Unsigned(record->kindValue);
      rows.push_back(Row(&limit, acceleratorOrNone));
      const std::wstring format = text(record->texts[0]);
      const std::wstring focus = L"1";
      // This row is written even when both of its columns are empty, which keeps the code table
      // starting at the third row.
      rows.push_back(Row(format.empty() ? nullptr : &format, record->focusRectangle == 1 ? &focus : nullptr));
      if (word & kEditCodeTable) AddCodeRows(rows, record->codeTable);
      break;
    }
    case GV_ES_KIND_RADIOBUTTONS: {
      const std::wstring columns = Unsigned(record->kindValue);
      rows.push_back(Row(&columns, nullptr));
      AddCodeRows(rows, record->codeTable);
      break;
    }
    case GV_ES_KIND_DROPDOWNLIST: {
      const std::wstring limit = Unsigned(record->kindValue);
      rows.push_back(Row(&limit, acceleratorOrNone));
      AddCodeRows(rows, record->codeTable);
      break;
    }
    case GV_ES_KIND_DROPDOWNREPORT: {
      const std::wstring report = text(record->texts[1]), display = text(record->texts[2]),
                         data = text(record->texts[3]), limit = Unsigned(record->kindValue);
      rows.push_back(Row(&report, &limit));
      rows.push_back(Row(&data, acceleratorOrNone));
      // A percentage of 0 is stored as 100, so shorts of 0 and 5 give "100,5".
      const int16_t percent = record->kindShorts[0] == 0 ? 100 : record->kindShorts[0];
      const std::wstring sizes = Unsigned(percent) + L"," + Unsigned(record->kindShorts[1]);
      rows.push_back(Row(&display, &sizes));
      break;
    }
    case GV_ES_KIND_EDITMASK: {
      const std::wstring mask = text(record->texts[0]);
      // The type digit and the focus digit are both present in every case, so the accelerator, if
      // there is one, is the third character: a number mask with focus rectangle and accelerator a
      // gives "11a".
      std::wstring settings(1, MaskTypeDigit(record->kindShorts[2]));
      settings += record->focusRectangle == 1 ? L'1' : L'0';
      settings += accelerator;
      rows.push_back(Row(&mask, &settings));
      if (word & kSpin) {
        const std::wstring range = text(record->texts[2]);
        // An increment of 0 is stored as 1. The value is written as signed, unlike the limits, so
        // -1 stays "-1".
        const std::wstring increment =
            std::to_wstring(record->kindValue == 0 ? 1 : static_cast<int16_t>(record->kindValue));
        rows.push_back(Row(&range, &increment));
        // The code table of a mask is stored for a spin control only, behind the range row.
        if (word & kMaskCodeTable) AddCodeRows(rows, record->codeTable);
      }
      break;
    }
    default:
      // An unknown kind leaves here with no rows, because the access to the first row below needs
      // at least one; the cases above each add one.
      return rows;
  }
  rows.front().flags = record->editStyle;
  return rows;
}

// Returns the id of the message to show, or 0 when the name is accepted. The output is the name as
// it will be stored, cut to 30 characters, and is empty when no name was given.
UINT pgvCheckEditStyleName(const wchar_t* name, int newStyle, KcDbTransaction* transaction, wchar_t out[31]) {
  out[0] = L'\0';
  if (!name || !name[0]) return kNeedName;
  wcsncpy(out, name, 30);
  out[30] = L'\0';
  // The name as it is stored: two names alike in their first 30 characters are one style.
  if (newStyle && transaction && (KcDbEditStylesLoaded(transaction) || KcDbLoadEditStyles(transaction)) &&
      KcDbFindStoredEditStyle(transaction, out))
    return kNameExists;
  return 0;
}

int pgvWriteNamedEditStyle(HWND dialog, GvEditStyleRequest* request, const wchar_t* name, int kindId, int newStyle,
                           const KcDbEditStyleBlock* record) {
  KcDbTransaction* transaction = Connection(request);
  // Neither the name nor the page is checked here: the name is written as given, so a caller must
  // have passed it through pgvCheckEditStyleName.
  if (!transaction || !name || !record || !pgvCatalogueTypeOfKind(kindId)) return 0;
  return Write(dialog, request, transaction, name, kindId, newStyle != 0, pgvEditStyleCatalogueRows(record, kindId));
}

int pgvSaveNamedEditStyle(HWND dialog, GvEditStyleRequest* request) {
  if (!dialog || !request || !request->style || !request->pages) return 0;
  KcDbTransaction* transaction = Connection(request);
  const int kindId = SelectedKind(dialog);
  if (!pgvCatalogueTypeOfKind(kindId)) return 0;
  const bool newStyle = (request->flags & GV_ES_NEW_STYLE) != 0;
  wchar_t typed[64] = {};
  GetWindowTextW(GetDlgItem(dialog, GV_ES_NAME_FIELD), typed, 64);
  wchar_t name[31] = {};
  // The check box's page is checked before its name.
  auto readPage = [&]() {
    // The store flag is raised just for this one call and lowered again before the result is
    // looked at, so a refused page does not leave it set.
    request->pages->flags |= GV_ES_PAGES_STORE;
    const int stored = pgvApplyEditStylePage(dialog, request);
    request->pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_STORE);
    return stored != 0;
  };
  if (kindId == GV_ES_KIND_CHECKBOX && !readPage()) return 0;
  // The duplicate check applies to new styles; an existing style is saved under its own name and
  // needs only a name that is not empty.
  if (const UINT refused = pgvCheckEditStyleName(typed, newStyle, transaction, name)) {
    Refuse(dialog, request, refused, false);
    if (kindId != GV_ES_KIND_CHECKBOX) SetFocus(GetDlgItem(dialog, GV_ES_NAME_FIELD));
    return 0;
  }
  if (kindId != GV_ES_KIND_CHECKBOX && !readPage()) return 0;
  // The style is read after the page has been applied, so the checks and rows below see what the
  // controls hold.
  const KcDbEditStyleBlock* record = request->style;
  if (kindId == GV_ES_KIND_EDITMASK && IsNumberType(record->kindShorts[2])) {
    int digits = 0;
    // Only '#' and '0' count as digits: "###,##0.00" has 8, and the comma and the point add
    // nothing.
    for (const wchar_t* p = record->texts[0] ? record->texts[0] : L""; *p; ++p) digits += *p == L'#' || *p == L'0';
    if (digits > 28) {
      Refuse(dialog, request, kTooManyDigits, true);
      return 0;
    }
  }
  // The connection is tested this late so that the page and the name are still checked, with their
  // messages, when there is none.
  if (!transaction) return 0;
  if (!Write(dialog, request, transaction, name, kindId, newStyle, pgvEditStyleCatalogueRows(record, kindId))) return 0;
  if (newStyle) {
    // The request takes the new name only once the rows are written. Clearing all 31 characters
    // first guarantees the terminator behind a name of 30.
    wmemset(request->styleName, L'\0', 31);
    wcsncpy(request->styleName, name, 30);
  }
  return 1;
}
