// A scripted web-service runtime for the tests (build/bin/wsrtfake/kxwsruntime.dll). Its
// GetWSEngine gives an engine whose operations log each call as "slot N ARGS" to the
// file KX_WSRT_LOG names (texts in double quotes, null as null, VARIANTs as TYPE:VALUE)
// and answer from the script KX_WSRT_SCRIPT names, read when the engine is made:
//   N=R[:VALUES]     the next call of slot N answers R; a slot's lines are taken in turn
//                    and its last line repeats. VALUES: slot 8 the error text, 80 the
//                    type name (both answer the text's length when R is 0), 82 a value,
//                    83 values joined by "|", 31 rows joined by ";", each row's fields
//                    joined by "|" (both answer the count when R is 0).
//   N=fault          the next call of slot N (0 or 67) faults.
//   engine=none      GetWSEngine gives no engine.
// A value is TYPE:VALUE with TYPE one of I1 I2 I4 I8 UI1 UI2 UI4 UI8 R4 R8 BSTR BOOL
// (BOOL:-1 is VARIANT_TRUE), or EMPTY or NULL; "&" before TYPE makes it a reference.
// A call that writes into the engine's buffer or arrays (8 and 80 with a buffer, 83 with
// an array, 31 with rows) uses the line its counting call took.
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for a web-service engine by handing out an object whose table of functions records
// calls and gives scripted answers. ReadScript turns the script file into lines per slot,
// GetWSEngine moves them into a new engine, and an operation logs its arguments before it takes
// its line through Take. Operations that are called twice, first to count and then to fill, read
// the second time through Current so that both calls see the same line. The log path is looked up
// again for each logged call, while the script is read once per engine. An engine lives until its
// Release operation deletes it.
std::wstring Env(const wchar_t* name) {
  wchar_t buffer[1024] = L"";
  const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

// The length is passed explicitly, so the converted bytes hold no terminator and n is the exact
// size of the result.
std::string Utf8(const std::wstring& text) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Empty input gives n = 0 and an empty string, without a second conversion call.
std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Without a log path nothing is written. The file is opened and closed for each line, so the lines
// already logged are on disk even when a later call faults.
void Log(const std::wstring& line) {
  const std::wstring path = Env(L"KX_WSRT_LOG");
  if (path.empty()) return;
  // Binary append keeps earlier lines and writes the newline as a single byte.
  if (FILE* f = _wfopen(path.c_str(), L"ab")) {
    const std::string bytes = Utf8(line + L"\n");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

// The quotes keep an empty text ("") apart from a null pointer (null) and from a text that reads
// null.
std::wstring Shown(const wchar_t* text) { return text ? L"\"" + std::wstring(text) + L"\"" : std::wstring(L"null"); }

// One scripted answer. The defaults, result 0 and no values, are also what a slot without script
// lines answers.
struct Line {
  bool fault = false;  // the call faults (writes through a null pointer)
  int result = 0;
  // Set by the colon alone: "82=0:" has values, though empty ones, and "82=0" has none. Slot 82
  // writes its out value only in the first case.
  bool hasValues = false;
  std::wstring values;
};

// The script's lines and the engine's place in them, by slot number. The maps are filled as
// needed, and a missing entry in next starts at 0.
struct Script {
  bool noEngine = false;
  std::map<int, std::vector<Line>> lines;
  std::map<int, size_t> next;  // the line the next call takes
  // A copy of the line last taken for each slot, which a filling call reads again.
  std::map<int, Line> current;
};

// Gives an empty script when the path is unset or the file can't be opened, and then an engine is
// still made whose slots answer 0.
Script ReadScript() {
  Script script;
  const std::wstring path = Env(L"KX_WSRT_SCRIPT");
  FILE* f = path.empty() ? nullptr : _wfopen(path.c_str(), L"rb");
  if (!f) return script;
  std::string all;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, n);
  fclose(f);
  const std::wstring text = Wide(all);
  size_t from = 0;
  // The last line needs no newline: end becomes the text's size, from then goes one past it, and
  // the loop stops. An empty file makes one pass with an empty line.
  while (from <= text.size()) {
    size_t end = text.find(L'\n', from);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(from, end - from);
    from = end + 1;
    // Files with CR LF line ends read the same as those with LF alone.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty()) continue;
    if (line == L"engine=none") {
      script.noEngine = true;
      continue;
    }
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) continue;
    const int slot = _wtoi(line.substr(0, equals).c_str());
    std::wstring rest = line.substr(equals + 1);
    Line parsed;
    parsed.fault = rest == L"fault";
    // Only the first colon divides, so the values keep their own: "82=0:I4:7" gives result 0 and
    // values "I4:7".
    const size_t colon = rest.find(L':');
    // With no colon the substring is the whole rest. "fault" converts to 0, so a slot that doesn't
    // look at the fault flag answers 0.
    parsed.result = _wtoi(rest.substr(0, colon).c_str());
    if (colon != std::wstring::npos) {
      parsed.hasValues = true;
      parsed.values = rest.substr(colon + 1);
    }
    // File order is kept within a slot, while lines of different slots may be mixed freely.
    script.lines[slot].push_back(parsed);
  }
  return script;
}

// Gives one part more than there are separators, so an empty text gives one empty part. Callers
// that count parts must test for an empty text first, or nothing would count as one value.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
    if (at == std::wstring::npos) break;
    from = at + 1;
  }
  return parts;
}

