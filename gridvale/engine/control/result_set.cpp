// Result sets over a report's buffer and reports built from a host's result set.
#include "control/result_set.h"

#include <cwctype>
#include <new>
#include <string>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/row_edit.h"
#include "core/com_object.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

namespace {

// The result-set code of a column type; 0 for types a result set does not carry.
int16_t ResultSetCode(int columnType) {
  // Both GV_COL_CHAR and GV_COL_BLOB2 come out as char. Of the three long codes that TypeWord
  // understands, only GV_RS_LONG2 is produced here; the other two can reach TypeWord from a host's
  // own result set.
  switch (columnType) {
    case GV_COL_LONG:
      return GV_RS_LONG2;
    case GV_COL_REAL:
      return GV_RS_REAL;
    case GV_COL_NUMBER:
      return GV_RS_NUMBER;
    case GV_COL_DECIMAL:
      return GV_RS_DECIMAL;
    case GV_COL_CHAR:
    case GV_COL_BLOB2:
      return GV_RS_CHAR;
    case 9:
      return GV_RS_BOOLEAN;
    case GV_COL_ULONG:
      return GV_RS_ULONG;
    case GV_COL_BLOB:
      return GV_RS_BLOB;
    case GV_COL_DATE:
      return GV_RS_DATE;
    case GV_COL_TIME:
      return GV_RS_TIME;
    case GV_COL_DATETIME:
      return GV_RS_DATETIME;
    default:
      return 0;
  }
}

// The type word of the syntax for a result-set code (boolean is written as number).
const wchar_t* TypeWord(int16_t code) {
  // The switch takes codes from any IKX_ResultSet, so it covers more than ResultSetCode yields. An
  // unknown code, 0 included, still gives a text, and gvSyntaxFromResultSet writes it into the
  // source without stopping.
  switch (code) {
    case GV_RS_LONG:
    case GV_RS_LONG2:
    case GV_RS_LONG9:
      return L"long";
    case GV_RS_REAL:
      return L"real";
    case GV_RS_NUMBER:
    case GV_RS_BOOLEAN:
      return L"number";
    case GV_RS_DECIMAL:
      return L"decimal";
    case GV_RS_CHAR:
      return L"char";
    case GV_RS_ULONG:
      return L"ulong";
    case GV_RS_BLOB:
      return L"blob";
    case GV_RS_DATE:
      return L"date";
    case GV_RS_TIME:
      return L"time";
    case GV_RS_DATETIME:
      return L"datetime";
    default:
      return L"bad type";
  }
}

// The second test is a range over the numeric values of the column type constants, so a constant
// placed between GV_COL_DECIMAL and GV_COL_ULONG counts as a number as well.
bool IsNumberValue(int32_t valueType) {
  return valueType == GV_COL_NUMBER || (valueType >= GV_COL_DECIMAL && valueType <= GV_COL_ULONG);
}

// Reads go straight to the report at the time of the call; no rows are copied, so later edits show
// through. Rows and columns count from 1. Each call that touches the report first goes through
// Lives() or Column(), because the object can outlast the report it points to.
class GVResultSetImpl final : public IKX_ResultSet {
 public:
  GVResultSetImpl(HWND window, GVGridvale* report, GVInstance* instance, int16_t buffer)
      : window_(window), report_(report), instance_(instance), buffer_(buffer) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return gvQueryOwnInterface<IKX_ResultSet>(this, iid, &IID_IKX_ResultSet, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return references_.Add(); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the member is gone once the destructor has run.
    // gvCreateResultSet builds the object in a KcNew block, so it is torn down by an explicit
    // destructor call followed by KcDelete, not by delete.
    const LONG left = references_.Drop();
    if (left == 0) {
      this->~GVResultSetImpl();
      KcDelete(this);
    }
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP GetRowCount(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    // The buffer number is stored unchecked when the result set is made, so it is tested here: a
    // result set made for buffer 7 still answers GetColumnCount but fails here.
    if (!Lives() || buffer_ < 0 || buffer_ > 2) return E_FAIL;
    *count = Data()->RowCount(buffer_);
    return S_OK;
  }

  STDMETHODIMP GetColumnCount(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    if (!Lives()) return E_FAIL;
    *count = Data()->ColumnCount();
    return S_OK;
  }

  STDMETHODIMP DescribeColumn(int32_t column, IKcString** name, int32_t* reserved1, int16_t* type, int32_t* size,
                              int32_t* reserved2) override {
    // Every out parameter may be null, and gvLoadResultSetRows passes a null name to avoid
    // creating a string it does not need. The optional outputs are cleared before the column is
    // looked up, so a bad column number leaves no stale name behind.
    if (name) *name = nullptr;
    if (reserved1) *reserved1 = 0;
    if (reserved2) *reserved2 = 0;
    const GVColumnEntry* entry = Column(column);
    if (!entry) return E_INVALIDARG;
    // A column without a name is no error: *name stays null and the call goes on. When the string
    // cannot be created, type and size are left unwritten.
    if (name && entry->name && FAILED(KcStringCreate(entry->name, name))) return E_OUTOFMEMORY;
    const int16_t code = ResultSetCode(entry->type);
    if (type) *type = code;
    if (size) {
      // The meaning of size depends on the code: decimals for a decimal, one less than the stored
      // size for char, the stored size for the rest. A char column stored with size 21 reports 20,
      // which gvSyntaxFromResultSet writes as char(20); a stored size of 0 stays 0 instead of
      // becoming -1.
      if (code == GV_RS_DECIMAL) *size = entry->decimals;
      else if (code == GV_RS_CHAR) *size = entry->size > 0 ? entry->size - 1 : 0;
      else *size = entry->size;
    }
    return S_OK;
  }

  STDMETHODIMP GetString(int32_t row, int32_t column, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    // A column that is not text is refused here, whereas the number, decimal and date getters
    // answer S_OK for a column of another type.
    if (!Column(column) || gvReportColumnTypeCode(report_, column) != 1) return E_INVALIDARG;
    const int32_t length = gvGetItemLength(report_, row, column, buffer_, 0);
    // A negative length must be caught before the cast to size_t below, which would turn it into a
    // huge allocation.
    if (length < 0) return E_INVALIDARG;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The capacity includes the terminator: a text of 5 characters gets room for 6.
    int32_t capacity = length + 1;
    const int32_t status = gvGetItemString(report_, row, column, buffer_, 0, text.data(), &capacity);
    // A null item is a success with *value still null, so the caller tells null by the missing
    // object and not by the return code.
    if (status == GV_ITEM_NULL) return S_OK;
    if (status != 0) return E_INVALIDARG;
    return SUCCEEDED(KcStringCreate(text.c_str(), value)) ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP GetDateTime(int32_t row, int32_t column, IKcDateTimeObject** value) override {
    return GetMoment(row, column, value, GV_COL_DATETIME, KcDateTimeValueToObject);
  }
  STDMETHODIMP GetDate(int32_t row, int32_t column, IKcDateTimeObject** value) override {
    return GetMoment(row, column, value, GV_COL_DATE, KcDateValueToObject);
  }
  STDMETHODIMP GetTime(int32_t row, int32_t column, IKcDateTimeObject** value) override {
    return GetMoment(row, column, value, GV_COL_TIME, KcTimeValueToObject);
  }

  STDMETHODIMP GetNumber(int32_t row, int32_t column, double* value, int32_t* isNull) override {
    if (isNull) *isNull = 0;
    if (!Column(column)) return E_INVALIDARG;
    // For a column that holds no number the call succeeds with *value untouched and *isNull 0, so
    // the caller should set a starting value, as gvSetItemFromResultSet does.
    if (!IsNumberValue(gvReportColumnTypeCode(report_, column))) return S_OK;
    double number = 0;
    // The number after the pointer has to match the type pointed to: 2 goes with a double, 3 with
    // a KcDateTime and 10 with a KcDecimal, both here and in the gvSetItem calls further down.
    const int32_t status = gvGetItemValue(report_, row, column, &number, 2, buffer_, 0);
    if (status == GV_ITEM_NULL) {
      if (isNull) *isNull = 1;
      number = 0;
    } else if (status != 0) {
      return E_INVALIDARG;
    }
    if (value) *value = number;
    return S_OK;
  }

  STDMETHODIMP GetDecimal(int32_t row, int32_t column, IKcDecimalObject** value) override {
    if (!value) return E_POINTER;
    if (!Column(column)) return E_INVALIDARG;
    if (!IsNumberValue(gvReportColumnTypeCode(report_, column))) return S_OK;
    *value = nullptr;
    KcDecimal decimal;
    // The decimal is reset before the read so that it never holds indeterminate contents.
    KcDecReset(&decimal, 0);
    const int32_t status = gvGetItemValue(report_, row, column, &decimal, 10, buffer_, 0);
    if (status == GV_ITEM_NULL) return S_OK;
    if (status != 0) return E_INVALIDARG;
    return SUCCEEDED(KcDecimalValueToObject(&decimal, value)) ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP NotImplemented() override { return E_NOTIMPL; }
  STDMETHODIMP QueryConstant(int32_t* value) override {
    if (value) *value = 1;
    return S_OK;
  }

 private:
  ~GVResultSetImpl() = default;

  // The report may have gone since the result set was made: its window (or, without
  // one, the instance registry) must still know the same instance and report object.
  bool Lives() const {
    // instance_ may point to freed memory, so it is only compared or looked up until the window or
    // the registry confirms it. IsWindow alone is not enough, because Windows can reuse a handle
    // for another window.
    if (window_) {
      if (!IsWindow(window_) || gvInstanceFromWindow(window_) != instance_) return false;
    } else if (!gvIsLiveInstance(instance_, nullptr)) {
      return false;
    }
    // Only now may the instance be dereferenced. The rowData test belongs here because callers use
    // Data() without a null check of their own.
    return instance_->report == report_ && instance_->rowData;
  }
  // The instance's current record: a table change may have installed a new one.
  GVTableData* Data() const { return instance_->rowData; }
  const GVColumnEntry* Column(int32_t column) const {
    // Lives() has to come first, since Data() dereferences the instance. With 3 columns, 1 to 3
    // are accepted, while 0 and 4 give null. The entry belongs to the current record, so it should
    // be used at once and not kept.
    if (!Lives() || column < 1 || column > Data()->ColumnCount()) return nullptr;
    return &Data()->columns[column];
  }

  using ToObject = HRESULT (*)(const KcDateTime*, IKcDateTimeObject**);
  // Shared body of GetDate, GetTime and GetDateTime; they differ only in the column type they
  // insist on and in the function that wraps the value in an object.
  HRESULT GetMoment(int32_t row, int32_t column, IKcDateTimeObject** value, int32_t wanted, ToObject make) {
    if (!value) return E_POINTER;
    if (!Column(column)) return E_INVALIDARG;
    if (gvReportColumnTypeCode(report_, column) != wanted) return S_OK;
    *value = nullptr;
    KcDateTime moment{};
    // The value starts as having no date, so a field that the read leaves alone is not taken for
    // the year 0.
    moment.year = KC_DT_NO_DATE;
    const int32_t status = gvGetItemValue(report_, row, column, &moment, 3, buffer_, 0);
    if (status == GV_ITEM_NULL) return S_OK;
    if (status != 0) return E_INVALIDARG;
    return SUCCEEDED(make(&moment, value)) ? S_OK : E_OUTOFMEMORY;
  }

  GVRefCount references_;
  // Plain pointers and a handle, none of them counted: the result set does not keep the report,
  // the instance or the window alive.
  HWND window_;
  GVGridvale* report_;
  GVInstance* instance_;
  int16_t buffer_;
};

// Appends a text with the syntax escapes for a single-quoted value: a tilde before
// each quote, backslash and tilde, and line breaks and tabs as ~r, ~n and ~t, so a
// database name can neither end the value early nor add attributes.
int AppendEscaped(GVTextBuffer* text, const wchar_t* value) {
  // A null value appends nothing and counts as success, which gives an unnamed column an empty
  // dbname. As an example, O'Neil becomes O~'Neil.
  for (const wchar_t* p = value; p && *p; ++p) {
    int status;
    switch (*p) {
      case L'\r':
        status = KcTextBufAppend(text, L"~r", 2);
        break;
      case L'\n':
        status = KcTextBufAppend(text, L"~n", 2);
        break;
      case L'\t':
        status = KcTextBufAppend(text, L"~t", 2);
        break;
      case L'\'':
      case L'"':
      case L'\\':
      case L'~':
        status = KcTextBufAppendChar(text, L'~');
        if (status == KC_TEXTBUF_OK) status = KcTextBufAppendChar(text, *p);
        break;
      default:
        status = KcTextBufAppendChar(text, *p);
        break;
    }
    // Stops at the first failure and leaves the part already appended in the buffer; the caller
    // frees it.
    if (status != KC_TEXTBUF_OK) return status;
  }
  return KC_TEXTBUF_OK;
}

// The text is borrowed from the string object, so callers release the object only after they have
// finished with the pointer.
const wchar_t* TextOf(IKcString* string) {
  const wchar_t* text = nullptr;
  if (!string || FAILED(string->GetText(&text))) return nullptr;
  return text;
}

// The report's instance of a window, or the given one without a window; null when a
// window is given that is no control of a live report.
GVInstance* TargetInstance(HWND window, GVInstance* instance) {
  // A window takes precedence: when one is given, the instance argument is ignored, even if the
  // window leads to no instance.
  if (!window) return instance;
  if (!IsWindow(window)) return nullptr;
  return gvInstanceFromWindow(window);
}

}  // namespace

int32_t gvCreateResultSet(GVGridvale* report, int16_t buffer, IKX_ResultSet** out) {
  if (!out) return GV_ERR_NOT_REPORT;
  *out = nullptr;
  if (!report || !report->Instance()) return GV_ERR_NOT_REPORT;
  // The walk follows primaryInstance from owner to owner. It takes at most 64 steps, so links that
  // form a ring cannot hang the call. The result set then stores the window and report of the
  // instance reached, and those are what Lives() checks later.
  GVInstance* instance = report->Instance();
  // A report that shows another report's rows offers the rows' owner.
  for (int guard = 0; guard < 64 && instance->rowData && instance->rowData->primaryInstance &&
                      instance->rowData->primaryInstance != instance;
       ++guard)
    instance = instance->rowData->primaryInstance;
  void* block = KcNew(sizeof(GVResultSetImpl));
  if (!block) return GV_ERR_NOT_REPORT;
  *out = new (block) GVResultSetImpl(instance->window, instance->report, instance, buffer);
  return 0;
}

void gvResultSetColumnName(const wchar_t* resultName, wchar_t* name, size_t capacity, int32_t column) {
  if (!name || capacity == 0) return;
  std::wstring made;
  if (resultName && *resultName) {
    // Only the part up to the first dot is dropped: dbo.orders.id leaves orders.id, which ends up
    // as orders_id.
    const wchar_t* dot = wcschr(resultName, L'.');
    made.assign(dot ? dot + 1 : resultName);
    // The cut at 390 lets the name and its terminator fit the 400-character buffer that
    // gvSyntaxFromResultSet passes.
    if (made.size() > 390) made.resize(390);
  }
  // This also catches a name that ends at its first dot: "abc." for column 3 gives col3.
  if (made.empty()) {
    made = L"col" + std::to_wstring(column);
  } else {
    // The first character is replaced, not prefixed, so 1st becomes cst. The keyword test must
    // follow this step, because 1olumn only now turns into column and needs the suffix, giving
    // column_c.
    if (!iswalpha(made[0])) made[0] = L'c';
    if (_wcsicmp(made.c_str(), L"column") == 0) made += L"_c";
    // Whatever is not a letter, digit, underscore or dollar sign becomes an underscore: "unit
    // price" turns into unit_price.
    for (wchar_t& c : made)
      if (!iswalnum(c) && c != L'_' && c != L'$') c = L'_';
  }
  // Appending needs `name` to be terminated on entry, if only as an empty string. With capacity 10
  // and "ab" already there, up to 7 characters are added. wcsncpy writes no terminator when it
  // cuts the text, so the last position is set by hand.
  const size_t used = wcsnlen(name, capacity - 1);
  wcsncpy(name + used, made.c_str(), capacity - 1 - used);
  name[capacity - 1] = L'\0';
}

wchar_t* gvSyntaxFromResultSet(IKX_ResultSet* resultSet) {
  if (!resultSet) return nullptr;
  GVTextBuffer text{};
  int status =
      KcTextBufAppend(&text, L"release 17;\ngridvale()\nheader()\nsummary()\nfooter()\ndetail()\ntable(\n", -1);
  int32_t count = 0;
  // Two outcomes are tracked apart: `described` for the result set and `status` for the text
  // buffer. Either one ends the loop, and both are checked before the text is handed out. A result
  // set with no columns still yields source, with an empty table.
  bool described = SUCCEEDED(resultSet->GetColumnCount(&count));
  for (int32_t column = 1; described && status == KC_TEXTBUF_OK && column <= count; ++column) {
    IKcString* name = nullptr;
    int32_t reserved1 = 0, reserved2 = 0, size = 0;
    int16_t type = 0;
    if (FAILED(resultSet->DescribeColumn(column, &name, &reserved1, &type, &size, &reserved2))) {
      described = false;
      break;
    }
    const wchar_t* described_name = TextOf(name);
    std::wstring piece = L"column=(type=";
    piece += TypeWord(type);
    // Only char and decimal carry a length. A char column of size 20 named "cust name" is written
    // as column=(type=char(20) updatewhereclause=yes name=cust_name dbname='cust name').
    if (type == GV_RS_CHAR || type == GV_RS_DECIMAL) piece += L"(" + std::to_wstring(size) + L")";
    piece += L" updatewhereclause=yes name=";
    // The buffer must start empty because gvResultSetColumnName appends to what it finds.
    wchar_t columnName[400] = L"";
    gvResultSetColumnName(described_name, columnName, 400, column);
    piece += columnName;
    piece += L" dbname='";
    status = KcTextBufAppend(&text, piece.c_str(), -1);
    if (status == KC_TEXTBUF_OK) status = AppendEscaped(&text, described_name);
    if (status == KC_TEXTBUF_OK) status = KcTextBufAppend(&text, L"')\n", -1);
    // described_name points into this object, so the release waits until the escaped name has been
    // written.
    if (name) name->Release();
  }
  if (status == KC_TEXTBUF_OK) status = KcTextBufAppend(&text, L")\nhtmltable()\n", -1);
  if (!described || status != KC_TEXTBUF_OK) {
    KcTextBufFree(&text);
    return nullptr;
  }
  return text.text;
}

int32_t gvSetItemFromResultSet(HWND window, int32_t column, IKX_ResultSet* resultSet, GVInstance* instance, int32_t row,
                               int16_t typeCode) {
  // `row` is used twice below, to read from the result set and to write to the report, so the
  // caller must keep the row numbers of the two in step.
  instance = TargetInstance(window, instance);
  if (!instance || !instance->report || !resultSet) return GV_ERR_NOT_REPORT;
  // Code 0, which ResultSetCode gives for a type it does not map, falls outside the range and ends
  // in -4, not in a skipped cell.
  if (typeCode < 1 || typeCode > 14 || typeCode == 8) return -4;
  // A blob cell is passed over as a success, so a load carries on and the cell keeps what it held.
  if (typeCode == GV_RS_BLOB) return 0;
  GVGridvale* report = instance->report;
  switch (typeCode) {
    case GV_RS_DECIMAL: {
      IKcDecimalObject* object = nullptr;
      if (FAILED(resultSet->GetDecimal(row, column, &object))) return GV_ERR_NOT_REPORT;
      KcDecimal value;
      KcDecimalObjectToValue(object, &value);
      if (object) object->Release();
      // The decimal was copied into a local, so it outlives the released object. A missing object
      // means a null item, which gvSetItem receives as a null pointer.
      return gvSetItem(report, row, column, 10, 0, object ? &value : nullptr);
    }
    case GV_RS_CHAR: {
      IKcString* object = nullptr;
      if (FAILED(resultSet->GetString(row, column, &object))) return GV_ERR_NOT_REPORT;
      // The item is set before the string is released because TextOf returns a pointer into it.
      const int32_t status = gvSetItem(report, row, column, 1, 0, TextOf(object));
      if (object) object->Release();
      return status;
    }
    case GV_RS_DATE:
    case GV_RS_TIME:
    case GV_RS_DATETIME: {
      IKcDateTimeObject* object = nullptr;
      // The getter chosen here and the conversion below must go by the same type code, as all
      // three getters return the same object type.
      HRESULT read = typeCode == GV_RS_DATE   ? resultSet->GetDate(row, column, &object)
                     : typeCode == GV_RS_TIME ? resultSet->GetTime(row, column, &object)
                                              : resultSet->GetDateTime(row, column, &object);
      if (FAILED(read)) return GV_ERR_NOT_REPORT;
      KcDateTime value{};
      if (typeCode == GV_RS_DATE) KcDateObjectToValue(object, &value);
      else if (typeCode == GV_RS_TIME) KcTimeObjectToValue(object, &value);
      else KcDateTimeObjectToValue(object, &value);
      if (object) object->Release();
      return gvSetItem(report, row, column, 3, 0, object ? &value : nullptr);
    }
    default: {
      // The remaining codes, boolean and the longs among them, travel as a double. Both locals
      // start at 0 because GetNumber can succeed without writing the value.
      double value = 0;
      int32_t isNull = 0;
      if (FAILED(resultSet->GetNumber(row, column, &value, &isNull))) return GV_ERR_NOT_REPORT;
      return gvSetItem(report, row, column, 2, 0, isNull ? nullptr : &value);
    }
  }
}

int32_t gvLoadResultSetRows(IKX_ResultSet* resultSet, HWND window, GVInstance* instance) {
  instance = TargetInstance(window, instance);
  if (!resultSet || !instance) return GV_ERR_NOT_REPORT;
  int32_t columns = 0;
  if (FAILED(resultSet->GetColumnCount(&columns)) || columns < 0) return GV_ERR_NOT_REPORT;
  // Slot 0 stays unused so that column numbers index directly. Types are read once per column here
  // instead of once per cell in the row loop.
  std::wstring types(static_cast<size_t>(columns) + 1, L'\0');  // one code per column
  int32_t status = 0;
  for (int32_t column = 1; column <= columns; ++column) {
    int16_t type = 0;
    int32_t size = 0, reserved1 = 0, reserved2 = 0;
    if (FAILED(resultSet->DescribeColumn(column, nullptr, &reserved1, &type, &size, &reserved2))) {
      status = -5;
      break;
    }
    // On Windows wchar_t has 16 bits, so the int16_t code survives the trip into the string and
    // back.
    types[column] = static_cast<wchar_t>(type);
  }
  int32_t rows = 0;
  if (status == 0 && FAILED(resultSet->GetRowCount(&rows))) status = -5;
  for (int32_t row = 1; status == 0 && row <= rows; ++row) {
    // The result is the number of the new row; anything below 1 is a failure.
    const int32_t made = gvInsertRow(instance, 0, 0, 0);
    if (made < 1) {
      status = -5;
      break;
    }
    // The first cell that fails ends the whole load, and rows inserted up to then stay in the
    // report. The window is passed as null because the instance has already been resolved.
    for (int32_t column = 1; status == 0 && column <= columns; ++column)
      status = gvSetItemFromResultSet(nullptr, column, resultSet, instance, made, static_cast<int16_t>(types[column]));
  }
  return status;
}

int32_t gvReportFromResultSet(HWND window, GVInstance* instance, IKX_ResultSet* resultSet, GVInstance** newInstance) {
  if (newInstance) *newInstance = nullptr;
  // A dead window is turned away before anything is generated or compiled.
  if (window && !IsWindow(window)) return GV_ERR_NOT_REPORT;
  wchar_t* syntax = gvSyntaxFromResultSet(resultSet);
  if (!syntax) return GV_ERR_NOT_REPORT;
  // The caller's instance lends its host hooks to the new report.
  GVHostHooks hooks{};
  if (instance && gvIsLiveInstance(instance, instance->window))
    hooks = GVHostHooks{instance->externalFunction, instance->resourceLocator, instance->hostData};
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = L"";
  GVInstance* made = gvCompile(syntax, error, &hooks, nullptr);
  if (!made || !made->report) {
    KcDelete(syntax);
    return GV_ERR_NOT_REPORT;
  }
  if (window) {
    // The style is read before ReleaseRuntime, while the old instance can still be relied on. A
    // window without an instance counts as data-only and therefore gets no WM_CREATE.
    GVInstance* current = gvInstanceFromWindow(window);
    const uint32_t style = current ? current->style : GV_STYLE_DATA_ONLY;
    if (current && current->report) current->report->ReleaseRuntime();
    if (!(style & GV_STYLE_DATA_ONLY)) {
      // The new instance travels in lpCreateParams of a WM_CREATE sent by hand. SendMessageW
      // returns only after the window has handled it, so this step is complete before rows are
      // loaded.
      CREATESTRUCTW create{};
      create.lpCreateParams = made;
      create.style = static_cast<LONG>(style);
      SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    } else {
      made->report->InitData();
    }
  } else {
    made->report->InitData();
  }
  gvEnsureRecoveryFrame(made);
  // Handed out before the load, so the caller receives the instance even when the returned status
  // reports a failed load.
  if (newInstance) *newInstance = made;
  const int32_t status = gvLoadResultSetRows(resultSet, nullptr, made);
  KcDelete(syntax);
  return status;
}
