// The files of a generated COM component server: the IDL file, the C++ sources and headers,
// the resource script and the linker definition file, each written by one function from the
// server and object records, the parser's class declarations and the class model's emitters.
// Every writer answers 0 or a failure (negative); the build calls them in this order:
// GenerateIdlFile, (the type library), GenerateGuidSource, GenerateInterfaceHeader,
// GenerateClassHeader, GenerateServerHeader, GenerateServerSource, GenerateClassSource,
// GenerateUtilHeader, GenerateResourceFile and, for the Microsoft compiler and an
// in-process server, GenerateDefFile. Files are 8-bit text (UTF-8) opened by their wide
// path; the banner's "Generated :" line holds the local date and time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <iosfwd>
#include <string>

#include "kxframework/kxg_linked_list.h"
#include "kxframework/kxg_options.h"
#include "model/com_records.h"

// What the writers read; nothing of it is changed.
struct KXCOMSourceContext {
  KXCOM_GenServerInfo* server = nullptr;
  KXGLinkedList* objects = nullptr;        // of KXCOM_GenObjInfo, in the project's order
  KXGLinkedList* declarations = nullptr;   // the class parser's declaration list
  KXIStringList* selectedNames = nullptr;  // the project's selected object names
  KXGOptions* options = nullptr;           // handed to every emitter
  int32_t microsoftCompiler = 0;           // the project compiles with the Microsoft compiler
  int32_t separateTypeLib = 0;             // "Create separate type library file for clients"
  // The generator's show-status service (null: none).
  void (*showStatus)(void* host, const wchar_t* text) = nullptr;
  void* statusHost = nullptr;
  HINSTANCE module = nullptr;  // holds the HEADERFILE resources 134 and 135 (null: the generator's)
};

// The output folder's file names.
#define KXCOM_FILE_GUID L"_tmpguid.cpp"
#define KXCOM_FILE_INTERFACES L"_tmpintf.h"
#define KXCOM_FILE_CLASSES_H L"_tmpclas.h"
#define KXCOM_FILE_SERVER_H L"_tmpserv.h"
#define KXCOM_FILE_SERVER_CPP L"_tmpserv.cpp"
#define KXCOM_FILE_CLASSES_CPP L"_tmpclas.cpp"
#define KXCOM_FILE_UTIL_H L"_tmputil.h"
#define KXCOM_FILE_RC L"_tmpserv.rc"
#define KXCOM_FILE_DEF L"_tmpserv.def"

// The IDL file at the server record's IDL path. On failure the message buffer receives
// "Internal Error - obtaining string interface", "Error creating IDL File: %s" or "Error
// generating interface for: %s".
HRESULT GenerateIdlFile(const KXCOMSourceContext& context, wchar_t* message, size_t capacity);
HRESULT GenerateGuidSource(const KXCOMSourceContext& context);
HRESULT GenerateInterfaceHeader(const KXCOMSourceContext& context);
HRESULT GenerateClassHeader(const KXCOMSourceContext& context);
HRESULT GenerateServerHeader(const KXCOMSourceContext& context);
HRESULT GenerateServerSource(const KXCOMSourceContext& context);
HRESULT GenerateClassSource(const KXCOMSourceContext& context);
HRESULT GenerateUtilHeader(const KXCOMSourceContext& context);
HRESULT GenerateResourceFile(const KXCOMSourceContext& context);
HRESULT GenerateDefFile(const KXCOMSourceContext& context);

// The comment banner (the status of reading the server name) and the character-set
// prologue of the ".cpp" files.
HRESULT WriteFileBanner(std::wostream& stream, const KXCOMSourceContext& context, const wchar_t* extra);
void WriteUnicodePrologue(std::wostream& stream);
// The file name part after the last backslash (at most 254 characters) cut at its last ".",
// into a buffer of 255 characters ("_tmpintf.h" gives "_tmpintf"). KXG_FAIL for a missing
// path or buffer.
HRESULT MakeGuardStem(const wchar_t* path, wchar_t* buffer);
// The server name as an identifier of the generated code (LIBID_<S>Lib, library <S>Lib):
// every character other than a letter, a digit or "_" becomes "_", and a leading digit gets
// a "_" before it. The type library's name is this followed by "Lib".
std::wstring KXCOMServerIdentifier(const wchar_t* serverName);
// A text inside a double-quoted C or IDL literal: backslash and double quote escaped, line
// breaks and tabs written as blanks.
std::wstring KXCOMQuotedText(const wchar_t* text);
// The lines of a header text from its start line on (the first line that is exactly it; from
// the beginning when there is none): each line's characters up to its carriage return, then "\n" (the line feed after
// it skipped); a last line without a line end gets one; a zero character ends the text.
std::wstring KXCOMHeaderText(const std::wstring& text, const wchar_t* startLine);
// The text of a HEADERFILE resource from its start line on (from the beginning when the
// line is absent), each line ended by "\n". False when the resource is missing.
bool KXCOMHeaderResourceText(HINSTANCE module, int id, const wchar_t* startLine, std::wstring* text);
