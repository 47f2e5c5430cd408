// Executables and dynamic libraries of the session's application: the build record filled
// from the build flags, the session's version information and the caller's build
// settings, the output file protected or replaced by the clobber setting, and the build
// handed to the run time's native build.
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "kxnativebuild.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "tilvar_internal.h"

namespace {

// The executable information's slots in the build record's order.
enum ExeInfoSlot {
  kCompany,
  kProduct,
  kDescription,
  kCopyright,
  kFileVersion,
  kFileNumbers,
  kProductVersion,
  kProductNumbers,
  kManifest
};

// Offsets of the build settings' texts.
enum SettingOffset : size_t {
  kSelector3 = 0x0204,
  kSelector1 = 0x0404,
  kSelector2 = 0x0A04,
  kOutputPath = 0x0C04,
  kPlatform = 0x1004,
  kSetCompany = 0x1204,
  kSetProduct = 0x1404,
  kSetDescription = 0x1604,
  kSetCopyright = 0x1804,
  kSetProductVersion = 0x1A04,
  kSetFileVersion = 0x1C04,
  kNoVisualStyles = 0x1E04,
  kMachineCode = 0x2004,
  kStringTable = 0x2204,
  kTrace = 0x2208,
  kDebug = 0x2408,
  kOptimisation = 0x2608,
  kManifestChoice = 0x2C08,
  kLevel = 0x2E08,
  kUiAccess = 0x3008,
  kSetProductNumbers = 0x3208,
  kSetFileNumbers = 0x3408
};

const wchar_t* Setting(const void* settings, size_t offset) {
  return reinterpret_cast<const wchar_t*>(static_cast<const unsigned char*>(settings) + offset);
}
bool Is(const void* settings, size_t offset, const wchar_t* text) {
  return wcscmp(Setting(settings, offset), text) == 0;
}
bool Yes(const void* settings, size_t offset) { return Is(settings, offset, L"y") || Is(settings, offset, L"Y"); }
bool Empty(const void* settings, size_t offset) { return !*Setting(settings, offset); }

// 1 when the text is exactly four 16-bit decimal values "a,b,c,d".
int IsVersionNumbers(const wchar_t* text) {
  if (!text) return 0;
  unsigned values[4] = {};
  const wchar_t* at = text;
  for (int i = 0; i < 4 && at; ++i) {
    values[i] = static_cast<uint16_t>(wcstoul(at, nullptr, 10));
    at = wcschr(at, L',');
    if (at) ++at;
  }
  wchar_t again[64];
  std::swprintf(again, 64, L"%d,%d,%d,%d", values[0], values[1], values[2], values[3]);
  return wcscmp(again, text) == 0 ? 1 : 0;
}

const wchar_t* Info(Session* session, int slot) {
  const auto& text = session->exeInfo[slot];
  return text ? text->c_str() : nullptr;
}

// The version information into words 23-30 (numbers only when well formed); `dropEmpty`
// passes empty texts as null.
void PutExeInfo(Session* session, KX_ExeBuildRecord& record, bool dropEmpty) {
  auto text = [&](int slot) -> const wchar_t* {
    const wchar_t* t = Info(session, slot);
    return dropEmpty && t && !*t ? nullptr : t;
  };
  auto numbers = [&](int slot) { return IsVersionNumbers(Info(session, slot)) ? Info(session, slot) : nullptr; };
  record.companyName = text(kCompany);
  record.productName = text(kProduct);
  record.fileDescription = text(kDescription);
  record.legalCopyright = text(kCopyright);
  record.fileVersion = text(kFileVersion);
  record.fileNumbers = numbers(kFileNumbers);
  record.productVersion = text(kProductVersion);
  record.productNumbers = numbers(kProductNumbers);
}

// Build flags into the record: -1 (message 1087) for a deployment flag.
int OptionsFromFlags(KX_ExeBuildRecord& record, int32_t flags, bool executable) {
  if (flags & KXTILVAR_BUILD_VISUAL_STYLES) record.visualStyles = 1;
  if (flags & KXTILVAR_BUILD_MACHINE_CODE) {
    if (executable) record.isExecutable = 1;
    record.machineCode = 1;
    if (flags & KXTILVAR_BUILD_SERVER) record.serverKludge = 1;
    if (flags & KXTILVAR_BUILD_TRACE) record.traceCalls = 1;
    if (flags & KXTILVAR_BUILD_DEBUG) record.lineNumbers = 1;
    record.optimization = (flags & KXTILVAR_BUILD_OPTIMIZE) ? (flags >> 9) & 1 : 2;
  } else if (flags & KXTILVAR_BUILD_WIN16) {
    record.win16 = 1;
  }
  return (flags & KXTILVAR_BUILD_DEPLOYMENT_MASK) ? -1 : 0;
}

void ApplyBuildSettings(KX_ExeBuildRecord& record, const void* settings) {
  if (!settings) return;
  record.visualStyles = 1;
  record.companyName = Setting(settings, kSetCompany);
  record.fileDescription = Setting(settings, kSetDescription);
  record.legalCopyright = Setting(settings, kSetCopyright);
  record.productName = Setting(settings, kSetProduct);
  record.productVersion = Setting(settings, kSetProductVersion);
  record.win16 = Is(settings, kPlatform, L"64") ? 3 : 0;
  if (!Empty(settings, kSetFileVersion)) record.fileVersion = Setting(settings, kSetFileVersion);
  if (!Empty(settings, kSetProductNumbers)) record.productNumbers = Setting(settings, kSetProductNumbers);
  if (!Empty(settings, kSetFileNumbers)) record.fileNumbers = Setting(settings, kSetFileNumbers);
  if (Yes(settings, kNoVisualStyles)) record.visualStyles = 0;
  if (Yes(settings, kMachineCode)) record.machineCode = 1;
  const void* table = *reinterpret_cast<const void* const*>(static_cast<const unsigned char*>(settings) + kStringTable);
  if (table) record.stringTable = table;
  if (Yes(settings, kTrace)) record.traceCalls = 1;
  if (Yes(settings, kDebug)) record.lineNumbers = 1;
  for (int level = 0; level < 3; ++level)
    if (Is(settings, kOptimisation, std::to_wstring(level).c_str())) record.optimization = level;
  record.targetPath = Setting(settings, kOutputPath);
}

// The output file under the clobber setting: 0 to go on, else the code (-8 exists, -7 a
// read-only file). `readOnlyAlwaysFails`: clobber 3 refuses a read-only file too and
// deletes any other (dynamic libraries).
int32_t Clobber(Session* session, const std::wstring& path, bool dynamicLibrary) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  switch (session->clobber) {
    case KXTILVAR_CLOBBER_NEVER:
      return KXTILVAR_E_EXISTS;
    case KXTILVAR_CLOBBER_ALWAYS:
      if (readOnly) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
      DeleteFileW(path.c_str());
      return 0;
    case KXTILVAR_CLOBBER_DEFAULT:
      if (!dynamicLibrary) return 0;  // the build writes over the file
      [[fallthrough]];
    default:
      if (readOnly) return KXTILVAR_E_IO;
      DeleteFileW(path.c_str());
      return 0;
  }
}

