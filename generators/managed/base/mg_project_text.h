// The typed lines of a generator's project text, read and written in one fixed order: a
// reader that takes each key where the previous line ended (the first key that is not there
// stops the reading), a writer that stops at the first short write, the stored paths
// relative to the project folder, and the rows both generators' project texts hold alike
// (post-build lines, version block, signing).
#pragma once

#include <string>
#include <vector>

#include "generator_base.h"
#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"

namespace kxmg {

// Stored paths are relative to the project folder; an empty path stays empty both ways.
inline bool IsBlank(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }

// Stored paths are relative to the project folder; an empty path stays empty both ways.
inline std::wstring Relative(const std::wstring& path, const wchar_t* folder) {
  if (IsBlank(path)) return path;
  std::wstring copy = path;
  const wchar_t* relative = GENTOR_GetRelativeName(copy.data(), folder);
  return relative ? relative : path;
}

inline std::wstring Absolute(const std::wstring& path, const wchar_t* folder) {
  if (IsBlank(path)) return L"";
  std::wstring copy = path;
  const wchar_t* absolute = GENTOR_GetAbsoluteName(copy.data(), folder);
  return absolute ? absolute : path;
}

// The reader of the project text: each key is read where the previous line ended; the
// first key that is not there stops the reading.
class ProjectReader {
 public:
  explicit ProjectReader(const wchar_t* text) : text_(text) {}
  bool ok() const { return ok_; }

  bool String(const wchar_t* name, std::wstring* value) {
    CKX_String read;
    if (!Step(KXIGeneratorBaseImpl::ReadStringProperty(text_ + position_, name, &read, &consumed_))) return false;
    *value = TextOf(read);
    return true;
  }
  bool Flag(const wchar_t* name, int32_t* value) {
    int flag = 0;
    if (!Step(KXIGeneratorBaseImpl::ReadFlagProperty(text_ + position_, name, &flag, &consumed_))) return false;
    *value = flag;
    return true;
  }
  bool Int(const wchar_t* name, int32_t* value) {
    int number = 0;
    if (!Step(KXIGeneratorBaseImpl::ReadIntProperty(text_ + position_, name, &number, &consumed_))) return false;
    *value = number;
    return true;
  }
  // The items read, without the places an early empty line left unfilled.
  bool List(const wchar_t* name, std::vector<std::wstring>* items) {
    int count = 0;
    std::vector<CKX_String> texts;
    if (!Step(KXIGeneratorBaseImpl::ReadStringListProperty(text_ + position_, name, &count, &texts, &consumed_)))
      return false;
    items->clear();
    for (const CKX_String& text : texts) {
      if (!text.IsEmpty()) items->push_back(TextOf(text));
    }
    return true;
  }
  bool Version(const KXMGVersionRefs& refs) {
    if (!ok_) return false;
    int consumed = position_;
    if (FAILED(KXIGeneratorBaseImpl::ReadVersionProperties(text_, &consumed, refs))) {
      ok_ = false;
      return false;
    }
    position_ = consumed;
    return true;
  }

 private:
  bool Step(int read) {
    if (!ok_) return false;
    if (!read) {
      ok_ = false;
      return false;
    }
    position_ += consumed_;
    return true;
  }
  const wchar_t* text_;
  int position_ = 0;
  int consumed_ = 0;
  bool ok_ = true;
};

// The writer: every line must be written whole; the first short write ends the save.
class ProjectWriter {
 public:
  explicit ProjectWriter(KXIGeneratorPersist* persist) : persist_(persist) {}
  bool ok() const { return ok_; }
  void String(const wchar_t* name, const std::wstring& value) {
    if (ok_) ok_ = KXIGeneratorBaseImpl::WriteStringProperty(persist_, name, value.c_str()) == 1;
  }
  void Flag(const wchar_t* name, int32_t value) {
    if (ok_) ok_ = KXIGeneratorBaseImpl::WriteFlagProperty(persist_, name, value) == 1;
  }
  void Int(const wchar_t* name, int32_t value) {
    if (ok_) ok_ = KXIGeneratorBaseImpl::WriteIntProperty(persist_, name, value) == 1;
  }
  void List(const wchar_t* name, const std::vector<CKX_String>& items) {
    if (ok_)
      ok_ = KXIGeneratorBaseImpl::WriteStringListProperty(persist_, name, static_cast<int>(items.size()),
                                                          items.data()) == 1;
  }
  void Version(const KXMGVersionRefs& refs) {
    if (ok_) ok_ = SUCCEEDED(KXIGeneratorBaseImpl::WriteVersionProperties(persist_, refs));
  }

