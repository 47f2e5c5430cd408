/*
 * Runs one retrieve of a table from a web service: it opens a client, calls the described method
 * and turns the result into appended rows. Retrieve drives the sequence Open, Invoke, FetchRows,
 * FreeResults. Invoke leaves the result in one of four holders and records which one in result_,
 * and FetchRows reads that tag to know what to store. The column type and list flag found by
 * PrepareResultParameter choose the holder, so that step has to come before results are taken. The
 * holders own their VARIANTs and arrays until FetchRows or FreeResults releases them.
 */
#include "rowdata/retrieve_ws_internal.h"

#include <string.h>
#include <wchar.h>

#include <limits>
#include <new>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/computed_columns.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr const wchar_t* kPrimaryBuffer = L"Primary!";
// Result entries beyond this many are more than a retrieve can hold.
constexpr size_t kMostEntries = 0x4000000;

bool nestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

// Gives the instance whose messages are pumped during a retrieve. A nested child yields its
// parent, but only while gvIsKnownInstance accepts that parent; with an absent or unknown parent
// the child itself is used.
GVInstance* topOf(GVInstance* instance) {
  if (nestedChild(instance)) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    if (entry && entry->parent && gvIsKnownInstance(entry->parent)) return entry->parent;
  }
  return instance;
}

bool cancelled(const GVTableData* data) { return (data->flags & GV_TABLE_RETRIEVE_CANCEL) != 0; }

// The location the error report shows: the WSDL when the description has one, else the
// assembly.
const wchar_t* locationOf(const GVWebServiceDesc* d) {
  if (!d) return L"";
  if (d->wsdl && *d->wsdl) return d->wsdl;
  return d->assembly ? d->assembly : L"";
}

// Clearing the pointer after the destroy lets a row pass through here twice, as when FetchRows has
// released it and FreeResults runs later.
void destroyRow(GVWSStructRow& row) {
  if (row.fields) SafeArrayDestroy(row.fields);
  row.fields = nullptr;
}

}  // namespace

// The description is held by pointer and not copied, so it has to outlive this object.
GVRetrieveWS::GVRetrieveWS(GVTableData* data, GVInstance* instance, const GVWebServiceDesc* description)
    : GVRetrieveBase(data, instance), description_(description) {
  // VARIANT has no constructor, and FreeResults hands single_ to VariantClear, which needs a valid
  // type tag even when no retrieve ever ran.
  VariantInit(&single_);
  single_.vt = VT_NULL;
}

GVRetrieveWS::~GVRetrieveWS() { FreeResults(); }

// Releases whatever the holders contain, whichever one result_ names, and returns to the empty
// state. It may run at any time and repeatedly: Invoke calls it before taking results and on
// failure, Retrieve after storing, and the destructor last.
void GVRetrieveWS::FreeResults() {
  for (GVWSStructRow& row : structRows_) destroyRow(row);
  structRows_.clear();
  structRowCount_ = 0;
  for (VARIANT& v : values_) VariantClear(&v);
  values_.clear();
  for (VARIANT& v : fields_) VariantClear(&v);
  fields_.clear();
  VariantClear(&single_);
  // VariantClear leaves VT_EMPTY, so the VT_NULL resting state set by the constructor is put back.
  single_.vt = VT_NULL;
  result_ = Result::None;
}

int GVRetrieveWS::Open() {
  client_ = nullptr;
  // This 0 comes with client_ still null, so a caller has to test both the return value and
  // client_, as Retrieve does.
  if (!description_ || !description_->assembly || !*description_->assembly) return 0;
  GVWSRuntime* runtime = GVWSRuntime::Of(instance_, data_);
  if (!runtime) return -17;
  GVWSClient* client = runtime->Client(0);
  if (!client) return -17;
  client->SetTableData(data_);
  // client_ is set before the client is opened so that Report can read the client's error text if
  // opening fails.
  client_ = client;
  return client->Open(description_);
}

