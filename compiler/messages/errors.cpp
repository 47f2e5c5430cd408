// Reporting compiler messages: severity, suppression, layouts and the error list.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

#include "context/cm_context.h"
#include "context/cm_module.h"
#include "kxruntime/rt_group.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

constexpr int kWordCapacity = 64;
// Holds a layout string from the string table, not a finished line; a longer layout is cut to 255
// characters and its terminator.
constexpr int kLayoutCapacity = 256;
// A batch or short line: the layout's own text plus the formatted message.
constexpr int kLineCapacity = CM_FORMAT_CAPACITY + 512;

// Decides between the plain and the full layouts in cm_report_message, and whether a database
// message may be dropped there.
bool InProgress(const cm_context* context) { return context->compile_phase[1] != 0; }

// Formats into a fixed buffer with the Windows run-time's conventions (%s is wide);
// the result is always terminated, cut when too long.
void FormatInto(wchar_t* buffer, int capacity, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // One place is kept back for the terminator. _vsnwprintf writes none when the text fills the
  // count exactly or overruns it: with capacity 32 the count is 31, and a result of 31 or a
  // negative one leaves the end open until the next test closes it.
  const int n = _vsnwprintf(buffer, static_cast<size_t>(capacity - 1), format, arguments);
  va_end(arguments);
  if (n < 0 || n >= capacity - 1) buffer[capacity - 1] = 0;
}

// The copy lets the formatters build their text in a local buffer and still return it.
// cm_report_message frees it once the list entry has its own copy.
wchar_t* TempCopy(cm_context* context, const wchar_t* text) { return cm_strdup(context, text, context->temp_subpool); }

// The class being compiled: its library, name and the current routine.
const wchar_t* ClassLibrary(const cm_context* context) {
  // Null means there is no current group; the navigable layout then shows an empty path, and
  // cm_print_object_header adds no library header.
  return context->current_group ? RtGroupLibrary(context->current_group) : nullptr;
}

const wchar_t* ClassName(const cm_context* context) {
  if (!context->current_group) return L"";
  const wchar_t* name = RtClassNameInGroup(context->session, context->current_group, context->current_class_id);
  return name ? name : L"";
}

