// gvobjtypes_build DLL: writes the report objects of the painter's grids into a library,
// compiled from their sources by the report engine, and appends it to DLL (gvobjtypes.dll).
// gvobjtypes_build --runtime DLL: adds the list definitions that dialog templates name as
// "typ(NAME)" to the library appended to DLL (kxruntime.dll), keeping its other entries.
//
// The three column-field reports list a data definition's columns one row each, their
// table's columns numbered 1 name, 2 type, 3 length, 4 decimals, 5 query-criteria flag,
// 6 initial value, 7 validation expression, 8 validation message, 9 database name; the
// row indicator is the compute "get_row" and the headers over the row indicator, name,
// type and decimals are "var_row", "var_name", "var_type" and "var_dec". "preview_empty"
// is a report with no rows and nothing to draw.
//
// The value editors' grids: "vs_codetbl" (1 display value, 2 data value), "vs_retrieval_args"
// (1 argument name, 2 argument type) and "vs_nest_args" (1 argument name, 2 argument type,
// 3 the expression, an editable drop-down list), one row per entry.
//
// The run time's list definitions, laid out in thousandths of an inch with rows 166 high
// and no header, and three hidden rectangles r1 (the line), r2 and r3 (its end marks, 41
// wide, 52 above and below it) that the drag lists place as their drop marker:
// "crosstab" (1 the item's text) and "sort_expr" (1 the expression, 2 the order, a check box
// that is "A" when checked and "D" when not, "A" for a new row).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"

namespace {

// The source of a column-field grid: `typeWidth` pixels for the type column, which for a
// database selection reads "char(40)" and the like and otherwise the bare type name.
std::wstring ColumnFields(int typeWidth) {
  const std::wstring type = std::to_wstring(typeWidth);
  const int typeRight = 31 + 161 + typeWidth;
  auto at = [](int x) { return std::to_wstring(x); };
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=char(40) name=name dbname=\"name\")\r\n"
      L" column=(type=char(40) name=type dbname=\"type\")\r\n"
      L" column=(type=long name=length dbname=\"length\")\r\n"
      L" column=(type=long name=decimals dbname=\"decimals\")\r\n"
      L" column=(type=long name=criteria initial=\"0\" dbname=\"criteria\")\r\n"
      L" column=(type=char(255) name=initial dbname=\"initial\")\r\n"
      L" column=(type=char(255) name=validation dbname=\"validation\")\r\n"
      L" column=(type=char(255) name=validationmsg dbname=\"validationmsg\")\r\n"
      L" column=(type=char(255) name=dbname dbname=\"dbname\"))\r\n";
  s += L"text(band=header text=\"\" x=\"1\" y=\"1\" height=\"18\" width=\"29\" name=var_row)\r\n";
  s += L"text(band=header text=\"Name\" x=\"31\" y=\"1\" height=\"18\" width=\"160\" name=var_name)\r\n";
  s += L"text(band=header text=\"Type\" x=\"192\" y=\"1\" height=\"18\" width=\"" + type + L"\" name=var_type)\r\n";
  s += L"text(band=header text=\"Length\" x=\"" + at(typeRight + 1) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=var_len)\r\n";
  s += L"text(band=header text=\"Dec\" x=\"" + at(typeRight + 52) +
       L"\" y=\"1\" height=\"18\" width=\"40\" name=var_dec)\r\n";
  s += L"text(band=header text=\"Criteria\" x=\"" + at(typeRight + 93) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=var_criteria)\r\n";
  s += L"text(band=header text=\"Initial Value\" x=\"" + at(typeRight + 144) +
       L"\" y=\"1\" height=\"18\" width=\"100\" name=var_initial)\r\n";
  s += L"text(band=header text=\"Validation Expression\" x=\"" + at(typeRight + 245) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=var_validation)\r\n";
  s += L"text(band=header text=\"Validation Message\" x=\"" + at(typeRight + 406) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=var_validationmsg)\r\n";
  s += L"text(band=header text=\"Database Name\" x=\"" + at(typeRight + 567) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=var_dbname)\r\n";
  s += L"compute(band=detail expression=\"getrow()\" alignment=\"1\" x=\"1\" y=\"1\" height=\"18\" width=\"29\" "
       L"name=get_row)\r\n";
  s += L"column(band=detail id=1 x=\"31\" y=\"1\" height=\"18\" width=\"160\" name=name tabsequence=10 "
       L"edit.limit=40)\r\n";
  s += L"column(band=detail id=2 x=\"192\" y=\"1\" height=\"18\" width=\"" + type +
       L"\" name=type tabsequence=20 edit.limit=40)\r\n";
  s += L"column(band=detail id=3 alignment=\"1\" x=\"" + at(typeRight + 1) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=length tabsequence=30)\r\n";
  s += L"column(band=detail id=4 alignment=\"1\" x=\"" + at(typeRight + 52) +
       L"\" y=\"1\" height=\"18\" width=\"40\" name=decimals tabsequence=40)\r\n";
  s += L"column(band=detail id=5 x=\"" + at(typeRight + 93) +
       L"\" y=\"1\" height=\"18\" width=\"50\" name=criteria tabsequence=50 checkbox.text=\"\" checkbox.on=\"1\" "
       L"checkbox.off=\"0\")\r\n";
  s += L"column(band=detail id=6 x=\"" + at(typeRight + 144) +
       L"\" y=\"1\" height=\"18\" width=\"100\" name=initial tabsequence=60)\r\n";
  s += L"column(band=detail id=7 x=\"" + at(typeRight + 245) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=validation tabsequence=70)\r\n";
  s += L"column(band=detail id=8 x=\"" + at(typeRight + 406) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=validationmsg tabsequence=80)\r\n";
  s += L"column(band=detail id=9 x=\"" + at(typeRight + 567) +
       L"\" y=\"1\" height=\"18\" width=\"160\" name=dbname tabsequence=90)\r\n";
  return s;
}