// Tolerates a missing description, method or client by showing empty texts, because Retrieve also
// reports when Open found nothing to work with.
int GVRetrieveWS::Report(const wchar_t* operation) {
  const wchar_t* method = description_ && description_->method ? description_->method : L"";
  const std::wstring error = client_ ? client_->ErrorText() : std::wstring();
  return gvWSReportError(instance_, operation, 0, kPrimaryBuffer, locationOf(description_), method, error.c_str());
}

int GVRetrieveWS::ReportError(int) {
  const std::wstring error = client_ ? client_->ErrorText() : std::wstring();
  gvMessageBox(instance_, error.c_str(), L"Gridvale Error", MB_TASKMODAL | MB_ICONWARNING, IDOK);
  return 0;
}

// A return of 1 means that the storing step was reached, not that rows arrived: the count from
// FetchRows is not looked at, so an empty result also gives 1.
int GVRetrieveWS::Retrieve(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive, int) {
  GVTableData* data = data_;
  GVInstance* top = topOf(instance);
  if (data->flags & GV_TABLE_CURSOR_OPEN) Close();
  if (interactive) data->flags |= GV_TABLE_RETRIEVE_STATE2;
  else data->flags &= ~GV_TABLE_RETRIEVE_STATE2;
  // A cancel left over from an earlier retrieve would otherwise stop this one at the first check
  // below.
  data->flags &= ~GV_TABLE_RETRIEVE_CANCEL;

  // Without an assembly there is no proxy to call: the retrieve fails as a connection
  // does.
  const int opened = Open();
  if (opened != 0 || !client_) {
    Report(L"Connect");
    return -17;
  }
  // An interactive retrieve can be cancelled at two points: here, before the service is called,
  // and again after the call but before rows are stored. Nothing has been taken from the service
  // yet, so there are no results to release.
  if (interactive && (gvPumpMessages(top) || cancelled(data))) return 0;
  if (Invoke(instance, arguments) != 0) return -17;

  int result = 1;
  if (!(interactive && (gvPumpMessages(top) || cancelled(data)))) {
    FetchRows(instance, RowsToFill(instance), redraw, interactive);
    // The table is read from the instance again after the rows are stored, and may be null by
    // then, so the pointer held from before is not used for the flags.
    data = instance->rowData;
    if (data) data->flags &= ~(GV_TABLE_RETRIEVE_CANCEL | GV_TABLE_CURSOR_OPEN);
  } else {
    result = 0;
  }
  // FetchRows has already emptied the holder it read; this call matters for the cancelled path,
  // where the results were taken but never stored.
  FreeResults();
  End();
  return result;
}

// Only answers whether the count is acceptable; the caller does the reporting. Dividing the
// largest size by entryBytes, instead of multiplying count by it, keeps the test itself from
// overflowing. entryBytes must not be zero.
bool GVRetrieveWS::Room(size_t count, size_t entryBytes) {
  if (count <= kMostEntries && count <= std::numeric_limits<size_t>::max() / entryBytes) return true;
  return false;
}

