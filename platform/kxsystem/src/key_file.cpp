// Key objects over a file: a tree of keys with string values, kept as UTF-8 text. A key
// is written as its children first, each "@begin NAME" ... "@end;", then its values in the
// order they were set, `NAME "VALUE";` (a list entry, a value without a name, as
// `"VALUE";`). In names and values "\" is doubled and `"`, CR and LF are `\"`, `\r`,
// `\n`; a name that holds a blank, `"`, ";" or a control character, or that starts with
// "@", is quoted too. The file is read whole when the key is opened and written whole
// when the key is committed. A first line "Save Format vN.N", as the project's workspace and
// target files start, is kept and written back as it was; "@begin" and "@end;" are read in
// any case.
#include <windows.h>

#include <cwctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxs_internal.h"

namespace {

// Read has the root in its stack too, so 64 keys inside one another are accepted and the 65th is
// refused. The limit also bounds how deep Write recurses for a tree that was read.
constexpr size_t kMaxDepth = 64;  // nesting beyond this is refused as a damaged file
// The first line the project's own workspace and target files start with.
constexpr const wchar_t* kHeader = L"Save Format v";

// Children are held by pointer so that a Node keeps its address when the vector grows; the
// reader's stack and the open FileKey objects hold such addresses.
struct Node {
  std::wstring name;
  std::vector<std::pair<std::wstring, std::wstring>> values;
  std::vector<std::unique_ptr<Node>> children;
};

// Names match without regard to case: setting "WIDTH" changes an existing "Width", which keeps its
// spelling.
bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// ---- Reading.

class Reader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit Reader(const std::wstring& text) : text_(text) {}

  // Fills the root and the header (a first line "Save Format v...", or empty); false (with
  // the line in `error`) on a damaged text, one holding a NUL among them.
  bool Read(Node* root, std::wstring* header, std::wstring* error) {
    // The comparisons below work on C strings and would stop at a NUL. Refusing it here also keeps
    // names and values whole when they are later handed out through c_str().
    if (text_.find(L'\0') != std::wstring::npos) return Fail(error);
    if (_wcsnicmp(text_.c_str(), kHeader, wcslen(kHeader)) == 0) {
      const size_t end = text_.find_first_of(L"\r\n");
      header->assign(text_, 0, end == std::wstring::npos ? text_.size() : end);
      while (!header->empty() && iswspace(header->back())) header->pop_back();
      // The position is left on the line break, not after it, so that SkipBlanks counts the line
      // and the numbers in errors stay right.
      at_ = end == std::wstring::npos ? text_.size() : end;
    }
    // The last entry is the key being filled, and the root at the bottom is not popped.
    std::vector<Node*> stack{root};
    while (true) {
      SkipBlanks();
      if (at_ >= text_.size()) break;
      // The mark must be followed by a blank or the end of the text; "@beginner" is therefore read
      // as a value's name.
      if (_wcsnicmp(text_.c_str() + at_, L"@begin", 6) == 0 && (at_ + 6 >= text_.size() || iswspace(text_[at_ + 6]))) {
        at_ += 6;
        SkipBlanks();
        std::wstring name;
        if (!Name(&name) || stack.size() > kMaxDepth) return Fail(error);
        auto child = std::make_unique<Node>();
        child->name = std::move(name);
        // The address is taken before the move into the parent, which leaves `child` null.
        Node* made = child.get();
        stack.back()->children.push_back(std::move(child));
        stack.push_back(made);
      } else if (_wcsnicmp(text_.c_str() + at_, L"@end;", 5) == 0) {
        // With just the root left, this "@end;" closes nothing and the text is damaged.
        if (stack.size() == 1) return Fail(error);
        at_ += 5;
        stack.pop_back();
      } else {
        std::wstring first, second;
        // Remembered before Name moves past the quote, because the form without a name must be
        // quoted: `"a";` is a list entry, while `a;` is refused.
        const bool quoted = text_[at_] == L'"';
        if (!Name(&first)) return Fail(error);
        SkipBlanks();
        if (quoted && at_ < text_.size() && text_[at_] == L';') {
          ++at_;
          stack.back()->values.emplace_back(std::wstring(), std::move(first));
          continue;
        }
        // The position is tested before the character is read. Only a quoted value is accepted, so
        // `width 5;` is damaged and `width "5";` is not.
        if (at_ >= text_.size() || text_[at_] != L'"' || !Quoted(&second)) return Fail(error);
        SkipBlanks();
        if (at_ >= text_.size() || text_[at_] != L';') return Fail(error);
        ++at_;
        stack.back()->values.emplace_back(std::move(first), std::move(second));
      }
    }
    // A longer stack means that a key was begun and not ended.
    return stack.size() == 1 || Fail(error);
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && iswspace(text_[at_])) {
      if (text_[at_] == L'\n') ++line_;
      ++at_;
    }
  }
  bool Fail(std::wstring* error) {
    *error = L"line " + std::to_wstring(line_) + L": not a key file";
    return false;
  }
  // A quoted text with its escapes, the position on the opening quote.
  bool Quoted(std::wstring* out) {
    // Text is appended to `out`, so the caller passes an empty string. A raw line break inside the
    // quotes is accepted and counted; an unknown escape, or a text that ends before the closing
    // quote, is an error.
    ++at_;
    while (at_ < text_.size()) {
      const wchar_t c = text_[at_++];
      if (c == L'"') return true;
      if (c == L'\n') ++line_;
      if (c != L'\\') {
        *out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const wchar_t e = text_[at_++];
      if (e == L'r') *out += L'\r';
      else if (e == L'n') *out += L'\n';
      else if (e == L'"' || e == L'\\') *out += e;
      else return false;
    }
    return false;
  }
  // A bare name (up to a blank, `"` or ";") or a quoted one.
  bool Name(std::wstring* out) {
    if (at_ < text_.size() && text_[at_] == L'"') return Quoted(out);
    const size_t start = at_;
    while (at_ < text_.size() && !iswspace(text_[at_]) && text_[at_] != L'"' && text_[at_] != L';') ++at_;
    out->assign(text_, start, at_ - start);
    // A bare name may not be empty, so a stray ";" fails here instead of leaving the main loop at
    // the same place. A quoted name may be empty.
    return !out->empty();
  }

  const std::wstring& text_;
  size_t at_ = 0;
  int line_ = 1;
};

