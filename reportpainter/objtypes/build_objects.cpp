// gvobjtypes_build DLL: writes the report objects of the painter's grids into a library,
// compiled from their sources by the report engine, and appends it to DLL (gvobjtypes.dll).
//
// The three column-field reports list a data definition's columns one row each, their
// table's columns numbered 1 name, 2 type, 3 length, 4 decimals, 5 query-criteria flag,
// 6 initial value, 7 validation expression, 8 validation message, 9 database name; the
// row indicator is the compute "get_row" and the headers over the row indicator, name,
// type and decimals are "var_row", "var_name", "var_type" and "var_dec". "preview_empty"
// is a report with no rows and nothing to draw.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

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

struct ReportObject {
  const wchar_t* entry;
  std::wstring source;
};

// Each object compiled and stored as its library entry: true when all are.
bool WriteObjects(const std::wstring& library) {
  const ReportObject objects[] = {
      {L"view_column_fields", ColumnFields(100)},
      {L"view_column_fields_external", ColumnFields(80)},
      {L"view_column_fields_crosstab", ColumnFields(80)},
      {L"preview_empty", kPreviewEmpty},
  };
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  KcSetQuiet(1);
  if (argc != 2) {
    fwprintf(stderr, L"usage: gvobjtypes_build DLL\n");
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