int GVRetrieveWS::Invoke(GVInstance*, const GVRetrieveValues* arguments) {
  GVWSClient* client = client_;
  if (!client) return -17;
  if (client->SetMethod(description_->methodDefinition) != 0) {
    Report(L"Connect");
    return -17;
  }
  if (client->Connect() != 0) {
    Report(L"Connect");
    return -17;
  }
  // SetArguments has already reported its failure, so its -5 becomes -17 here without a second
  // report. The other steps leave the reporting to this method.
  if (SetArguments(arguments) != 0) return -17;
  if (PrepareResultParameter() != 0) {
    Report(L"Retrieve");
    return -17;
  }
  if (client->Invoke() != 0) {
    Report(L"Retrieve");
    return -17;
  }

  // Results of an earlier call are dropped before new ones are taken. It also sets result_ to
  // None, which stays if the service returns no entries, so that FetchRows then stores nothing.
  FreeResults();
  const int position = description_->resultSetParm;
  const int columns = data_->ColumnCount();
  // A count the runtime gives that no memory could hold fails the retrieve.
  auto tooMany = [&]() {
    Report(L"Retrieve");
    return -17;
  };
  // The result's values into `into`, kept as `kind`; false when no memory could hold their count.
  auto takeValues = [&](std::vector<VARIANT>& into, Result kind) {
    // The values are asked for twice: with a null buffer the call gives the count, and with a
    // buffer of that size it fills the entries. A count of zero or less is a success with nothing
    // to store.
    const int count = client->Call(GV_WSOP_RESULT_VALUES, position, static_cast<VARIANT*>(nullptr));
    if (count <= 0) return true;
    if (!Room(static_cast<size_t>(count), sizeof(VARIANT))) return false;
    into.resize(static_cast<size_t>(count));
    // Each entry gets a valid empty tag before the runtime writes to it, so FreeResults can clear
    // the whole vector even if some entries were not filled.
    for (VARIANT& v : into) VariantInit(&v);
    result_ = kind;
    client->Call(GV_WSOP_RESULT_VALUES, position, into.data());
    return true;
  };
  try {
    // Column type 0 stands for a structure, and its fields are spread over the columns only when
    // the table has more than one. A list of structures becomes StructRows and a lone structure
    // becomes Fields. With a single column, even a structure is taken as a plain value or list of
    // values.
    if (resultColumnType_ == 0 && columns > 1) {
      if (listResult_) {
        const int count = client->Call(GV_WSOP_STRUCT_ROWS, position, 16, static_cast<GVWSStructRow*>(nullptr));
        if (count > 0) {
          if (!Room(static_cast<size_t>(count), sizeof(GVWSStructRow))) return tooMany();
          // Null arrays to begin with, so that if a creation below fails, FreeResults destroys the
          // ones already made and passes over the rest.
          structRows_.assign(static_cast<size_t>(count), GVWSStructRow{0, nullptr});
          for (GVWSStructRow& row : structRows_) {
            // Not a vector: the runtime may resize the array to the row's fields.
            SAFEARRAYBOUND bound{1, 0};
            row.fields = SafeArrayCreate(VT_VARIANT, 1, &bound);
            if (!row.fields) {
              FreeResults();
              return tooMany();
            }
          }
          structRowCount_ = count;
          result_ = Result::StructRows;
          client->Call(GV_WSOP_STRUCT_ROWS, position, 16, structRows_.data());
        }
      } else if (!takeValues(fields_, Result::Fields)) {
        return tooMany();
      }
    } else if (!listResult_) {
      client->GetResult(&single_, position);
      result_ = Result::Single;
    } else if (!takeValues(values_, Result::Values)) {
      return tooMany();
    }
  } catch (const std::bad_alloc&) {
    // The vectors may be partly set up when memory runs out, so they are released before the
    // failure is reported.
    FreeResults();
    return tooMany();
  }
  return 0;
}