// ---- Writing.

std::wstring Escaped(const std::wstring& text) {
  // The inverse of Quoted, and the two have to change together. C:\a is written as "C:\\a", since
  // a single backslash would be read as the start of an escape.
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\\') out += L"\\\\";
    else if (c == L'"') out += L"\\\"";
    else if (c == L'\r') out += L"\\r";
    else if (c == L'\n') out += L"\\n";
    else out += c;
  }
  return out + L"\"";
}

std::wstring NameText(const std::wstring& name) {
  // A leading "@" is quoted so that a name such as "@begin" cannot be read back as a mark. An
  // empty name is written as two quotes, which Name accepts.
  bool quote = name.empty() || name[0] == L'@';
  for (wchar_t c : name) quote = quote || iswspace(c) || c == L'"' || c == L';' || c == L'\\' || c < 0x20;
  return quote ? Escaped(name) : name;
}

// A key A with the value x = 1 becomes `@begin A`, then `x "1";` indented by two blanks, then
// `@end;`. The indent is for people; the reader skips it.
void Write(const Node& node, const std::wstring& indent, std::wstring* out) {
  for (const auto& child : node.children) {
    *out += indent + L"@begin " + NameText(child->name) + L"\r\n";
    Write(*child, indent + L"  ", out);
    *out += indent + L"@end;\r\n";
  }
  for (const auto& value : node.values)
    *out += indent + (value.first.empty() ? std::wstring() : NameText(value.first) + L" ") + Escaped(value.second) +
            L";\r\n";
}

// The file's text: UTF-8 (its mark skipped), or in the ANSI code page when it is not.
std::wstring Utf16(const std::string& bytes) {
  size_t skip = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const char* data = bytes.data() + skip;
  const int size = static_cast<int>(bytes.size() - skip);
  UINT codePage = CP_UTF8;
  // The strict flag makes the call fail on bytes that are not UTF-8, and that failure selects the
  // ANSI code page. A file read that way is saved as UTF-8 by the next Commit.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
  // An empty text converts to 0 characters as well, so the size is tested to keep it from being
  // taken for a failure.
  if (n <= 0 && size > 0) {
    codePage = CP_ACP;
    n = MultiByteToWideChar(CP_ACP, 0, data, size, nullptr, 0);
  }
  std::wstring text(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, data, size, text.data(), n);
  return text;
}

