// kxdevhost: the development core driven by a host without the IDE.
//
//   kxdevhost [SETTING]... OPERATION...
//
// Settings and operations run in order on one IDE context (kxsystem's host API);
// settings print nothing. What the IDE would show precedes each result: "box
// CAPTION|TEXT", "notify 0xCODE", "publish 0xCODE", "output TAB|TEXT", "broadcast MSG W", "main MSG W L"
// (with "notice KIND STATE NAME|LIBRARY" when the sender set an object notice),
// with --status-lines "status ID[ error]|TEXT", "toolbar REPLACED REPLACING" (a frame's
// toolbar button swapped) and "item N|TEXT" (a frame's status item shows a text), and
// "help CMD DATA", "browse ADDRESS", "todo FIRST|SECOND", "liblist LIST". CR and LF inside
// such a line print as \r and \n.
// Real dialog windows go to a watcher: --dialog SCRIPT answers them as gvtool's --dialog
// does ("DIALOG: caption" a line each), and a dialog with no part left is cancelled (a
// managed generator's build dialog "Deploying..." is then left up and not recorded; a part
// of "2" presses its Stop).
// Codes print as 0x%08x; an operation without a result prints an empty line. An
// argument, or an item of a ";" or "|" list, whose first non-blank is "/" is a Linux
// path and becomes Wine's Z: path; arguments take the escape \u{HEX} for any character.
// The texts of --call stay as they are given. Output is UTF-8.
//
// Exit code 0; 2 for a bad command line (with a message on stderr).
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/dialog_script.h"
#include "kxhostservices.h"
#include "kxsystem.h"
#include "host_ops.h"
#include "input_ops.h"
#include "clip_ops.h"
#include "painter_ops.h"
#include "print_ops.h"
// The run window group.
#include "run_ops.h"
#include "views55_ops.h"
#include "ptype_ops.h"
#include "session_ops.h"
#include "save_ops.h"
#include "debug_ops.h"
#include "git_ops.h"
#include "gitsvn_ops.h"
#include "item_ops.h"
#include "libpainter_ops.h"
#include "editor_ops.h"
#include "sys_ops.h"
#include "browser_ops.h"
#include "msscci_ops.h"
#include "scc_ops.h"
#include "migration_ops.h"
#include "debug_remote.h"
#include "assist_ops.h"
#include "expression_ops.h"
#include "edit_style_ops.h"
#include "named_style_ops.h"
#include "update_control_ops.h"
#include "format_ops.h"
#include "governor_ops.h"
#include "preview_entry_ops.h"
#include "select_ops.h"
#include "modify_select_ops.h"
#include "pipeline_resultset_ops.h"
#include "procedure_ops.h"
#include "web_service_update_ops.h"
#include "richtext_ops.h"
#include "template_ops.h"
#include "wizard_ops.h"
#include "options_ops.h"
#include "report_pages_ops.h"
#include "crosstab_ops.h"
#include "label_ops.h"
#include "nested_arguments_ops.h"
#include "painter_pages_ops.h"
// The database painter over kxdbtools.dll (--dbtools).
#include "dbtools_ops.h"
#include "gen_driver.h"
#include "gen_ops.h"
#include "cert_ops.h"
#include "netmeta_ops.h"
#include "wsnet_ops.h"
#include "com_ops.h"
#include "typelib_ops.h"
#include "ejb_ops.h"
#include "ocl_ops.h"
#include "as_host_ops.h"
#include "srv_host_ops.h"
#include "srv_ops.h"
#include "proxyrepo_ops.h"
#include "pipeline_ops.h"

namespace {

// Runs a command line, word by word from left to right, against one IDE context living in this
// process, and prints results and events as UTF-8 lines. wmain loads the core, applies what must
// precede the context, creates it, and then offers each name to the operation groups before
// looking it up in a handler table. Handlers pull their arguments through one shared Command
// cursor and reach core functions by name through Export. Connections, the colour sheet and the
// dialog script outlive the operation that set them, so later operations build on earlier ones.
// The teardown at the end of wmain releases this state before the context is destroyed.
HMODULE g_devcore = nullptr;
// Lines come from the main thread and from the dialog watcher's.
std::mutex g_writing;

// The lock covers both the conversion and the write, so a line from the dialog watcher's thread
// cannot land in the middle of one from the main thread. Callers pass a complete line, with its
// line feed, in one call for the same reason.
void Write(const std::wstring& text) {
  std::lock_guard<std::mutex> hold(g_writing);
  // The first call only measures. Sizes are passed explicitly, so no terminator is counted: the
  // single character U+00E9 gives n = 2, and an empty text gives 0 and writes nothing.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Does not flush; the event listener, HostLine and the main loop do that at their own points.
void Line(const std::wstring& text) { Write(text + L"\n"); }

// Two characters of prefix and eight digits, ten in all, fit the buffer with their terminator.
std::wstring Hex(uint32_t code) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", code);
  return text;
}

// Keeps one event on one output line by spelling out line breaks. A null text gives an empty
// string, so the listener can pass on event texts that were not supplied without testing them
// first.
std::wstring OneLine(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'\r') out += L"\\r";
    else if (*p == L'\n') out += L"\\n";
    else out += *p;
  }
  return out;
}

// "request KIND CODE NAME|LIB[|VALUE]": VALUE the text a nonzero value of kinds 0, 2, 6
// and 7 points to.
std::wstring PainterRequestLine(uint32_t code, const SyPainterRequest* request) {
  // A missing request still prints a line, with "-" where the kind would stand.
  if (!request) return L"request - " + std::to_wstring(code);
  std::wstring line = L"request " + std::to_wstring(request->kind) + L" " + std::to_wstring(code) + L" " +
                      OneLine(request->name) + L"|" + OneLine(request->library);
  // The value field is a text pointer for these four kinds only. For another kind it must not be
  // read as text, since the number would be taken for an address.
  const bool text = request->kind == 0 || request->kind == 2 || request->kind == 6 || request->kind == 7;
  if (text && request->value) line += L"|" + OneLine(reinterpret_cast<const wchar_t*>(request->value));
  return line;
}

// The event number decides what the remaining parameters mean: code and w are mostly numbers,
// while l is a pointer for the request events. Each branch turns its event into one line, or two
// for a main-window message with an object notice. A new event kind needs its own case, because
// unknown ones print nothing.
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t w, intptr_t l, const wchar_t* text1,
                     const wchar_t* text2) {
  // Holds only the numeric start of a line. Texts of unknown length are appended as strings
  // afterwards, so they cannot overrun or be cut by this buffer.
  wchar_t head[64];
  switch (event) {
    case KXS_EVENT_BOX:
      Line(L"box " + OneLine(text1) + L"|" + OneLine(text2));
      break;
    case KXS_EVENT_NOTIFY:
      // A host service's notice names its host.
      Line(L"notify " + Hex(code) + (text1 && text1[0] ? L" " + OneLine(text1) : std::wstring()));
      break;
    case KXS_EVENT_OUTPUT:
      Line(L"output " + OneLine(text1) + L"|" + OneLine(text2));
      break;
    case KXS_EVENT_BROADCAST:
      swprintf(head, 64, L"broadcast 0x%x %lu", code, static_cast<unsigned long>(w));
      Line(head);
      break;
    case KXS_EVENT_MAIN:
      swprintf(head, 64, L"main 0x%x %lu %ld", code, static_cast<unsigned long>(w), static_cast<long>(l));
      Line(head);
      // The object notice the sender points the context at while it sends.
      if (const wchar_t* notice = SyGetCurrentNotice(SyGetIdeContext())) {
        // Kind and state are stored as single characters inside the notice array, hence the
        // indexing and the %u formats.
        swprintf(head, 64, L"notice %u %u ", notice[SY_NOTICE_KIND], notice[SY_NOTICE_STATE]);
        // The name fills the array from its start up to SY_NOTICE_LIBRARY and the library follows.
        // Both reads are bounded, so a name that fills its field without a terminator does not run
        // on into the library.
        Line(head + OneLine(std::wstring(notice, wcsnlen(notice, SY_NOTICE_LIBRARY)).c_str()) + L"|" +
             OneLine(std::wstring(notice + SY_NOTICE_LIBRARY, wcsnlen(notice + SY_NOTICE_LIBRARY, 260)).c_str()));
      }
      break;
    case KXS_EVENT_STATUS:
      // The error mark comes from a bit in w, while code is the number printed after "status".
      swprintf(head, 64, L"status %u%ls|", code, (w & SY_STATUS_ERROR) ? L" error" : L"");
      Line(head + OneLine(text2));
      break;
    case KXS_EVENT_HELP:
      swprintf(head, 64, L"help %u %lu", code, static_cast<unsigned long>(w));
      Line(head);
      break;
    case KXS_EVENT_BROWSE:
      Line(L"browse " + OneLine(text2));
      break;
    case KXS_EVENT_TODO:
      Line(L"todo " + OneLine(text1) + L"|" + OneLine(text2));
      break;
    case KXS_EVENT_LIBLIST:
      Line(L"liblist " + OneLine(text2));
      break;
    case KXS_EVENT_GRID:
      Line(L"gridwin " + OneLine(text2));
      break;
    case KXS_EVENT_BUILD:
      // A target's step names its target file.
      Line(L"build " + OneLine(text2) + (text1 ? L"|" + OneLine(text1) : std::wstring()));
      break;
    case KXS_EVENT_DEBUG:
      Line(L"debug-started " + std::to_wstring(code));
      break;
    // The script window a painter opened.
    case KXS_EVENT_SCRIPT_WINDOW:
      Line(L"script-window " + OneLine(text2));
      break;
    case KXS_EVENT_TOOLBAR:
      Line(L"toolbar " + OneLine(text2));
      break;
    // A text an item of a frame's status bar shows.
    case KXS_EVENT_STATUS_ITEM:
      Line(L"item " + std::to_wstring(code) + L"|" + OneLine(text2));
      break;
    // A painter request the library painter sent to the frame: its kind, the painter code,
    // the name and library, and a text value when there is one.
    case KXS_EVENT_REQUEST:
      Line(PainterRequestLine(code, reinterpret_cast<const SyPainterRequest*>(l)));
      // The request is printed before it is acted on, so lines that opening the painter causes
      // come after the request that led to them.
      kxdevhost::OpenRequestedPainter(code, reinterpret_cast<const SyPainterRequest*>(l));
      break;
    case KXS_EVENT_OPEN:
      Line(L"open " + OneLine(text2));
      break;
    // A notice published through the IDE's publisher.
    case KXS_EVENT_DEBUG_REQUEST:
      Line(kxdevhost::DebugRequestLine(reinterpret_cast<const SyDebugRequest*>(l)));
      break;
    case KXS_EVENT_RUN_REQUEST:
      Line(kxdevhost::RunRequestLine(reinterpret_cast<const SyRunRequest*>(l)));
      break;
    case KXS_EVENT_FRAME_QUERY:
      Line(L"framequery " + std::to_wstring(code));
      break;
    case KXS_EVENT_PUBLISH:
      Line(L"publish " + Hex(code));
      break;
    // A deleted entry the library painter announced to the frame.
    case KXS_EVENT_ENTRY_DELETED:
      Line(L"deleted " + std::to_wstring(code) + L" " + OneLine(text1) + L"|" + OneLine(text2));
      break;
    default:
      break;
  }
  // Flushing after each event leaves the lines readable up to that point even if the process is
  // later stopped from outside in the middle of an operation.
  fflush(stdout);
}

