// The writers of the generated server's files.
#include "model/com_sources.h"

#include <cstdio>
#include <ctime>
#include <cwchar>
#include <sstream>
#include <string>

#include "kxframework/kxg_decl.h"
#include "model/com_class_parser.h"
#include "model/com_decls.h"
#include "model/com_module.h"

namespace {

// The general failure of these writers: a missing server record or text, a class without its
// definition, a missing header resource, a file that does not open or is not fully written. Three
// writers (GenerateInterfaceHeader, GenerateClassHeader, GenerateClassSource) turn a missing
// folder or server name into KXCOM_E_NAMES instead.
constexpr HRESULT kFail = KXG_FAIL;

// One output file: opened by its wide path at once (truncating it), its text collected in a
// wide stream and written as UTF-8 when it is closed.
class OutputFile {
 public:
  // CREATE_ALWAYS empties an existing file at this point, before a single character is collected,
  // so a writer that can refuse its input has to do so before it makes the object. A failed open
  // is seen only through IsOpen.
  explicit OutputFile(const std::wstring& path) {
    handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
  }
  // Writes the file on early returns too, but the result is lost here; a writer that must report a
  // full disk calls Close itself.
  ~OutputFile() { Close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  std::wostream& Stream() { return text_; }
  // Writes what was collected; false when the disk took less.
  bool Close() {
    // Nothing to do counts as success: a second Close, the destructor after an explicit Close, and
    // also a file that did not open, which is why IsOpen has to be asked separately.
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const std::wstring text = text_.str();
    bool written = true;
    if (!text.empty()) {
      // The first call only measures, the second converts into a buffer of exactly that size. As
      // the length is passed instead of -1, no terminator is counted or written, and none ends up
      // in the file. The empty text is kept out because the conversion fails for a length of 0.
      int bytes =
          WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
      std::string narrow(static_cast<size_t>(bytes), '\0');
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), bytes, nullptr,
                          nullptr);
      DWORD done = 0;
      // WriteFile can succeed with fewer bytes than asked, so the count is compared as well.
      written =
          WriteFile(handle_, narrow.data(), static_cast<DWORD>(narrow.size()), &done, nullptr) && done == narrow.size();
    }
    CloseHandle(handle_);
    // Marks the file as done, so that the destructor neither writes the text again nor closes the
    // handle twice.
    handle_ = INVALID_HANDLE_VALUE;
    return written;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wostringstream text_;
};

// The callback is optional; without one the step runs silently.
void ShowStatus(const KXCOMSourceContext& context, const wchar_t* text) {
  if (context.showStatus) context.showStatus(context.statusHost, text);
}

// The output folder (KXG_FAIL when the record or the text is missing) and the server name.
HRESULT OutputFolder(const KXCOMSourceContext& context, std::wstring* folder) {
  if (!context.server || context.server->outputDirectory.IsNull()) return kFail;
  *folder = context.server->outputDirectory.Text();
  return S_OK;
}

// Leaves `name` untouched on failure. ServerFilePath ignores the result and relies on this, so its
// callers pass an empty string.
HRESULT ServerName(const KXCOMSourceContext& context, std::wstring* name) {
  if (!context.server || context.server->serverName.IsNull()) return kFail;
  *name = context.server->serverName.Text();
  return S_OK;
}

// Adds the separator only when needed: "C:\out" and "a.h" give "C:\out\a.h", and so does
// "C:\out\". An empty folder gives the bare file name, without a leading backslash that would mean
// the root of the drive.
std::wstring InFolder(const std::wstring& folder, const wchar_t* file) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + file;
}

// The path of a server file in the output folder (failing as the folder does) and the server
// name, left empty when the record has none.
HRESULT ServerFilePath(const KXCOMSourceContext& context, const wchar_t* file, std::wstring* path, std::wstring* name) {
  std::wstring folder;
  HRESULT result = OutputFolder(context, &folder);
  if (FAILED(result)) return result;
  ServerName(context, name);
  *path = InFolder(folder, file);
  return S_OK;
}

// Writes one of the module's header resources from its first line on; false when it is missing.
bool WriteHeaderResource(std::wostream& out, const KXCOMSourceContext& context, int id, const wchar_t* startLine) {
  std::wstring header;
  // The context's module wins; without one the generator's own module supplies the resource.
  // Nothing is written to `out` when the resource is missing.
  if (!KXCOMHeaderResourceText(context.module ? context.module : kxcom::Module(), id, startLine, &header)) return false;
  out << header;
  return true;
}

// The class definition of a class declaration (not held), or null.
KXIClassDef* ClassOf(KXCOMClassDecl* decl) {
  // A null declaration gives a null class. The cast below is unchecked, so the declaration's type
  // definition has to be a class definition.
  KXITypeDef* type = decl ? static_cast<KXGClassDecl*>(decl)->GetTypeDef() : nullptr;
  return static_cast<KXIClassDef*>(type);
}

// Gives "" for a null class. The result is the key RecordOf searches the object records with.
std::wstring ClassName(KXIClassDef* classDef) {
  std::wstring name;
  if (classDef) KXCOMTypeName(classDef, &name);
  return name;
}

// The object record of a class, or null.
KXCOM_GenObjInfo* RecordOf(const KXCOMSourceContext& context, const std::wstring& name, HRESULT* status) {
  // `status` is optional: it receives FindObjInfo's result for a caller that reports a missing
  // record, while the others just test the pointer.
  KXCOM_GenObjInfo* record = nullptr;
  HRESULT found = FindObjInfo(context.objects, name.c_str(), &record);
  if (status) *status = found;
  return SUCCEEDED(found) ? record : nullptr;
}