// The type name of the headers and the navigable "control": the pending type name of the
// grammar while one is set, else the class entry's name without its extension.
std::wstring TypeName(const cm_context* context) {
  // While the grammar has a type name pending, the message belongs to that type, which need not be
  // the class entry itself, so it wins over the entry's name.
  if (context->pending_type_name && *context->pending_type_name) return context->pending_type_name;
  std::wstring name(ClassName(context));
  const size_t dot = name.rfind(L'.');
  // A name that starts with its sole dot is kept whole, since cutting there would leave nothing:
  // "w_main.win" gives "w_main", but ".win" stays ".win".
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

const wchar_t* RoutineName(const cm_context* context) {
  return context->routine.name && *context->routine.name ? context->routine.name : L"<unknown>";
}

bool IsGlobalFunction(const cm_context* context) { return context->global_flag != 0; }

void AddHeader(cm_context* context, const wchar_t* text) { cm_add_error_entry(text, context, CM_ERROR_HEADER, 0, 0); }

void AddHeaderFormatted(cm_context* context, int layout, const wchar_t* a = nullptr, const wchar_t* b = nullptr) {
  wchar_t format[kLayoutCapacity];
  cm_load_message(layout, format, kLayoutCapacity);
  wchar_t line[kLineCapacity];
  // Both arguments are passed whatever the layout uses, as printf ignores surplus ones. Null
  // becomes an empty text, so a %s in the layout has a string to read. Names go in as arguments,
  // so a percent sign in a name is not taken as a format.
  FormatInto(line, kLineCapacity, format, a ? a : L"", b ? b : L"");
  AddHeader(context, line);
}

// Serialised property set of a navigable message: key=value pairs separated by ';',
// with '\', ';' and '=' inside values escaped by '\'.
void AppendProperty(std::wstring& out, const wchar_t* key, const std::wstring& value) {
  // The separator depends on earlier output, so the first pair gets none and the set has no
  // leading or trailing ';'.
  if (!out.empty()) out += L';';
  out += key;
  out += L'=';
  for (wchar_t c : value) {
    // A reader can split at the bare ';' and '=' because those inside a value carry a '\': the
    // path c:\app becomes c:\\app, and a;b becomes a\;b. Keys are written as they are and must not
    // contain these characters.
    if (c == L'\\' || c == L';' || c == L'=') out += L'\\';
    out += c;
  }
}

// Maps the extension of a class entry to the "service" property. The comparison is case-sensitive,
// and an unknown or absent extension gives an empty text, so the property is still written, with
// no value.
const wchar_t* ServiceOf(const std::wstring& entryName) {
  static const struct {
    const wchar_t* extension;
    const wchar_t* service;
  } kServices[] = {{L".apl", L"application"}, {L".gvo", L"gridvale"},  {L".fun", L"function"},
                   {L".men", L"menu"},        {L".srj", L"project"},   {L".srp", L"datapipeline"},
                   {L".srq", L"query"},       {L".str", L"structure"}, {L".udo", L"userobject"},
                   {L".win", L"window"}};
  const size_t dot = entryName.rfind(L'.');
  if (dot == std::wstring::npos) return L"";
  // Five characters are taken although the table's extensions have four, so that a longer one does
  // not match by its beginning: ".windows" gives ".wind", which is not ".win".
  const std::wstring extension = entryName.substr(dot, 5);
  for (const auto& s : kServices)
    if (extension == s.extension) return s.service;
  return L"";
}

// Appends one UTF-8 line, the local time, a tab and the message, to the log whose handle the
// context holds. Without a usable handle nothing happens, and a failed conversion or write is not
// reported to the caller.
void WriteMigrationLog(cm_context* context, const wchar_t* text) {
  HANDLE log = static_cast<HANDLE>(context->migration_log);
  if (!log || log == INVALID_HANDLE_VALUE) return;
  std::wstring head(text);
  // In the navigable layout a tab parts the visible text from the property set; the log takes just
  // the visible part.
  const size_t tab = head.find(L'\t');
  if (tab != std::wstring::npos) head.resize(tab);
  wchar_t stamp[32];
  cm_timestamp_text(stamp, 32);
  const std::wstring line = std::wstring(stamp) + L"\t" + head + L"\r\n";
  // The first call measures and the second fills. The length is passed explicitly, so no
  // terminator is counted and no NUL byte reaches the log.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), n, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int cm_load_message(int id, wchar_t* buffer, int capacity) {
  // The capacity test matters to LoadStringW: with a size of 0 it would store a pointer to the
  // resource in the buffer instead of copying the text.
  if (!buffer || capacity < 1) return 0;
  buffer[0] = 0;
  const int n = LoadStringW(static_cast<HINSTANCE>(cm_module_handle()), static_cast<UINT>(id), buffer, capacity);
  if (n <= 0) {
    buffer[0] = 0;
    return 0;
  }
  return n;
}

void cm_timestamp_text(wchar_t* buffer, int capacity) {
  if (!buffer || capacity < 1) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  FormatInto(buffer, capacity, L"%04d/%02d/%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
}

cm_error_entry* cm_add_error_entry(const wchar_t* text, cm_context* context, int type, int number, int line) {
  if (!context || !text) return nullptr;
  // The list is made with the first entry, so a context that has reported nothing has a null list,
  // and callers such as TraceMessages must expect that.
  if (!context->error_list) {
    context->error_list = KcListCreate(context->pool, context->perm_subpool);
    if (!context->error_list) return nullptr;
  }
  auto* entry = static_cast<cm_error_entry*>(cm_alloc(context, sizeof(cm_error_entry), context->perm_subpool));
  if (!entry) return nullptr;
  entry->type = type;
  entry->second_text = nullptr;
  // The entry owns this copy, so the caller may free or reuse its text at once. It lives in the
  // permanent sub-pool, as the entry does, until cm_free_error_list.
  entry->text = cm_strdup(context, text, context->perm_subpool);
  entry->number = number;
  entry->line = line;
  // The entry is complete before it is appended. When the copy or the append fails, both
  // allocations are given back and the list holds no half-built entry.
  if (!entry->text || !KcListAppend(context->error_list, entry)) {
    cm_free(context, entry->text);
    cm_free(context, entry);
    return nullptr;
  }
  if (cm_tracing(context)) {
    KcTraceSelect(context->trace);
    KcTracePrint(0, L"%s\n", entry->text);
  }
  return entry;
}

wchar_t* cm_format_batch_message(cm_context* context, int layout, int line, const wchar_t* word, int number,
                                 const wchar_t* text) {
  wchar_t format[kLayoutCapacity];
  cm_load_message(layout, format, kLayoutCapacity);
  wchar_t result[kLineCapacity];
  // The message is already formatted and goes in as an argument, so percent signs in it are left
  // alone. The order line, word, number, text must match the layout strings.
  FormatInto(result, kLineCapacity, format, line, word, number, text);
  return TempCopy(context, result);
}

wchar_t* cm_format_short_message(cm_context* context, const wchar_t* word, int number, const wchar_t* text) {
  wchar_t format[kLayoutCapacity];
  cm_load_message(CM_LAYOUT_SHORT, format, kLayoutCapacity);
  wchar_t result[kLineCapacity];
  FormatInto(result, kLineCapacity, format, word, number, text);
  return TempCopy(context, result);
}

wchar_t* cm_format_navigable_message(cm_context* context, int line, const wchar_t* word, int number,
                                     const wchar_t* text) {
  // The string work can throw when memory runs out; that becomes null, and cm_report_message then
  // lists nothing but still returns its result.
  try {
    std::wstring entryName(ClassName(context));
    if (entryName.size() > 99) entryName.resize(99);
    const wchar_t* libraryText = ClassLibrary(context);
    const std::wstring library = libraryText ? libraryText : L"";
    std::wstring entry = entryName;
    const size_t dot = entry.rfind(L'.');
    if (dot != std::wstring::npos) entry.resize(dot);

    std::wstring control, script;
    // Control and script depend on the block: an event, or a function that is not global, gives
    // both, a class block gives the control alone, and other blocks neither. Empty ones are left
    // out of the visible text and of the properties.
    const int kind = context->block_kind;
    if (kind == CM_BLOCK_EVENT) {
      control = TypeName(context);
      script = RoutineName(context);
    } else if ((kind == CM_BLOCK_FUNCTION || kind == CM_BLOCK_SUBROUTINE) && !IsGlobalFunction(context)) {
      control = TypeName(context);
      script = RoutineName(context);
    } else if (kind == CM_BLOCK_CLASS) {
      control = TypeName(context);
    }

    std::wstring properties;
    AppendProperty(properties, L"service", ServiceOf(entryName));
    AppendProperty(properties, L"path", library);
    AppendProperty(properties, L"entry", entry);
    if (!control.empty()) AppendProperty(properties, L"control", control);
    if (!script.empty()) AppendProperty(properties, kind == CM_BLOCK_EVENT ? L"event" : L"function", script);
    AppendProperty(properties, L"line", std::to_wstring(line));
    AppendProperty(properties, L"action", kind == CM_BLOCK_FORWARD ? L"opensource" : L"open");

    const size_t slash = library.rfind(L'\\');
    std::wstring visible = slash == std::wstring::npos ? library : library.substr(slash + 1);
    visible += L"(" + entry + L")";
    if (!control.empty()) visible += L"." + control;
    if (!script.empty()) visible += L"." + script;
    visible += L"." + std::to_wstring(line) + L": ";
    wchar_t* shortText = cm_format_short_message(context, word, number, text);
    if (shortText) visible += shortText;
    cm_free(context, shortText);
    visible += L"\t" + properties;
    return TempCopy(context, visible.c_str());
  } catch (...) {
    return nullptr;
  }
}

void cm_print_object_header(cm_context* context) {
  // 1. The library, when it changed since the last header.
  const wchar_t* library = ClassLibrary(context);
  const wchar_t* last = context->routine_kind.header_library;
  if (library && (!last || wcscmp(library, last) != 0)) {
    // The new name is copied before the old one is freed, so if memory runs out the old name stays
    // valid. The header is added either way, and the next message then adds it again.
    wchar_t* kept = cm_strdup(context, library, context->perm_subpool);
    if (kept) {
      if (last) cm_free(context, const_cast<wchar_t*>(last));
      context->routine_kind.header_library = kept;
    }
    AddHeaderFormatted(context, CM_HEADER_LIBRARY, library);
  }
  // 2. The object, once per block compile.
  if (!(context->flags & CM_FLAG_OBJECT_HEADER)) {
    context->flags |= CM_FLAG_OBJECT_HEADER;
    AddHeaderFormatted(context, CM_HEADER_OBJECT, ClassName(context));
  }
  // 3. The section, once per block.
  if (context->flags & CM_FLAG_SECTION_HEADER) return;
  // Set before the switch, so a block kind without a header of its own is also marked as done.
  context->flags |= CM_FLAG_SECTION_HEADER;
  switch (context->block_kind) {
    case CM_BLOCK_FORWARD:
      AddHeaderFormatted(context, CM_HEADER_FORWARD);
      break;
    case CM_BLOCK_VARIABLES:
      AddHeaderFormatted(context,
                         context->variable_block_flag ? CM_HEADER_GLOBAL_VARIABLES : CM_HEADER_SHARED_VARIABLES);
      break;
    case CM_BLOCK_OBJECT_VARIABLES:
      AddHeaderFormatted(context, CM_HEADER_OBJECT_VARIABLES);
      break;
    case CM_BLOCK_CLASS:
      // The temporary string lives to the end of the full statement, long enough for the header to
      // be formatted and copied. Keeping the c_str() pointer in a variable would leave it
      // dangling.
      AddHeaderFormatted(context, CM_HEADER_CLASS, TypeName(context).c_str());
      break;
    case CM_BLOCK_EVENT:
      AddHeaderFormatted(context, CM_HEADER_EVENT, TypeName(context).c_str(), RoutineName(context));
      break;
    case CM_BLOCK_FUNCTION:
    case CM_BLOCK_SUBROUTINE:
      if (IsGlobalFunction(context)) AddHeaderFormatted(context, CM_HEADER_FUNCTION_SOURCE);
      else AddHeaderFormatted(context, CM_HEADER_FUNCTION, TypeName(context).c_str(), RoutineName(context));
      break;
    case CM_BLOCK_EXTERNAL:
      AddHeaderFormatted(context, CM_HEADER_EXTERNAL_FUNCTIONS);
      break;
    case CM_BLOCK_INSTANCE:
      AddHeaderFormatted(context, CM_HEADER_INSTANCE_VARIABLES);
      break;
    case CM_BLOCK_PROTOTYPES:
      AddHeaderFormatted(context, CM_HEADER_FORWARD_PROTOTYPES);
      break;
    default:
      break;
  }
}

// The severity letter decides four things: the entry's type, the word shown, whether error_flag is
// set, and the result. Early returns drop the message before a flag is set or a header added, so a
// dropped message leaves no trace in the context.
int cm_report_message(int line, int messageId, cm_context* context, const wchar_t* text, wchar_t letter) {
  if (!context) return 0;
  const bool declarationsOnly = context->routine.pass_type == CM_PASS_TYPEDEFS;
  int result = 1, type = CM_ERROR_ERROR, word = CM_WORD_ERROR;
  switch (letter) {
    case L'A':
    case L'I':
    case L'O':
      type = letter == L'O' ? CM_ERROR_OBSOLETE : CM_ERROR_INFORMATION;
      word = letter == L'O' ? CM_WORD_OBSOLETE : CM_WORD_INFORMATION;
      // A pass over type definitions lists no information or obsolete messages.
      if (declarationsOnly) return 1;
      // The obsolete-function message is switched off by the settings or build options.
      if (messageId == CM_MSG_OBSOLETE_FUNCTION && (context->flags & CM_FLAG_NO_OBSOLETE)) return 1;
      context->flags |= CM_FLAG_NON_ERROR_LISTED;
      break;
    case L'W':
      type = CM_ERROR_WARNING;
      word = CM_WORD_WARNING;
      // With this setting a warning is listed even in the type definition pass and sets
      // error_flag. It keeps the warning type and word, and the result stays 1, so the failure
      // shows in error_flag and not in the return value.
      if (context->routine_kind.warnings_are_errors) {
        context->error_flag = 1;
      } else if (declarationsOnly) {
        return 1;
      }
      context->flags |= CM_FLAG_NON_ERROR_LISTED;
      break;
    case L'D':
      type = CM_ERROR_DATABASE;
      word = CM_WORD_DATABASE;
      // During a compile a database message is dropped unless warnings count as errors. Otherwise
      // it is listed and sets error_flag, while the result stays 1.
      if (InProgress(context) && !context->routine_kind.warnings_are_errors) return 1;
      context->error_flag = 1;
      break;
    case L'F':
      result = 0;
      type = CM_ERROR_FATAL;
      word = CM_WORD_FATAL;
      context->error_flag = 1;
      // A fatal message also asks the parser to stop; an ordinary error leaves it running, so that
      // further errors can be found. Messages can come before there is a parser.
      if (context->parser) context->parser->halt = 1;
      break;
    // 'E' and letters not named above count as errors, so a message with an unexpected letter is
    // not lost.
    default:
      result = 0;
      context->error_flag = 1;
      break;
  }

  wchar_t wordText[kWordCapacity];
  cm_load_message(word, wordText, kWordCapacity);
  // For example, id 636, the syntax error, is shown as C0031.
  const int number = messageId - 605;
  // Plain messages have no class or block to name: no compile is under way, or the message is one
  // of the two that go without a position. They get no headers and no properties.
  const bool plain =
      !InProgress(context) || messageId == CM_MSG_CONVERSION_FAILED || messageId == CM_MSG_REGENERATE_FAILED;
  wchar_t* formatted = nullptr;
  if (context->navigation) {
    formatted = plain ? cm_format_short_message(context, wordText, number, text)
                      : cm_format_navigable_message(context, line, wordText, number, text);
  } else {
    // The headers must enter the list before the message they introduce. The navigable layout
    // needs none, as each of its lines carries its own place.
    if (!plain) cm_print_object_header(context);
    formatted = cm_format_batch_message(context, plain ? CM_LAYOUT_BATCH : CM_LAYOUT_BATCH_INDENTED, line, wordText,
                                        number, text);
  }
  if (formatted) {
    // The entry takes its own copy, so the temporary text can be freed below, after the log has
    // used it.
    cm_add_error_entry(formatted, context, type, 0, line);
    if (letter == L'A') WriteMigrationLog(context, formatted);
    cm_free(context, formatted);
  }
  return result;
}

int cm_compiler_error_v(cm_context* context, int line, int messageId, va_list arguments) {
  if (!context) return 0;
  wchar_t message[CM_MESSAGE_CAPACITY];
  // For "E Syntax error" the letter is 'E' and the format starts at index 2, after the blank. A
  // string of one or two characters still gives its letter, with an empty text.
  const int length = cm_load_message(messageId, message, CM_MESSAGE_CAPACITY);
  // A message without a string is an error with an empty text.
  const wchar_t letter = length > 0 ? message[0] : L'E';
  const wchar_t* format = length > 2 ? message + 2 : L"";
  // The formatting buffer holds 2047 characters with the terminator; longer texts are cut.
  wchar_t text[CM_FORMAT_CAPACITY];
  const int n = _vsnwprintf(text, CM_FORMAT_CAPACITY - 1, format, arguments);
  if (n < 0 || n >= CM_FORMAT_CAPACITY - 1) text[CM_FORMAT_CAPACITY - 1] = 0;
  return cm_report_message(line, messageId, context, text, letter);
}

KXCOMPILER_API int _cm_compiler_error(cm_context* context, int messageId, ...) {
  if (!context) return 0;
  try {
    int line = context->parser ? gr_line(context->parser) : 0;
    if (messageId == CM_MSG_BAD_INITIALIZATION) --line;
    va_list arguments;
    va_start(arguments, messageId);
    const int result = cm_compiler_error_v(context, line, messageId, arguments);
    va_end(arguments);
    return result;
  } catch (...) {
    // No exception may leave an exported function, and building the headers can throw. The result
    // is then 0, as for an error, though error_flag may already be set.
    return 0;
  }
}

KXCOMPILER_API int _cm_compiler_error_ln(cm_context* context, int line, int messageId, ...) {
  if (!context) return 0;
  try {
    va_list arguments;
    va_start(arguments, messageId);
    const int result = cm_compiler_error_v(context, line, messageId, arguments);
    va_end(arguments);
    return result;
  } catch (...) {
    return 0;
  }
}

// The list still belongs to the context: cm_free_error_list ends its life, so a caller that needs
// it longer takes it with cm_keep_error_list.
KXCOMPILER_API KCLIST cm_get_error_list(cm_context* context) { return context ? context->error_list : nullptr; }

// Frees the entries first, then the list. error_flag is left as it is, so a caller that wants to
// go on, as cm_build_typedef_library does without its script, must clear it itself.
KXCOMPILER_API void cm_free_error_list(cm_context* context) {
  if (!context || !context->error_list) return;
  try {
    KCLIST list = context->error_list;
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      auto* entry = static_cast<cm_error_entry*>(item);
      cm_free(context, entry->second_text);
      cm_free(context, entry->text);
      cm_free(context, entry);
    }
    KcListDestroy(list);
    // The next message then starts a new list instead of using the destroyed one.
    context->error_list = nullptr;
  } catch (...) {
  }
}

KXCOMPILER_API KCLIST cm_keep_error_list(cm_context* context) {
  if (!context) return nullptr;
  KCLIST list = context->error_list;
  // Ownership passes to the caller, and the context starts afresh with its next message.
  // cm_combine_error_list can hand the list back.
  context->error_list = nullptr;
  return list;
}

KXCOMPILER_API KCLIST cm_combine_error_list(cm_context* context, KCLIST list, int flag) {
  if (!context || !list) return nullptr;
  try {
    // With no list of its own the context simply adopts the given one. The same test catches a
    // list passed back to its own context, which would otherwise be appended to itself and then
    // destroyed.
    if (!context->error_list || context->error_list == list) {
      context->error_list = list;
      return list;
    }
    // The entries move from one list to the other; the emptied list goes.
    KCLIST into = flag ? list : context->error_list;
    KCLIST from = flag ? context->error_list : list;
    for (void* item = KcListFirst(from); item; item = KcListNext(from))
      if (!KcListAppend(into, item)) break;
    KcListDestroy(from);
    context->error_list = into;
    return into;
  } catch (...) {
    return nullptr;
  }
}