const wchar_t kPreviewEmpty[] =
    L"release 17;\r\n"
    L"gridvale(units=1 color=16777215 processing=0)\r\n"
    L"header(height=0)\r\n"
    L"detail(height=0)\r\n"
    L"summary(height=0)\r\n"
    L"footer(height=0)\r\n"
    L"table(column=(type=char(10) name=empty dbname=\"empty\"))\r\n";

// A grid of text columns, one row per entry: `names` and `widths` (pixels) per column; an
// empty `dropDown` name gives that column an editable drop-down list.
std::wstring EntryGrid(const std::vector<const wchar_t*>& names, const std::vector<const wchar_t*>& titles,
                       const std::vector<int>& widths, const wchar_t* dropDown) {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\n"
      L"detail(height=20)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(";
  for (size_t i = 0; i < names.size(); ++i)
    s += std::wstring(i ? L" " : L"") + L"column=(type=char(" + (i == names.size() - 1 ? L"1000" : L"300") +
         L") name=" + names[i] + L" dbname=\"" + names[i] + L"\")";
  s += L")\r\n";
  int x = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::wstring at = std::to_wstring(x), width = std::to_wstring(widths[i]);
    s += L"text(band=header text=\"" + std::wstring(titles[i]) + L"\" x=\"" + at +
         L"\" y=\"1\" height=\"18\" width=\"" + width + L"\" name=" + names[i] + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + at + L"\" y=\"1\" height=\"18\" width=\"" +
         width + L"\" name=" + names[i] + L" tabsequence=" + std::to_wstring((i + 1) * 10);
    if (dropDown && wcscmp(dropDown, names[i]) == 0) s += L" ddlb.limit=0 ddlb.allowedit=yes";
    s += L")\r\n";
    x += widths[i] + 1;
  }
  return s;
}