// Writes the class's emitter output for the key: 0 also when the declaration gives none;
// `made` tells whether there was an emitter.
HRESULT EmitClass(KXCOMClassDecl* decl, KXCOMEmitterKey key, const KXCOMSourceContext& context, std::wostream& stream,
                  bool* made) {
  *made = false;
  // The key string is a reference owned here and is given back right after the lookup, before the
  // result is tested, so that no path leaks it.
  KXIString* keyString = KXCOMGetEmitterKey(key);
  if (!keyString) return kFail;
  KXGEmitter* emitter = nullptr;
  HRESULT result = decl->GetEmitter(keyString, &emitter);
  keyString->Release();
  if (FAILED(result)) return result;
  // No emitter for this key is no failure here. The caller decides by `made`: the IDL writer
  // treats it as an error, the interface header and EmitSelectedClasses accept it.
  if (!emitter) return S_OK;
  *made = true;
  result = emitter->Emit(&stream, context.options);
  // The emitter belongs to this function and is destroyed whether or not Emit succeeded; its
  // result is passed on unchanged.
  emitter->Destroy(1);
  return result;
}

// Writes each selected class's emitter output for the key, stopping at the first failure.
HRESULT EmitSelectedClasses(const KXCOMSourceContext& context, KXCOMEmitterKey key, std::wostream& out) {
  HRESULT result = S_OK;
  SelectedClassIterator classes(context.selectedNames, context.declarations, 0);
  // The result is tested before each class, so a failure ends the loop and is returned as it is.
  // What the earlier classes wrote stays in the stream, and the callers still add their closing
  // lines. No selected class at all gives S_OK.
  for (KXCOMClassDecl* decl = classes.First(); decl && SUCCEEDED(result); decl = classes.Next()) {
    bool made = false;
    result = EmitClass(decl, key, context, out, &made);
  }
  return result;
}

std::wstring Stars(int count) { return std::wstring(static_cast<size_t>(count), L'*'); }

// Writes an include that is skipped when its header has been read already. `guard` must be the
// very macro that header defines, else the test around the include has no effect.
void Guarded(std::wostream& stream, const wchar_t* guard, const wchar_t* file) {
  stream << L"#ifndef " << guard << L"\n#include \"" << file << L"\"\n#endif\n";
}

// Whether an object of the project has an interface with user data types.
bool HasUserDataInterface(const KXCOMSourceContext& context) {
  if (!context.objects) return false;
  KXGLinkedListNode* node = context.objects->head;
  // The walk is bounded by the count and by the end of the chain, whichever comes first. Looking
  // at entry 0 is enough, since an object has room for one interface; an interface count of 0
  // means the entry is not in use.
  for (int32_t i = 0; i < context.objects->GetCount() && node; ++i, node = node->next) {
    auto* record = static_cast<KXCOM_GenObjInfo*>(node->data);
    if (record && record->interfaceCount > 0 && record->interfaces[0].type == KXCOM_INTERFACE_CUSTOM_USERDATA)
      return true;
  }
  return false;
}

void SetMessage(wchar_t* message, size_t capacity, const std::wstring& text) {
  // The message is optional: without a buffer or room the text is dropped. `capacity` counts
  // characters with the terminator, so a capacity of 10 keeps at most 9 characters.
  if (!message || !capacity) return;
  wcsncpy(message, text.c_str(), capacity - 1);
  // wcsncpy writes no terminator when the text fills the room, so it is set here in every case.
  message[capacity - 1] = 0;
}

}  // namespace

// ---- shared steps

HRESULT WriteFileBanner(std::wostream& stream, const KXCOMSourceContext& context, const wchar_t* extra) {
  stream << L"// " << Stars(76) << L"\n";
  stream << L"// Copyright (c) Talvern. All rights reserved.\n"
            L"// Korvexstudio is a trademark of Talvern.\n"
            L"//\n"
            L"// This code was generated by the Korvexstudio COM Generator.\n"
            L"// It may be compiled, changed and distributed as part of the component server\n"
            L"// it was generated for, under the terms of the Korvexstudio licence agreement\n"
            L"// with Talvern. Talvern gives no warranty for generated code beyond the terms\n"
            L"// of that agreement.\n";
  stream << L"//\t\t " << Stars(59) << L"\n";
  stream << L"//\t\t **\t   DO NOT MODIFY OR ALTER THIS FILE IN ANY WAY\t\t  **\n";
  stream << L"//\t\t " << Stars(59) << L"\n";
  stream << L"//\n";
  // localtime and asctime return storage the C run-time reuses, so the stamp is copied into `when`
  // straight away.
  time_t now = time(nullptr);
  const char* stamp = asctime(localtime(&now));
  std::wstring when;
  // asctime's text ends with a line feed of its own, which ends the "Generated" line; the "\n"
  // used when there is no stamp keeps that true. Otherwise the "//" after it would land on the
  // same line. The step through unsigned char keeps a byte above 127 from becoming a negative
  // value.
  for (const char* c = stamp ? stamp : "\n"; *c; ++c) when += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  stream << L"//\t\t Generated : " << when << L"//\n";
  if (extra) stream << extra;
  std::wstring name;
  // The result of the whole banner is that of the name lookup. Without a server name only the "For
  // use with" lines are left out, and the banner is still closed properly. GenerateServerHeader
  // and GenerateUtilHeader return this result; the other writers ignore it.
  HRESULT result = ServerName(context, &name);
  if (SUCCEEDED(result)) stream << L"//\n//\t   For use with KX COM Server: " << name << L"\n//\n";
  stream << L"// " << Stars(77) << L"\n\n\n";
  return result;
}

