// The automation server project as the IDE stores it: the tagged lines of the settings
// (fields after the tag separated by ","), the page-selection section ("GENBC" frame, "L"
// and "O" lines) and the run settings in the IDE settings store.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "autogen.h"
#include "autogen_pages.h"
#include "autogen_resource.h"
#include "kxsystem.h"

namespace kxauto {

// The result has no trailing separator: "C:\p\a.exe" gives "C:\p". A bare file name gives an empty
// folder, and the two functions below then return their paths unchanged.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The call takes a writable pointer, so it gets a copy and the caller's path stays intact. The
// result is turned into a string before the copy goes away, so it may point into the copy. A null
// result falls back to the copy's text.
std::wstring RelativeName(const std::wstring& path, const std::wstring& folder) {
  if (path.empty() || folder.empty()) return path;
  std::wstring copy = path;
  const wchar_t* relative = GENTOR_GetRelativeName(copy.data(), folder.c_str());
  return relative ? relative : copy.c_str();
}

std::wstring AbsoluteName(const std::wstring& path, const std::wstring& folder) {
  if (path.empty() || folder.empty()) return path;
  std::wstring copy = path;
  const wchar_t* absolute = GENTOR_GetAbsoluteName(copy.data(), folder.c_str());
  return absolute ? absolute : copy.c_str();
}

// File names are written relative to the target's folder and made absolute again by
// ReadProjectLines, so a project can be moved together with its files. The free-form description
// comes last on its line, and a GUID follows each file name; the reader relies on this order to
// keep commas inside descriptions and file names.
std::vector<std::wstring> ProjectLines(const KXGOGRServerInfo2& s, const std::wstring& folder) {
  return {
      L"\r\n",
      L"OBJ:" + s.objectName + L"\r\n",
      L"PROGID:" + s.programId + L"," + s.description + L"\r\n",
      L"REGISTRY:" + RelativeName(s.registryFile, folder) + L"," + s.registryGuid + L"\r\n",
      L"TYPELIB:" + RelativeName(s.typeLibFile, folder) + L"," + s.typeLibGuid + L"\r\n",
      L"VERSION:" + std::to_wstring(s.major) + L"," + std::to_wstring(s.minor) + L"\r\n",
      L"CMP:" + std::to_wstring(s.machineCode ? 1 : 0) + L"\r\n",
  };
}

namespace {

// A file name and a GUID: the file name ends at the line's last comma (a GUID holds none,
// a file name may); a text without a comma is the file name alone.
void FileAndGuid(const std::wstring& text, std::wstring* file, std::wstring* guid, const std::wstring& folder,
                 int* read) {
  // Searching from the end makes "a,b.reg,{G}" the file "a,b.reg" and the GUID "{G}". With no
  // comma, substr takes the whole text as the name. An empty part leaves its setting as it was and
  // is not counted.
  const size_t comma = text.rfind(L',');
  const std::wstring name = text.substr(0, comma);
  if (!name.empty()) {
    *file = AbsoluteName(name, folder);
    ++*read;
  }
  if (comma != std::wstring::npos && comma + 1 < text.size()) {
    *guid = text.substr(comma + 1);
    ++*read;
  }
}

// The text up to the first comma, and the rest after it (empty when none).
std::wstring FirstField(const std::wstring& text, std::wstring* rest) {
  const size_t comma = text.find(L',');
  if (rest) *rest = comma == std::wstring::npos ? std::wstring() : text.substr(comma + 1);
  return text.substr(0, comma);
}

// Leaves the value untouched when the text holds no leading number. Trailing text is ignored, so
// "12x" reads as 12. On Windows long has 32 bits and wcstol clamps larger numbers, so the cast
// loses nothing.
bool ReadNumber(const std::wstring& text, int32_t* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  const long number = wcstol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace

// Returns the number of fields read: a block with all its fields filled gives 10. Reading starts
// at the first "OBJ:", and text before it is ignored; without it nothing is changed and the result
// is 0. The other tags may follow in any order. A repeated tag overwrites the earlier value, and a
// missing or empty field keeps the setting's present value.
int ReadProjectLines(const std::wstring& whole, KXGOGRServerInfo2* s, const std::wstring& folder) {
  const size_t start = whole.find(L"OBJ:");
  if (start == std::wstring::npos) return 0;
  int read = 0;
  size_t at = start;
  while (at < whole.size()) {
    size_t end = whole.find(L'\n', at);
    // A last line without a line break is still read; moving past its end then finishes the loop.
    if (end == std::wstring::npos) end = whole.size();
    std::wstring line = whole.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    // A tag begins its line: a tag's text inside a description or a file name is data.
    auto after = [&line](const wchar_t* tag, std::wstring* text) {
      // A search from the end limited to position 0 can match only at the start of the line, so it
      // works as a prefix test.
      if (line.rfind(tag, 0) != 0) return false;
      *text = line.substr(wcslen(tag));
      return true;
    };
    std::wstring text;
    if (after(L"OBJ:", &text)) {
      const std::wstring name = FirstField(text, nullptr);
      if (!name.empty()) s->objectName = name, ++read;
    } else if (after(L"PROGID:", &text)) {
      // The description is the rest of the line, its commas included.
      std::wstring description;
      // Splits at the first comma, unlike the file lines: "PROGID:A.B,one, two" gives the program
      // ID "A.B" and the description "one, two".
      const std::wstring programId = FirstField(text, &description);
      if (!programId.empty()) s->programId = programId, ++read;
      if (!description.empty()) s->description = description, ++read;
    } else if (after(L"REGISTRY:", &text)) {
      FileAndGuid(text, &s->registryFile, &s->registryGuid, folder, &read);
    } else if (after(L"TYPELIB:", &text)) {
      FileAndGuid(text, &s->typeLibFile, &s->typeLibGuid, folder, &read);
    } else if (after(L"VERSION:", &text)) {
      std::wstring rest;
      const std::wstring major = FirstField(text, &rest);
      // "VERSION:2,5" sets 2 and 5. With "VERSION:2" the rest is empty, so the minor number keeps
      // its value and one field is counted.
      if (ReadNumber(major, &s->major)) ++read;
      if (ReadNumber(FirstField(rest, nullptr), &s->minor)) ++read;
    } else if (after(L"CMP:", &text)) {
      const std::wstring flag = FirstField(text, nullptr);
      // Just the exact text "0" turns the flag off; any other non-empty text turns it on.
      if (!flag.empty()) s->machineCode = flag == L"0" ? 0 : 1, ++read;
    }
  }
  return read;
}

// Each line is a letter, a tab and a name, the layout ReadSelectionBody expects. Library names are
// made relative to the folder; object names are written as they are.
std::wstring SelectionBody(const std::vector<std::wstring>& libraries, const std::vector<std::wstring>& objects,
                           const std::wstring& folder) {
  std::wstring body;
  for (const std::wstring& library : libraries) body += L"L\t" + RelativeName(library, folder) + L"\r\n";
  for (const std::wstring& object : objects) body += L"O\t" + object + L"\r\n";
  return body;
}

// The length counts characters, not bytes, and is padded to eight digits because LoadUI reads a
// field of fixed width. A body of 42 characters gives "GENBC00000042" and a line break, 15
// characters in all.
std::wstring SelectionHeader(const std::wstring& body) {
  wchar_t header[32];
  swprintf(header, 32, L"GENBC%08d\r\n", static_cast<int>(body.size()));
  return header;
}

// Appends to both lists, so the caller empties them first. The name starts at the third character;
// the one after the letter is skipped without a check. Lines with other letters or fewer than two
// characters are ignored. Library names stay as stored, possibly relative.
void ReadSelectionBody(const std::wstring& body, std::vector<std::wstring>* libraries,
                       std::vector<std::wstring>* objects) {
  size_t at = 0;
  while (at < body.size()) {
    size_t end = body.find(L'\n', at);
    if (end == std::wstring::npos) end = body.size();
    std::wstring line = body.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.size() < 2) continue;
    if (line[0] == L'L') libraries->push_back(line.substr(2));
    else if (line[0] == L'O') objects->push_back(line.substr(2));
  }
}

}  // namespace kxauto

namespace {

// Writes the characters without a terminator, two bytes each on Windows. A write that succeeds but
// takes fewer bytes than given counts as a failure, so a cut-off file is not reported as saved.
HRESULT WriteText(KXIGeneratorPersist* stream, const std::wstring& text) {
  const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
  uint32_t written = 0;
  const HRESULT hr = stream->Write(text.data(), bytes, &written);
  if (hr < 0) return hr;
  return written < bytes ? KX_GEN_FAIL : S_OK;
}

// Reads exactly `chars` characters; false on a short or failed read.
bool ReadChars(KXIGeneratorPersist* stream, uint32_t chars, std::wstring* text) {
  text->assign(chars, L'\0');
  uint32_t read = 0;
  if (chars == 0) return true;
  return stream->Read(text->data(), chars * sizeof(wchar_t), &read) >= 0 && read == chars * sizeof(wchar_t);
}

// An empty result stands for a stream without a name as well as for a failed call.
std::wstring ProjectName(KXIGeneratorPersist* stream) {
  KXIString* name = nullptr;
  std::wstring text;
  if (stream->GetName(&name) >= 0 && name) {
    const wchar_t* value = nullptr;
    if (name->GetText(&value) == S_OK && value) text = value;
    name->Release();
  }
  return text;
}

}  // namespace

HRESULT __stdcall KXIOGRGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!stream) return KX_GEN_FAIL;
    HRESULT result = S_OK;
    if (!settings) {
      result = KX_GEN_FAIL;
    } else {
      // Stops at the first failed line and keeps its error, yet the run settings below are still
      // saved.
      for (const std::wstring& line : kxauto::ProjectLines(*settings, kxauto::FolderOf(targetPath))) {
        result = WriteText(stream, line);
        if (result < 0) break;
      }
    }
    // The run settings are saved in every case.
    const std::wstring project = ProjectName(stream);
    // An empty target path fails the save without calling ProjectRunInfoSave. The modified mark is
    // cleared only after both parts succeeded, so after a partial save the project still counts as
    // changed.
    if (!targetPath[0] || !ProjectRunInfoSave(&run, targetPath, project.c_str())) result = KX_GEN_FAIL;
    if (result >= 0) modified = 0;
    return result;
  });
}