// The escape \u{HEX}: any code point (CR and LF, characters beyond the basic plane).
std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t c = text[++i];
    if (c == L'u' && i + 1 < text.size() && text[i + 1] == L'{') {
      const size_t close = text.find(L'}', i + 2);
      if (close == std::wstring::npos) {
        // Without a closing brace the two characters are put back and scanning goes on at the "{",
        // so the input comes out as it was typed.
        out += L"\\u";
        continue;
      }
      // Code points above the basic plane become a surrogate pair. For 1F600 the offset is F600:
      // its upper part 3D gives D83D and its lower ten bits 200 give DE00.
      const unsigned long cp = wcstoul(text.substr(i + 2, close - i - 2).c_str(), nullptr, 16);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else if (cp > 0 && cp < 0x10000) {
        out += static_cast<wchar_t>(cp);
      }
      // The loop's own increment then steps past the closing brace.
      i = close;
    } else {
      out += L'\\';
      out += c;
    }
  }
  return out;
}

std::wstring WinePath(const std::wstring& item) {
  // Blanks in front of the path are kept: " /home/x" becomes " Z:\home\x". An item that does not
  // begin with "/" is returned untouched, including a relative path such as a/b.
  size_t first = 0;
  while (first < item.size() && iswspace(item[first])) ++first;
  if (first >= item.size() || item[first] != L'/') return item;
  std::wstring path = item.substr(0, first) + L"Z:" + item.substr(first);
  // Starts just behind the blanks, so the loop turns the slashes of the path itself into
  // backslashes.
  for (size_t i = first + 2; i < path.size(); ++i)
    if (path[i] == L'/') path[i] = L'\\';
  return path;
}

// Linux paths of an argument and of its ";" and "|" items become Z: paths.
std::wstring Argument(const std::wstring& raw) {
  const std::wstring text = Unescape(raw);
  std::wstring out, item;
  for (wchar_t c : text) {
    if (c == L';' || c == L'|') {
      out += WinePath(item) + c;
      item.clear();
    } else {
      item += c;
    }
  }
  // The last item has no separator behind it and is still waiting in the buffer when the loop
  // ends.
  return out + WinePath(item);
}