// UNICODE steers the Windows headers and _UNICODE the C run-time's, so both are derived from the
// one QF_UNICODE switch. The block has to come before the first include of a generated source,
// because the headers test the macros while they are read.
void WriteUnicodePrologue(std::wostream& stream) {
  stream << L"\n\n"
            L"#if defined(QF_UNICODE) && !defined(UNICODE)\n"
            L"#define UNICODE\n"
            L"#endif\n"
            L"#if defined(QF_UNICODE) && !defined(_UNICODE)\n"
            L"#define _UNICODE\n"
            L"#endif\n"
            L"\n\n";
}

// The file name without folder and last extension: "C:\out\_a.b.h" gives "_a.b". The buffer must
// hold 255 characters, as the fixed cut below assumes. Only a backslash counts as a folder
// separator, and the name is not turned into an identifier here.
HRESULT MakeGuardStem(const wchar_t* path, wchar_t* buffer) {
  if (!path || !buffer) return kFail;
  const wchar_t* part = wcsrchr(path, L'\\');
  part = part ? part + 1 : path;
  // At most 254 characters are copied, and the terminator is set by hand for a name that fills
  // them all. The extension is cut afterwards, in the copy, so the caller's path stays as it was.
  wcsncpy(buffer, part, 254);
  buffer[254] = 0;
  if (wchar_t* dot = wcsrchr(buffer, L'.')) *dot = 0;
  return S_OK;
}

// Turns the server name into a name that C++ and IDL accept: "my-server 2" becomes "my_server_2"
// and "3d.srv" becomes "_3d_srv". The IDL library name and the LIBID_...Lib constant in the GUID
// source, the interface header and the server source are all built through it; if one of them used
// the raw name, the generated files would no longer agree.
std::wstring KXCOMServerIdentifier(const wchar_t* serverName) {
  std::wstring name = serverName ? serverName : L"";
  for (wchar_t& c : name) {
    const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    const bool digit = c >= L'0' && c <= L'9';
    // Only ASCII letters and digits pass. The ranges are spelled out because iswalpha depends on
    // the locale and could let through letters that a compiler does not take.
    if (!letter && !digit && c != L'_') c = L'_';
  }
  // A digit may not start an identifier, so an underscore goes in front. An empty name stays
  // empty.
  if (!name.empty() && name[0] >= L'0' && name[0] <= L'9') name.insert(name.begin(), L'_');
  return name;
}

// Makes a text fit between double quotes in generated C++ and IDL: quotes and backslashes get a
// backslash, so a"b\c becomes a\"b\\c. The caller writes the surrounding quotes; null gives "".
std::wstring KXCOMQuotedText(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* c = text ? text : L""; *c; ++c) {
    if (*c == L'\\' || *c == L'"') {
      out += L'\\';
      // A line break inside a literal would break the generated file, so line ends and tabs become
      // spaces. Each character is replaced singly: a carriage return with line feed gives two
      // spaces.
      out += *c;
    } else if (*c == L'\r' || *c == L'\n' || *c == L'\t') {
      out += L' ';
    } else {
      out += *c;
    }
  }
  return out;
}

// Prepares a header for output: cut at the first zero character, started at `startLine`, with
// every kind of line end turned into "\n" and a last line that is ended. So "a\r\nb" becomes
// "a\nb\n". A start line that is null, empty or not found as a whole line takes the text from its
// beginning.
std::wstring KXCOMHeaderText(const std::wstring& whole, const wchar_t* startLine) {
  std::wstring wide = whole;
  if (size_t zero = wide.find(L'\0'); zero != std::wstring::npos) wide.resize(zero);
  // The start line is a whole line: a mention of it in the comment block ahead is no start.
  size_t start = std::wstring::npos;
  if (startLine && *startLine) {
    const size_t length = wcslen(startLine);
    // Goes on from the next character after a hit that is no whole line, so a later real one is
    // still found. The first whole line wins.
    for (size_t at = wide.find(startLine); at != std::wstring::npos; at = wide.find(startLine, at + 1)) {
      const bool begins = at == 0 || wide[at - 1] == L'\n' || wide[at - 1] == L'\r';
      const size_t after = at + length;
      const bool ends = after == wide.size() || wide[after] == L'\r' || wide[after] == L'\n';
      if (begins && ends) {
        start = at;
        break;
      }
    }
  }
  if (start == std::wstring::npos) start = 0;
  std::wstring text;
  bool open = false;  // a line has characters not yet ended
  for (size_t i = start; i < wide.size(); ++i) {
    if (wide[i] == L'\r') {
      // A lone carriage return counts as a line end as well. One that is followed by a line feed
      // swallows it, so the pair does not turn into an empty line.
      text += L'\n';
      open = false;
      if (i + 1 < wide.size() && wide[i + 1] == L'\n') ++i;
    } else {
      text += wide[i];
      open = wide[i] != L'\n';
    }
  }
  // Ends an unfinished last line, so that whatever a writer adds next starts on its own line. An
  // empty text stays empty.
  if (open) text += L'\n';
  return text;
}

// Reads a resource of type HEADERFILE. False means that it is missing or cannot be loaded, and
// `text` is then untouched; an existing resource of size 0 gives an empty text and true.
bool KXCOMHeaderResourceText(HINSTANCE module, int id, const wchar_t* startLine, std::wstring* text) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"HEADERFILE");
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  // The pointer leads into the module's own image: it is not freed, and it is not zero-terminated,
  // which is why the size is passed to the conversion explicitly.
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  const DWORD size = SizeofResource(module, found);
  if (!bytes) return false;
  std::wstring wide;
  if (size) {
    // Measures first, then converts to exactly that many characters. The bytes are taken in the
    // system's ANSI code page, so characters beyond ASCII depend on the machine the generator runs
    // on.
    int count = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size), nullptr, 0);
    wide.assign(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size), wide.data(), count);
  }
  *text = KXCOMHeaderText(wide, startLine);
  return true;
}

// ---- the IDL file