HRESULT __stdcall KXIOGRGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!stream || !settings) return KX_GEN_FAIL;
    uint32_t size = 0;
    if (stream->GetSize(&size) < 0) return KX_GEN_FAIL;
    // An odd last byte is no character.
    std::wstring text;
    if (!ReadChars(stream, size / sizeof(wchar_t), &text)) return KX_GEN_FAIL;
    // The count is not used: a stream without an "OBJ:" line leaves the settings as they were, and
    // loading goes on with the run settings.
    kxauto::ReadProjectLines(text, settings, kxauto::FolderOf(targetPath));
    const std::wstring project = ProjectName(stream);
    ProjectRunInfoLoad(&run, targetPath, project.c_str());
    // With the sheet already open, ShowPages runs after the settings are loaded, and its result
    // becomes the result of the load.
    if (sheetWindow) return ShowPages();
    return S_OK;
  });
}

HRESULT __stdcall KXIOGRGeneratorImpl::SaveUI(KXIGeneratorPersist* stream) {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!stream) return KX_GEN_FAIL;
    static const std::vector<std::wstring> none;
    // Without pages the body is empty and the stream holds just a header with length 0, which
    // LoadUI accepts as no selection.
    const std::wstring body = kxauto::SelectionBody(pages ? pages->libraries : none, pages ? pages->objects : none,
                                                    kxauto::FolderOf(targetPath));
    if (WriteText(stream, kxauto::SelectionHeader(body)) < 0) return KX_GEN_FAIL;
    if (!body.empty() && WriteText(stream, body) < 0) return KX_GEN_FAIL;
    return S_OK;
  });
}