// Finds a function by name, first in the core and then, by the prefix of the name, in one of the
// neighbouring libraries. Those are loaded only when the core lacks the name. The caller states
// the function type, including the calling convention, and must get it right because the lookup
// knows just the name. A missing function ends the program, so callers use the result without
// testing it.
template <class Fn>
Fn Export(const char* name) {
  FARPROC function = GetProcAddress(g_devcore, name);
  // The library painter's script functions live in kxlibrary.dll beside this program.
  if (!function && (name[0] == 'p' || name[0] == 'P') && (name[1] == 'l' || name[1] == 'L') && name[2] == '_') {
    // The prefix is accepted in either case, so both "pl_" and "PL_" names lead here.
    if (HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll")) function = GetProcAddress(library, name);
  }
  // The script functions of remote debugging live in kxremotedebug.dll beside this program.
  if (!function && name[0] == 'r' && name[1] == 't' && name[2] == '_') {
    if (HMODULE remote = kxdevhost::LoadBeside(L"kxremotedebug.dll")) function = GetProcAddress(remote, name);
  }
  // The application-server support library's script functions live in kxsrvsupport.dll.
  if (!function && std::string(name).rfind("kxhbx_", 0) == 0) {
    // A search with rfind limited to position 0 is a test for "starts with".
    if (HMODULE support = kxdevhost::LoadBeside(L"kxsrvsupport.dll")) function = GetProcAddress(support, name);
  }
  // The report painter's script functions live in gvdesign.dll beside this program.
  if (!function && (std::string(name).rfind("kxgv_", 0) == 0 || std::string(name).rfind("kxpgv_", 0) == 0)) {
    if (HMODULE painter = kxdevhost::LoadBeside(L"gvdesign.dll")) function = GetProcAddress(painter, name);
  }
  if (!function) {
    fwprintf(stderr, L"kxdevhost: kxdevcore.dll has no %hs\n", name);
    exit(2);
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

// The words of the command line with one cursor that the handlers share. A handler has to consume
// exactly its own arguments: whatever it leaves behind is taken as the name of the next operation.
struct Command {
  std::vector<std::wstring> args;
  size_t next = 0;
  // Returns the word as typed, without escapes or path conversion; TakePath adds both. Running out
  // of words ends the program with code 2, so handlers need no check of their own.
  std::wstring Take(const wchar_t* what) {
    if (next >= args.size()) {
      fwprintf(stderr, L"kxdevhost: missing %ls\n", what);
      exit(2);
    }
    return args[next++];
  }
  std::wstring TakePath(const wchar_t* what) { return Argument(Take(what)); }
  // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal: "0x10" is 16 and "010" is 8.
  // Reading as unsigned lets full 32-bit masks through, and the cast brings "-1" and "0xFFFFFFFF"
  // both to -1, as long has 32 bits on Windows. Trailing characters and an empty word are
  // rejected.
  long TakeNumber(const wchar_t* what) {
    const std::wstring text = Take(what);
    wchar_t* end = nullptr;
    const long value = static_cast<long>(wcstoul(text.c_str(), &end, 0));
    if (text.empty() || *end) {
      fwprintf(stderr, L"kxdevhost: %ls is not a number: %ls\n", what, text.c_str());
      exit(2);
    }
    return value;
  }
};

SyIdeContext* Context() { return SyGetIdeContext(); }

// The watcher of the real dialog windows the development core opens: --dialog's script,
// and without one every dialog is cancelled. The host never waits for a user.
std::unique_ptr<kxsupport::DialogScript> g_dialogs;

void WatchDialogs(const std::wstring& script) {
  // The old watcher is destroyed before the new one is built. Assigning directly would keep both
  // alive for a moment, with two scripts ready to answer the same dialog.
  g_dialogs.reset();
  // A managed generator's build dialog stays up unless the script has a part for it.
  kxsupport::DialogScript::SetLeftAloneCaption(L"Deploying...");
  // The callback flushes as well, since a dialog line can appear while the main thread is still
  // inside the operation that opened the dialog.
  g_dialogs = std::make_unique<kxsupport::DialogScript>(script, [](const std::wstring& line) {
    Write(line + L"\n");
    fflush(stdout);
  });
}

// ---- Profile.

using GetFn = void (*)(SyIdeContext*, wchar_t*);
using PutFn = void (*)(SyIdeContext*, const wchar_t*);

void OpGet(Command& cmd) {
  const std::wstring name = cmd.Take(L"NAME");
  // The plain getters are not told how large the buffer is, so it is sized from the limit of the
  // library list and zeroed to be a valid empty text from the start.
  std::vector<wchar_t> buffer(KX_DEFLIBLIST_MAX + 2, L'\0');
  static const std::map<std::wstring, const char*> kSimple = {
      {L"AppName", "ProfileGetAppName"}, {L"AppLib", "ProfileGetAppLib"},     {L"DefLib", "ProfileGetDefLib"},
      {L"TempLib", "ProfileGetTempLib"}, {L"QueryLib", "ProfileGetQueryLib"}, {L"DefLibList", "ProfileGetDefLibList"}};
  auto simple = kSimple.find(name);
  if (simple != kSimple.end()) {
    Export<GetFn>(simple->second)(Context(), buffer.data());
  } else if (name == L"StyleLib") {
    Export<void (*)(SyIdeContext*, wchar_t*, int)>("ProfileGetStyleLib")(Context(), buffer.data(), 0);
  } else if (name == L"KxrList") {
    // This getter returns its text instead of filling the buffer. The text comes from the
    // context's pool and has to go back to that pool once it is copied. The copy stops one short
    // of the zeroed buffer's end, which leaves a terminator in place.
    wchar_t* list = Export<wchar_t* (*)(SyIdeContext*)>("ProfileGetKxrList")(Context());
    if (list) {
      wcsncpy(buffer.data(), list, buffer.size() - 1);
      KcPoolFree(Context()->pool, list);
    }
  } else {
    fwprintf(stderr, L"kxdevhost: unknown setting %ls\n", name.c_str());
    exit(2);
  }
  Line(buffer.data());
}

void OpPut(Command& cmd) {
  const std::wstring name = cmd.Take(L"NAME");
  // The value is converted as a path whatever the setting is. A value that has no leading "/" in
  // its items, such as an application name, comes through unchanged apart from escapes.
  const std::wstring value = cmd.TakePath(L"VALUE");
  static const std::map<std::wstring, const char*> kPut = {
      {L"AppName", "ProfilePutAppName"},       {L"AppLib", "ProfilePutAppLib"},     {L"DefLib", "ProfilePutDefLib"},
      {L"TempLib", "ProfilePutTempLib"},       {L"StyleLib", "ProfilePutStyleLib"}, {L"QueryLib", "ProfilePutQueryLib"},
      {L"DefLibList", "ProfilePutDefLibList"}, {L"KxrList", "ProfilePutKxrList"}};
  auto put = kPut.find(name);
  if (put == kPut.end()) {
    fwprintf(stderr, L"kxdevhost: unknown setting %ls\n", name.c_str());
    exit(2);
  }
  Export<PutFn>(put->second)(Context(), value.c_str());
  Line(L"");
}

void OpDefListLength(Command& cmd) {
  const long size = cmd.TakeNumber(L"N");
  // At least one element is allocated, so there is storage to point at when N is 0.
  std::vector<wchar_t> buffer(size > 0 ? size : 1, L'\0');
  // Goes in as the size asked for and is printed afterwards as the function left it.
  int length = static_cast<int>(size);
  const int result = Export<int (*)(SyIdeContext*, wchar_t*, int*)>("ProfileGetDefLibListAndLength")(
      Context(), buffer.data(), &length);
  Line(std::to_wstring(result) + L" " + std::to_wstring(length));
}

// Takes ownership: the text is returned to the context's pool after printing. A null text prints
// an empty line, which looks the same as an empty answer.
void PrintPoolText(wchar_t* text) {
  Line(text ? text : L"");
  if (text) KcPoolFree(Context()->pool, text);
}

void OpKeyword(Command& cmd) {
  // Declarators in one declaration are initialised from left to right, so LIB is read before APP.
  // Moving the two Take calls into the argument list of the function would lose that, since the
  // order in which arguments are evaluated is not fixed.
  const std::wstring lib = cmd.TakePath(L"LIB"), app = cmd.Take(L"APP");
  PrintPoolText(Export<wchar_t* (*)(SyIdeContext*, const wchar_t*, const wchar_t*)>("ProfileGetLibKeyWord")(
      Context(), lib.c_str(), app.c_str()));
}

void OpPath(Command& cmd) {
  const std::wstring lib = cmd.TakePath(L"LIB"), app = cmd.Take(L"APP");
  PrintPoolText(Export<wchar_t* (*)(SyIdeContext*, const wchar_t*, const wchar_t*)>("ProfileGetPath")(
      Context(), lib.c_str(), app.c_str()));
}

void OpPutPath(Command& cmd) {
  const std::wstring lib = cmd.TakePath(L"LIB"), app = cmd.Take(L"APP"), path = cmd.TakePath(L"PATH");
  Export<void (*)(SyIdeContext*, const wchar_t*, const wchar_t*, const wchar_t*)>("ProfilePutPath")(
      Context(), lib.c_str(), app.c_str(), path.c_str());
  Line(L"");
}

void OpSetLibList(Command& cmd) {
  const std::wstring lib = cmd.TakePath(L"LIB"), app = cmd.Take(L"APP"), list = cmd.TakePath(L"LIST");
  const long notify = cmd.TakeNumber(L"NOTIFY");
  // "-" passes a null list, which the function can tell apart from an empty text.
  Export<void (*)(SyIdeContext*, const wchar_t*, const wchar_t*, const wchar_t*, int)>("ProfileSetLibList")(
      Context(), lib.c_str(), app.c_str(), list == L"-" ? nullptr : list.c_str(), static_cast<int>(notify));
  Line(L"");
}

// ---- Application information.

void OpAppInfo(Command& cmd) {
  const std::wstring lib = cmd.TakePath(L"LIB"), app = cmd.Take(L"APP");
  // Zeroed first, so a read that fails before filling the record still prints empty texts and
  // zeros. Note that the command takes LIB before APP while the function wants the application
  // first.
  KxAppInfo record{};
  const HRESULT hr = Export<HRESULT (*)(SyIdeContext*, const wchar_t*, const wchar_t*, KxAppInfo*)>(
      "ProfileReadAppInfo")(Context(), app.c_str(), lib.c_str(), &record);
  Line(Hex(static_cast<uint32_t>(hr)));
  Line(std::wstring(L"icon ") + record.icon);
  for (const KxFontRecord& font : record.fonts) {
    wchar_t text[160];
    swprintf(text, 160, L"font %d %u %u %u %u %u %ls", font.height, font.weight, font.style1, font.style2, font.charset,
             font.pitchFamily, font.face);
    Line(text);
  }
  Line(L"values " + Hex(record.value1) + L" " + Hex(record.value2));
}

void OpWriteAppInfo(Command& cmd) {
  const std::wstring lib = cmd.TakePath(L"LIB"), app = cmd.Take(L"APP"), icon = cmd.Take(L"ICON");
  // The record is read first and then changed, so the fonts and the two values that this command
  // does not take are written back as they were. Name and library are set as well, because the
  // write call receives nothing but the record to tell it where to store.
  KxAppInfo record{};
  Export<HRESULT (*)(SyIdeContext*, const wchar_t*, const wchar_t*, KxAppInfo*)>("ProfileReadAppInfo")(
      Context(), app.c_str(), lib.c_str(), &record);
  wcsncpy(record.name, app.c_str(), 255);
  wcsncpy(record.library, lib.c_str(), 259);
  wcsncpy(record.icon, icon.c_str(), 160);
  const HRESULT hr = Export<HRESULT (*)(SyIdeContext*, const KxAppInfo*)>("ProfileWriteAppInfo")(Context(), &record);
  Line(Hex(static_cast<uint32_t>(hr)));
}

void OpOpen(Command& cmd) {
  const std::wstring app = cmd.Take(L"APP"), lib = cmd.TakePath(L"LIB"), path = cmd.TakePath(L"PATH");
  const long quiet = cmd.TakeNumber(L"QUIET"), flags = cmd.TakeNumber(L"FLAGS");
  const HRESULT hr = Export<HRESULT (*)(SyIdeContext*, const wchar_t*, const wchar_t*, const wchar_t*, int, int)>(
      "PA_Init")(Context(), app.c_str(), lib.c_str(), path == L"-" ? nullptr : path.c_str(), static_cast<int>(quiet),
                 static_cast<int>(flags));
  // Messages posted while the application opened are handled here, so the events they raise are
  // printed ahead of the result line.
  KxsHostPumpMessages();
  Line(Hex(static_cast<uint32_t>(hr)));
}

void OpTerminate(Command&) {
  Export<void (*)(SyIdeContext*)>("PA_Terminate")(Context());
  Line(L"");
}

// The edit the library-list operations work on, a child of the main window.
HWND ListEdit() {
  // Created on first use and kept, so the operations share one control and its text stays until
  // one of them replaces it. It has no visible style, and as a child it is destroyed together with
  // the main window.
  static HWND edit = nullptr;
  if (!edit)
    edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 300, 200,
                           Context()->mainWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
  return edit;
}

using LibListFn = wchar_t* (*)(SyIdeContext*, int, HWND, HWND, const wchar_t*, int*);

// The second argument of LibList chooses the action: this operation passes 0 to fill the edit, the
// two below pass 1 to validate it and 2 to browse from it. The outcome of a fill is read back from
// the edit, not from the returned pointer.
void OpLibListFill(Command& cmd) {
  const std::wstring list = cmd.TakePath(L"LIST");
  int ok = 0;
  Export<LibListFn>("LibList")(Context(), 0, Context()->mainWindow, ListEdit(), list == L"-" ? nullptr : list.c_str(),
                               &ok);
  wchar_t text[8192] = {};
  GetWindowTextW(ListEdit(), text, 8192);
  Line(OneLine(text));
}

void OpLibListValidate(Command& cmd) {
  const std::wstring text = cmd.TakePath(L"TEXT");
  SetWindowTextW(ListEdit(), text.c_str());
  // Marks the edit as changed, as typing would do; a text set by the program does not count as the
  // user's edit.
  SendMessageW(ListEdit(), EM_SETMODIFY, TRUE, 0);
  int ok = 0;
  wchar_t* result = Export<LibListFn>("LibList")(Context(), 1, Context()->mainWindow, ListEdit(), nullptr, &ok);
  Line(std::to_wstring(ok) + L" " + OneLine(result ? result : L""));
  // The validated list belongs to the context's pool and is returned to it after printing.
  if (result) KcPoolFree(Context()->pool, result);
}

// --liblist-browse TEXT CARET: the edit holds TEXT with the caret at CARET (-1: the end);
// the answer and the edit's text after the browse.
void OpLibListBrowse(Command& cmd) {
  const std::wstring text = cmd.TakePath(L"TEXT");
  const long caret = cmd.TakeNumber(L"CARET");
  SetWindowTextW(ListEdit(), text.c_str());
  // The flag is cleared after the text is set, so the value read after the browse tells whether
  // the browse itself changed the edit.
  SendMessageW(ListEdit(), EM_SETMODIFY, FALSE, 0);
  // A negative caret stands for the end of the text: for "a;b" the position becomes 3.
  const WPARAM at = caret < 0 ? static_cast<WPARAM>(GetWindowTextLengthW(ListEdit())) : static_cast<WPARAM>(caret);
  // Equal start and end positions place the caret without selecting anything, so there is no
  // selection for inserted text to replace.
  SendMessageW(ListEdit(), EM_SETSEL, at, static_cast<LPARAM>(at));
  int ok = 0;
  Export<LibListFn>("LibList")(Context(), 2, Context()->mainWindow, ListEdit(), nullptr, &ok);
  wchar_t result[8192] = {};
  GetWindowTextW(ListEdit(), result, 8192);
  Line(std::to_wstring(ok) + L" " + std::to_wstring(SendMessageW(ListEdit(), EM_GETMODIFY, 0, 0) ? 1 : 0) + L" " +
       OneLine(result));
}

void OpCheckKxd(Command& cmd) {
  const std::wstring text = cmd.TakePath(L"TEXT");
  Line(std::to_wstring(Export<int (*)(const wchar_t*)>("UpdateCheckKxd")(text.c_str())));
}

void OpSession(Command&) {
  RtSession* session = Context()->session;
  int count = 0;
  // The returned array is freed with a single call on the session, and the path strings in it are
  // not freed one by one. They are therefore joined into a string of our own first.
  wchar_t** paths = RtGetLibraryList(session, &count);
  std::wstring list;
  // A separator goes in front of each path but the first, so the list has none at its end.
  for (int i = 0; i < count; ++i) list += (i ? L";" : L"") + std::wstring(paths[i]);
  if (paths) RtSessionFree(session, paths);
  Line(L"list: " + list);
  Line(std::wstring(L"default: ") + RtGetDefaultLibrary(session) + L" " + RtGetDefaultApplication(session));
  wchar_t cwd[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  Line(std::wstring(L"cwd: ") + cwd);
}

// ---- Script functions.

bool SetValue(RtCallContext* call, RtValue* item, const std::wstring& argument) {
  // An argument reads KIND:TEXT and is split at the first colon, so the text may hold more of
  // them: "s:C:\x" is the string "C:\x". Escapes are resolved in the text, but Linux paths are not
  // converted. A false return means the argument is malformed, and the caller then ends the
  // program.
  const size_t colon = argument.find(L':');
  if (colon == std::wstring::npos) return false;
  const std::wstring kind = argument.substr(0, colon), text = Unescape(argument.substr(colon + 1));
  if (kind == L"n") {
    // For kind "n" the text names the type of the null: "n:s" is a null string and "n:l" a null
    // long. The type is still set because a null value carries one.
    static const std::map<std::wstring, uint16_t> kTypes = {{L"s", RT_T_STRING},  {L"i", RT_T_INT},
                                                            {L"l", RT_T_LONG},    {L"u", RT_T_ULONG},
                                                            {L"b", RT_T_BOOLEAN}, {L"a", RT_T_ARRAY}};
    auto type = kTypes.find(text);
    if (type == kTypes.end()) return false;
    item->type = type->second;
    item->info = RT_VALUE_NULL;
    return true;
  }
  if (kind == L"s") {
    item->type = RT_T_STRING;
    // The text is duplicated into the call, since the local string is gone as soon as this
    // function returns.
    item->value.text = RtCallStrDup(call, text.c_str());
    item->info = RT_INFO_STRING;
    return true;
  }
  if (kind == L"ai") {
    // An integer array: "ai:1|-2"; "ai:" is empty.
    RtArray* array = RtNewArray(call, 0, 0);
    size_t start = 0;
    // Slots are filled from index 0: "ai:1|-2" stores 1 in slot 0 and -2 in slot 1. An empty
    // element between two bars is an error, while a single bar at the end adds nothing because the
    // loop stops once start reaches the end.
    for (int index = 0; start < text.size(); ++index) {
      const size_t bar = text.find(L'|', start);
      const std::wstring element = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
      wchar_t* end = nullptr;
      const long number = wcstol(element.c_str(), &end, 0);
      if (element.empty() || *end) return false;
      RtValue* slot = RtArraySlot(call, array, index);
      // Elements are cut to 16 bits, so 70000 is stored as 4464.
      slot->value.number = static_cast<int16_t>(number);
      slot->info = RT_INFO_NUMBER;
      slot->type = RT_T_INT;
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
    item->type = RT_T_ARRAY;
    item->value.array = array;
    item->info = RT_INFO_ARRAY;
    return true;
  }
  if (kind == L"a") {
    RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
    // Empty text gives an array without elements. Otherwise each bar starts another element and
    // empty ones count: "a:x||y" has three, and "a:x|" has two, the second empty. This differs
    // from the integer array above, where an empty element is refused.
    if (!text.empty()) {
      size_t start = 0;
      int index = 0;
      while (true) {
        const size_t bar = text.find(L'|', start);
        RtValue* slot = RtArraySlot(call, array, index++);
        const std::wstring element = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        slot->value.text = RtCallStrDup(call, element.c_str());
        slot->info = RT_INFO_STRING;
        // The last element has no bar behind it; it is stored before the loop is left.
        if (bar == std::wstring::npos) break;
        start = bar + 1;
      }
    }
    item->type = RT_T_ARRAY;
    item->value.array = array;
    item->info = RT_INFO_ARRAY;
    return true;
  }
  // Tested ahead of the number parsing, which would reject "main" as not numeric.
  if (kind == L"l" && text == L"main") {
    // The IDE's main window, for functions that take an owner window.
    item->info = RT_INFO_NUMBER;
    item->type = RT_T_LONG;
    item->value.number = static_cast<int32_t>(reinterpret_cast<intptr_t>(Context()->mainWindow));
    return true;
  }
  wchar_t* end = nullptr;
  // Parsed in 64 bits, so the unsigned kind can take its whole range: "u:4294967295" arrives
  // intact, and "u:-1" ends up as the same value after the cast.
  const long long number = wcstoll(text.c_str(), &end, 0);
  if (text.empty() || *end) return false;
  item->info = RT_INFO_NUMBER;
  if (kind == L"i") {
    item->type = RT_T_INT;
    // Narrowed to the 16 bits of a script integer, so "i:40000" becomes -25536.
    item->value.number = static_cast<int16_t>(number);
  } else if (kind == L"l") {
    item->type = RT_T_LONG;
    item->value.number = static_cast<int32_t>(number);
  } else if (kind == L"u") {
    item->type = RT_T_ULONG;
    item->value.unsigned_number = static_cast<uint32_t>(number);
  } else if (kind == L"b") {
    item->type = RT_T_BOOLEAN;
    // Any nonzero number is stored as exactly 1.
    item->value.number = number ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

std::wstring ValueText(const RtValue* item) {
  // A missing value and one marked null print alike. The mark is tested before the type, because a
  // null value's contents are not meant to be read.
  if (!item || (item->info & RT_VALUE_NULL)) return L"null";
  if (item->type == RT_T_STRING) return item->value.text ? item->value.text : L"null";
  if (item->type == RT_T_ARRAY) {
    const int n = RtArrayElements(item->value.array);
    std::wstring text = L"[" + std::to_wstring(n) + L"]";
    // Elements are read from index 1 here, although RtArraySlot counts from 0 when SetValue fills
    // an array. An array of 1 and -2 prints as "[2] 1|-2", and an empty one as "[0]".
    for (int i = 1; i <= n; ++i) {
      const RtValue* element = RtArrayElementAt(item->value.array, i);
      // An element that is not a string is shown through its signed number field; a missing
      // element or text shows as nothing between the bars.
      const bool number = element && element->type != RT_T_STRING;
      text += (i == 1 ? L" " : L"|") + (number ? std::to_wstring(element->value.number)
                                               : OneLine(element && element->value.text ? element->value.text : L""));
    }
    return text;
  }
  // Read through the unsigned field, since a value above 2147483647 would otherwise print as
  // negative.
  if (item->type == RT_T_ULONG) return std::to_wstring(item->value.unsigned_number);
  return std::to_wstring(item->value.number);
}

// --ret-flags: the result lines of --call end with the result's information word.
bool g_callFlags = false;

// Calls an exported script function the way the script runtime would: it builds a call context,
// pushes the arguments in order, invokes the entry with the context and the count, and prints the
// return code, the type and value of the result, and then the by-reference arguments. The context
// is kept until the last line is printed, because the values shown are read from it.
void OpCall(Command& cmd) {
  const std::wstring function = cmd.Take(L"FUNCTION");
  const long count = cmd.TakeNumber(L"N");
  RtCallContext* call = RtCallCreate(nullptr);
  RtSetCallOptions(call, 1);
  for (long i = 0; i < count; ++i) {
    std::wstring argument = cmd.Take(L"ARG");
    // The "r:" prefix comes before the kind, so "r:s:abc" is the string "abc" passed by reference.
    // It is stripped here because SetValue knows nothing of it.
    const bool byReference = argument.rfind(L"r:", 0) == 0;
    if (byReference) argument = argument.substr(2);
    RtValue* item = RtCallPushArg(call, byReference);
    if (!SetValue(call, item, argument)) {
      fwprintf(stderr, L"kxdevhost: bad argument %ls\n", argument.c_str());
      exit(2);
    }
  }
  // The name is narrowed character by character, which is enough for names made of ASCII
  // characters.
  const std::string name(function.begin(), function.end());
  auto entry = Export<int(__stdcall*)(RtCallContext*, int)>(name.c_str());
  const int returned = entry(call, static_cast<int>(count));
  // Events from messages the function posted are printed before its result line.
  KxsHostPumpMessages();
  const RtValue* result = RtCallResult(call);
  if (result) {
    // A null string has no value; a null number keeps its value.
    const bool isNull = (result->info & RT_VALUE_NULL) != 0;
    std::wstring line = std::to_wstring(returned) + L" " + std::to_wstring(result->type);
    // A null string prints just its type and "null". A null number also shows the number stored
    // beside the mark, so a null holding 0 ends in "0 null".
    if (!isNull || result->type != RT_T_STRING)
      line += L" " + (isNull ? std::to_wstring(result->value.number) : ValueText(result));
    if (isNull) line += L" null";
    if (g_callFlags) {
      wchar_t flags[16];
      swprintf(flags, 16, L" flags 0x%04x", static_cast<unsigned>(result->info));
      line += flags;
    }
    Line(line);
  } else {
    Line(std::to_wstring(returned) + L" none");
  }
  // Positions are printed from 1 although the runtime counts from 0. The values are read after the
  // call, so they show what the function stored.
  for (int i = 0; i < RtCallArgCount(call); ++i)
    if (RtCallArgIsReference(call, i))
      Line(L"ref " + std::to_wstring(i + 1) + L": " + ValueText(RtCallArgValue(call, i)));
  // Comes last because the result and the argument texts printed above are read from this context.
  RtCallDestroy(call);
}

// ---- Shared connections.

// The manager's notifications as "notify 0xCODE [NAME]", NAME the connection's.
class ConnectionListener final : public IKX_Subscriber {
 public:
  // Hands out the object without counting a reference, which is consistent with the fixed answers
  // of AddRef and Release below. Only the two interfaces it implements are accepted, and the
  // output is cleared before a refusal.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_Subscriber)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  // The counts are constants because the one instance is a global: its lifetime is that of the
  // program, and a release must not delete it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // The notice's data, when there is any, is taken as the connection concerned. The name comes
  // from its profile, whose reference is released here. Without data or a profile the line shows
  // the code alone.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    std::wstring line = L"notify " + Hex(code);
    IKcString* profile = nullptr;
    if (data && SUCCEEDED(static_cast<IKX_DBConnection*>(data)->GetProfile(&profile)) && profile) {
      const wchar_t* text = nullptr;
      profile->GetText(&text);
      line += L" " + OneLine(text);
      profile->Release();
    }
    Line(line);
    return S_OK;
  }
  // Published codes are accepted without printing anything.
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
};

ConnectionListener g_connectionListener;
int g_dbCapacity = 4;
IKX_DBConnectionManager* g_connections = nullptr;

// Creates the manager when it is first needed and returns the same one from then on, without
// adding a reference, so callers must not release it. The capacity is fixed at this moment. The
// listener is subscribed at once, so that notices about the first connection are already printed.
IKX_DBConnectionManager* Connections() {
  if (g_connections) return g_connections;
  if (FAILED(Export<decltype(&KX_CreateDBConnectionManager)>("KX_CreateDBConnectionManager")(Context(), g_dbCapacity, 1,
                                                                                             &g_connections)) ||
      !g_connections) {
    fwprintf(stderr, L"kxdevhost: the connection manager cannot be made\n");
    exit(2);
  }
  IKX_Publisher* publisher = nullptr;
  if (SUCCEEDED(g_connections->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher)))) {
    publisher->Subscribe(&g_connectionListener);
    publisher->Release();
  }
  return g_connections;
}

void DbCapacity(Command& cmd) {
  const long capacity = cmd.TakeNumber(L"N");
  if (capacity < 1) {
    fwprintf(stderr, L"kxdevhost: --db-capacity takes a number from 1 on\n");
    exit(2);
  }
  // The capacity is handed over only when the manager is created, so a later change would have no
  // effect. Operations that merely look a connection up create the manager too.
  if (g_connections) {
    fwprintf(stderr, L"kxdevhost: --db-capacity comes before the first connection operation\n");
    exit(2);
  }
  g_dbCapacity = static_cast<int>(capacity);
}

// A string object of the text (the program ends when none can be made).
struct KcText {
  IKcString* object = nullptr;
  // Ends the program when no string can be made, so the users and the destructor can rely on a
  // non-null object. The string lives as long as this variable does; a callee that only borrows it
  // must be finished by then.
  explicit KcText(const std::wstring& text) {
    if (FAILED(KcStringCreate(text.c_str(), &object)) || !object) exit(2);
  }
  ~KcText() { object->Release(); }
};

// The connection of the name, with a reference, or null.
IKX_DBConnection* FindConnection(const std::wstring& name) {
  // Goes through Connections, so a mere lookup creates the manager if there is none yet. The
  // caller releases what it gets.
  IKX_DBConnection* connection = nullptr;
  KcText key(name);
  Connections()->FindConnection(key.object, &connection);
  return connection;
}

void OpDbAdd(Command& cmd) {
  const std::wstring name = cmd.Take(L"NAME"), connect = cmd.TakePath(L"CONNECT");
  IKX_DBConnectionManager* manager = Connections();
  std::wstring params = L"ConnectString='";
  // Quotes inside the connect string are doubled because the whole is wrapped in quotes: DSN=a'b
  // becomes ConnectString='DSN=a''b'.
  for (wchar_t c : connect) params += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
  params += L"'";
  KcDbTransaction* record = nullptr;
  KcDbTransInit(Context()->pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &record);
  if (!record) {
    Line(Hex(static_cast<uint32_t>(E_OUTOFMEMORY)));
    return;
  }
  // The record's message never holds a password.
  if (record->errorCode != KC_DB_OK || !KcDbConnect(record, L"", L"", L"", 0)) {
    Line(Hex(static_cast<uint32_t>(E_FAIL)) + L" " + OneLine(record->message));
    // A record that never connected is freed with KcDbTransFree, while one that did connect is
    // given up through KcDbRelease further down. The message is printed first, since it is part of
    // the record.
    KcDbTransFree(record);
    return;
  }
  KcText key(name);
  IKX_DBConnection* connection = nullptr;
  HRESULT hr = Export<decltype(&KX_CreateDBConnection)>("KX_CreateDBConnection")(key.object, record, &connection);
  if (SUCCEEDED(hr)) {
    hr = manager->AddConnection(key.object, connection, 1);
    // This reference is dropped whether or not the manager accepted the connection.
    connection->Release();
  }
  // Covers failures of both creating and adding the connection: nobody has taken over the
  // connected record, so it is closed here. On success it stays open for the connection that wraps
  // it.
  if (FAILED(hr)) KcDbRelease(record);
  Line(Hex(static_cast<uint32_t>(hr)));
}

void OpDbCurrent(Command& cmd) {
  const std::wstring name = cmd.Take(L"NAME");
  // An unknown name gives null, which is still passed on; the printed code is the manager's own
  // answer to that.
  IKX_DBConnection* connection = FindConnection(name);
  KcText key(name);
  const HRESULT hr = Connections()->SetCurrent(key.object, connection);
  if (connection) connection->Release();
  Line(Hex(static_cast<uint32_t>(hr)));
}

// The record of a removed connection is the host's: it is closed here.
void OpDbRemove(Command& cmd) {
  const std::wstring name = cmd.Take(L"NAME");
  IKX_DBConnection* connection = FindConnection(name);
  if (!connection) {
    Line(Hex(static_cast<uint32_t>(HRESULT_FROM_WIN32(ERROR_NOT_FOUND))));
    return;
  }
  KcDbTransaction* record = nullptr;
  // The record is fetched before the removal, while the connection is certain to be usable, and is
  // needed afterwards to close it.
  connection->GetTransaction(&record);
  KcText key(name);
  const HRESULT hr = Connections()->RemoveConnection(key.object, connection);
  if (SUCCEEDED(hr) && record) {
    // The connection is parted from its record before the record is closed. Without this it would
    // go on pointing to a closed record until its last reference is gone.
    KcDbTransaction* none = nullptr;
    connection->SetTransaction(&none);
    KcDbRelease(record);
  }
  // Our own reference has kept the connection alive through the removal, so it is released after
  // the last use.
  connection->Release();
  Line(Hex(static_cast<uint32_t>(hr)));
}

void OpDbCount(Command&) {
  int count = 0;
  Connections()->GetCount(&count);
  Line(std::to_wstring(count));
}

void OpDbDisconnectAll(Command&) { Line(Hex(static_cast<uint32_t>(Connections()->DisconnectAll()))); }

// The table manager of a named connection, listed; the program ends for an unknown name.
IKX_TableManager* ListedTables(const std::wstring& name) {
  IKX_DBConnection* connection = FindConnection(name);
  if (!connection) {
    fwprintf(stderr, L"kxdevhost: there is no connection %ls\n", name.c_str());
    exit(2);
  }
  IKX_TableManager* tables = nullptr;
  connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables));
  if (tables) {
    // A failed listing is reported on a line of its own, but the table manager is still returned,
    // and the caller goes on with whatever it holds. The message is taken from the connection's
    // record.
    const HRESULT hr = tables->EnsureListed(nullptr, 0);
    if (FAILED(hr)) {
      KcDbTransaction* record = nullptr;
      connection->GetTransaction(&record);
      Line(L"error " + Hex(static_cast<uint32_t>(hr)) + L" " + OneLine(record ? record->message : L""));
    }
  }
  // The table manager obtained above carries its own reference, so the connection's can go here.
  // Callers release the manager, and have to allow for null when the connection does not offer
  // that interface.
  connection->Release();
  return tables;
}

// The manager lists views, temporary and system tables too: these operations show tables.
bool PlainTable(const KcDbTable* table) {
  return !table->view && !table->system && !table->temporary && !table->synonym;
}

std::wstring TableName(const KcDbTable* table) {
  // Gives "owner.name", or just "name" when the table has no owner.
  return (table->owner ? std::wstring(table->owner) + L"." : std::wstring()) + table->name;
}

void OpDbTables(Command& cmd) {
  IKX_TableManager* tables = ListedTables(cmd.Take(L"NAME"));
  if (!tables) return;
  // The position of the enumeration is kept in the manager, so it is set back before each listing;
  // otherwise a second listing would go on where the first one stopped.
  tables->ResetEnumeration();
  KcDbTable* table = nullptr;
  // A failure and a null table both end the loop. The tables are not freed here; they are only
  // read while the manager's reference is held.
  while (SUCCEEDED(tables->NextTable(&table)) && table)
    if (PlainTable(table)) Line(OneLine(TableName(table).c_str()));
  tables->Release();
}

void OpDbFind(Command& cmd) {
  const std::wstring name = cmd.Take(L"NAME"), owner = cmd.Take(L"OWNER"), wanted = cmd.Take(L"TABLE");
  IKX_TableManager* tables = ListedTables(name);
  KcDbTable* table = nullptr;
  if (tables) {
    KcText key(wanted), ownerKey(owner);
    // "-" searches without an owner by passing null. The string made from the "-" itself goes
    // unused.
    tables->FindTable(owner == L"-" ? nullptr : ownerKey.object, key.object, &table);
  }
  // A view, synonym, system or temporary table of that name prints an empty line, just as if
  // nothing had been found. The name is read before the manager is released.
  Line(table && PlainTable(table) ? OneLine(TableName(table).c_str()) : L"");
  if (tables) tables->Release();
}

// ---- The layout colour page.

const wchar_t* const kColorKeys[KX_DB_COLOR_COUNT] = {
    L"BackgroundColor",   L"TableHeaderColor",         L"TableHeaderTextColor",
    L"TableDetailColor",  L"TableColumnNameTextColor", L"TableDetailTextColor",
    L"IndexKeyLineColor", L"PrimaryKeyLineColor",      L"ForeignKeyLineColor",
    L"JoinColor",         L"AssumedJoinColor"};

// Holds the open colour sheet with the objects behind it. The address of "applied" is handed to
// the page when it is created, so the structure is a global that outlasts the operation opening
// the sheet.
struct ColorSheet {
  IKX_DBLayoutService* service = nullptr;
  IUnknown* page = nullptr;
  HWND sheet = nullptr;
  int applied = 0;
  void Close() {
    // The window goes first, while the page object and the service behind it still exist. The
    // pointers are cleared, so closing twice, or closing when no sheet was opened, does nothing.
    if (sheet) DestroyWindow(sheet);
    sheet = nullptr;
    if (page) page->Release();
    page = nullptr;
    if (service) service->Release();
    service = nullptr;
  }
} g_colors;

// Ends the program when no sheet is open, so the colour operations can call it without checking
// first.
HWND ColorPage() {
  if (!g_colors.sheet) {
    fwprintf(stderr, L"kxdevhost: no colour page is open (--colors OWNER first)\n");
    exit(2);
  }
  return PropSheet_GetCurrentPageHwnd(g_colors.sheet);
}

HWND ColorControl(const std::wstring& key) {
  // The combo boxes have consecutive control numbers in the order of the key table: the third key
  // belongs to KX_DB_COLOR_FIRST_ID + 2. Reordering the table would silently address the wrong
  // boxes.
  for (int i = 0; i < KX_DB_COLOR_COUNT; ++i)
    if (key == kColorKeys[i]) return GetDlgItem(ColorPage(), KX_DB_COLOR_FIRST_ID + i);
  fwprintf(stderr, L"kxdevhost: %ls is no colour setting\n", key.c_str());
  exit(2);
}

// A modeless sheet with the page; one control a line: KEY VALUE enabled|disabled.
void OpColors(Command& cmd) {
  const std::wstring owner = cmd.Take(L"OWNER");
  // An earlier sheet is closed first, so there is at most one, and the count it wrote into is then
  // set back to 0.
  g_colors.Close();
  g_colors.applied = 0;
  if (FAILED(Export<decltype(&KX_CreateDBLayoutService)>("KX_CreateDBLayoutService")(&g_colors.service))) exit(2);
  PROPSHEETPAGEW page{};
  KcText ownerText(owner);
  if (FAILED(g_colors.service->CreateColorsPage(Context(), &g_colors.applied, ownerText.object, &page, &g_colors.page)))
    exit(2);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  // PSH_MODELESS makes PropertySheetW return the window at once instead of waiting for the user.
  // PSH_PROPSHEETPAGE says that ppsp points to page structures and not to page handles.
  header.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
  header.hwndParent = Context()->mainWindow;
  header.pszCaption = L"Options";
  header.nPages = 1;
  header.ppsp = &page;
  g_colors.sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  // PropertySheetW reports failure as -1, which is not null. The handle is reset so that it cannot
  // be mistaken for an open sheet.
  if (!g_colors.sheet || reinterpret_cast<INT_PTR>(g_colors.sheet) == -1) {
    g_colors.sheet = nullptr;
    fwprintf(stderr, L"kxdevhost: the colour page does not open\n");
    exit(2);
  }
  KxsHostPumpMessages();
  for (const wchar_t* key : kColorKeys) {
    HWND combo = ColorControl(key);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // The colour is the item data of the selected entry and is printed as a decimal number: pure
    // red, RGB(255, 0, 0), shows as 255.
    const auto value = static_cast<uint32_t>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
    Line(std::wstring(key) + L" " + std::to_wstring(value) + (IsWindowEnabled(combo) ? L" enabled" : L" disabled"));
  }
}

// Selects the colour as the user does (a colour that is not listed is added).
void OpColor(Command& cmd) {
  const std::wstring key = cmd.Take(L"KEY");
  const auto value = static_cast<uint32_t>(cmd.TakeNumber(L"VALUE"));
  HWND combo = ColorControl(key);
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  int index = -1;
  for (int i = 0; i < count && index < 0; ++i)
    if (static_cast<uint32_t>(SendMessageW(combo, CB_GETITEMDATA, i, 0)) == value) index = i;
  // The value is passed where a string would normally go. That suits an owner-drawn combo box
  // without stored strings, in which the parameter itself becomes the item data that the search
  // above compares.
  if (index < 0) index = static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, value));
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  // Setting the selection from code does not raise CBN_SELCHANGE, so the notification is sent by
  // hand; without it the page would not learn of the new colour.
  SendMessageW(ColorPage(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  Line(L"");
}

// Presses "&Default": "changed" when the page told the sheet so (its Apply button).
void OpColorDefault(Command&) {
  HWND page = ColorPage();
  // Clears the changed state left by earlier colour operations, so that what is read afterwards
  // comes from this button press alone.
  PropSheet_UnChanged(g_colors.sheet, page);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(KX_DB_COLOR_DEFAULT_ID, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, KX_DB_COLOR_DEFAULT_ID)));
  Line(IsWindowEnabled(GetDlgItem(g_colors.sheet, 0x3021)) ? L"changed" : L"unchanged");
}