 private:
  KXIGeneratorPersist* persist_;
  bool ok_ = true;
};

inline std::vector<CKX_String> RelativeList(const std::vector<CKX_String>& list, const wchar_t* folder) {
  std::vector<CKX_String> out;
  for (const CKX_String& item : list) out.push_back(CKX_String(Relative(TextOf(item), folder).c_str()));
  return out;
}

// The version block's fields of a generator's settings record (both records name them alike).
template <class Settings>
KXMGVersionRefs VersionRefsOf(Settings& s) {
  return {&s.productName,     &s.companyName,     &s.description,    &s.copyright,  &s.productVersionText,
          &s.fileVersionText, &s.assemblyVersion, &s.productVersion, &s.fileVersion};
}

// The post-build lines of both build types, then the version block; a list that is not
// there leaves the record's list as it is.
template <class Settings>
void ReadPostBuildAndVersion(ProjectReader& reader, Settings& s) {
  std::vector<std::wstring> items;
  if (reader.List(L"PostBuildCmdLines", &items)) {
    s.ClearPostBuildCmdLines();
    for (const std::wstring& item : items) s.PostBuildCmdLines.push_back(CKX_String(item.c_str()));
  }
  if (reader.List(L"PostBuildRCmdLines", &items)) {
    s.ClearPostBuildRCmdLines();
    for (const std::wstring& item : items) s.PostBuildRCmdLines.push_back(CKX_String(item.c_str()));
  }
  reader.Version(VersionRefsOf(s));
}

// The signing rows (the key file relative to the project folder); a row that is not there
// leaves its field as it is.
template <class Settings>
void ReadSigning(ProjectReader& reader, const wchar_t* folder, Settings& s) {
  int32_t flag = 0;
  std::wstring text;
  if (reader.Flag(L"SignAssembly", &flag)) s.SignAssembly = flag;
  if (reader.String(L"StrongnameKeyfile", &text))
    s.StrongnameKeyfile.AssignText(nullptr, Absolute(text, folder).c_str());
  if (reader.Flag(L"DelaySignOnly", &flag)) s.DelaySignOnly = flag;
  if (reader.Flag(L"AllowPartiallyTrustedCallers", &flag)) s.AllowPartiallyTrustedCallers = flag;
  if (reader.String(L"KeyContainerName", &text)) s.KeyContainerName.AssignText(nullptr, text.c_str());
}

// The post-build lines, the version block and the signing rows, in the order the reader
// takes them.
template <class Settings>
void WritePostBuildVersionSigning(ProjectWriter& writer, const wchar_t* folder, Settings& s) {
  writer.List(L"PostBuildCmdLines", s.PostBuildCmdLines);
  writer.List(L"PostBuildRCmdLines", s.PostBuildRCmdLines);
  writer.Version(VersionRefsOf(s));
  writer.Flag(L"SignAssembly", s.SignAssembly);
  writer.String(L"StrongnameKeyfile", Relative(TextOf(s.StrongnameKeyfile), folder));
  writer.Flag(L"DelaySignOnly", s.DelaySignOnly);
  writer.Flag(L"AllowPartiallyTrustedCallers", s.AllowPartiallyTrustedCallers);
  writer.String(L"KeyContainerName", TextOf(s.KeyContainerName));
}

}  // namespace kxmg
