// The labels file's reader.
#include "propertymodel/report/labels_file.h"

#include <climits>
#include <cwchar>
#include <cwctype>

#include "kxcommon/kc_profile.h"

namespace {

// The file PGV_SetLabelIniFile chose (empty: beside the host). The painter runs on the IDE's
// user-interface thread only.
std::wstring& ChosenFile() {
  // Constructed on the first call and kept until the process ends. The reference lets
  // PGV_SetLabelIniFile assign through it, and later lookups see the change.
  static std::wstring file;
  return file;
}

// The longest key list read (in characters): far beyond any sheet catalogue.
constexpr DWORD kMostListChars = 1u << 22;

// Saturates, because a bare cast of 40000 to 16 bits would wrap to -25536.
int16_t Clamp16(long value) {
  if (value > SHRT_MAX) return SHRT_MAX;
  if (value < SHRT_MIN) return SHRT_MIN;
  return static_cast<int16_t>(value);
}

// The decimal number that starts right after `mark` in `text`, 0 without one.
int16_t NumberAfter(const wchar_t* text, wchar_t mark) {
  // The first `mark` counts, and wcstol skips blanks and stops at the first non-digit, so "(12,
  // 8)" gives 12 for '(' and 8 for ','.
  const wchar_t* at = wcschr(text, mark);
  if (!at) return 0;
  return Clamp16(wcstol(at + 1, nullptr, 10));
}

}  // namespace

// Tries the chosen file, then the InitPath folder, then the folder of the host's executable. Only
// the InitPath candidate must exist, so the path returned may name a file that is absent. `out` is
// an empty string on failure.
void pgvFindLabelIniFile(HWND, wchar_t* out, int capacity, int) {
  if (!out || capacity <= 0) return;
  out[0] = L'\0';
  std::wstring path = ChosenFile();
  if (path.empty()) {
    wchar_t folder[260] = L"";
    KcGetPathSetting(L"InitPath", folder, 260);
    if (folder[0]) {
      std::wstring inFolder = folder;
      if (inFolder.back() != L'\\') inFolder += L'\\';
      inFolder += L"KXLABELS.INI";
      if (GetFileAttributesW(inFolder.c_str()) != INVALID_FILE_ATTRIBUTES) path = inFolder;
    }
  }
  if (path.empty()) {
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
      if (length == 0) return;
      // A cut path returns the full buffer size, so only a smaller length proves that the whole
      // path arrived.
      if (length < module.size()) {
        module.resize(length);
        break;
      }
      if (module.size() >= 32768) return;
      module.resize(module.size() * 2);
    }
    const size_t slash = module.find_last_of(L"\\/");
    path = (slash == std::wstring::npos ? std::wstring() : module.substr(0, slash + 1)) + L"KXLABELS.INI";
  }
  // A path that doesn't fit with its terminator leaves `out` empty, never shortened: a capacity of
  // 260 takes at most 259 characters.
  if (path.size() >= static_cast<size_t>(capacity)) return;
  wmemcpy(out, path.c_str(), path.size() + 1);
}

// Null or an empty path brings back the folder search.
extern "C" void __stdcall PGV_SetLabelIniFile(const wchar_t* path) { ChosenFile() = path ? path : L""; }

namespace gvlabels {

std::vector<std::wstring> LabelNames(const wchar_t* file) {
  std::vector<std::wstring> names;
  if (!file || !file[0]) return names;
  std::vector<wchar_t> block(10240);
  DWORD length = 0;
  for (;;) {
    // With a null key the call returns the section's key names, each ended by a null. A cut list
    // returns the size minus 2, so 10238 from the first block means another try with 40960.
    length = GetPrivateProfileStringW(L"labels", nullptr, L"", block.data(), static_cast<DWORD>(block.size()), file);
    // A list that filled the block was cut: read it again into a larger one.
    if (length + 2 < block.size() || block.size() >= kMostListChars) break;
    block.assign(block.size() * 4, L'\0');
  }
  if (length >= block.size()) length = static_cast<DWORD>(block.size() - 1);
  block[length] = L'\0';
  // Still true only when the largest block was filled too; the last name may then be a fragment
  // and is dropped below.
  const bool cut = length + 2 >= block.size();
  for (DWORD at = 0; at < length;) {
    const wchar_t* name = block.data() + at;
    const size_t size = wcsnlen(name, length - at);
    const bool last = at + size >= length;
    // '|' separates the names in JoinedLabelNames, so a name holding one would split in two there.
    if (size && !(cut && last) && !wcschr(name, L'\t') && !wcschr(name, L'|')) names.emplace_back(name, size);
    at += static_cast<DWORD>(size) + 1;
  }
  return names;
}

std::wstring JoinedLabelNames(const wchar_t* file) {
  std::wstring joined;
  for (const std::wstring& name : LabelNames(file)) {
    if (!joined.empty()) joined += L'|';
    joined += name;
  }
  return joined;
}

// Only the whole word selects an oval or rectangle, ignoring case. Other text, empty or null
// included, means a round rectangle: "round(12,8)" gives 12 and 8. Each output pointer may be
// null.
void ParseLabelShape(const wchar_t* text, int16_t* shape, int16_t* first, int16_t* second) {
  wchar_t word[101] = L"";
  // Copies at most 100 characters, so the zeroed last element still ends the word.
  if (text) wcsncpy(word, text, 100);
  int16_t code = kShapeRoundRectangle, a = 0, b = 0;
  if (_wcsicmp(word, L"oval") == 0 || _wcsicmp(word, L"ellipse") == 0) {
    code = kShapeOval;
  } else if (_wcsicmp(word, L"rectangle") == 0) {
    code = kShapeRectangle;
  } else {
    a = NumberAfter(word, L'(');
    b = NumberAfter(word, L',');
  }
  if (shape) *shape = code;
  if (first) *first = a;
  if (second) *second = b;
}

LabelSheet ReadLabelSheet(const wchar_t* file, const wchar_t* name) {
  LabelSheet sheet;
  if (!file || !file[0] || !name || !name[0]) return sheet;
  struct Key {
    const wchar_t* key;
    int32_t* value;
  };
  const Key keys[] = {{L"sheet", &sheet.sheet},
                      {L"columns", &sheet.columns},
                      {L"columns.spacing", &sheet.columnsSpacing},
                      {L"rows", &sheet.rows},
                      {L"rows.spacing", &sheet.rowsSpacing},
                      {L"top_margin", &sheet.topMargin},
                      {L"left_margin", &sheet.leftMargin},
                      {L"right_margin", &sheet.rightMargin},
                      {L"bottom_margin", &sheet.bottomMargin},
                      {L"height", &sheet.height},
                      {L"width", &sheet.width}};
  // The field's current value is passed as the default, so a missing key leaves what LabelSheet
  // was constructed with.
  for (const Key& key : keys) *key.value = static_cast<int32_t>(GetPrivateProfileIntW(name, key.key, *key.value, file));
  wchar_t shape[101] = L"";
  GetPrivateProfileStringW(name, L"shape", L"", shape, 101, file);
  ParseLabelShape(shape, &sheet.shape, &sheet.first, &sheet.second);
  // Any value but 3, or no key, counts as 2.
  sheet.units = GetPrivateProfileIntW(name, L"units", 2, file) == 3 ? 3 : 2;
  return sheet;
}

}  // namespace gvlabels