void OpColorApply(Command&) {
  // Called just for its check, which ends the program when no sheet is open.
  ColorPage();
  PropSheet_Apply(g_colors.sheet);
  KxsHostPumpMessages();
  Line(std::to_wstring(g_colors.applied));
}

// ---- The command line.

void Usage() {
  // Goes to stderr, so the result lines on stdout stay free of it. The list is kept by hand and
  // nothing ties it to the handler table or the groups, so a new operation has to be added here
  // too.
  fwprintf(stderr,
           L"usage: kxdevhost [SETTING]... OPERATION...\n"
           L"settings: --mode BITS --ini PATH --reg-root KEY --as-host NAME.exe --target FILE --project FILE "
           L"--style-lib PATH --busy N "
           L"--answer N --editor-busy N --painter-window NAME LIB --dialog SCRIPT --hklm KEY --workspace FILE "
           L"--status-lines --file-answer PATH|- --folder-answer PATH|- --resource-answer PATH|- --menu-answer ID|- "
           L"--object-answer NAME|- "
           L"--text-answer TEXT|- --sql-answer TEXT|- --quick-answer SELECT|- --proc-answer NAME|- --ret-flags "
           L"--wizard-target LIB|- ENTRY|- "
           L"PROPS|- --query-resources FOLDER --ado-answer SELECT|-\n"
           L"operations: --get NAME | --put NAME VALUE | --deflist-len N | --keyword LIB APP | "
           L"--pipeline-resultset NAME:TYPE:LEN:DEC[:ID],...|- [PROCEDURE] | "
           L"--path LIB APP | --put-path LIB APP PATH | --set-liblist LIB APP LIST|- NOTIFY | "
           L"--appinfo LIB APP | --write-appinfo LIB APP ICON | --open APP LIB PATH|- QUIET FLAGS | --terminate | "
           L"--check-kxd TEXT | --session | --liblist-fill LIST|- | --liblist-validate TEXT | "
           L"--liblist-browse TEXT CARET | "
           L"--call FUNCTION N ARG... | --generate-app LIB APP | --db-add NAME CONNECT | --db-current NAME | "
           L"--db-remove NAME | --db-service | --db-count | "
           L"--db-disconnect-all | --db-tables NAME | --db-find NAME OWNER|- TABLE | --colors OWNER | "
           L"--color KEY VALUE | --color-default | --color-apply | --props OPERATION ARG... | --undo OPERATION ARG... "
           L"| --views OPERATION ARG... | --model FILE|OPERATION ARG... | --model-report FILE | --layouts OPERATION "
           L"ARG... | --dnd OPERATION ARG... "
           L"| --images OPERATION ARG... | --popup OPERATION ARG... | --msscci OPERATION ARGS... | "
           L"--scc OPERATION ARGS... | --debug OPERATION ARGS... | --git OPERATION ARGS...\n"
           L"--srcctl DLL | --gitsvn OPERATION ARGS... | --tscc OPERATION ARGS...\n"
           L"--item KIND PATH|- TARGET|- OBJECT|- PARENT|- SELECTED | --painteritem [INDEX...] | "
           L"--itemprop INDEX|- NAME|NAME=TEXT|NAME#N... | --sys item|children|child|has|actions|kind|url|live|paste "
           L"ARGS...\n"
           L"--tbrowser OPERATION ARGS... | --lbrowser OPERATION ARGS... | --objbrowser OPERATION ARGS... | --kbrowser "
           L"OPERATION ARGS...\n"
           L"--libpainter open [MODE] | view tree|list | layout | split X | picture FILE | record|owners|status URL | "
           L"drag URL... [clip] | --mru URL;...\n"
           L"pipeline painter: --painter pipeline select CONN SQL | entry LIB ENTRY | new | open | "
           L"--pipe state | grid columns|options|header|errors | cell GRID ROW COLUMN TEXT | syntax | picture FILE\n"
           L"migration groups: --cp OPERATION ARGS... | --migrate OPERATION ARGS... | --convert OPERATION ARGS... "
           L"(setting --temp DIR)\n"
           L"painter: --qa-hook PATH --size WxH --layout TEXT --dump-file PATH | --painter report FILE | --painter "
           L"entry LIB ENTRY | --dump TYPE [NAME|KIND] | --save-as-file FILE | --close | --title | --open-views | "
           L"--menu ID | --send frame|view|canvas|preview MSG [W [L]] | --describe preview REQ | --preview-grab FILE | "
           L"--ole OP ARG | "
           L"--save-as-entry LIB ENTRY | --ole-doc OP ARGS... | "
           L"--ole-allow LIST | --frame-command ID [CODE] | --show-panes | --trace-props (settings --options TEXT, "
           L"--saved-object LIB|- ENTRY KIND, --entry-answer LIB ENTRY N, --expr-answer TEXT|cancel|clear,\n"
           L"  --zoom-answer N|-)\n"
           L"run window: --run entry LIB ENTRY [ARGS] | --run painter [MODE [FLAGS]] | --activate ID | --run-panes | "
           L"--run-grab FILE | --send run MSG [W [L]] | --describe run REQ\n"
           L"painter input: --click X Y [MODS] | --rclick X Y | --dblclick X Y | --drag X1 Y1 X2 Y2 [STEPS [MODS]] | "
           L"--key VK [MODS] [REPEAT] | --chars TEXT | --screen-grab FILE\n"
           L"painter views: --control-list | --control-list-sort COL | --grid-type ID ROW COL TEXT | "
           L"--send grid:ID MSG [W [L]] | --describe grid:ID REQ | --grid-drag ID X Y TO TX TY | "
           L"--control-list-rclick N | --control-list-drag N TO TX TY | --view-windows\n"
           L"clipboard: --use N | --pid | --clip-formats | --clip-data NAME | --clip-text TEXT | --touch PATH | "
           L"--wait-file PATH SECS\n"
           L"printing: --print-to FILE | --print-entry LIB ENTRY | --window CLASS TEXT | --click-window X Y "
           L"(--send window MSG [W [L]]) | --prefixes ID=TEXT...\n"
           L"report source: --write-source PATH | --write-xml PATH | --crosstab-source PATH\n"
           L"generators: --classnames LIB CLASS | --build OPERATION ARGS...\n"
           L"components: --generator-double CLSID | --component OPERATION ARGS...\n"
           L"code assistants: --class-source FILE | --assist com|ocl|ws CLASS MAX | --assist-vars com|ocl CLASS MAX | "
           L"--assist-sheet com|ocl CLASS | --assist-hold com|ocl|ws CLASS | --assist-held MAX\n"
           L"display formats: --dlg format KIND TEXT|- | --shformat load KIND | --shformat get TYPE\n"
           L"query governor: --governor | --dlg governor\n"
           L"preview entry: --preview-object LIB ENTRY [FLAGS] | --object-catalogue LIB ENTRY\n"
           L"select merge: --merge-select TEXT | --dlg modify-select | --dlg newresult | --dlg modify-resultset\n"
           L"stored procedures: --pick-proc MODE | --dlg procedure-source | --dlg procedure-methods\n"
           L"web-service methods: --dlg ws-update\n"
           L"expressions: --dlg expr KIND TEXT|- [CAPTION] | --dlg toolfunc\n"
           L"report pages: --dlg group-report [TITLE] | --dlg group-sort N | --dlg print-spec | --dlg nup ROWS\n"
           L"crosstab: --dlg crosstab [required] | --dlg crosstab-wizard | --crosstab-record\n"
           L"connection setting: --db-capacity N (4)\n"
           L"database painter: --dbtools OPERATION ARGS... (operations in dbtools_ops.h)\n"
           L"application-server client: --ocl stub|client ... (ocl_ops.h)\n"
           L"application-server support library: --srv oc|db|auto|repo|host|context ... (srv_ops.h), "
           L"the proxy generator's repository browsing: --proxyrepo OPERATION ... (proxyrepo_ops.cpp), "
           L"--invoke-answer ROUTINE VALUE (srv_host_ops.h)\n"
           L"component generator: --gen parse|idl LIB PKG CLASS;... [OPTION=V,...], --gen OP ... (gen_ops.h)\n"
           L"COM automation objects: --com create|call|get|put ... (com_ops.h)\n"
           L"EJB proxy engine: --cwd DIR | --ejbproxy CLASSPATH|- PREFIX|- REMOTE HOME|- (ejb_ops.h)\n");
}

}  // namespace