int32_t Finish(Session* session, int32_t code, int id, const wchar_t* argument) {
  TilvarSetMessage(session, code, code ? id : kMsgNone, argument);
  return code;
}

// The message id of a clobber refusal.
int ClobberMessage(int32_t code) { return code == KXTILVAR_E_EXISTS ? kMsgLibraryExists : kMsgLibraryIo; }

int32_t BuildExecutable(Session* session, const std::wstring& requested, const wchar_t* icon,
                        KXTILVAR_LinkErrorCallback callback, void* userData, const int32_t* libraryFlags, int32_t count,
                        int32_t flags, const void* settings, std::wstring& executable) {
  executable = requested;
  if (!session->applicationSet) return KXTILVAR_E_NO_APPLICATION;
  if (!session->libraryListSet) return KXTILVAR_E_NO_LIBRARY_LIST;
  // The application's class, loaded from its source when the session has none.
  RtFindClassOfKind(session->runtime, session->applicationLibrary.c_str(),
                    session->applicationName.substr(0, 255).c_str(), RT_SYS_APPLICATION);
  int libraries = 0;
  wchar_t** paths = RtGetLibraryList(session->runtime, &libraries);
  struct Node {
    int32_t flag;
    const wchar_t* path;
    uint32_t reserved[2];
  };
  std::vector<Node> nodes;
  int32_t code = 0;
  KX_ExeBuildRecord record{};
  std::wstring manifest = Info(session, kManifest) ? Info(session, kManifest) : L"";
  bool hasManifest = Info(session, kManifest) != nullptr;
  if (libraries != count) code = KXTILVAR_E_FLAG_COUNT;
  for (int i = 0; code == 0 && i < libraries; ++i) nodes.push_back({libraryFlags[i], paths[i], {0, 0}});
  if (code == 0 && OptionsFromFlags(record, flags, true) < 0) code = KXTILVAR_E_ARGUMENT;
  if (code == 0) {
    PutExeInfo(session, record, false);
    if (settings) {
      if (Empty(settings, kSelector1) && Empty(settings, kSelector2) && Empty(settings, kSelector3)) {
        const void* table =
            *reinterpret_cast<const void* const*>(static_cast<const unsigned char*>(settings) + kStringTable);
        record.stringTable = table;
      } else {
        record.isExecutable = 1;
        record.machineCode = 0;
        ApplyBuildSettings(record, settings);
        executable = Setting(settings, kOutputPath);
        DeleteFileW(executable.c_str());
        if (!Empty(settings, kManifestChoice)) {
          const wchar_t* level = Is(settings, kLevel, L"1")   ? L"highestAvailable"
                                 : Is(settings, kLevel, L"2") ? L"requireAdministrator"
                                                              : L"asInvoker";
          manifest = std::wstring(Setting(settings, kManifestChoice)).substr(0, 1000) + L";" + level + L";" +
                     (Yes(settings, kUiAccess) ? L"true" : L"false");
          hasManifest = true;
        }
      }
    }
    code = Clobber(session, executable, false);
  }
  if (code == 0) {
    record.targetPath = executable.c_str();
    record.iconPath = icon && *icon ? icon : nullptr;
    record.runtimeWords11[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&nodes));
    const int built = RtBuildExecutable(session->runtime, &record, 0, hasManifest ? manifest.c_str() : nullptr);
    if (!built) {
      const wchar_t* const* texts = nullptr;
      const uint32_t errors = RtGetLinkErrors(session->runtime, &texts);
      for (uint32_t i = 0; callback && i < errors; ++i) {
        TilvarConvertor convertor(session);
        KXTILVAR_LinkError error{session->wide ? static_cast<const void*>(texts[i]) : convertor.ToMultiByte(texts[i])};
        callback(&error, userData);
      }
      code = KXTILVAR_E_LINK;
    }
  }
  RtSessionFree(session->runtime, paths);
  return code;
}