// A list definition of the run time: one text column, with `order` a one-letter order column.
std::wstring DragList(bool order) {
  const std::wstring font = L" font.face=\"Tahoma\" font.height=\"-8\" font.weight=\"400\" background.mode=\"1\"";
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=2 color=16777215 processing=0 selected.mouse=no)\r\n"
      L"header(height=0)\r\n"
      L"detail(height=166)\r\n"
      L"summary(height=0)\r\n"
      L"footer(height=0)\r\n"
      L"table(column=(type=char(390) name=item dbname=\"item\")";
  if (order) s += L" column=(type=char(1) name=ascending initial=\"A\" dbname=\"ascending\")";
  s += L")\r\n";
  const int first = order ? 1900 : 3000;
  s += L"column(band=detail id=1 x=\"20\" y=\"10\" height=\"146\" width=\"" + std::to_wstring(first) +
       L"\" name=item tabsequence=10 border=\"0\"" + font + L")\r\n";
  if (order)
    s += L"column(band=detail id=2 x=\"" + std::to_wstring(first + 60) +
         L"\" y=\"10\" height=\"146\" width=\"300\" name=ascending tabsequence=20 checkbox.text=\"\" checkbox.on=\"A\" "
         L"checkbox.off=\"D\" border=\"0\"" +
         font + L")\r\n";
  for (const wchar_t* marker : {L"rectangle(band=foreground x=\"0\" y=\"0\" height=\"20\" width=\"1000\" name=r1",
                                L"rectangle(band=foreground x=\"0\" y=\"-52\" height=\"104\" width=\"41\" name=r2",
                                L"rectangle(band=foreground x=\"959\" y=\"-52\" height=\"104\" width=\"41\" name=r3"})
    s += std::wstring(marker) + L" visible=\"0\" brush.color=\"0\" pen.color=\"0\")\r\n";
  return s;
}

struct ReportObject {
  const wchar_t* entry;
  std::wstring source;
};

// Compiles each object and stores it as its library entry: true when all are.
bool WriteEach(const std::wstring& library, const std::vector<ReportObject>& objects) {
  bool ok = true;
  for (const ReportObject& object : objects) {
    wchar_t error[256] = {};
    GveObject* built = GveCreateFromSyntax(object.source.c_str(), error, nullptr, 0);
    if (!built) {
      fwprintf(stderr, L"gvobjtypes_build: %ls does not build: %ls\n", object.entry, error);
      ok = false;
      continue;
    }
    if (!GveWriteObjectFile(built, library.c_str(), object.entry)) {
      fwprintf(stderr, L"gvobjtypes_build: cannot store %ls\n", object.entry);
      ok = false;
    }
    GveDestroyObject(built);
  }
  return ok;
}

// Each object compiled and stored as its library entry: true when all are.
bool WriteObjects(const std::wstring& library) {
  return WriteEach(
      library,
      {
          {L"view_column_fields", ColumnFields(100)},
          {L"view_column_fields_external", ColumnFields(80)},
          {L"view_column_fields_crosstab", ColumnFields(80)},
          {L"preview_empty", kPreviewEmpty},
          {L"vs_codetbl", EntryGrid({L"display", L"data"}, {L"Display Value", L"Data Value"}, {150, 150}, nullptr)},
          {L"vs_retrieval_args", EntryGrid({L"name", L"type"}, {L"Name", L"Type"}, {150, 100}, nullptr)},
          {L"vs_nest_args", EntryGrid({L"name", L"type", L"expression"}, {L"Argument", L"Type", L"Expression"},
                                      {120, 80, 200}, L"expression")},
      });
}

// An entry of a library read whole, with its comment and time stamp.
struct KeptEntry {
  std::wstring name;
  KcLibEntryRecord description;
  std::vector<unsigned char> body;
};