std::string Utf8(const std::wstring& text) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

// The file with its tree, shared by the keys opened over it.
struct KeyFile {
  std::wstring path;
  std::wstring header;  // the file's "Save Format" line, written back first
  Node root;

  HRESULT Save() const {
    std::wstring text = header.empty() ? std::wstring() : header + L"\r\n";
    Write(root, L"", &text);
    const std::string bytes = Utf8(text);
    // The text goes to a second file in the same folder, which then replaces the real one; when
    // writing fails, the old file is still there untouched.
    const std::wstring temp = path + L".new";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      // Taken before DeleteFileW, which could overwrite the error code.
      const DWORD error = GetLastError();
      DeleteFileW(temp.c_str());
      // A short write may leave no error code, and HRESULT_FROM_WIN32(0) would be S_OK, so a write
      // fault stands in for 0.
      return HRESULT_FROM_WIN32(error ? error : ERROR_WRITE_FAULT);
    }
    return S_OK;
  }
};

using kxs::Text;

// A view of one node in the shared tree. Changes are seen at once by other keys from the same
// SyOpenKeyFile call, but reach the disk only through Commit.
class FileKey final : public kxs::SettingsKeyObject {
 public:
  FileKey(std::shared_ptr<KeyFile> file, Node* node, std::wstring path, DWORD access)
      : file_(std::move(file)), node_(node), path_(std::move(path)), access_(access) {}