// Storage of the values a reference points at; kept while the process runs.
std::vector<void*>& ReferenceStore() {
  static std::vector<void*> blocks;
  return blocks;
}

// Builds a value from its written form, and the caller owns the result, including the string of a
// BSTR. An unknown or empty type gives VT_EMPTY. "&I4:7" gives VT_I4 | VT_BYREF with a pointer to
// a stored 7, while "&" before EMPTY or NULL changes nothing.
VARIANT MakeVariant(const std::wstring& written) {
  VARIANT v;
  VariantInit(&v);
  std::wstring text = written;
  const bool reference = !text.empty() && text[0] == L'&';
  if (reference) text.erase(0, 1);
  const size_t colon = text.find(L':');
  const std::wstring type = text.substr(0, colon);
  // Cut at the first colon only, so "BSTR:a:b" holds the text "a:b".
  const std::wstring value = colon == std::wstring::npos ? L"" : text.substr(colon + 1);
  if (type == L"EMPTY") return v;
  if (type == L"NULL") {
    v.vt = VT_NULL;
    return v;
  }
  struct Kind {
    const wchar_t* name;
    VARTYPE vt;
  };
  static const Kind kinds[] = {{L"I1", VT_I1},   {L"I2", VT_I2},   {L"I4", VT_I4},     {L"I8", VT_I8},
                               {L"UI1", VT_UI1}, {L"UI2", VT_UI2}, {L"UI4", VT_UI4},   {L"UI8", VT_UI8},
                               {L"R4", VT_R4},   {L"R8", VT_R8},   {L"BSTR", VT_BSTR}, {L"BOOL", VT_BOOL}};
  VARTYPE vt = VT_EMPTY;
  for (const Kind& k : kinds)
    if (type == k.name) vt = k.vt;
  if (vt == VT_EMPTY) return v;
  VARIANT plain;
  VariantInit(&plain);
  plain.vt = vt;
  switch (vt) {
    case VT_I1:
      plain.cVal = static_cast<CHAR>(_wtoi(value.c_str()));
      break;
    case VT_I2:
      plain.iVal = static_cast<SHORT>(_wtoi(value.c_str()));
      break;
    case VT_I4:
      plain.lVal = _wtoi(value.c_str());
      break;
    case VT_I8:
      plain.llVal = _wcstoi64(value.c_str(), nullptr, 10);
      break;
    case VT_UI1:
      plain.bVal = static_cast<BYTE>(_wtoi(value.c_str()));
      break;
    case VT_UI2:
      plain.uiVal = static_cast<USHORT>(_wtoi(value.c_str()));
      break;
    case VT_UI4:
      // Read as 64 bits and then narrowed, since _wtoi stops at 2147483647 and couldn't give
      // 4294967295.
      plain.ulVal = static_cast<ULONG>(_wcstoui64(value.c_str(), nullptr, 10));
      break;
    case VT_UI8:
      plain.ullVal = _wcstoui64(value.c_str(), nullptr, 10);
      break;
    case VT_R4:
      plain.fltVal = static_cast<float>(_wtof(value.c_str()));
      break;
    case VT_R8:
      plain.dblVal = _wtof(value.c_str());
      break;
    case VT_BSTR:
      // The length is given, so an empty value makes an empty BSTR and not a null one.
      plain.bstrVal = SysAllocStringLen(value.c_str(), static_cast<UINT>(value.size()));
      break;
    case VT_BOOL:
      plain.boolVal = static_cast<VARIANT_BOOL>(_wtoi(value.c_str()));
      break;
    default:
      break;
  }
  if (!reference) return plain;
  // A reference points at a copy of the value's union that stays.
  void* block = std::malloc(sizeof(plain.llVal) > sizeof(BSTR) ? sizeof(plain.llVal) : sizeof(BSTR));
  // Eight bytes are copied whatever the type. The union's members share one address, so the block
  // serves a number as well as a BSTR pointer.
  memcpy(block, &plain.llVal, sizeof(plain.llVal));
  // VariantClear doesn't free what a by-reference VARIANT points at, so a BSTR behind the block
  // stays valid after the VARIANT is cleared.
  ReferenceStore().push_back(block);
  v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
  v.byref = block;
  return v;
}