// Walks the method's parameters in order and gives each the next retrieval argument, passing over
// the result parameter without using one up. With the result at position 1 of three parameters,
// arguments 0 and 1 go to positions 0 and 2. When the arguments run out, the remaining parameters
// are left unset.
int GVRetrieveWS::SetArguments(const GVRetrieveValues* arguments) {
  GVWSClient* client = client_;
  const std::vector<GVWSInputParm> entries = gvWSInputParms(description_->inputParms);
  int next = 0;
  const int available = arguments ? arguments->count : 0;
  for (int position = 0; position < static_cast<int>(entries.size()); ++position) {
    if (position == description_->resultSetParm) continue;
    if (next >= available) break;
    const GVRetrieveValue& argument = arguments->entries[next++];
    // The parameter's declared type, not the argument's own kind, picks the setter and the element
    // type below.
    const int k = gvWSValueKindOfNetType(entries[position].type.c_str());
    // A negative elementCount marks a single value. Zero or more marks a list, whose value is then
    // an array of pointers to the elements; a list of 0 is still passed as an array.
    const bool list = argument.elementCount >= 0;
    const int count = list ? argument.elementCount : 0;
    void* const* elements = list ? static_cast<void* const*>(argument.value) : nullptr;
    int answer = 0;
    // The elements as texts, each as `format` makes it, handed over as the array argument.
    auto setTexts = [&](auto format) {
      // Both vectors get their full size first. Growing texts while pointers are being collected
      // could move the strings and leave earlier pointers dangling.
      std::vector<std::wstring> texts(static_cast<size_t>(count));
      std::vector<const wchar_t*> pointers(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        texts[i] = format(elements ? elements[i] : nullptr);
        pointers[i] = texts[i].c_str();
      }
      return client->SetArrayArgument(position, pointers.data(), k, count);
    };
    switch (argument.kind) {
      case GV_ARG_STRING:
        if (!list) {
          // A null text is passed on as it is, whereas a null single number, date or decimal skips
          // the call and leaves the parameter unset.
          answer = client->Call(GV_WSOP_SET_TEXT, position, static_cast<const wchar_t*>(argument.value));
        } else {
          std::vector<const wchar_t*> texts(static_cast<size_t>(count));
          for (int i = 0; i < count; ++i) texts[i] = elements ? static_cast<const wchar_t*>(elements[i]) : nullptr;
          answer = client->SetArrayArgument(position, texts.data(), k, count);
        }
        break;
      case GV_ARG_NUMBER: {
        // Reads element i of a list, or the single value whatever i is. A null list element counts
        // as 0.0, so the array keeps its length and positions.
        auto number = [&](int i) {
          const void* v = list ? (elements ? elements[i] : nullptr) : argument.value;
          return v ? *static_cast<const double*>(v) : 0.0;
        };
        if (!list && !argument.value) break;
        if (!list) {
          const double v = number(0);
          switch (k) {
            case GV_WSKIND_BYTE:
              // The casts to whole numbers drop the fraction, so 7.9 is sent as 7.
              answer = client->Call(GV_WSOP_SET_BYTE, position, static_cast<int32_t>(v));
              break;
            case GV_WSKIND_SBYTE:
              answer = client->Call(GV_WSOP_SET_SBYTE, position, static_cast<int32_t>(v));
              break;
            case GV_WSKIND_INT16:
            case GV_WSKIND_UINT16:
              answer = client->Call(GV_WSOP_SET_INT16, position, static_cast<int32_t>(v));
              break;
            case GV_WSKIND_INT32:
            case GV_WSKIND_UINT32:
              answer = client->Call(GV_WSOP_SET_INT32, position, static_cast<int32_t>(v));
              break;
            case GV_WSKIND_SINGLE:
              answer = client->Call(GV_WSOP_SET_SINGLE, position, static_cast<float>(v));
              break;
            case GV_WSKIND_DOUBLE:
              answer = client->Call(GV_WSOP_SET_DOUBLE, position, v);
              break;
            default:
              break;
          }
          break;
        }
        // The elements as an array of the kind's type, handed over as the array argument.
        auto setNumbers = [&](auto out) {
          using Element = typename decltype(out)::value_type;
          for (int i = 0; i < count; ++i) out[i] = static_cast<Element>(number(i));
          return client->SetArrayArgument(position, out.data(), k, count);
        };
        switch (k) {
          case GV_WSKIND_INT16:
          case GV_WSKIND_UINT16:
            answer = setNumbers(std::vector<int16_t>(static_cast<size_t>(count)));
            break;
          case GV_WSKIND_INT32:
          case GV_WSKIND_UINT32:
            answer = setNumbers(std::vector<int32_t>(static_cast<size_t>(count)));
            break;
          case GV_WSKIND_SINGLE:
            answer = setNumbers(std::vector<float>(static_cast<size_t>(count)));
            break;
          case GV_WSKIND_DOUBLE:
            answer = setNumbers(std::vector<double>(static_cast<size_t>(count)));
            break;
          default:
            break;
        }
        break;
      }
      case GV_ARG_DATETIME:
      case GV_ARG_DATE:
      case GV_ARG_TIME: {
        // A null value formats as an empty text. The buffer has one zeroed character more than the
        // length given, which leaves room for the terminator.
        auto format = [&](const void* v) {
          wchar_t text[33] = {};
          if (v) KcFormatDateTime(text, 32, instance_->datetimeFormat, static_cast<const KcDateTime*>(v), 0);
          return std::wstring(text);
        };
        if (!list) {
          if (!argument.value) break;
          // The temporary string lives until the end of this full expression, so its pointer stays
          // valid during the call.
          answer = client->Call(GV_WSOP_SET_DATETIME, position, format(argument.value).c_str());
          break;
        }
        answer = setTexts(format);
        break;
      }
      case GV_ARG_DECIMAL: {
        auto format = [&](const void* v) {
          wchar_t text[36] = {};
          if (v) KcFormatDec(text, 35, instance_->numberFormat, static_cast<const KcDecimal*>(v), 0);
          return std::wstring(text);
        };
        if (!list && !argument.value) break;
        // 64-bit whole numbers travel as decimals because a double cannot hold all of them
        // exactly. They are formatted as text and parsed back. Parsing stops at the first
        // character that is not part of a whole number, so the text 12.7 gives 12.
        const bool wide = k == GV_WSKIND_INT64 || k == GV_WSKIND_UINT64;
        if (!list) {
          const std::wstring text = format(argument.value);
          if (wide) {
            const uint64_t v = k == GV_WSKIND_INT64 ? static_cast<uint64_t>(_wcstoi64(text.c_str(), nullptr, 10))
                                                    : _wcstoui64(text.c_str(), nullptr, 10);
            // The value is passed as two 32-bit halves, low half first: 0x100000002 goes as 2 and
            // then 1.
            answer = client->Call(k == GV_WSKIND_INT64 ? GV_WSOP_SET_INT64 : GV_WSOP_SET_UINT64, position,
                                  static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32));
          } else if (k == GV_WSKIND_DECIMAL) {
            answer = client->Call(GV_WSOP_SET_DECIMAL, position, text.c_str());
          }
          break;
        }
        if (wide) {
          std::vector<uint64_t> out(static_cast<size_t>(count));
          for (int i = 0; i < count; ++i) {
            // A null element gives an empty text, which parses as 0.
            const std::wstring text = format(elements ? elements[i] : nullptr);
            out[i] = k == GV_WSKIND_INT64 ? static_cast<uint64_t>(_wcstoi64(text.c_str(), nullptr, 10))
                                          : _wcstoui64(text.c_str(), nullptr, 10);
          }
          answer = client->SetArrayArgument(position, out.data(), k, count);
        } else if (k == GV_WSKIND_DECIMAL) {
          answer = setTexts(format);
        }
        break;
      }
      default:
        break;
    }
    if (answer != 0) {
      // The error is fetched before Report, which takes its text from the client.
      client->FetchLastError();
      Report(L"Retrieve");
      return -5;
    }
  }
  return 0;
}