int MessageOf(int32_t code) {
  switch (code) {
    case KXTILVAR_E_NO_APPLICATION:
      return kMsgNoApplication;
    case KXTILVAR_E_NO_LIBRARY_LIST:
      return kMsgListNotSet;
    case KXTILVAR_E_FLAG_COUNT:
      return kMsgFlagCount;
    case KXTILVAR_E_ARGUMENT:
      return kMsgDeployment;
    case KXTILVAR_E_LINK:
      return kMsgLink;
    default:
      return ClobberMessage(code);
  }
}

// The long form of a path with its extension (after the last ".") replaced.
std::wstring OutputPath(const wchar_t* library, const wchar_t* extension) {
  wchar_t full[MAX_PATH];
  const DWORD n = GetFullPathNameW(library, MAX_PATH, full, nullptr);
  std::wstring path = n && n < MAX_PATH ? full : library;
  wchar_t longer[MAX_PATH];
  const DWORD m = GetLongPathNameW(path.c_str(), longer, MAX_PATH);
  if (m && m < MAX_PATH) path = longer;
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
    path = path.substr(0, dot + 1) + extension;
  return path;
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SetExeInfo(KXTILVAR_Session session, const KXTILVAR_ExeInfo* info) {
  if (!session || !info) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const KXTILVAR_TEXT texts[9] = {info->companyName,    info->productName,           info->fileDescription,
                                  info->copyright,      info->fileVersion,           info->fileVersionNumbers,
                                  info->productVersion, info->productVersionNumbers, info->manifest};
  for (int i = 0; i < 9; ++i) {
    const wchar_t* wide = texts[i] ? convertor.ToWide(texts[i]) : nullptr;
    session->exeInfo[i] = wide ? std::optional<std::wstring>(wide) : std::nullopt;
  }
  return 0;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ExecutableCreate(KXTILVAR_Session session, KXTILVAR_TEXT executable,
                                                             KXTILVAR_TEXT icon, KXTILVAR_TEXT resources,
                                                             KXTILVAR_LinkErrorCallback callback, void* userData,
                                                             const int32_t* libraryFlags, int32_t count, int32_t flags,
                                                             const void* settings) {
  if (!session || !executable || !icon || !libraryFlags) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(executable);
  const wchar_t* iconPath = convertor.ToWide(icon);
  const wchar_t* resourcePath = resources ? convertor.ToWide(resources) : nullptr;
  if (!path || !iconPath) return KXTILVAR_E_ARGUMENT;
  std::wstring target;
  int32_t code =
      BuildExecutable(session, path, iconPath, callback, userData, libraryFlags, count, flags, settings, target);
  if (code == 0 && resourcePath && !TilvarAttachResources(target.c_str(), resourcePath)) code = KXTILVAR_E_LINK;
  return Finish(session, code, MessageOf(code), target.c_str());
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_DynamicLibraryCreate(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT resources, int32_t flags,
                                                                 const void* settings) {
  if (!session || !library) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* resourcePath = resources ? convertor.ToWide(resources) : nullptr;
  if (!path) return KXTILVAR_E_ARGUMENT;
  KX_ExeBuildRecord record{};
  OptionsFromFlags(record, flags, false);
  // Optimisation for size, none, or (speed) 0.
  record.optimization = (flags & KXTILVAR_BUILD_MACHINE_CODE)
                            ? ((flags & KXTILVAR_BUILD_OPTIMIZE) ? ((flags & KXTILVAR_BUILD_OPTIMIZE_SIZE) ? 1 : 0) : 2)
                            : 0;
  if ((flags & KXTILVAR_BUILD_MACHINE_CODE) && (flags & KXTILVAR_BUILD_TYPEDEFS)) record.typedefSwitch = 1;
  record.visualStyles = 0;
  record.win16 = 0;
  record.serverKludge = 0;
  PutExeInfo(session, record, true);
  std::wstring output = OutputPath(path, record.typedefSwitch ? L"tmp" : record.machineCode ? L"dll" : L"kxd");
  int32_t code = Clobber(session, output, true);
  if (code) return Finish(session, code, ClobberMessage(code), path);

  KCLIB lib = KcLibOpen(session->pool, path, KC_LIB_READ, 0);
  bool built = lib != nullptr;
  if (built && settings) {
    KX_ExeBuildRecord scratch{};
    ApplyBuildSettings(scratch, settings);
    if (scratch.machineCode) {
      output = output.substr(0, output.size() - 3) + L"dll";
      ApplyBuildSettings(record, settings);
    }
  }
  record.targetPath = output.c_str();
  record.iconPath = path;
  record.runtimeWords11[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(session));
  if (built) {
    DeleteFileW(output.c_str());
    built = RtBuildDynamicLibrary(session->runtime, &record) != 0;
  }
  if (lib) KcLibClose(lib);
  if (built && resourcePath) built = TilvarAttachResources(output.c_str(), resourcePath);
  code = built ? 0 : KXTILVAR_E_DYNAMIC_LIBRARY;
  return Finish(session, code, kMsgDynamicLibrary, path);
}