HRESULT GenerateIdlFile(const KXCOMSourceContext& context, wchar_t* message, size_t capacity) {
  // All three texts are tested before the file is opened, so that a record lacking one of them
  // does not cost the existing IDL file its contents.
  if (!context.server || context.server->serverName.IsNull() || context.server->comment.IsNull() ||
      context.server->idlFile.IsNull()) {
    SetMessage(message, capacity, L"Internal Error - obtaining string interface");
    return kFail;
  }
  const KXCOM_GenServerInfo& server = *context.server;
  const std::wstring idlPath = server.idlFile.Text();
  OutputFile file(idlPath);
  if (!file.IsOpen()) {
    SetMessage(message, capacity, L"Error creating IDL File: " + idlPath);
    return kFail;
  }
  ShowStatus(context, L"Generating IDL file...");
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  out << L"\nimport \"unknwn.idl\";\n" << L"import \"oaidl.idl\";\n\n";

  HRESULT result = S_OK;
  // The classes are walked twice: first for their interfaces, then for the coclasses inside the
  // library block. IDL needs an interface declared before a coclass refers to it. First() starts
  // the iterator anew for the second walk.
  SelectedClassIterator classes(context.selectedNames, context.declarations, 0);
  for (KXCOMClassDecl* decl = classes.First(); decl; decl = classes.Next()) {
    KXIClassDef* classDef = ClassOf(decl);
    if (!classDef) {
      file.Close();
      return kFail;
    }
    bool made = false;
    result = EmitClass(decl, KXCOM_KEY_INTERFACE_IDL, context, out, &made);
    // A class without an IDL emitter is an error here, unlike in the headers: the coclass written
    // below would name an interface that the file does not declare.
    if (SUCCEEDED(result) && !made) result = kFail;
    if (FAILED(result)) {
      SetMessage(message, capacity, L"Error generating interface for: " + ClassName(classDef));
      break;
    }
  }
  if (SUCCEEDED(result)) {
    const std::wstring identifier = KXCOMServerIdentifier(server.serverName.Text());
    wchar_t lcid[32];
    // The locale goes out in hexadecimal: 1033 becomes 0x409.
    swprintf(lcid, 32, L"0x%x", static_cast<unsigned>(server.lcid));
    out << L"// typelibrary and coclass\n\n";
    // The attribute block has to stand directly ahead of the library it describes. GUID form 1 is
    // used because uuid() takes the text without braces.
    out << L"[\n"
        << L"\tuuid(" << FormatGuidText(server.libId, 1) << L"),\n"
        << L"\tlcid(" << lcid << L"), version(" << server.majorVersion << L"." << server.minorVersion << L"),\n"
        << L"\thelpstring(\"" << KXCOMQuotedText(server.comment.Text()) << L"\")\n"
        << L"]\n"
        << L"library " << identifier << L"Lib\n"
        << L"{\n"
        << L"\timportlib(\"stdole2.tlb\");\n";
    for (KXCOMClassDecl* decl = classes.First(); decl; decl = classes.Next()) {
      KXCOM_GenObjInfo* record = RecordOf(context, ClassName(ClassOf(decl)), nullptr);
      // A class without an object record has no CLSID or coclass name to write, so it gets no
      // coclass block; this is no failure.
      if (!record) continue;
      out << L"\t[\n"
          << L"\t uuid(" << FormatGuidText(record->clsid, 1) << L")\n"
          << L"\t]\n"
          << L"\tcoclass " << record->coclassName.Text() << L"\n"
          << L"\t  {\n"
          << L"\tinterface " << record->interfaces[0].name.Text() << L";\n"
          << L"\t   }\n";
    }
  }
  out << L"}\n";
  // A failed write is reported only if nothing failed before, so the message about the interface
  // that caused the first failure is not overwritten.
  if (!file.Close() && SUCCEEDED(result)) {
    SetMessage(message, capacity, L"Error creating IDL File: " + idlPath);
    return kFail;
  }
  return result;
}

// ---- the GUID source

HRESULT GenerateGuidSource(const KXCOMSourceContext& context) {
  // Writes the file that defines the constants which the interface header only declares: the
  // library, application, interface and class GUIDs. The names are composed in the same way in
  // both writers and have to change together.
  std::wstring path;
  std::wstring name;
  HRESULT result = ServerFilePath(context, KXCOM_FILE_GUID, &path, &name);
  if (FAILED(result)) return result;
  OutputFile file(path);
  if (!file.IsOpen()) return kFail;
  ShowStatus(context, L"Generating GUID source file...");
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  WriteUnicodePrologue(out);
  out << L"\n\n#include \"objbase.h\"\n#include \"initguid.h\"\n\n\n";
  // The record can be used without a test: ServerFilePath has failed already if it was null.
  const KXCOM_GenServerInfo& server = *context.server;
  // In C++ a const at file level is private to its source file, so "extern" is needed even on a
  // definition; the initializer is what makes it one. GUID form 2 gives the text as such a brace
  // initializer.
  out << L"\nextern \"C\" const IID LIBID_" << KXCOMServerIdentifier(name.c_str()) << L"Lib = "
      << FormatGuidText(server.libId, 2) << L";";
  out << L"\nextern \"C\" const GUID KX170COM_AppID = " << FormatGuidText(server.appId, 2) << L";";
  result = S_OK;
  SelectedClassIterator classes(context.selectedNames, context.declarations, 0);
  for (KXCOMClassDecl* decl = classes.First(); decl; decl = classes.Next()) {
    KXIClassDef* classDef = ClassOf(decl);
    if (!classDef) {
      file.Close();
      return kFail;
    }
    KXCOM_GenObjInfo* record = RecordOf(context, ClassName(classDef), &result);
    if (!record) continue;
    out << L"\nextern \"C\" const IID IID_" << record->interfaces[0].name.Text() << L" = "
        << FormatGuidText(record->interfaces[0].iid, 2) << L";";
    out << L"\nextern \"C\" const CLSID CLSID_" << record->coclassName.Text() << L" = "
        << FormatGuidText(record->clsid, 2) << L";";
  }
  out << L"\n";
  if (!file.Close()) return kFail;
  return result;
}