HRESULT __stdcall KXIOGRGeneratorImpl::LoadUI(KXIGeneratorPersist* stream) {
  return kxauto::Guarded([&]() -> HRESULT {
    if (!stream) return KX_GEN_FAIL;
    std::wstring tag;
    std::wstring length;
    if (!ReadChars(stream, 5, &tag) || (tag != L"GENBC" && tag != L"GENUI") || !ReadChars(stream, 8, &length))
      return KX_GEN_FAIL;
    std::wstring end;
    // The header ends in two characters after "GENBC" and in one after "GENUI". Reading the wrong
    // number would shift the body by one character.
    if (!ReadChars(stream, tag == L"GENBC" ? 2 : 1, &end)) return KX_GEN_FAIL;
    // wcstoul would also accept blanks and signs, so the digits are checked first. Eight digits
    // reach at most 99999999, which fits in 32 bits.
    for (wchar_t c : length)
      if (c < L'0' || c > L'9') return KX_GEN_FAIL;
    const uint32_t chars = static_cast<uint32_t>(wcstoul(length.c_str(), nullptr, 10));
    // An empty selection returns before the lists are cleared, so pages that already exist keep
    // theirs.
    if (chars == 0) return S_OK;
    uint32_t size = 0;
    // A length beyond the stream is a damaged frame, not an allocation to attempt.
    if (stream->GetSize(&size) >= 0 && chars > size / sizeof(wchar_t)) return KX_GEN_FAIL;
    std::wstring body;
    if (!ReadChars(stream, chars, &body)) return KX_GEN_FAIL;

    if (!pages) {
      pages = new (std::nothrow) KXGOGRProperties(this);
      if (!pages) return S_OK;
    }
    pages->libraries.clear();
    pages->objects.clear();
    kxauto::ReadSelectionBody(body, &pages->libraries, &pages->objects);
    pages->selectionLoaded = 1;

    // Libraries no longer in the application's list.
    const std::wstring folder = kxauto::FolderOf(targetPath);
    const std::vector<std::wstring> known = Libraries();
    std::wstring missing;
    // A saved name counts as known if an entry equals it, or its absolute form, ignoring case.
    // Unknown libraries are shown in one message and stay in the list; the load goes on.
    for (const std::wstring& library : pages->libraries) {
      const std::wstring absolute = kxauto::AbsoluteName(library, folder);
      bool found = false;
      for (const std::wstring& entry : known)
        found =
            found || _wcsicmp(entry.c_str(), library.c_str()) == 0 || _wcsicmp(entry.c_str(), absolute.c_str()) == 0;
      if (!found) missing += L"\t" + library + L"\r\n";
    }
    if (!missing.empty()) {
      const std::wstring caption = kxauto::LoadText(KXAUTO_IDS_CAPTION);
      SyMessageBox(context, GetActiveWindow(), caption.c_str(), MB_ICONINFORMATION, kxauto::Module(),
                   KXAUTO_IDS_MISSING_LIBRARIES, missing.c_str());
    }

    std::vector<KXIClassDef*> found;
    // Names whose class is not found are left out. FindClass hands over a reference for each hit,
    // held until SetObjects has returned and then released. SetObjects is called whenever names
    // were saved, with a count of 0 if none was found.
    for (const std::wstring& name : pages->objects)
      if (KXIClassDef* definition = FindClass(name)) found.push_back(definition);
    if (!pages->objects.empty()) SetObjects(found.data() ? found.data() : nullptr, static_cast<uint32_t>(found.size()));
    for (KXIClassDef* definition : found) definition->Release();
    return S_OK;
  });
}