int KeepEntry(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// The library appended to `module` and its entries; false when it cannot be read.
bool ReadAppended(const std::wstring& module, std::wstring* comment, std::vector<KeptEntry>* entries) {
  KCLIB lib = KcLibOpen(nullptr, module.c_str(), KC_LIB_READ, 0);
  if (!lib) return false;
  KcLibInfo info{};
  if (KcLibGetInfo(lib, &info) == 0 && info.comment) *comment = info.comment;
  std::vector<std::wstring> names;
  bool ok = KcLibEnumEntries(lib, L".*", &KeepEntry, &names) >= 0;
  for (const std::wstring& name : names) {
    KeptEntry entry{name, {}, {}};
    if (KcLibEntryGetComment(lib, name.c_str(), &entry.description) != 0) entry.description = KcLibEntryRecord{};
    entry.description.name = nullptr;
    KcLibEntryInfoRecord size{};
    if (!ok || KcLibEntryInfo(lib, name.c_str(), &size) != 0 ||
        KcLibEntryOpen(lib, name.c_str(), KC_LIB_READ, nullptr) != 0) {
      ok = false;
      break;
    }
    entry.body.resize(size.size);
    const int read = size.size ? KcLibEntryRead(lib, entry.body.data(), size.size) : 0;
    ok = KcLibEntryClose(lib) == 0 && read == static_cast<int>(size.size);
    entries->push_back(std::move(entry));
  }
  KcLibClose(lib);
  return ok;
}

// The run time's module gets its list definitions beside the entries it carries.
int AddRuntimeLists(const std::wstring& module) {
  std::wstring comment;
  std::vector<KeptEntry> entries;
  if (!ReadAppended(module, &comment, &entries)) {
    fwprintf(stderr, L"gvobjtypes_build: %ls carries no library to add to\n", module.c_str());
    return 1;
  }
  const std::wstring library = module + L".kxl";
  DeleteFileW(library.c_str());
  bool ok = KcLibCreateEx(nullptr, library.c_str(), comment.c_str(), KC_LIB_FORM_UNICODE) == 0;
  if (ok) {
    if (KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0)) {
      for (const KeptEntry& entry : entries) {
        // The list definitions are written again below.
        if (_wcsicmp(entry.name.c_str(), L"crosstab.gvo") == 0 || _wcsicmp(entry.name.c_str(), L"sort_expr.gvo") == 0)
          continue;
        if (!ok || KcLibEntryOpen(lib, entry.name.c_str(), KC_LIB_READWRITE, &entry.description) != 0) {
          ok = false;
          break;
        }
        const auto bytes = static_cast<uint32_t>(entry.body.size());
        const bool written = !bytes || KcLibEntryWrite(lib, entry.body.data(), bytes) == static_cast<int>(bytes);
        ok = KcLibEntryClose(lib) == 0 && written;
      }
      ok = KcLibClose(lib) == 0 && ok;
    } else {
      ok = false;
    }
  }
  ok = ok && WriteEach(library, {{L"crosstab", DragList(false)}, {L"sort_expr", DragList(true)}});
  const int rc = ok && KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"gvobjtypes_build: cannot add the list definitions to %ls\n", module.c_str());
  return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  KcSetQuiet(1);
  if (argc == 3 && wcscmp(argv[1], L"--runtime") == 0) return AddRuntimeLists(argv[2]);
  if (argc != 2) {
    fwprintf(stderr, L"usage: gvobjtypes_build DLL | gvobjtypes_build --runtime DLL\n");
    return 2;
  }
  const std::wstring module = argv[1];
  const std::wstring library = module + L".kxl";
  DeleteFileW(library.c_str());
  int rc = 1;
  if (KcLibCreateEx(nullptr, library.c_str(), L"the report painter's report objects", KC_LIB_FORM_UNICODE) == 0 &&
      WriteObjects(library))
    rc = KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"gvobjtypes_build: cannot append the report objects to %ls\n", module.c_str());
  return rc;
}