// ---- the interface and class headers

HRESULT GenerateInterfaceHeader(const KXCOMSourceContext& context) {
  std::wstring folder;
  std::wstring name;
  // Both names are needed before the file is created, and either one missing gives KXCOM_E_NAMES,
  // whatever the lookup itself returned.
  if (FAILED(OutputFolder(context, &folder)) || FAILED(ServerName(context, &name))) return KXCOM_E_NAMES;
  ShowStatus(context, L"Generating Interfaces header...");
  OutputFile file(InFolder(folder, KXCOM_FILE_INTERFACES));
  if (!file.IsOpen()) return kFail;
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  // The size is the one MakeGuardStem requires. The guard is the file's stem plus "_h", while
  // GenerateClassHeader tests for the literal _tmpintf_h, so a change of the file's name has to be
  // followed there.
  wchar_t stem[255];
  MakeGuardStem(KXCOM_FILE_INTERFACES, stem);
  out << L"\n#ifndef " << stem << L"_h\n#define " << stem << L"_h\n\n";
  // Interfaces with user data types take the run-time's types and its array template: their
  // headers come first, outside the C block.
  if (HasUserDataInterface(context)) {
    Guarded(out, L"KXGTYPIF_H", L"kxgtypif.h");
    Guarded(out, L"__KXCOM_RUNTIME_H__", KXCOM_FILE_UTIL_H);
  }
  out << L"\n\n#ifdef __cplusplus\nextern \"C\"{\n#endif\n";
  out << L"\n#include \"unknwn.h\"\n#include \"oaidl.h\"\n#include \"ole2.h\"\n\n";
  out << L"\nextern \"C\" const IID LIBID_" << KXCOMServerIdentifier(name.c_str()) << L"Lib;";
  out << L"\nextern \"C\" const GUID KX170COM_AppID;\n";
  HRESULT result = S_OK;
  SelectedClassIterator classes(context.selectedNames, context.declarations, 0);
  for (KXCOMClassDecl* decl = classes.First(); decl; decl = classes.Next()) {
    KXIClassDef* classDef = ClassOf(decl);
    if (!classDef) {
      file.Close();
      return kFail;
    }
    if (KXCOM_GenObjInfo* record = RecordOf(context, ClassName(classDef), nullptr)) {
      const wchar_t* iface = record->interfaces[0].name.Text();
      const wchar_t* coclass = record->coclassName.Text();
      // These declarations go ahead of the emitter's text, so that it can use the interface, the
      // class and their ids by name. The ids get their values in the GUID source.
      out << L"\nextern \"C\" const IID IID_" << iface << L";\n\n";
      out << L"typedef interface " << iface << L" " << iface << L";\n";
      out << L"typedef class " << coclass << L" " << coclass << L";\n";
      out << L"extern \"C\" const CLSID CLSID_" << coclass << L";\n";
    }
    bool made = false;
    // `made` is not looked at: a class without an emitter for this key simply adds nothing more.
    // After a failure the loop ends, but the C block and the guard below are still closed.
    result = EmitClass(decl, KXCOM_KEY_INTERFACE_HEADER, context, out, &made);
    if (FAILED(result)) break;
  }
  out << L"\n\n#ifdef __cplusplus\n}\n#endif\n";
  out << L"#endif  //  " << stem << L"_h\n\n";
  if (!file.Close() && SUCCEEDED(result)) return kFail;
  return result;
}

HRESULT GenerateClassHeader(const KXCOMSourceContext& context) {
  std::wstring folder;
  std::wstring name;
  if (FAILED(OutputFolder(context, &folder)) || FAILED(ServerName(context, &name))) return KXCOM_E_NAMES;
  OutputFile file(InFolder(folder, KXCOM_FILE_CLASSES_H));
  if (!file.IsOpen()) return kFail;
  ShowStatus(context, L"Generating Classes header...");
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  // _tmpclas_h is the guard that GenerateClassSource tests before it includes this header, so the
  // two have to stay equal.
  out << L"\n#ifndef _tmpclas_h\n#define _tmpclas_h\n\n\n";
  // The interfaces come first, since the class declarations that follow build on them. Each
  // include is guarded because the headers also reach a source by other ways.
  Guarded(out, L"_tmpintf_h", KXCOM_FILE_INTERFACES);
  Guarded(out, L"KXGRUNIF_H", L"kxgrunif.h");
  Guarded(out, L"_tmpserv_h", KXCOM_FILE_SERVER_H);
  const HRESULT result = EmitSelectedClasses(context, KXCOM_KEY_CLASS_HEADER, out);
  out << L"\n#endif  //  _tmpclas_h\n\n";
  if (!file.Close() && SUCCEEDED(result)) return kFail;
  return result;
}

// ---- the server header and source