  STDMETHODIMP CreateChild(IKcString* path, DWORD access, ISySettingsKey** child) override {
    return Child(path, access, true, child);
  }
  STDMETHODIMP OpenChild(IKcString* path, DWORD access, ISySettingsKey** child) override {
    return Child(path, access, false, child);
  }
  // Takes the name of a direct child, not a path, and removes it with all that lies below it.
  STDMETHODIMP DeleteChild(IKcString* name) override {
    if (!Writable()) return E_ACCESSDENIED;
    const std::wstring child = Text(name);
    for (auto it = node_->children.begin(); it != node_->children.end(); ++it) {
      if (SameName((*it)->name, child)) {
        node_->children.erase(it);
        return S_OK;
      }
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  STDMETHODIMP EnumChild(int index, IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    // Callers count up from 0 until ERROR_NO_MORE_ITEMS. Deleting a child moves the later ones
    // down by one, so a loop that deletes should not advance its index.
    if (index < 0 || static_cast<size_t>(index) >= node_->children.size())
      return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
    return KcStringCreate(node_->children[index]->name.c_str(), name);
  }
  STDMETHODIMP EnumValue(int index, IKcString** name, IKcString** value) override {
    if (!name || !value) return E_POINTER;
    *name = *value = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= node_->values.size()) return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
    HRESULT hr = KcStringCreate(node_->values[index].first.c_str(), name);
    if (SUCCEEDED(hr)) hr = KcStringCreate(node_->values[index].second.c_str(), value);
    // The caller gets both strings or neither: when the value cannot be made, the name already
    // made is released.
    if (FAILED(hr) && *name) {
      (*name)->Release();
      *name = nullptr;
    }
    return hr;
  }
  STDMETHODIMP GetPath(IKcString** path) override {
    if (!path) return E_POINTER;
    return KcStringCreate(path_.c_str(), path);
  }
  STDMETHODIMP SetValue(IKcString* name, IKcString* value) override {
    if (!Writable()) return E_ACCESSDENIED;
    try {
      const std::wstring valueName = Text(name), text = Text(value);
      // A list entry is added each time; a named value keeps its place when set again.
      if (!valueName.empty()) {
        for (auto& entry : node_->values) {
          if (SameName(entry.first, valueName)) {
            entry.second = text;
            return S_OK;
          }
        }
      }
      node_->values.emplace_back(valueName, text);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP GetAccess(DWORD* access) override {
    if (!access) return E_POINTER;
    *access = access_;
    return S_OK;
  }
  // An empty name equals the empty name of a list entry, so here, in GetValue and in DeleteValue
  // it stands for the first entry of the list.
  STDMETHODIMP HasValue(IKcString* name) override { return Find(Text(name)) ? S_OK : S_FALSE; }
  STDMETHODIMP GetValue(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const std::wstring* text = Find(Text(name));
    return text ? KcStringCreate(text->c_str(), value) : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  STDMETHODIMP GetValueCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(node_->values.size());
    return S_OK;
  }
  STDMETHODIMP GetChildCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(node_->children.size());
    return S_OK;
  }
  STDMETHODIMP DeleteValue(IKcString* name) override {
    if (!Writable()) return E_ACCESSDENIED;
    const std::wstring valueName = Text(name);
    for (auto it = node_->values.begin(); it != node_->values.end(); ++it) {
      if (SameName(it->first, valueName)) {
        node_->values.erase(it);
        return S_OK;
      }
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  // Saves the whole tree, including changes made through other keys, and not just the part below
  // this key.
  STDMETHODIMP Commit() override {
    if (!Writable()) return E_ACCESSDENIED;
    try {
      return file_->Save();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  // Judged by the access this key was opened with. KEY_WRITE and KEY_ALL_ACCESS contain this bit,
  // KEY_READ does not.
  bool Writable() const { return (access_ & KEY_SET_VALUE) != 0; }
  const std::wstring* Find(const std::wstring& name) const {
    for (const auto& entry : node_->values)
      if (SameName(entry.first, name)) return &entry.second;
    return nullptr;
  }
  // Walks a path of one or more names from this node. From the key "x", "a\b" leads to a key whose
  // path is "x\a\b".
  HRESULT Child(IKcString* path, DWORD access, bool create, ISySettingsKey** child) {
    if (!child) return E_POINTER;
    *child = nullptr;
    const std::wstring sub = Text(path);
    if (sub.empty()) return E_INVALIDARG;
    if (create && !Writable()) return E_ACCESSDENIED;
    try {
      Node* node = node_;
      size_t start = 0;
      // For "a\b", of length 3, `start` goes 0, 2, 4 and the loop ends. With a trailing backslash
      // `start` equals the length once, which gives an empty part that is skipped below, as
      // between doubled backslashes.
      while (start <= sub.size()) {
        size_t slash = sub.find(L'\\', start);
        if (slash == std::wstring::npos) slash = sub.size();
        const std::wstring part = sub.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        Node* next = nullptr;
        for (const auto& candidate : node->children)
          if (SameName(candidate->name, part)) next = candidate.get();
        if (!next) {
          // Opening stops at the first missing name. Creating adds each missing level on the way,
          // in memory until a Commit.
          if (!create) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
          node->children.push_back(std::make_unique<Node>());
          next = node->children.back().get();
          next->name = part;
        }
        node = next;
      }
      *child = new FileKey(file_, node, path_.empty() ? sub : path_ + L"\\" + sub, access);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  // Keeps alive the tree that `node_` points into.
  std::shared_ptr<KeyFile> file_;
  Node* node_;
  std::wstring path_;
  DWORD access_;
};

}  // namespace

KXSAPI HRESULT SyOpenKeyFile(const wchar_t* path, DWORD access, ISySettingsKey** key) {
  if (!key) return E_POINTER;
  *key = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  try {
    auto file = std::make_shared<KeyFile>();
    file->path = path;
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      LARGE_INTEGER size{};
      std::string bytes;
      // The limit of 64 MiB keeps the casts of the size to DWORD and int lossless.
      bool ok = GetFileSizeEx(handle, &size) && size.QuadPart < (64 << 20);
      if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() ||
             (ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
      }
      CloseHandle(handle);
      if (!ok) return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
      const std::wstring text = Utf16(bytes);
      std::wstring error;
      if (!Reader(text).Read(&file->root, &file->header, &error)) return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
    } else if (!(access & KEY_SET_VALUE) || GetLastError() != ERROR_FILE_NOT_FOUND) {
      return HRESULT_FROM_WIN32(GetLastError());
    }
    *key = new FileKey(file, &file->root, L"", access);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