// The object a caller holds. The table pointer stays the first member, as in a COM object, so that
// the operations are found at the engine's own address.
struct FakeEngine {
  void** operations;
  Script script;
};

// Moves the slot to its next line and remembers the one it gives. With the lines "5=0" and "5=7"
// the answers are 0, 7, 7 and so on. The reference points into current and holds the slot's new
// line after the next Take of that slot.
const Line& Take(FakeEngine* e, int slot) {
  static const Line none;
  auto found = e->script.lines.find(slot);
  if (found == e->script.lines.end() || found->second.empty()) {
    e->script.current[slot] = none;
    return e->script.current[slot];
  }
  size_t& at = e->script.next[slot];
  const Line& line = found->second[at < found->second.size() ? at : found->second.size() - 1];
  // The index stops at the last line, which makes that line repeat.
  if (at + 1 < found->second.size()) ++at;
  e->script.current[slot] = line;
  return e->script.current[slot];
}

// Doesn't advance the script. For a slot from which no line was taken, the map makes a default
// line, so the answer is 0 without values.
const Line& Current(FakeEngine* e, int slot) { return e->script.current[slot]; }

std::wstring N(long long v) { return std::to_wstring(v); }

// A null pointer the compiler cannot see through.
void* Nowhere() {
  static void* volatile none = nullptr;
  return none;
}

// Gives each operation the engine as its first argument and __stdcall. On 32-bit x86 the called
// function removes its arguments from the stack, so a parameter list must match what callers pass.
// The ## drops the comma when an operation has no further parameters.
#define OP(name, ...) int __stdcall name(FakeEngine* e, ##__VA_ARGS__)

// Fills the slots that have no operation of their own: they answer 0, leave no log line and ignore
// the script.
OP(Plain0) {
  (void)e;
  return 0;
}

// The slot is a template argument because a table entry is a bare function pointer that can't tell
// which slot it was called through.
template <int Slot>
OP(NoArguments) {
  Log(L"slot " + N(Slot));
  const Line& line = Take(e, Slot);
  // The call is already logged here, so the log shows which call faulted. The volatile write keeps
  // the compiler from dropping it.
  if (line.fault) *static_cast<volatile int*>(Nowhere()) = 1;
  return line.result;
}