HRESULT GenerateServerHeader(const KXCOMSourceContext& context) {
  std::wstring folder;
  OutputFolder(context, &folder);
  OutputFile file(InFolder(folder, KXCOM_FILE_SERVER_H));
  if (!file.IsOpen()) return kFail;
  std::wostream& out = file.Stream();
  // Kept until the end: with no server name the file is still written in full, but the caller gets
  // the banner's failure.
  HRESULT result = WriteFileBanner(out, context, nullptr);
  out << L"\n#ifndef _tmpserv_h\n#define _tmpserv_h\n";
  Guarded(out, L"KXGRESLT_H", L"kxgreslt.h");
  Guarded(out, L"KXGTYPIF_H", L"kxgtypif.h");
  Guarded(out, L"KXGRUNIF_H", L"kxgrunif.h");
  // Declarations only; GenerateServerSource writes the matching definitions of g_cLocks, g_hModule
  // and s_LockServer, with the same types.
  out << L"\nextern LONG g_cLocks;\n"
      << L"extern HINSTANCE g_hModule;\n\n"
      << L"\nvoid __cdecl s_LockServer(BOOL bLock);\n";
  // The resource's text starts at its own guard line, so a comment block ahead of it is not
  // copied. Without the resource the writer gives up; what was collected before is still written
  // by Close.
  if (!WriteHeaderResource(out, context, 134, L"#ifndef KXCOMSRV_H")) {
    file.Close();
    return kFail;
  }
  out << L"\nextern KXCOM_SERVERDATA g_KXCOMServerData;" << L"\nextern KXCHAR * g_pszAppName;"
      << L"\nextern KXCHAR * g_pszLibList;\n\n";
  out << L"\n#endif  // _tmpserv_h";
  if (!file.Close()) return kFail;
  return result;
}

