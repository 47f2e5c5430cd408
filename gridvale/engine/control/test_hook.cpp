// The test dump hook: an outside test tool writes a request into a settings file and
// sends the control message 1362; the control writes its answer, UTF-16 with a byte-order
// mark, into the output file the settings name.
//
// The hook is off unless the environment variable KX_GVQAHOOK names the settings file
// by its full path: no settings file is ever looked for anywhere else, and without the
// variable the message touches no file. A name, or a setting, longer than 512
// characters is refused rather than cut, as is a file to save into that is not named by
// its full path or is longer than the save request holds (255 characters).
#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/report_ops.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

namespace {

constexpr wchar_t kSettingsVariable[] = L"KX_GVQAHOOK";
constexpr DWORD kMostChars = 512;
constexpr int kNoOutput = -1;
constexpr int kNoInput = -5;
constexpr size_t kMostSaveName = 255;  // the save request's file name
constexpr int32_t kUtf16 = 8;          // UTF-16 little-endian

enum : int { kDescribe = 1, kItem = 2, kSave = 3 };

bool isFullPath(const std::wstring& path) {
  if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

// The settings file the variable names; false when the hook is off.
bool settingsFile(std::wstring* path) {
  wchar_t probe[1];
  const DWORD needed = GetEnvironmentVariableW(kSettingsVariable, probe, 1);
  if (needed == 0 || needed - 1 > kMostChars) return false;
  std::vector<wchar_t> text(needed, L'\0');
  if (GetEnvironmentVariableW(kSettingsVariable, text.data(), needed) != needed - 1) return false;
  *path = text.data();
  return !path->empty() && isFullPath(*path);
}

// A text setting; false when it is longer than the hook takes.
bool readText(const std::wstring& file, const wchar_t* section, const wchar_t* key, std::wstring* value) {
  // One character more than allowed shows an over-long value.
  std::vector<wchar_t> text(kMostChars + 2, L'\0');
  const DWORD length =
      GetPrivateProfileStringW(section, key, L"", text.data(), static_cast<DWORD>(text.size()), file.c_str());
  if (length > kMostChars) return false;
  *value = std::wstring(text.data(), length);
  return true;
}

// The answer file: the byte-order mark and the text's UTF-16 units; 0, or -1.
int writeAnswer(const std::wstring& path, const std::wstring& answer) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoOutput;
  std::wstring bytes = L"\xFEFF" + answer;
  const DWORD size = static_cast<DWORD>(bytes.size() * sizeof(wchar_t));
  DWORD written = 0;
  const bool whole = WriteFile(file, bytes.data(), size, &written, nullptr) && written == size;
  const bool closed = CloseHandle(file) != 0;
  return whole && closed ? 0 : kNoOutput;
}

}  // namespace

int GVGridvaleCtrl::RunTestHook(int kind) {
  std::wstring settings;
  if (!settingsFile(&settings)) return kNoOutput;
  GVGridvale* report = report_;
  if (!report) return kNoOutput;
  // The profile functions cache files: read what the tool has just written.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, settings.c_str());
  std::wstring answer;
  switch (kind) {
    case kDescribe: {
      std::wstring command;
      if (!readText(settings, L"Describe", L"Command", &command) || command.empty()) return kNoInput;
      if (wchar_t* text = gvReportDescribe(report, command.c_str())) {
        answer = text;
        KcPoolFree(instance_->pool, text);
      }
      break;
    }
    case kItem: {
      const int32_t row = static_cast<int32_t>(GetPrivateProfileIntW(L"Item", L"Row", 0, settings.c_str()));
      const int32_t column = static_cast<int32_t>(GetPrivateProfileIntW(L"Item", L"Column", 0, settings.c_str()));
      if (row == 0 || column == 0) return kNoInput;
      std::vector<wchar_t> text(kMostChars, L'\0');
      int32_t length = static_cast<int32_t>(text.size());
      const int32_t status = gvGetItemString(report, row, column, 0, 0, text.data(), &length);
      if (status < 0) return status;
      answer = text.data();
      break;
    }
    case kSave: {
      // The rows saved in the format after "Type" (negated for headings), as UTF-16; the
      // file is named by its full path and never cut to fit the request.
      std::wstring file;
      if (!readText(settings, L"Save", L"Filename", &file) || file.empty()) return kNoOutput;
      if (file.size() > kMostSaveName || !isFullPath(file)) return kNoOutput;
      const int32_t type = static_cast<int32_t>(GetPrivateProfileIntW(L"Save", L"Type", 0, settings.c_str()));
      const bool headings = GetPrivateProfileIntW(L"Save", L"Headings", 0, settings.c_str()) != 0;
      IGVGridvaleRenderer* renderer = report->Renderer();
      if (!renderer) return kNoOutput;
      GVSaveAsRecord request = {};
      wcsncpy(request.fileName, file.c_str(), kMostSaveName);
      request.type = headings ? -(type + 1) : type + 1;
      const int32_t status = renderer->SaveAsEncoded(&request, kUtf16);
      if (status < 0) return status;
      break;
    }
    default:
      break;
  }
  std::wstring output;
  if (!readText(settings, L"Output", L"Filename", &output) || output.empty()) return kNoOutput;
  return writeAnswer(output, answer);
}