// Finds out the result's column type, name and whether it is a list or an in/out parameter. The
// findings are kept in this object and in the table's runtime, so a later strategy object for the
// same table need not ask the service again.
int GVRetrieveWS::PrepareResultParameter() {
  GVWSClient* client = client_;
  const int position = description_->resultSetParm;
  auto* runtime = static_cast<GVWSRuntime*>(data_->webServiceRuntime);
  // The findings of an earlier retrieve of the table hold.
  if (!prepared_ && runtime && runtime->Findings().known) {
    const GVWSResultFindings& f = runtime->Findings();
    resultColumnType_ = f.columnType;
    resultName_ = f.name;
    resultType_ = f.type;
    listResult_ = f.list;
    inOutResult_ = f.inOut;
    prepared_ = true;
  }
  if (!prepared_) {
    // The first call gives the length and the second fills the buffer. Lengths below 1 or above
    // 65536 are refused before anything is allocated.
    const int length = client->Call(GV_WSOP_RESULT_TYPE, position, static_cast<wchar_t*>(nullptr));
    if (length < 1 || length > 0x10000) return -17;
    std::wstring name(static_cast<size_t>(length) + 1, L'\0');
    client->Call(GV_WSOP_RESULT_TYPE, position, name.data());
    // Cuts the name at its terminator, since a std::wstring with trailing zeros would not compare
    // equal below.
    name.resize(wcsnlen(name.c_str(), static_cast<size_t>(length)));
    resultType_ = name;
    // A structure: the name after its first "." (less a list's "[]") is the
    // structure's whole name.
    const size_t dot = name.find(L'.');
    std::wstring tail = dot == std::wstring::npos ? name : name.substr(dot + 1);
    if (tail.size() >= 2 && tail.compare(tail.size() - 2, 2, L"[]") == 0) tail.erase(tail.size() - 2);
    std::wstring structure = description_->structureName ? description_->structureName : L"";
    // Only the part of the description's structure name before "(" is compared. Type
    // "Shop.Order[]" gives the tail "Order", which matches a structure name of "Order(x)" and
    // yields column type 0.
    const size_t open = structure.find(L'(');
    if (open != std::wstring::npos) structure.erase(open);
    if (!tail.empty() && tail == structure) {
      resultColumnType_ = 0;
    } else {
      resultColumnType_ = gvWSColumnTypeOfNetType(name.c_str());
      if (resultColumnType_ == 0) {
        // From the type lookup 0 means no match, but in resultColumnType_ it means a structure, so
        // it is replaced by -1. prepared_ stays false and the next attempt asks again.
        resultColumnType_ = -1;
        return -17;
      }
    }
    const std::wstring element = gvWSFindParamElement(description_->methodDefinition, position);
    resultName_ = gvWSParamName(element);
    listResult_ = element.find(L"ArrayDim='1") != std::wstring::npos;
    inOutResult_ = element.find(L"dir='inout") != std::wstring::npos;
    prepared_ = true;
    if (runtime) runtime->Findings() = {true, resultColumnType_, resultName_, resultType_, listResult_, inOutResult_};
  }
  // A list that is both input and result needs an array argument before the call, and SetArguments
  // skipped this position. An empty array of the matching element kind is passed here.
  if (position != -1 && listResult_ && inOutResult_) {
    int kind = -1;
    switch (resultColumnType_) {
      case 0:
        kind = GV_WSKIND_STRUCTURE;
        break;
      case GV_COL_CHAR:
        kind = GV_WSKIND_STRING;
        break;
      case GV_COL_NUMBER:
        kind = GV_WSKIND_DOUBLE;
        break;
      case GV_COL_DATETIME:
        kind = GV_WSKIND_DATETIME;
        break;
      case GV_COL_DECIMAL:
      case GV_COL_ULONG:
        kind = GV_WSKIND_DECIMAL;
        break;
      default:
        break;
    }
    if (kind >= 0) client->SetArrayArgument(position, nullptr, kind, 0);
  }
  return 0;
}