// Writes the data the COM run-time works from, the object table and the server record, and for an
// in-process server the DLL entry points too. Both are plain brace initializers without field
// names, so the order of the lines must follow the fields of KXCOM_OBJECTDATA and KXCOM_SERVERDATA
// exactly; a swapped line can compile and still fill the wrong field.
HRESULT GenerateServerSource(const KXCOMSourceContext& context) {
  std::wstring path;
  std::wstring name;
  HRESULT result = ServerFilePath(context, KXCOM_FILE_SERVER_CPP, &path, &name);
  if (FAILED(result)) return result;
  OutputFile file(path);
  if (!file.IsOpen()) return kFail;
  ShowStatus(context, L"Generating Server Data source file...");
  const KXCOM_GenServerInfo& server = *context.server;
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  WriteUnicodePrologue(out);
  out << L"#include \"" << KXCOM_FILE_CLASSES_H << L"\"\n";
  Guarded(out, L"_tmpserv_h", KXCOM_FILE_SERVER_H);
  // g_szServerFullName is only a buffer here. The DllMain written below fills it when the DLL is
  // loaded, and the server record points to it, so it sees the path without being changed.
  out << L"\nLONG g_cLocks =0;\n"
      << L"HINSTANCE g_hModule;\n"
      << L"KXCHAR g_szServerFullName[KXCOM_PATHSIZE];\n\n"
      << L"\nKXCHAR * g_pszAppName= NULL;";

  // The object data table: one entry per object record, in the records' order.
  out << L"\n\nKXCOM_OBJECTDATA " << L"g_KXCOMObjectData" << L"[] = \n{\n";
  // Counts the entries actually written, not the list's length, because null records are skipped.
  // The number goes into the server record as the table's length, so it has to match the table.
  int32_t count = 0;
  if (context.objects) {
    const int32_t total = context.objects->GetCount();
    KXGLinkedListNode* node = context.objects->head;
    for (int32_t i = 0; i < total && node; ++i, node = node->next) {
      auto* record = static_cast<KXCOM_GenObjInfo*>(node->data);
      if (!record) continue;
      const wchar_t* coclass = record->coclassName.Text();
      const KXCOMInterfaceEntry& entry = record->interfaces[0];
      // Only a dual interface is marked as dual; both custom kinds, with and without user data
      // types, are written as KXCOM_EINTERFACE_CUSTOM.
      const bool dual = entry.type == KXCOM_INTERFACE_DUAL;
      const wchar_t* kind = dual ? L"KXCOM_EINTERFACE_DUAL" : L"KXCOM_EINTERFACE_CUSTOM";
      // The comma goes ahead of every entry but the first, which works without knowing whether
      // another record follows.
      if (count) out << L",\n";
      out << L"{ &CLSID_" << coclass << L",\n";
      out << record->interfaceCount << L",\n";
      if (record->interfaceCount > 0)
        out << L"{{ &IID_" << entry.name.Text() << L",KXTEXT(\"" << entry.name.Text() << L"\")," << kind << L"}";
      else out << L"{{ &GUID_NULL,KXTEXT(\"\"),KXCOM_EINTERFACE_DUAL}";
      out << L"\n},\n";
      out << L"KXTEXT(\"" << coclass << L"\"),\n";
      // Names and texts are quoted because they may hold quotes or backslashes. The coclass and
      // interface names are written raw, as they also serve as C++ identifiers in CLSID_, IID_ and
      // ::Create.
      out << L"KXTEXT(\"" << KXCOMQuotedText(record->objectName.Text()) << L"\"),\n";
      out << L"KXTEXT(\"" << KXCOMQuotedText(record->progId.Text()) << L"\"),\n";
      // The versioned ProgID is the plain one, a dot and the version: "Bank.Account" with version
      // "1.0" gives "Bank.Account.1.0". The line before holds the version-independent one.
      out << L"KXTEXT(\"" << KXCOMQuotedText(record->progId.Text()) << L"." << KXCOMQuotedText(record->version.Text())
          << L"\"),\n";
      out << (dual ? L"TRUE," : L"FALSE,") << L"\n";
      out << L"FALSE,\n";
      out << L"KXTEXT(\"" << KXCOMQuotedText(record->version.Text()) << L"\"),\n";
      out << L"NULL,\n";
      // The class's creation function, which the class header included at the top has to declare.
      out << coclass << L"::Create\n}";
      ++count;
    }
  }
  if (count) out << L"\n";
  out << L"};\n\n";

  // The server data record.
  const bool inproc = server.serverType == KXCOM_SERVER_INPROC;
  // Must equal the identifier used in the GUID source, where LIBID_...Lib is defined; the
  // reference to it below would otherwise not link.
  const std::wstring identifier = KXCOMServerIdentifier(name.c_str());
  out << L"\n\nKXCOM_SERVERDATA " << L"g_KXCOMServerData" << L" = \n{\n";
  out << count << L",\n";
  out << L"&g_szServerFullName[0],\n";
  out << L"g_pszAppName,\n";
  // Any server type but in-process is written as local, and in the next line any threading model
  // but STA as MTA.
  out << (inproc ? L"KXCOM_ESERVER_INPROC,\n" : L"KXCOM_ESERVER_LOCAL,\n");
  out << (server.threadingModel == KXCOM_THREAD_STA ? L"KXCOM_ETHREAD_STA,\n" : L"KXCOM_ETHREAD_MTA,\n");
  out << L"KXTEXT(\"" << KXCOMQuotedText(name.c_str()) << L"\"),\n";
  out << L"&g_szServerFullName[0],\n";
  // TRUE says that the type library is inside the server file, FALSE that it is a file of its own.
  // The file name that follows agrees with it: for a server "bank" it is bank.tlb when separate,
  // else bank.dll in-process and bank.exe otherwise.
  out << (context.separateTypeLib ? L"FALSE," : L"TRUE,") << L"\n";
  out << L"KXTEXT(\"" << KXCOMQuotedText(name.c_str())
      << (context.separateTypeLib ? L".tlb"
          : inproc                ? L".dll"
                                  : L".exe")
      << L"\"),\n";
  out << L"KXTEXT(\"" << KXCOMQuotedText(server.typeLibHelpString.Text()) << L"\"),\n";
  out << server.majorVersion << L",\n" << server.minorVersion << L",\n";
  out << L"&LIBID_" << identifier << L"Lib,\n";
  out << L"g_KXCOMObjectData,\n";
  out << L"&KX170COM_AppID\n";
  out << L"};\n";

  // The function handed to KXCOM_DllGetClassObject below. It changes g_cLocks, which
  // DllCanUnloadNow tests, so the DLL stays loaded while a lock is held.
  out << L"\nvoid __cdecl s_LockServer(BOOL bLock)\n" << L"{\n\tKXCOM_LockServer(&g_cLocks, bLock);\n};\n";

  // Only a DLL has these entry points; for the other server types the file ends after
  // s_LockServer.
  if (inproc) {
    const bool ms = context.microsoftCompiler != 0;
    // Writes a function's heading in one of two forms. The Microsoft compiler gets the usual
    // STDAPI or WINAPI line; others get an explicit export with __stdcall, put together from
    // result type and signature. Both end with a line feed, so the body that follows is the same
    // for both.
    auto head = [&](const wchar_t* msHead, const wchar_t* result, const wchar_t* rest) {
      if (ms) out << msHead;
      else out << L"\nextern \"C\" __declspec(dllexport) " << result << L" __stdcall " << rest << L"\n";
    };
    head(L"\nBOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, void * pv)\n", L"BOOL",
         L"DllMain(HINSTANCE hInstance, DWORD dwReason, void * pv)");
    // On process attach the run-time's data is set up first, then the module handle and the
    // server's full path are stored. Registration depends on that path: it is the file the type
    // library is loaded from, or the one whose folder is searched for it.
    out << L"{\n"
           L"\tif (dwReason == DLL_PROCESS_ATTACH)\n"
           L"\t{\n"
           L"\t\t   KXCOM_InitProcessData();\n"
           L"\t\t   g_hModule = hInstance;\n"
           L"\t\t   GetModuleFileName(hInstance, g_szServerFullName,KXCOM_PATHSIZE);\n"
           L"           // determine if we are in a Transaction Server\n"
           L"           KXCOM_InTransactionServer();\n"
           L"\t}\n"
           L"    else if (dwReason == DLL_THREAD_ATTACH)\n"
           L"           ;\n"
           L"    else if (dwReason == DLL_THREAD_DETACH)\n"
           L"           KXCOM_UnInitThreadData(GetCurrentThreadId());\n"
           L"\telse if (dwReason == DLL_PROCESS_DETACH)\n"
           L"\t{\n"
           L"\t\t\tKXCOM_UnInitProcessData();\n"
           L"\t}\n"
           L"\treturn TRUE;\n}\n\n";
    head(L"\nSTDAPI DllCanUnloadNow(void)\n", L"HRESULT", L"DllCanUnloadNow(void)");
    out << L"{\nif(g_cLocks !=0)" << L"\t   return S_FALSE;\n" << L"   else\n" << L"\t   return S_OK;\n}\n\n";
    // Registration answers every failure: the server's keys, loading the type library from
    // the server file, registering it; the library is released again.
    head(L"\nSTDAPI DllRegisterServer(void)\n", L"HRESULT", L"DllRegisterServer(void)");
    // A separate type library lies beside the server file under its own name.
    const wchar_t* library = context.separateTypeLib ? L"szTypeLibPath" : L"g_szServerFullName";
    out << L"{\nHRESULT hr = S_OK;\n"
        << L"hr = KXCOM_RegisterServer(&g_KXCOMServerData);\n"
        << L"ITypeLib *typelib = NULL;\n";
    if (context.separateTypeLib) {
      // The generated code keeps the folder of the server file and appends the library's name.
      // nFolder is the index after the last separator: for C:\out\bank.dll it is 7. lstrcpynW
      // counts the terminator, so nFolder + 1 copies the 7 characters "C:\out\". The buffer has
      // twice the path size to hold folder and name together.
      out << L"KXCHAR szTypeLibPath[2 * KXCOM_PATHSIZE];\n"
          << L"int nFolder = 0;\n"
          << L"for (int i = 0; g_szServerFullName[i]; i++)\n"
          << L"\tif (g_szServerFullName[i] == L'\\\\' || g_szServerFullName[i] == L'/')\n"
          << L"\t\tnFolder = i + 1;\n"
          << L"lstrcpynW(szTypeLibPath, g_szServerFullName, nFolder + 1);\n"
          << L"lstrcatW(szTypeLibPath, g_KXCOMServerData.szTypeLibName);\n";
    }
    // Each step runs only if the one before succeeded, so the first failure is what
    // DllRegisterServer returns. The library is released whether or not RegisterTypeLib succeeded,
    // and it is not touched when loading failed.
    out << L"if (SUCCEEDED(hr))\n"
        << L"\thr = ::LoadTypeLib(" << library << L", &typelib);\n"
        << L"if (SUCCEEDED(hr))\n"
        << L"{\n"
        << L"\thr = RegisterTypeLib(typelib, " << library << L", NULL);\n"
        << L"\ttypelib->Release();\n"
        << L"}\n"
        << L"return hr;\n}\n\n";
    head(L"\nSTDAPI DllUnregisterServer(void)\n", L"HRESULT", L"DllUnregisterServer(void)");
    out << L"{\n" << L"return KXCOM_UnregisterServer(&g_KXCOMServerData);\n" << L"}\n\n";
    head(L"\nSTDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void ** ppv) \n", L"HRESULT",
         L"DllGetClassObject(REFCLSID rclsid, REFIID riid, void ** ppv)");
    out << L"{\n" << L"return KXCOM_DllGetClassObject(&g_KXCOMServerData,rclsid,riid,ppv, s_LockServer);\n" << L"}\n\n";
  }
  if (!file.Close()) return kFail;
  return S_OK;
}