template <int Slot>
OP(OneText, const wchar_t* text) {
  Log(L"slot " + N(Slot) + L" " + Shown(text));
  return Take(e, Slot).result;
}

template <int Slot>
OP(PositionInteger, int position, int32_t value) {
  Log(L"slot " + N(Slot) + L" " + N(position) + L" " + N(value));
  return Take(e, Slot).result;
}

// Both numbers are unsigned and widen to long long, so 0xFFFFFFFF is logged as 4294967295 and not
// as -1.
template <int Slot>
OP(PositionWide, int position, uint32_t low, uint32_t high) {
  Log(L"slot " + N(Slot) + L" " + N(position) + L" " + N(low) + L" " + N(high));
  return Take(e, Slot).result;
}

OP(SetSingle, int position, float value) {
  wchar_t text[64];
  // %g shows six significant digits, so a float 0.1 reads 0.1 and not the longer digits of its
  // double form.
  swprintf(text, 64, L"%g", static_cast<double>(value));
  Log(L"slot 20 " + N(position) + L" " + text);
  return Take(e, 20).result;
}

OP(SetDouble, int position, double value) {
  wchar_t text[64];
  // Seventeen digits tell any two doubles apart: 0.1 is logged as 0.10000000000000001.
  swprintf(text, 64, L"%.17g", value);
  Log(L"slot 21 " + N(position) + L" " + text);
  return Take(e, 21).result;
}

template <int Slot>
OP(PositionText, int position, const wchar_t* text) {
  Log(L"slot " + N(Slot) + L" " + N(position) + L" " + Shown(text));
  return Take(e, Slot).result;
}

// Logs only the VARTYPE number, not the content: a BSTR shows as 8 and a null pointer as -1.
OP(SetValue, int position, VARIANT* value) {
  Log(L"slot 24 " + N(position) + L" " + N(value ? value->vt : -1));
  return Take(e, 24).result;
}

// Slots 8 and 80: a text asked for its length with null, then written.
int TextAnswer(FakeEngine* e, int slot, wchar_t* buffer) {
  const Line& line = buffer ? Current(e, slot) : Take(e, slot);
  // A result other than 0 overrides the text's length. "8=0:abc" answers 3, while "8=5:abc"
  // answers 5 though it writes only three characters and the terminator.
  const int length = line.result != 0 ? line.result : static_cast<int>(line.values.size());
  // The buffer holds the length it was told and a terminator.
  if (buffer && length >= 0) {
    // Copies the shorter of text and answered length: "8=2:abc" writes "ab". A negative answer
    // never gets here and leaves the buffer untouched.
    const size_t n = line.values.size() < static_cast<size_t>(length) ? line.values.size() : length;
    wmemcpy(buffer, line.values.c_str(), n);
    buffer[n] = 0;
  }
  return length;
}

OP(ErrorText, wchar_t* buffer) {
  Log(L"slot 8 " + std::wstring(buffer ? L"buffer" : L"null"));
  return TextAnswer(e, 8, buffer);
}

OP(ResultType, int position, wchar_t* buffer) {
  Log(L"slot 80 " + N(position) + L" " + (buffer ? L"buffer" : L"null"));
  return TextAnswer(e, 80, buffer);
}

struct Row {
  int32_t zero;
  SAFEARRAY* fields;
};

