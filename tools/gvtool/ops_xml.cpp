// Operations of the XML export: the report's XML data, XML Schema and DTD written to
// files in the encoding their declarations name.
#include <windows.h>

#include <stdint.h>
#include <wchar.h>

#include <string>

#include "kxsupport/utf8.h"
#include "session.h"

namespace gvtool {
namespace {

// The encoding the text's declaration names; UTF-8 without one.
std::wstring DeclaredEncoding(const std::wstring& text) {
  if (text.compare(0, 5, L"<?xml") != 0) return L"UTF-8";
  const size_t end = text.find(L"?>");
  const size_t at = text.find(L"encoding=", 0);
  if (at == std::wstring::npos || (end != std::wstring::npos && at > end) || at + 10 >= text.size()) return L"UTF-8";
  const wchar_t quote = text[at + 9];
  const size_t close = text.find(quote, at + 10);
  return close == std::wstring::npos ? L"UTF-8" : text.substr(at + 10, close - at - 10);
}

// Bytes of a single-byte code page; a character it cannot hold becomes a character
// reference.
std::string CodePageBytes(const std::wstring& text, UINT codePage) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t units = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
    char bytes[8];
    BOOL defaulted = FALSE;
    const int n = codePage == 20127 && text[i] > 0x7F
                      ? 0
                      : WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &text[i], static_cast<int>(units), bytes,
                                            sizeof(bytes), nullptr, &defaulted);
    if (n > 0 && !defaulted) {
      out.append(bytes, static_cast<size_t>(n));
    } else {
      const uint32_t code = units == 2 ? 0x10000u + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) : text[i];
      out += "&#" + std::to_string(code) + ";";
    }
    i += units - 1;
  }
  return out;
}

// The text in the encoding, the UTF-16 forms with a byte-order mark; false for an
// encoding this tool does not write.
bool Encode(const std::wstring& text, const std::wstring& encoding, std::string* bytes) {
  if (!_wcsicmp(encoding.c_str(), L"UTF-16") || !_wcsicmp(encoding.c_str(), L"UTF-16LE")) {
    *bytes = "\xFF\xFE";
    for (wchar_t c : text) {
      bytes->push_back(static_cast<char>(c & 0xFF));
      bytes->push_back(static_cast<char>(c >> 8));
    }
  } else if (!_wcsicmp(encoding.c_str(), L"UTF-16BE")) {
    *bytes = "\xFE\xFF";
    for (wchar_t c : text) {
      bytes->push_back(static_cast<char>(c >> 8));
      bytes->push_back(static_cast<char>(c & 0xFF));
    }
  } else if (!_wcsicmp(encoding.c_str(), L"UTF-8")) {
    *bytes = kxsupport::ToUtf8(text);
  } else if (!_wcsicmp(encoding.c_str(), L"ISO-8859-1")) {
    *bytes = CodePageBytes(text, 28591);
  } else if (!_wcsicmp(encoding.c_str(), L"US-ASCII")) {
    *bytes = CodePageBytes(text, 20127);
  } else if (!_wcsicmp(encoding.c_str(), L"windows-1252")) {
    *bytes = CodePageBytes(text, 1252);
  } else {
    return false;
  }
  return true;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// The instance's last error text, its line breaks as blanks.
std::wstring LastErrorText(Session& session, GV_PFN_gvGetXMLErrorText errors) {
  const int32_t size = errors(session.instance(), nullptr, 0);
  std::wstring message(static_cast<size_t>(size > 0 ? size : 0) + 1, L'\0');
  errors(session.instance(), message.data(), static_cast<int32_t>(message.size()));
  message.resize(wcslen(message.c_str()));
  for (wchar_t& c : message)
    if (c == L'\r' || c == L'\n') c = L' ';
  return message;
}

// The generated text of a kind written to the file: its length in characters, then on
// failure the instance's last XML error text.
void Generate(Session& session, int32_t kind, const std::wstring& path) {
  session.EnsureData();
  auto generate = g_engine->Export<GV_PFN_gvGenerateXMLText>("gvGenerateXMLText");
  auto errors = g_engine->Export<GV_PFN_gvGetXMLErrorText>("gvGetXMLErrorText");
  if (!generate || !errors) {
    Print(L"!");
    return;
  }
  const int32_t length = generate(session.instance(), kind, nullptr, 0);
  std::wstring text;
  if (length > 0) {
    text.assign(static_cast<size_t>(length) + 1, L'\0');
    generate(session.instance(), kind, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
  }
  Print(Number(length));
  if (length <= 0) {
    Print(L"error " + LastErrorText(session, errors));
    return;
  }
  std::string bytes;
  const std::wstring encoding = DeclaredEncoding(text);
  if (!Encode(text, encoding, &bytes)) {
    Print(L"! cannot write the encoding " + encoding);
    return;
  }
  if (!WriteBytes(path, bytes)) Print(L"! cannot write " + path);
}

// --error-text: the instance's last error text (of an export, a save-as or a PDF), on one line.
void ErrorText(Session& session, const std::vector<std::wstring>&) {
  auto errors = g_engine->Export<GV_PFN_gvGetXMLErrorText>("gvGetXMLErrorText");
  if (!errors) {
    Print(L"!");
    return;
  }
  Print(LastErrorText(session, errors));
}

void Xml(Session& session, const std::vector<std::wstring>& args) { Generate(session, GV_XML_TEXT_DATA, args[0]); }
void Xsd(Session& session, const std::vector<std::wstring>& args) { Generate(session, GV_XML_TEXT_SCHEMA, args[0]); }
void Dtd(Session& session, const std::vector<std::wstring>& args) { Generate(session, GV_XML_TEXT_DTD, args[0]); }

const ToolOperation kOperations[] = {
    {L"--xml", 1, 0, Xml,
     "--xml PATH             the report's XML data written to PATH in the encoding it declares (UTF-16 forms with a "
     "byte-order mark): its length in characters, then \"error TEXT\" when nothing was made"},
    {L"--xsd", 1, 0, Xsd, "--xsd PATH             the XML Schema of the report's XML data, as --xml"},
    {L"--dtd", 1, 0, Dtd, "--dtd PATH             the DTD of the report's XML data, as --xml"},
    {L"--error-text", 0, 0, ErrorText,
     "--error-text           the instance's last error text (an export's, a save-as's, a PDF's), on one line"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
