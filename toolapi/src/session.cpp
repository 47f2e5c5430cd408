// Sessions: opening and closing, the configuration, the debug switch, the message store,
// the text convertor and the reference directory.
#include <algorithm>
#include <cwchar>
#include <new>

#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_profile.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "tilvar_internal.h"

namespace {

HMODULE g_module = nullptr;
// The reference directory serves every session of the process; the last call wins.
std::wstring g_referenceDirectory;

const wchar_t kTypedefLibrary[] = L"_typdef.kxl";

// A "yes" (any case) for the key of section "kx" in kx.ini of the current folder.
bool IniSaysYes(const wchar_t* key) {
  wchar_t value[257] = {};
  GetPrivateProfileStringW(L"kx", key, L"no", value, 257, L".\\kx.ini");
  return _wcsicmp(value, L"yes") == 0;
}

Session* Open(int wide) {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return nullptr;
  auto* session = new (std::nothrow) Session;
  if (!session) {
    KcPoolDestroy(pool);
    return nullptr;
  }
  session->pool = pool;
  session->wide = wide;
  if (!wide) session->exportEncoding = session->importEncoding = KXTILVAR_ANSI_DBCS;
  const wchar_t* typedefLibrary = nullptr;
  if (IniSaysYes(L"buildTypedef")) {
    // The developer's build of type definitions traces to bldtyp.out in categories 0 and 50.
    session->trace = KcTraceChannelCreate(L"tilvar");
    if (session->trace) {
      session->trace->on = 1;
      KcTraceSetFile(L"bldtyp.out");
      // Without process-wide tracing (KX_TRACE) the trace holds those two categories only.
      if (!KcTraceEnabled()) KcTraceSetCategories(L"0,50");
      KcTraceSetCategory(0, 1);
      KcTraceSetCategory(50, 1);
    }
    typedefLibrary = kTypedefLibrary;
  } else if (IniSaysYes(L"readBuiltTypedef")) {
    typedefLibrary = kTypedefLibrary;
  }
  session->runtime = RtSessionCreate(session->trace, pool, typedefLibrary);
  if (session->runtime) {
    RtSetSessionMode(session->runtime, RT_MODE_DEVELOP);
    const uint32_t dashes =
        KcProfileGetInt(L"kx", L"dashesinidentifiers", 1) != 0 ? CM_OPTION_DASHES_IN_IDENTIFIERS : 0;
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    session->compiler = cm_init_script_compiler(session->runtime, pool, nullptr, &signOn, &signOff, dashes);
  }
  if (!session->compiler) {
    KXTILVAR_SessionClose(session);
    return nullptr;
  }
  return session;
}

}  // namespace

HMODULE TilvarModule() { return g_module; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

std::wstring TilvarString(int id) {
  wchar_t text[256];
  const int n = LoadStringW(g_module, static_cast<UINT>(id), text, 256);
  return n > 0 ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

void TilvarSetMessage(Session* session, int code, int id, const wchar_t* argument) {
  session->message[0] = L'\0';
  if (code == 0) return;
  std::wstring text = TilvarString(id);
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) {
    std::wstring arg = argument ? argument : L"";
    const size_t room = text.size() - 2 < 255 ? 255 - (text.size() - 2) : 0;
    if (arg.size() > room) arg.resize(room);
    text.replace(at, 2, arg);
  }
  if (text.size() > 255) text.resize(255);
  wmemcpy(session->message, text.c_str(), text.size() + 1);
}

STDMETHODIMP TilvarContext::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = IsEqualIID(iid, IID_IUnknown) ? static_cast<IUnknown*>(this) : nullptr;
  return *object ? S_OK : E_NOINTERFACE;
}

TilvarContext* TilvarGetThis(Session* session, int) { return session ? &session->context : nullptr; }

// ---- Convertor ---------------------------------------------------------------------

TilvarConvertor::~TilvarConvertor() {
  for (void* block : blocks_) KcPoolFree(session_->pool, block);
}

const wchar_t* TilvarConvertor::ToWide(KXTILVAR_TEXT text) {
  if (!text || session_->wide) return static_cast<const wchar_t*>(text);
  wchar_t* wide = KcPoolMultiByteToWide(session_->pool, static_cast<const char*>(text), -1, nullptr);
  if (wide) blocks_.push_back(wide);
  return wide;
}

const wchar_t* TilvarConvertor::ToWideHexAscii(KXTILVAR_TEXT text) {
  if (!text) return nullptr;
  wchar_t* wide = KcHexAsciiToWide(session_->pool, static_cast<const char*>(text), -1, nullptr);
  if (wide) blocks_.push_back(wide);
  return wide;
}

