// The template expander: one pass over the text, copying what the conditions let
// through and asking the argument object for flags and letters.
#include "kxcommon/kc_template.h"
#include "kxcommon/kc_pool.h"

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMaxFlagName = 128;

inline bool isNameChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

bool startsWith(std::wstring_view text, size_t at, std::wstring_view what) {
  return text.size() - at >= what.size() && text.compare(at, what.size(), what) == 0;
}

// The position after the end of the line holding `at` (its CR LF or LF included).
size_t nextLine(std::wstring_view text, size_t at) {
  const size_t lf = text.find(L'\n', at);
  return lf == std::wstring_view::npos ? text.size() : lf + 1;
}

// True when only a line end (or the end of the text) follows `at` on its line.
bool lineEndsAt(std::wstring_view text, size_t at) {
  return at == text.size() || text[at] == L'\n' ||
         (text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') ||
         (text[at] == L'\r' && at + 1 == text.size());
}

class Expansion {
 public:
  Expansion(std::wstring_view text, GVTextBuffer* out, KcTemplateArgs* args) : text_(text), out_(out), args_(args) {}

  int run() {
    const int32_t before = out_->length;
    int status;
    try {
      status = expand();
    } catch (...) {
      status = KC_TEMPLATE_ENOMEM;
    }
    if (status != KC_TEMPLATE_OK) {
      out_->length = before;
      if (out_->text) out_->text[before] = L'\0';
    }
    return status;
  }

 private:
  // Reads a flag name at `at` into `flag_`; gives its end, or npos when there is none.
  size_t readFlag(size_t at) {
    size_t end = at;
    while (end < text_.size() && isNameChar(text_[end])) ++end;
    if (end == at || end - at > kMaxFlagName) return std::wstring_view::npos;
    text_.copy(flag_, end - at, at);
    flag_[end - at] = L'\0';
    return end;
  }
  bool flagOn() { return args_ && args_->IsFlagSet(flag_) != 0; }
  bool copying() const { return blockOn_ && inlineOn_; }

  int emit(const wchar_t* from, size_t count) {
    if (!copying() || count == 0) return KC_TEMPLATE_OK;
    return KcTextBufAppend(out_, from, static_cast<int>(count)) == KC_TEXTBUF_OK ? KC_TEMPLATE_OK : KC_TEMPLATE_ENOMEM;
  }

  int expand() {
    size_t i = 0, plain = 0;  // plain: start of text not yet copied
    auto flush = [&](size_t end) { return emit(text_.data() + plain, end - plain); };
    while (i < text_.size()) {
      const bool lineStart = i == 0 || text_[i - 1] == L'\n';
      const wchar_t c = text_[i];
      if (c == L'#' && lineStart && startsWith(text_, i, L"#ifdef")) {
        if (int s = flush(i)) return s;
        if (inBlock_ || inInline_) return KC_TEMPLATE_ENESTING;
        size_t at = i + 6;
        while (at < text_.size() && (text_[at] == L' ' || text_[at] == L'\t')) ++at;
        if (readFlag(at) == std::wstring_view::npos) return KC_TEMPLATE_EUNTERMINATED;
        inBlock_ = true;
        blockOn_ = flagOn();
        i = plain = nextLine(text_, at);
      } else if (c == L'#' && lineStart && startsWith(text_, i, L"#endif")) {
        if (int s = flush(i)) return s;
        if (!inBlock_ || inInline_) return KC_TEMPLATE_ENESTING;
        inBlock_ = false;
        blockOn_ = true;
        i = plain = nextLine(text_, i);
      } else if (c == L'#' && startsWith(text_, i, L"#if ")) {
        if (int s = flush(i)) return s;
        if (inInline_) return KC_TEMPLATE_ENESTING;
        const size_t end = readFlag(i + 4);
        if (end == std::wstring_view::npos) return KC_TEMPLATE_EUNTERMINATED;
        inInline_ = true;
        inlineOn_ = flagOn();
        // On a line of its own the condition covers the following lines.
        i = plain = lineStart && lineEndsAt(text_, end) ? nextLine(text_, end) : end;
      } else if (c == L'#' && startsWith(text_, i, L"#eif")) {
        if (int s = flush(i)) return s;
        if (!inInline_) return KC_TEMPLATE_ENESTING;
        inInline_ = false;
        inlineOn_ = true;
        i = plain = lineStart && lineEndsAt(text_, i + 4) ? nextLine(text_, i + 4) : i + 4;
      } else if (c == L'$' && i + 1 < text_.size()) {
        if (int s = flush(i)) return s;
        const wchar_t letter = text_[i + 1];
        if (letter == L'$' || letter == L'#') {
          if (int s = emit(&letter, 1)) return s;
        } else if (copying() && args_) {
          const wchar_t* value = args_->GetArgument(letter);
          if (value) {
            if (int s = emit(value, wcslen(value))) return s;
          }
        }
        i = plain = i + 2;
      } else {
        ++i;
      }
    }
    if (int s = flush(text_.size())) return s;
    return inBlock_ || inInline_ ? KC_TEMPLATE_EUNTERMINATED : KC_TEMPLATE_OK;
  }

  std::wstring_view text_;
  GVTextBuffer* out_;
  KcTemplateArgs* args_;
  wchar_t flag_[kMaxFlagName + 1];
  bool inBlock_ = false, blockOn_ = true;
  bool inInline_ = false, inlineOn_ = true;
};

// The text of section `name`: found at the start of a line as "#s NAME" with the name
// ended by a blank, a line end or the end of the text.
int findSection(std::wstring_view text, std::wstring_view name, std::wstring_view* body) {
  for (size_t at = 0; at < text.size(); at = nextLine(text, at)) {
    if (!startsWith(text, at, L"#s ") || !startsWith(text, at + 3, name)) continue;
    size_t start = at + 3 + name.size();
    if (start < text.size() && isNameChar(text[start])) continue;
    const size_t nameLineEnd = nextLine(text, start);
    if (lineEndsAt(text, start)) {
      start = nameLineEnd;
    } else if (text[start] == L' ') {
      ++start;
    }
    // A one-line section ends on its own line, a longer one at a line starting "#es".
    const size_t sameLine = text.substr(0, nameLineEnd).find(L"#es", start);
    if (sameLine != std::wstring_view::npos) {
      *body = text.substr(start, sameLine - start);
      return KC_TEMPLATE_OK;
    }
    for (size_t line = nameLineEnd; line < text.size(); line = nextLine(text, line)) {
      if (startsWith(text, line, L"#es")) {
        *body = text.substr(start, line - start);
        return KC_TEMPLATE_OK;
      }
    }
    return KC_TEMPLATE_EUNTERMINATED;
  }
  return KC_TEMPLATE_ENOSECTION;
}

class Engine final : public KcTemplateExpander {
 public:
  explicit Engine(void* owner) : owner_(owner) {}
  void Destroy() override {
    this->~Engine();
    KcDelete(this);
  }
  int ExpandText(const wchar_t* text, GVTextBuffer* out, KcTemplateArgs* args) override {
    if (!text || !out) return KC_TEMPLATE_EINVAL;
    return guarded([&] { return Expansion(text, out, args).run(); });
  }
  int ExpandSection(const wchar_t* text, const wchar_t* section, GVTextBuffer* out, KcTemplateArgs* args) override {
    if (!text || !section || !section[0] || !out) return KC_TEMPLATE_EINVAL;
    return guarded([&] {
      const Found& found = lookUp(text, section);
      return found.status != KC_TEMPLATE_OK ? found.status : Expansion(found.body, out, args).run();
    });
  }

 private:
  template <typename F>
  static int guarded(F f) {
    try {
      return f();
    } catch (...) {
      return KC_TEMPLATE_ENOMEM;
    }
  }
  // A page expands the same few sections of one long template for every cell, so what
  // a search found is kept for the engine's life; a text given to an engine stays as it
  // is while the engine lives.
  struct Found {
    int status;
    std::wstring_view body;
  };
  const Found& lookUp(const wchar_t* text, const wchar_t* section) {
    if (text != text_) {
      text_ = text;
      length_ = wcslen(text);
      found_.clear();
    }
    const std::wstring_view name(section);
    auto at = found_.find(name);
    if (at == found_.end()) {
      Found found{};
      found.status = findSection(std::wstring_view(text, length_), name, &found.body);
      at = found_.emplace(std::wstring(name), found).first;
    }
    return at->second;
  }

  void* owner_;
  const wchar_t* text_ = nullptr;
  size_t length_ = 0;
  std::map<std::wstring, Found, std::less<>> found_;
};

}  // namespace

KCAPI KcTemplateExpander* KcTemplateExpanderCreate(void* owner) {
  void* block = KcNew(sizeof(Engine));
  return block ? new (block) Engine(owner) : nullptr;
}

KCAPI void KcTemplateExpanderDestroy(KcTemplateExpander* engine) {
  if (engine) engine->Destroy();
}