// Stores one result value in a 1-based column, and does nothing for a column outside the table.
// Null or empty values, and values for computed or blob columns, are stored as a null block. The
// converted block belongs to the buffer once SetItemAt succeeds; if it fails, the block is
// returned to the pool here.
void GVRetrieveWS::StoreValue(int32_t row, int column, const VARIANT* value) {
  GVTableData* data = instance_->rowData;
  if (!data || !data->primary || column < 1 || column > data->ColumnCount()) return;
  const GVColumnEntry& entry = data->columns[column];
  void* block = nullptr;
  if (value && value->vt != VT_EMPTY && value->vt != VT_NULL && !entry.IsComputed() && !entry.IsBlob())
    block = client_->ConvertResultValue(value, entry.type);
  if (data->primary->SetItemAt(row, column, block) != 0 && block) KcPoolFree(instance_->pool, block);
}

// Appends the held result to the primary buffer, releases the holder and gives the number of rows
// stored. result_ ends as None, so a second call stores nothing.
int GVRetrieveWS::FetchRows(GVInstance* instance, int32_t limit, int, int) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary || !client_) return 0;
  const int columns = data->ColumnCount();
  int32_t stored = 0;
  // Runs after the row's values are stored, because the computed columns are worked out from the
  // finished row.
  auto finishRow = [&](int32_t row) {
    // A row whose values are all null still exists.
    if (row == data->primary->rowCount) data->primary->SetItemAt(row, 1, nullptr);
    gvComputeRowColumns(instance, data->primary, row);
    ++stored;
  };
  switch (result_) {
    case Result::StructRows:
      for (int32_t i = 0; i < structRowCount_; ++i) {
        GVWSStructRow& entry = structRows_[static_cast<size_t>(i)];
        if (i < limit && entry.fields) {
          // The current rowCount is the index of the row to come: the first value stored at that
          // index creates the row, and later columns then find it.
          const int32_t row = data->primary->rowCount;
          // The row's fields are the array's elements, or the elements of the one
          // array it holds.
          SAFEARRAY* fields = entry.fields;
          VARIANT inner;
          VariantInit(&inner);
          LONG lower = 0, upper = -1;
          SafeArrayGetLBound(fields, 1, &lower);
          SafeArrayGetUBound(fields, 1, &upper);
          // Unwrapping happens only when the outer array has exactly one element and that element
          // is a one-dimensional array of VARIANTs. A structure with one plain field keeps the
          // outer array.
          if (upper == lower && SUCCEEDED(SafeArrayGetElement(fields, &lower, &inner)) &&
              inner.vt == (VT_ARRAY | VT_VARIANT) && inner.parray && SafeArrayGetDim(inner.parray) == 1) {
            fields = inner.parray;
            SafeArrayGetLBound(fields, 1, &lower);
            SafeArrayGetUBound(fields, 1, &upper);
          }
          // A row shorter than the columns leaves the others null.
          for (int c = 1; c <= columns; ++c) {
            VARIANT field;
            VariantInit(&field);
            // Columns count from 1 and array elements from lower. With lower 0 and upper 1, column
            // 2 reads element 1, while column 3 would need element 2 and is stored as null.
            LONG index = lower + c - 1;
            const bool held = index <= upper && SUCCEEDED(SafeArrayGetElement(fields, &index, &field));
            StoreValue(row, c, held ? &field : nullptr);
            VariantClear(&field);
          }
          // inner owns the nested array that fields may point to, so it can be cleared only after
          // the last column is read.
          VariantClear(&inner);
          finishRow(row);
        }
        // Rows past the limit are not stored but are still released here.
        destroyRow(entry);
      }
      structRows_.clear();
      structRowCount_ = 0;
      break;
    case Result::Values:
      for (size_t i = 0; i < values_.size() && static_cast<int32_t>(i) < limit; ++i) {
        const int32_t row = data->primary->rowCount;
        // Each value of a list becomes a row of its own, in column 1.
        StoreValue(row, 1, &values_[i]);
        finishRow(row);
      }
      for (VARIANT& v : values_) VariantClear(&v);
      values_.clear();
      break;
    case Result::Fields: {
      const int32_t row = data->primary->rowCount;
      for (int c = 1; c <= columns; ++c)
        StoreValue(row, c, static_cast<size_t>(c - 1) < fields_.size() ? &fields_[c - 1] : nullptr);
      finishRow(row);
      for (VARIANT& v : fields_) VariantClear(&v);
      fields_.clear();
      break;
    }
    case Result::Single: {
      const int32_t row = data->primary->rowCount;
      StoreValue(row, 1, &single_);
      finishRow(row);
      VariantClear(&single_);
      single_.vt = VT_NULL;
      break;
    }
    case Result::None:
      break;
  }
  result_ = Result::None;
  return stored;
}