// The way other source files print. It flushes at once, in contrast to Line, so a caller that goes
// on working for long has its line out already.
void kxdevhost::HostLine(const std::wstring& text) {
  Line(text);
  fflush(stdout);
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  // Loaded before anything else because Export looks functions up in this module first.
  g_devcore = kxdevhost::LoadBeside(L"kxdevcore.dll");
  if (!g_devcore) {
    fwprintf(stderr, L"kxdevhost: kxdevcore.dll does not load\n");
    return 2;
  }
  // The library painter, as the IDE loads it, installs in the development core what the core asks of it.
  kxdevhost::LoadBeside(L"kxlibrary.dll");
  // The registry root is set before the context is made: the profile stores the context
  // registers open their keys below it as they are made.
  for (int i = 1; i + 1 < argc; ++i) {
    // Both this option and --as-host must take effect before the context exists, so the whole
    // command line is scanned for them ahead of the main loop. If the option is repeated, the last
    // value counts while the context is made; the main loop then applies each one again at its
    // place.
    if (wcscmp(argv[i], L"--reg-root") == 0) {
      KxsHostSetRegistryRoot(argv[i + 1]);
      RtSetRegistryRoot(argv[i + 1]);
    }
    // The host program is in place before the context (and the support library it loads)
    // looks for it.
    if (wcscmp(argv[i], L"--as-host") == 0 && !kxdevhost::LoadAsHost(argv[i + 1])) return 2;
  }
  // What follows, from the listener to the compiler, needs the context that this call creates.
  if (!KxsHostCreate(0)) {
    fwprintf(stderr, L"kxdevhost: the IDE context cannot be made\n");
    return 2;
  }
  KxsHostSetListener(Listen, nullptr);
  kxdevhost::InstallEditorListener();
  // With an empty script the watcher cancels the dialogs it meets. It is in place before the first
  // operation runs and stays until --dialog replaces it.
  WatchDialogs(L"");
  kxdevhost::WatchUnansweredDialogs();
  // The compiler context of the IDE's session, as the IDE makes it.
  SyIdeContext* context = Context();
  // The session is put into development mode before the compiler is created on it.
  RtSetSessionMode(context->session, RT_MODE_DEVELOP);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  // The compiler is stored in the context, where code that works with the context can find it. The
  // program ends it itself at the close of wmain, before the context goes.
  context->compiler = cm_init_script_compiler(context->session, RtSessionPool(context->session), nullptr, &signOn,
                                              &signOff, CM_OPTION_DASHES_IN_IDENTIFIERS);
  // Maps the names no group claims to their handlers. Short lambdas adapt functions with other
  // signatures to the one handler type, by taking their arguments from the cursor or passing the
  // cursor on. The groups in the loop below are asked before this table, so an entry here is
  // reached only if none of them accepts the name.
  const std::map<std::wstring, std::function<void(Command&)>> operations = {
      {L"--mode", [](Command& c) { KxsHostSetMode(static_cast<uint32_t>(c.TakeNumber(L"BITS"))); }},
      {L"--ini", [](Command& c) { KxsHostSetSettingsFile(c.TakePath(L"PATH").c_str()); }},
      {L"--reg-root",
       [](Command& c) {
         const std::wstring root = c.Take(L"KEY");
         // The host and the script runtime are each told of the root, as in the scan before the
         // context was made. Setting just one would let them read different keys.
         KxsHostSetRegistryRoot(root.c_str());
         RtSetRegistryRoot(root.c_str());
       }},
      {L"--style-lib", [](Command& c) { KxsHostSetStyleLibraryName(c.TakePath(L"PATH").c_str()); }},
      {L"--target",
       [](Command& c) {
         const std::wstring file = c.TakePath(L"FILE");
         if (!KxsHostSetTarget(file.c_str())) {
           fwprintf(stderr, L"kxdevhost: the target file %ls does not load\n", file.c_str());
           exit(2);
         }
       }},
      {L"--project", [](Command& c) { KxsHostSetProject(c.TakePath(L"FILE").c_str()); }},
      {L"--busy", [](Command& c) { RtSetSessionBusy(Context()->session, static_cast<int>(c.TakeNumber(L"N"))); }},
      {L"--answer", [](Command& c) { KxsHostQueueAnswer(static_cast<int>(c.TakeNumber(L"N"))); }},
      {L"--editor-busy", [](Command& c) { kxdevhost::SetEditorBusy(static_cast<int>(c.TakeNumber(L"N"))); }},
      {L"--painter-window",
       [](Command& c) {
         // Taken in a statement of its own, so that NAME is read before LIB. With both inside the
         // call, the order of reading would be left to the compiler.
         const std::wstring name = c.Take(L"NAME");
         kxdevhost::OpenPainterWindow(name, c.TakePath(L"LIB"));
       }},
      {L"--status-lines", [](Command&) { KxsHostReportStatus(1); }},
      // Loaded before the context was made.
      {L"--as-host", [](Command& c) { c.Take(L"NAME.exe"); }},
      {L"--dialog", [](Command& c) { WatchDialogs(c.Take(L"SCRIPT")); }},
      {L"--get", OpGet},
      {L"--put", OpPut},
      {L"--deflist-len", OpDefListLength},
      {L"--keyword", OpKeyword},
      {L"--path", OpPath},
      {L"--put-path", OpPutPath},
      {L"--set-liblist", OpSetLibList},
      {L"--appinfo", OpAppInfo},
      {L"--write-appinfo", OpWriteAppInfo},
      {L"--open", OpOpen},
      {L"--terminate", OpTerminate},
      {L"--check-kxd", OpCheckKxd},
      {L"--liblist-fill", OpLibListFill},
      {L"--liblist-validate", OpLibListValidate},
      {L"--liblist-browse", OpLibListBrowse},
      {L"--session", OpSession},
      {L"--call", OpCall},
      {L"--ret-flags", [](Command&) { g_callFlags = true; }},
      {L"--query-resources", [](Command& c) { KxsHostSetQueryResources(c.Take(L"FOLDER").c_str()); }},
      {L"--wizard-target",
       [](Command& c) {
         const std::wstring library = c.Take(L"LIB|-"), entry = c.Take(L"ENTRY|-"), properties = c.Take(L"PROPS|-");
         // Each of the three may be "-" on its own, which passes null for that part and leaves the
         // others as given.
         KxsHostSetWizardTarget(library == L"-" ? nullptr : library.c_str(), entry == L"-" ? nullptr : entry.c_str(),
                                properties == L"-" ? nullptr : properties.c_str());
       }},
      {L"--pdbg",
       [](Command& c) {
         // The callback refers to the loop's own command by reference, so the words it takes move
         // the shared cursor. The host structure is a local and has to be finished with when the
         // operation returns.
         RemoteDebugHost host{[&c](const wchar_t* what) { return c.Take(what); }, Line};
         RemoteDebugOperation(host);
       }},
      {L"--db-capacity", DbCapacity},
      {L"--db-add", OpDbAdd},
      {L"--db-current", OpDbCurrent},
      // The connection manager offered as the host's connection service (an embedded host's
      // profiles are signed on through it).
      {L"--db-service",
       [](Command&) {
         // Creates the manager if no connection operation has run yet, so the service can be
         // offered before a connection exists.
         IKX_DBConnectionManager* manager = Connections();
         Line(Hex(static_cast<uint32_t>(Context()->services->RegisterService(IID_IKX_DBConnectionManager, manager))));
       }},
      {L"--db-remove", OpDbRemove},
      {L"--db-count", OpDbCount},
      {L"--db-disconnect-all", OpDbDisconnectAll},
      {L"--db-tables", OpDbTables},
      {L"--db-find", OpDbFind},
      {L"--colors", OpColors},
      {L"--color", OpColor},
      {L"--color-default", OpColorDefault},
      {L"--color-apply", OpColorApply},
      {L"--file-answer", [](Command& c) { kxdevhost::QueueFileAnswer(c.Take(L"PATH|-")); }},
      {L"--folder-answer", [](Command& c) { kxdevhost::QueueFolderAnswer(c.Take(L"PATH|-")); }},
      {L"--resource-answer", [](Command& c) { kxdevhost::QueueResourceAnswer(c.Take(L"PATH|-")); }},
      {L"--menu-answer", [](Command& c) { kxdevhost::QueueMenuAnswer(c.Take(L"ID|-")); }},
      {L"--object-answer", [](Command& c) { kxdevhost::QueueObjectAnswer(c.Take(L"NAME|-")); }},
      {L"--text-answer", [](Command& c) { kxdevhost::QueueKindAnswer(L"text", c.Take(L"TEXT|-")); }},
      {L"--sql-answer", [](Command& c) { kxdevhost::QueueKindAnswer(L"sql-painter", c.Take(L"TEXT|-")); }},
      {L"--quick-answer", [](Command& c) { kxdevhost::QueueKindAnswer(L"quick-select", c.Take(L"SELECT|-")); }},
      {L"--proc-answer", [](Command& c) { kxdevhost::QueueKindAnswer(L"procedure", c.Take(L"NAME|-")); }},
      {L"--ado-answer", [](Command& c) { kxdevhost::QueueKindAnswer(L"ado-dataset", c.Take(L"SELECT|-")); }},
      {L"--props", [](Command& c) { kxdevhost::PropsOperation(g_devcore, c.args, c.next); }},
      {L"--dbtools", [](Command& c) { kxdevhost::DbToolsOperation(g_devcore, c.args, c.next, FindConnection); }},
      {L"--ocl", [](Command& c) { kxdevhost::OclOperation(c.args, c.next); }},
      {L"--gen", [](Command& c) { kxdevhost::GenOperation(c.args, c.next); }},
      {L"--cert", [](Command& c) { kxdevhost::CertOperation(c.args, c.next); }},
      {L"--clr", [](Command& c) { kxdevhost::CertRuntimeFolder(c.TakePath(L"DIR")); }},
      {L"--meta", [](Command& c) { kxdevhost::MetaOperation(c.args, c.next); }},
      {L"--netmeta", [](Command& c) { kxdevhost::NetMetaOperation(c.args, c.next); }},
      {L"--wsnet", [](Command& c) { kxdevhost::WsnetOperation(c.args, c.next); }},
      {L"--hkcu", [](Command& c) { kxdevhost::WsnetOverrideUserKey(c.Take(L"KEY")); }},
      {L"--crypt", [](Command& c) { kxdevhost::WsnetPrintStoredForm(c.Take(L"TEXT")); }},
      {L"--com", [](Command& c) { kxdevhost::ComOperation(c.args, c.next); }},
      {L"--typelib", [](Command& c) { kxdevhost::TypeLibOperation(c.args, c.next); }},
      {L"--cwd",
       [](Command& c) {
         const std::wstring folder = c.TakePath(L"DIR");
         // Relative paths in the operations that follow are resolved from this folder. A folder
         // that does not exist ends the program, since going on would use the wrong files.
         if (!SetCurrentDirectoryW(folder.c_str())) {
           fwprintf(stderr, L"kxdevhost: no folder %ls\n", folder.c_str());
           exit(2);
         }
       }},
      {L"--ejbproxy",
       [](Command& c) {
         // "-" passes null; the class path's entries are paths.
         const std::wstring classPath = c.Take(L"CLASSPATH|-"), prefix = c.Take(L"PREFIX|-"),
                            remote = c.Take(L"REMOTE"), home = c.Take(L"HOME|-");
         // Of the four arguments only the class path is converted, item by item; prefix and class
         // names stay as typed. The pointers passed below refer to these locals and hold for the
         // length of the call.
         const std::wstring path = classPath == L"-" ? classPath : Argument(classPath);
         kxdevhost::EjbProxyOperation(classPath == L"-" ? nullptr : &path, prefix == L"-" ? nullptr : &prefix, remote,
                                      home == L"-" ? nullptr : &home);
       }},
      {L"--srv", [](Command& c) { kxdevhost::SrvOperation(c.args, c.next); }},
      {L"--proxyrepo", [](Command& c) { kxdevhost::ProxyRepoOperation(c.args, c.next); }},
      {L"--invoke-answer", [](Command& c) { kxdevhost::InvokeAnswerOperation(c.args, c.next); }},
      {L"--undo", [](Command& c) { kxdevhost::UndoOperation(g_devcore, c.args, c.next); }},
      {L"--classnames", [](Command& c) { kxdevhost::ClassNamesOperation(g_devcore, c.args, c.next); }},
      {L"--class-source", [](Command& c) { kxdevhost::ClassSourceOperation(c.args, c.next); }},
      {L"--assist", [](Command& c) { kxdevhost::AssistOperation(g_devcore, L"--assist", c.args, c.next); }},
      {L"--assist-vars", [](Command& c) { kxdevhost::AssistOperation(g_devcore, L"--assist-vars", c.args, c.next); }},
      {L"--assist-sheet", [](Command& c) { kxdevhost::AssistOperation(g_devcore, L"--assist-sheet", c.args, c.next); }},
      {L"--assist-hold", [](Command& c) { kxdevhost::AssistOperation(g_devcore, L"--assist-hold", c.args, c.next); }},
      {L"--assist-held", [](Command& c) { kxdevhost::AssistOperation(g_devcore, L"--assist-held", c.args, c.next); }},
      {L"--build", [](Command& c) { kxdevhost::BuildOperation(g_devcore, c.args, c.next); }},
      {L"--generator-double", [](Command& c) { kxdevhost::GeneratorDoubleOperation(c.args, c.next); }},
      {L"--component", [](Command& c) { kxdevhost::ComponentOperation(g_devcore, c.args, c.next); }},
      {L"--images", [](Command& c) { kxdevhost::ImagesOperation(g_devcore, c.args, c.next); }},
      {L"--popup", [](Command& c) { kxdevhost::PopupOperation(g_devcore, c.args, c.next); }},
      {L"--cp", [](Command& c) { kxdevhost::CpOperation(g_devcore, c.args, c.next); }},
      {L"--migrate", [](Command& c) { kxdevhost::MigrateOperation(g_devcore, c.args, c.next); }},
      {L"--convert", [](Command& c) { kxdevhost::ConvertOperation(g_devcore, c.args, c.next); }},
      {L"--generate-app",
       [](Command& c) {
         const std::wstring library = c.TakePath(L"LIB");
         const std::wstring application = c.Take(L"APP");
         Line(std::to_wstring(Export<int (*)(const wchar_t*, const wchar_t*)>("kxdv_generate_app")(
             library.c_str(), application.c_str())));
       }},
      {L"--temp",
       [](Command& c) {
         const std::wstring folder = c.TakePath(L"DIR");
         // Both variables are set because Windows consults TMP before TEMP when it is asked for
         // the temporary folder, while other code may read either one directly.
         SetEnvironmentVariableW(L"TEMP", folder.c_str());
         SetEnvironmentVariableW(L"TMP", folder.c_str());
       }},
      {L"--views", [](Command& c) { kxdevhost::ViewsOperation(g_devcore, c.args, c.next); }},
      {L"--model", [](Command& c) { kxdevhost::ModelOperation(g_devcore, c.args, c.next, false); }},
      {L"--model-report", [](Command& c) { kxdevhost::ModelOperation(g_devcore, c.args, c.next, true); }},
      {L"--layouts", [](Command& c) { kxdevhost::LayoutsOperation(g_devcore, c.args, c.next); }},
      {L"--dnd", [](Command& c) { kxdevhost::DndOperation(g_devcore, c.args, c.next); }},
      {L"--grid", [](Command& c) { kxdevhost::GridOperation(g_devcore, c.args, c.next); }},
      {L"--canvas", [](Command& c) { kxdevhost::CanvasOperation(L"--canvas", c.args, c.next); }},
      // The clipboard and process group (clip_ops.cpp).
      {L"--use", [](Command& c) { kxdevhost::ClipOperation(L"--use", c.args, c.next); }},
      {L"--pid", [](Command& c) { kxdevhost::ClipOperation(L"--pid", c.args, c.next); }},
      {L"--clip-formats", [](Command& c) { kxdevhost::ClipOperation(L"--clip-formats", c.args, c.next); }},
      {L"--clip-data", [](Command& c) { kxdevhost::ClipOperation(L"--clip-data", c.args, c.next); }},
      {L"--clip-text", [](Command& c) { kxdevhost::ClipOperation(L"--clip-text", c.args, c.next); }},
      {L"--touch", [](Command& c) { kxdevhost::ClipOperation(L"--touch", c.args, c.next); }},
      {L"--wait-file", [](Command& c) { kxdevhost::ClipOperation(L"--wait-file", c.args, c.next); }},
      {L"--write-source", [](Command& c) { kxdevhost::SourceOperation(L"--write-source", c.args, c.next); }},
      {L"--crosstab-source", [](Command& c) { kxdevhost::SourceOperation(L"--crosstab-source", c.args, c.next); }},
      {L"--write-xml", [](Command& c) { kxdevhost::SourceOperation(L"--write-xml", c.args, c.next); }},
      {L"--draw", [](Command& c) { kxdevhost::CanvasOperation(L"--draw", c.args, c.next); }},
      {L"--picture", [](Command& c) { kxdevhost::CanvasOperation(L"--picture", c.args, c.next); }},
      {L"--syscolor", [](Command& c) { kxdevhost::CanvasOperation(L"--syscolor", c.args, c.next); }},
      {L"--hklm", [](Command& c) { MsscciOverrideMachineKey(c.Take(L"KEY")); }},
      {L"--msscci",
       [](Command& c) {
         // Gives the group access to the command line without exposing the cursor. The third
         // callback tells whether another argument follows: a word starting with "--" counts as
         // the next operation, so a list of optional arguments ends there or at the end of the
         // line. The members are filled by position, so this order has to match the structure's.
         MsscciHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line,
                         Context()->mainWindow};
         MsscciOperation(host);
       }},
      {L"--debug",
       [](Command& c) {
         // The last callback lets the group handle waiting messages and flush the output in the
         // middle of an operation, which the main loop does only after an operation has returned.
         DebugOpsHost host{[&c](const wchar_t* what) { return c.Take(what); },
                           [&c](const wchar_t* what) { return c.TakePath(what); },
                           [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line,
                           [] {
                             KxsHostPumpMessages();
                             fflush(stdout);
                           }};
         DebugOperation(host);
       }},
      {L"--git",
       [](Command& c) {
         // This host has no path callback, so the words reach the group without escapes resolved
         // or Linux paths converted.
         GitHost host{[&c](const wchar_t* what) { return c.Take(what); },
                      [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         GitOperation(host);
       }},
      {L"--workspace", [](Command& c) { KxsHostSetWorkspaceFile(c.TakePath(L"FILE").c_str()); }},
      {L"--srcctl",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         SrcctlLoad(host);
       }},
      {L"--gitsvn",
       [](Command& c) {
         // Each handler of this family builds a fresh host over the same cursor. Nothing is kept
         // in it from one operation to the next; what has to last, such as the items made by
         // --item, is held on the group's side.
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         GitSvnOperation(host);
       }},
      {L"--mru",
       [](Command& c) { Line(L"mru " + std::to_wstring(KxsHostSetRecentObjects(c.Take(L"URL;...").c_str()))); }},
      {L"--libpainter",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         LibPainterOperation(host);
       }},
      {L"--item",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         ItemCreate(host);
       }},
      {L"--painteritem",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         PainterItemOperation(host);
       }},
      {L"--sys",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         SysOperation(host);
       }},
      {L"--itemprop",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         ItemPropertyOperation(host);
       }},
      {L"--tscc",
       [](Command& c) {
         GitSvnHost host{[&c](const wchar_t* what) { return c.Take(what); },
                         [&c](const wchar_t* what) { return c.TakePath(what); },
                         [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line};
         TsccOperation(host);
       }},
      {L"--scc",
       [](Command& c) {
         SccHost host{[&c](const wchar_t* what) { return c.Take(what); },
                      [&c](const wchar_t* what) { return c.TakePath(what); },
                      [&c]() { return c.next < c.args.size() && c.args[c.next].rfind(L"--", 0) != 0; }, Line,
                      [] {
                        // Runs when the group asks for it, so events raised by waiting messages
                        // can be printed between the group's own lines.
                        KxsHostPumpMessages();
                        fflush(stdout);
                      }};
         SccOperation(host);
       }},
  };
  Command cmd;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; i < argc; ++i) cmd.args.push_back(argv[i]);
  while (cmd.next < cmd.args.size()) {
    // The name is consumed before a handler runs, so the cursor already stands on the first
    // argument. Most group tests also receive the words and the cursor, because several groups
    // share a name and differ in the word behind it, as "--dlg expr" and "--dlg governor" do. The
    // first group that accepts wins, so the order of the tests matters.
    const std::wstring name = cmd.args[cmd.next++];
    // The Modify Expression and Function for Toolbar dialogs (expression_ops.cpp).
    if (kxdevhost::IsExpressionOperation(name, cmd.args, cmd.next)) {
      // This pattern repeats for each group: run it, handle the messages it left behind, flush,
      // and go on with the next name. Handling the messages here makes their events appear before
      // the next operation begins.
      kxdevhost::ExpressionOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The painter's options sheet (options_ops.cpp).
    if (kxdevhost::IsOptionsOperation(name, cmd.args, cmd.next)) {
      kxdevhost::OptionsOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The graph data dialog, nested report controls and rich-text field pages (painter_pages_ops.cpp).
    if (kxdevhost::IsPainterPagesOperation(name, cmd.args, cmd.next)) {
      kxdevhost::PainterPagesOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The nested report arguments page of the painter (nested_arguments_ops.cpp).
    if (kxdevhost::IsNestedArgumentsOperation(name, cmd.args, cmd.next)) {
      kxdevhost::NestedArgumentsOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The label dialog and page of the painter (label_ops.cpp).
    if (kxdevhost::IsLabelOperation(name, cmd.args, cmd.next)) {
      kxdevhost::LabelOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The crosstab definition dialogs of the painter (crosstab_ops.cpp).
    if (kxdevhost::IsCrosstabOperation(name, cmd.args, cmd.next)) {
      kxdevhost::CrosstabOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The report-level pages and sheets of the painter (report_pages_ops.cpp).
    if (kxdevhost::IsReportPagesOperation(name, cmd.args, cmd.next)) {
      kxdevhost::ReportPagesOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // New reports: the default clauses of a style (wizard_ops.cpp).
    if (kxdevhost::IsWizardOperation(name)) {
      kxdevhost::WizardOperation(cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The export-template documents of the painter (template_ops.cpp).
    if (kxdevhost::IsTemplateOperation(name, cmd.args, cmd.next)) {
      kxdevhost::TemplateOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The rich-text host of a rich-text report (richtext_ops.cpp).
    if (kxdevhost::IsRichTextOperation(name, cmd.args, cmd.next)) {
      kxdevhost::RichTextOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // A compiled report previewed from outside the painter, its attribute catalogue
    // (preview_entry_ops.cpp).
    if (kxdevhost::IsPreviewEntryOperation(name, cmd.args, cmd.next)) {
      kxdevhost::PreviewEntryOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // A new SELECT verified and merged into the painter's report (select_ops.cpp).
    if (kxdevhost::IsSelectOperation(name, cmd.args, cmd.next)) {
      kxdevhost::SelectOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The web-service update methods sheet (web_service_update_ops.cpp).
    if (kxdevhost::IsWebServiceUpdateOperation(name, cmd.args, cmd.next)) {
      kxdevhost::WebServiceUpdateOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The stored-procedure picker and data source dialog (procedure_ops.cpp).
    if (kxdevhost::IsProcedureOperation(name, cmd.args, cmd.next)) {
      kxdevhost::ProcedureOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The Modify SQL Select dialog (modify_select_ops.cpp).
    if (kxdevhost::IsModifySelectOperation(name, cmd.args, cmd.next)) {
      kxdevhost::ModifySelectOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // A pipeline's result set description (pipeline_resultset_ops.cpp).
    if (kxdevhost::IsPipelineResultSetOperation(name, cmd.args, cmd.next)) {
      kxdevhost::PipelineResultSetOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The query governor's record and dialog (governor_ops.cpp).
    if (kxdevhost::IsGovernorOperation(name, cmd.args, cmd.next)) {
      kxdevhost::GovernorOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The edit style dialog in catalogue mode (named_style_ops.cpp).
    if (kxdevhost::IsUpdateControlOperation(name, cmd.args, cmd.next)) {
      kxdevhost::UpdateControlOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // Asked ahead of the edit style group, so a command that both would accept is handled here.
    if (kxdevhost::IsNamedStyleOperation(name, cmd.args, cmd.next)) {
      kxdevhost::NamedStyleOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // A column's edit style record and the edit style dialog (edit_style_ops.cpp).
    if (kxdevhost::IsEditStyleOperation(name, cmd.args, cmd.next)) {
      kxdevhost::EditStyleOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The display format dialog and the stored formats (format_ops.cpp).
    if (kxdevhost::IsFormatOperation(name, cmd.args, cmd.next)) {
      kxdevhost::FormatOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The run window group: --run, --activate, and --send / --describe to a report control.
    if (kxdevhost::IsRunOperation(name, cmd.args, cmd.next)) {
      // Stands before the painter group because "--send" and "--describe" serve both. When the
      // word behind them is "run" they are meant for the run window.
      kxdevhost::RunOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The painter's columns and control list views.
    if (kxdevhost::IsViews55Operation(name, cmd.args, cmd.next)) {
      kxdevhost::Views55Operation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // The pipeline painter: --painter pipeline and --pipe (pipeline_ops.cpp).
    if (kxdevhost::IsPipelineOperation(name, cmd.args, cmd.next)) {
      // Also asked before the painter group, which would otherwise be offered "--painter
      // pipeline". The lookup function is passed along so that the group can use connections made
      // by --db-add; what it returns has to be released by the receiver.
      kxdevhost::PipelineOperation(name, cmd.args, cmd.next, FindConnection);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    if (kxdevhost::IsInputOperation(name) || kxdevhost::IsPainterOperation(name)) {
      // Two groups share this block, so the test is repeated to choose between them; the input
      // group has precedence.
      if (kxdevhost::IsInputOperation(name)) kxdevhost::InputOperation(name, cmd.args, cmd.next);
      else kxdevhost::PainterOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // Printing and a window of any class (print_ops.cpp).
    if (kxdevhost::IsPrintOperation(name)) {
      kxdevhost::PrintOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    if (kxdevhost::IsPropertyTypeOperation(name)) {
      kxdevhost::PropertyTypeOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    if (kxdevhost::IsEditSessionOperation(name)) {
      kxdevhost::EditSessionOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    if (kxdevhost::IsBrowserOperation(name)) {
      kxdevhost::BrowserOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    if (kxdevhost::IsSaveOperation(name)) {
      kxdevhost::SaveOperation(name, cmd.args, cmd.next);
      KxsHostPumpMessages();
      fflush(stdout);
      continue;
    }
    // Names are looked up one at a time as the loop reaches them. With an unknown name in third
    // place, the first two operations have already run and printed their lines.
    auto operation = operations.find(name);
    if (operation == operations.end()) {
      fwprintf(stderr, L"kxdevhost: unknown operation %ls\n", name.c_str());
      Usage();
      return 2;
    }
    // The handler advances the cursor through the reference it gets. A word it does not take is
    // treated as the next operation name in the following round.
    operation->second(cmd);
    KxsHostPumpMessages();
    fflush(stdout);
  }
  // From here on the groups are closed while the context, the dialog watcher and the connections
  // still exist, because closing can still use them. New state that depends on one of these
  // belongs above the point where that one is released.
  RemoteDebugClose();
  // Before the connections and the --props list it lent.
  kxdevhost::DbToolsShutdown();
  LibPainterShutdown();
  kxdevhost::BrowserShutdown();
  kxdevhost::PainterShutdown();
  // The sheet is owned by the main window, so it is closed here and not left to go down with its
  // owner.
  g_colors.Close();
  kxdevhost::PropsShutdown();
  kxdevhost::UndoShutdown();
  kxdevhost::ComShutdown();
  kxdevhost::GenShutdown();
  kxdevhost::BuildShutdown();
  kxdevhost::ComponentShutdown();
  // Withdraws the image service from the workspace and so has to come before the context is
  // destroyed.
  kxdevhost::ImagesShutdown();
  kxdevhost::CanvasShutdown();
  kxdevhost::PopupShutdown();
  kxdevhost::GridShutdown();
  kxdevhost::ViewsShutdown();
  // After the views: they let go of the model's objects as they close.
  kxdevhost::ModelShutdown();
  kxdevhost::DndShutdown();
  SccClose();
  GitClose();
  GitSvnClose();
  MsscciClose();
  DebugClose();
  // The manager's last release closes the records it still holds, unheard.
  if (g_connections) {
    // The publisher interface is asked for again because the pointer used for subscribing was not
    // kept. It is released separately from the manager.
    IKX_Publisher* publisher = nullptr;
    if (SUCCEEDED(g_connections->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher)))) {
      publisher->Unsubscribe(&g_connectionListener);
      publisher->Release();
    }
    g_connections->Release();
  }
  g_connections = nullptr;
  // The watcher stays through the whole teardown above, so a dialog opened while something closes
  // is still answered and cannot block the exit.
  g_dialogs.reset();
  // The compiler was created on the context's session and memory pool, so it has to end before the
  // context does. The pointer is cleared so that destroying the context finds no compiler that is
  // already gone.
  if (context->compiler) cm_terminate(static_cast<cm_context*>(context->compiler));
  context->compiler = nullptr;
  KxsHostDestroy();
  // Zero says that the command line was understood and carried out to its end. Failures of single
  // operations are reported in their printed codes and do not change it.
  return 0;
}