// Writes the method bodies of the selected classes. The Unicode prologue goes ahead of the
// includes, as the headers depend on it.
HRESULT GenerateClassSource(const KXCOMSourceContext& context) {
  std::wstring folder;
  std::wstring name;
  if (FAILED(OutputFolder(context, &folder)) || FAILED(ServerName(context, &name))) return KXCOM_E_NAMES;
  OutputFile file(InFolder(folder, KXCOM_FILE_CLASSES_CPP));
  if (!file.IsOpen()) return kFail;
  ShowStatus(context, L"Generating Classes source...");
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  WriteUnicodePrologue(out);
  out << L"\n\n\n";
  Guarded(out, L"_tmpclas_h", KXCOM_FILE_CLASSES_H);
  Guarded(out, L"KXCOMERR_H", L"kxcomerr.h");
  Guarded(out, L"_tmputil_h", KXCOM_FILE_UTIL_H);
  out << L"\n";
  // A failing emitter's result takes precedence; a failed write is reported only when all the
  // classes were written.
  const HRESULT result = EmitSelectedClasses(context, KXCOM_KEY_CLASS_SOURCE, out);
  if (!file.Close() && SUCCEEDED(result)) return kFail;
  return result;
}

HRESULT GenerateUtilHeader(const KXCOMSourceContext& context) {
  std::wstring folder;
  OutputFolder(context, &folder);
  OutputFile file(InFolder(folder, KXCOM_FILE_UTIL_H));
  if (!file.IsOpen()) return kFail;
  std::wostream& out = file.Stream();
  HRESULT result = WriteFileBanner(out, context, nullptr);
  // The start line is also the macro GenerateInterfaceHeader tests before including this file, so
  // the resource has to keep __KXCOM_RUNTIME_H__ as its guard.
  if (!WriteHeaderResource(out, context, 135, L"#ifndef __KXCOM_RUNTIME_H__")) {
    file.Close();
    return kFail;
  }
  if (!file.Close()) return kFail;
  return result;
}

// ---- the resource script and the linker definition file

HRESULT GenerateResourceFile(const KXCOMSourceContext& context) {
  std::wstring path;
  std::wstring name;
  HRESULT result = ServerFilePath(context, KXCOM_FILE_RC, &path, &name);
  if (FAILED(result)) return result;
  OutputFile file(path);
  if (!file.IsOpen()) return kFail;
  ShowStatus(context, L"Generating server resource file...");
  std::wostream& out = file.Stream();
  WriteFileBanner(out, context, nullptr);
  // The type library built beside the sources goes into the server as TYPELIB 1.
  if (!context.separateTypeLib) out << L"\n\n1  TYPELIB MOVEABLE PURE   \"" << name << L".tlb\"\n\n";
  if (!file.Close()) return kFail;
  return S_OK;
}

// The one writer here that puts out no banner: a definition file takes a semicolon for a comment,
// so the banner's // lines would be read as statements.
HRESULT GenerateDefFile(const KXCOMSourceContext& context) {
  std::wstring path;
  std::wstring name;
  HRESULT result = ServerFilePath(context, KXCOM_FILE_DEF, &path, &name);
  if (FAILED(result)) return result;
  OutputFile file(path);
  if (!file.IsOpen()) return kFail;
  ShowStatus(context, L"Generating server linker definition file...");
  std::wostream& out = file.Stream();
  // Lists the four functions COM looks up by name in an in-process server. The entries give them
  // their plain names, where __stdcall alone would decorate them in a 32-bit build. PRIVATE keeps
  // them out of the import library, since they are found at run time and not linked to.
  out << L"LIBRARY " << name << L"\nEXPORTS\n"
      << L"   DllRegisterServer   @1 PRIVATE\n"
      << L"   DllUnregisterServer @2 PRIVATE\n"
      << L"   DllGetClassObject   @3 PRIVATE\n"
      << L"   DllCanUnloadNow\t   @4 PRIVATE\n";
  if (!file.Close()) return kFail;
  return S_OK;
}