// Counts with null rows, then fills the caller's rows. "31=0:I4:1|BSTR:a;I4:2|BSTR:b" answers 2,
// and the second call puts two fields in each row. The caller supplies the field arrays; a row
// without one is passed over.
OP(StructRows, int position, int sixteen, Row* rows) {
  Log(L"slot 31 " + N(position) + L" " + N(sixteen) + L" " + (rows ? L"rows" : L"null"));
  const Line& line = rows ? Current(e, 31) : Take(e, 31);
  const std::vector<std::wstring> texts =
      line.hasValues && !line.values.empty() ? Split(line.values, L';') : std::vector<std::wstring>();
  const int count = line.result != 0 ? line.result : static_cast<int>(texts.size());
  if (rows) {
    // A scripted count may differ from the rows written: a smaller one cuts them short, a larger
    // one leaves the extra rows as they were, and a negative one writes none.
    for (size_t i = 0; i < texts.size() && static_cast<int>(i) < count; ++i) {
      if (!rows[i].fields) continue;
      const std::vector<std::wstring> fields = Split(texts[i], L'|');
      SAFEARRAYBOUND bound{static_cast<ULONG>(fields.size()), 0};
      // The array takes the number of fields in the script, counted from 0. If it can't be
      // resized, this row is left and the next one is tried.
      if (FAILED(SafeArrayRedim(rows[i].fields, &bound))) continue;
      for (size_t j = 0; j < fields.size(); ++j) {
        VARIANT v = MakeVariant(fields[j]);
        LONG index = static_cast<LONG>(j);
        SafeArrayPutElement(rows[i].fields, &index, &v);
        // SafeArrayPutElement stored its own copy, so the temporary value and its string are freed
        // here.
        VariantClear(&v);
      }
    }
  }
  return count;
}

// Has no counting call, so each call takes a line. A line without values leaves the caller's
// VARIANT as it was.
OP(ResultValue, VARIANT* out, int position) {
  Log(L"slot 82 " + N(position));
  const Line& line = Take(e, 82);
  if (out && line.hasValues) {
    // Frees the old content before it is overwritten, so the caller must pass an initialised
    // VARIANT. The new value then belongs to the caller.
    VariantClear(out);
    *out = MakeVariant(line.values);
  }
  return line.result;
}

OP(ResultValues, int position, VARIANT* values) {
  Log(L"slot 83 " + N(position) + L" " + (values ? L"array" : L"null"));
  const Line& line = values ? Current(e, 83) : Take(e, 83);
  const std::vector<std::wstring> texts =
      line.hasValues && !line.values.empty() ? Split(line.values, L'|') : std::vector<std::wstring>();
  const int count = line.result != 0 ? line.result : static_cast<int>(texts.size());
  if (values)
    for (size_t i = 0; i < texts.size() && static_cast<int>(i) < count; ++i) {
      // The elements are assigned directly, so each must be initialised beforehand, and any BSTR
      // written here is the caller's to free.
      VariantClear(&values[i]);
      values[i] = MakeVariant(texts[i]);
    }
  return count;
}

OP(Connect70, const wchar_t* a, const wchar_t* b) {
  Log(L"slot 70 " + Shown(a) + L" " + Shown(b));
  return Take(e, 70).result;
}

// Logs only whether the two out pointers are null and writes nothing through them.
OP(Connect72, int32_t* out1, const wchar_t* t7, const wchar_t* number, int32_t* out2, const wchar_t* t8,
   const wchar_t* t9, int32_t zero1, int32_t zero2, const wchar_t* empty) {
  Log(L"slot 72 " + std::wstring(out1 ? L"out" : L"null") + L" " + Shown(t7) + L" " + Shown(number) + L" " +
      (out2 ? L"out" : L"null") + L" " + Shown(t8) + L" " + Shown(t9) + L" " + N(zero1) + L" " + N(zero2) + L" " +
      Shown(empty));
  return Take(e, 72).result;
}

OP(Connect73, int32_t number) {
  Log(L"slot 73 " + N(number));
  return Take(e, 73).result;
}

OP(Connect76, const wchar_t* a, const wchar_t* b, int flag) {
  // Only the low byte is logged, so the upper bytes of the argument have no effect on the log.
  Log(L"slot 76 " + Shown(a) + L" " + Shown(b) + L" " + N(flag & 0xFF));
  return Take(e, 76).result;
}