const wchar_t* TilvarConvertor::Comment(KXTILVAR_TEXT text) {
  if (!session_->wide && session_->importEncoding == KXTILVAR_HEXASCII) return ToWideHexAscii(text);
  return ToWide(text);
}

std::vector<const wchar_t*> TilvarConvertor::ToWideArray(const KXTILVAR_TEXT* texts, int count) {
  std::vector<const wchar_t*> out;
  for (int i = 0; i < count; ++i) out.push_back(ToWide(texts[i]));
  return out;
}

const char* TilvarConvertor::ToMultiByte(const wchar_t* text) {
  if (!text) return nullptr;
  // Characters outside the code page become its default character here: a message or a
  // name shown to the caller, never data.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  auto* block = static_cast<char*>(KcPoolAlloc(session_->pool, n > 0 ? static_cast<size_t>(n) : 1, nullptr));
  if (!block) return "";
  block[0] = '\0';
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, block, n, nullptr, nullptr);
  blocks_.push_back(block);
  return block;
}

void TilvarConvertor::ToCallerBuffer(const wchar_t* text, void* buffer, int size) {
  if (!buffer || size < 1) return;
  if (session_->wide) {
    auto* out = static_cast<wchar_t*>(buffer);
    const size_t n = std::min<size_t>(wcslen(text), static_cast<size_t>(size - 1));
    wmemcpy(out, text, n);
    out[n] = L'\0';
    return;
  }
  auto* out = static_cast<char*>(buffer);
  // Whole characters only: a double-byte character that does not fit is left out.
  const int written =
      WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(wcslen(text)), out, size - 1, nullptr, nullptr);
  int n = written > 0 ? written : 0;
  if (written == 0 && text[0]) {
    for (size_t chars = wcslen(text); chars > 0 && n == 0; --chars)
      n = std::max(0,
                   WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars - 1), out, size - 1, nullptr, nullptr));
  }
  out[n] = '\0';
}

// ---- Exports -----------------------------------------------------------------------

KXTILVAR_API void KXTILVAR_CALL WEP(int32_t) {}

KXTILVAR_API KXTILVAR_Session KXTILVAR_CALL KXTILVAR_SessionOpen(void) { return Open(1); }

KXTILVAR_API KXTILVAR_Session KXTILVAR_CALL KXTILVAR_SessionOpenA(void) { return Open(0); }

KXTILVAR_API void KXTILVAR_CALL KXTILVAR_SessionClose(KXTILVAR_Session session) {
  if (!session) return;
  TilvarCloseSourceControl(session);
  if (session->sourceControlModule) FreeLibrary(session->sourceControlModule);
  SecureZeroMemory(session->sourceControlPassword.data(), session->sourceControlPassword.size() * sizeof(wchar_t));
  if (session->compiler) cm_terminate(session->compiler);
  if (session->runtime) RtSessionDestroy(session->runtime);
  if (session->devcore) FreeLibrary(session->devcore);
  if (session->trace) KcTraceChannelDestroy(session->trace);
  KCPOOL pool = session->pool;
  SecureZeroMemory(session->message, sizeof session->message);
  delete session;
  KcPoolDestroy(pool);
}

KXTILVAR_API void KXTILVAR_CALL KXTILVAR_SessionGetError(KXTILVAR_Session session, void* buffer, int32_t size) {
  if (!session || !buffer || size < 1) return;
  TilvarConvertor convertor(session);
  convertor.ToCallerBuffer(session->message, buffer, size);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SetDebug(KXTILVAR_Session session, int32_t flag) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  if (!session->compiler) return 0;
  // The context's symbol list holds "debug" at most once either way.
  if (flag) cm_enable_debug_symbol(session->compiler);
  else cm_disable_debug_symbol(session->compiler);
  session->debug = flag;
  return 0;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ConfigureSession(KXTILVAR_Session session, const KXTILVAR_Config* config) {
  if (!session || !config) return KXTILVAR_E_ARGUMENT;
  session->clobber = config->clobber;
  session->exportEncoding = config->exportEncoding;
  session->exportHeaders = config->exportHeaders;
  session->exportIncludeBinary = config->exportIncludeBinary;
  session->exportToFile = config->exportToFile;
  session->importEncoding = config->importEncoding;
  session->exportDirectory.clear();
  if (config->exportDirectory) {
    TilvarConvertor convertor(session);
    const wchar_t* directory = convertor.ToWide(config->exportDirectory);
    if (directory) session->exportDirectory = directory;
  }
  return KXTILVAR_SetDebug(session, config->debug);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SetReferenceDirectory(KXTILVAR_Session, const wchar_t* directory) {
  g_referenceDirectory = directory ? directory : L"";
  return 0;
}