// Slot 91: a list argument; its elements by kind.
OP(SetList, int position, const void* values, int kind, int count) {
  std::wstring line = L"slot 91 " + N(position) + L" " + N(kind) + L" " + N(count);
  for (int i = 0; values && i < count; ++i) {
    line += L" ";
    switch (kind) {
      case 2:
      case 3:
        line += N(static_cast<const int16_t*>(values)[i]);
        break;
      case 4:
      case 5:
        line += N(static_cast<const int32_t*>(values)[i]);
        break;
      case 6:
        line += N(static_cast<const int64_t*>(values)[i]);
        break;
      case 7:
        // N takes a signed number and would show values from 2^63 up as negative, so this kind is
        // converted directly.
        line += std::to_wstring(static_cast<const uint64_t*>(values)[i]);
        break;
      case 8: {
        wchar_t t[64];
        swprintf(t, 64, L"%g", static_cast<double>(static_cast<const float*>(values)[i]));
        line += t;
        break;
      }
      case 9: {
        wchar_t t[64];
        swprintf(t, 64, L"%.17g", static_cast<const double*>(values)[i]);
        line += t;
        break;
      }
      case 11:
      case 13:
      case 15:
        line += Shown(static_cast<const wchar_t* const*>(values)[i]);
        break;
      default:
        // The element size of other kinds isn't known here, so the memory isn't read.
        line += L"?";
        break;
    }
  }
  if (!values) line += L" null";
  Log(line);
  return Take(e, 91).result;
}

// Ends the engine at once, without a reference count or a script line. The table freed is the
// engine's own copy, so other engines keep theirs.
OP(Release) {
  Log(L"slot 1");
  delete[] e->operations;
  delete e;
  return 0;
}

// Builds the shared table on the first call and returns the same one afterwards. Its 92 entries
// cover slots 0 to 91, and GetWSEngine copies the same number.
void* const* Operations() {
  static void* table[92];
  static bool made = false;
  if (made) return table;
  made = true;
  // Every entry gets a function first, so no slot is left null when the list below doesn't name
  // it.
  for (void*& entry : table) entry = reinterpret_cast<void*>(&Plain0);
  auto set = [](int slot, auto function) { table[slot] = reinterpret_cast<void*>(function); };
  set(0, &NoArguments<0>);
  set(1, &Release);
  set(5, &OneText<5>);
  set(6, &OneText<6>);
  set(7, &OneText<7>);
  set(8, &ErrorText);
  set(12, &PositionInteger<12>);
  set(13, &PositionInteger<13>);
  set(14, &PositionInteger<14>);
  set(15, &PositionInteger<15>);
  set(16, &PositionInteger<16>);
  set(17, &PositionInteger<17>);
  set(18, &PositionWide<18>);
  set(19, &PositionWide<19>);
  set(20, &SetSingle);
  set(21, &SetDouble);
  set(23, &PositionText<23>);
  set(24, &SetValue);
  set(25, &PositionText<25>);
  set(26, &PositionText<26>);
  set(31, &StructRows);
  set(67, &NoArguments<67>);
  set(70, &Connect70);
  set(72, &Connect72);
  set(73, &Connect73);
  set(74, &OneText<74>);
  set(75, &OneText<75>);
  set(76, &Connect76);
  set(77, &OneText<77>);
  set(80, &ResultType);
  set(82, &ResultValue);
  set(83, &ResultValues);
  set(91, &SetList);
  return table;
}

}  // namespace

extern "C" __declspec(dllexport) void* GetWSEngine() {
  Script script = ReadScript();
  // Logged before the engine=none test, so a refused request shows in the log too.
  Log(L"GetWSEngine");
  if (script.noEngine) return nullptr;
  auto* engine = new FakeEngine;
  engine->operations = new void*[92];
  // Each engine gets a table of its own, which Release can delete without touching the static one.
  for (int i = 0; i < 92; ++i) engine->operations[i] = Operations()[i];
  engine->script = std::move(script);
  return engine;
}
