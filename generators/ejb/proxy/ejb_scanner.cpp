// JavapScanner: the tokens of one class's text as the class-file tool printed it. Delimiters
// are tokens of their own, white space separates words, and an angle group ("<" up to its
// matching ">") stays inside the token it belongs to, white space and delimiters included.
// ReadTypeParameters: the names and first bounds of a "<...>" type-parameter list.
#include <cstring>

#include "ejb_scanner.h"

namespace {

const char* const kKeywords[] = {"(",
                                 ")",
                                 "[",
                                 "]",
                                 "{",
                                 "}",
                                 ",",
                                 ";",
                                 "/*",
                                 "*/",
                                 "public",
                                 "static",
                                 "synchronized",
                                 "native",
                                 "final",
                                 "class",
                                 "abstract",
                                 "interface",
                                 "implements",
                                 "extends",
                                 "throws",
                                 "transient"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDelimiter(char c) { return c != '\0' && std::strchr("()[]{},;", c) != nullptr; }

const char kObject[] = "java.lang.Object";

void ReplaceAll(std::string& text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
}

// Splits the inside of "<...>" at the commas outside nested angle groups.
std::vector<std::string> SplitTypeParameters(const std::string& inside) {
  std::vector<std::string> pieces(1);
  int depth = 0;
  for (const char c : inside) {
    if (c == '<') ++depth;
    if (c == '>' && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      pieces.emplace_back();
      continue;
    }
    pieces.back() += c;
  }
  return pieces;
}

}  // namespace

JavapScanner::JavapScanner(std::string text) : text_(std::move(text)) {}

int JavapScanner::Next() {
  token_.clear();
  const size_t size = text_.size();
  while (position_ < size && IsSpace(text_[position_])) ++position_;
  if (position_ >= size) return kind_ = kEnd;
  const char first = text_[position_];
  if (IsDelimiter(first)) {
    token_ = first;
    ++position_;
    return kind_ = KindOf(token_);
  }
  // A token that starts with "<" ends after its matching ">"; a word goes on after an angle
  // group inside it, so that "java.util.List<T>..." stays one token.
  const bool startsGroup = first == '<';
  size_t depth = 0;
  while (position_ < size) {
    const char c = text_[position_];
    if (depth > 0) {
      token_ += c;
      ++position_;
      if (c == '<') {
        ++depth;
      } else if (c == '>' && --depth == 0 && startsGroup) {
        return kind_ = KindOf(token_);
      }
      continue;
    }
    if (IsSpace(c)) {
      ++position_;
      break;
    }
    if (IsDelimiter(c)) break;
    token_ += c;
    ++position_;
    if (c == '<') depth = 1;
  }
  // A text that ends inside an angle group has no complete last token.
  if (depth > 0) {
    token_.clear();
    return kind_ = kEnd;
  }
  return kind_ = KindOf(token_);
}

int JavapScanner::KindOf(const std::string& token) {
  for (int kind = 0; kind < static_cast<int>(sizeof(kKeywords) / sizeof(kKeywords[0])); ++kind) {
    if (token == kKeywords[kind]) return kind;
  }
  return kWord;
}

void ReadTypeParameters(const std::string& text, JavaTypeParameters& list) {
  const size_t open = text.find('<');
  if (open == std::string::npos) return;
  const size_t close = text.rfind('>');
  const std::string inside =
      close != std::string::npos && close > open ? text.substr(open + 1, close - open - 1) : text.substr(open + 1);
  for (std::string piece : SplitTypeParameters(inside)) {
    const size_t start = piece.find_first_not_of(' ');
    piece = start == std::string::npos ? std::string() : piece.substr(start);
    if (piece.empty()) continue;
    ReplaceAll(piece, '/', '.');
    size_t extends = piece.find(" extends");
    while (extends != std::string::npos && extends + 8 < piece.size() && piece[extends + 8] != ' ') {
      extends = piece.find(" extends", extends + 1);
    }
    if (extends == std::string::npos) {
      list.emplace_back(piece, kObject);
      continue;
    }
    std::string name = piece.substr(0, piece.find(' '));
    size_t from = extends + 8;
    while (from < piece.size() && piece[from] == ' ') ++from;
    std::string bound = piece.substr(from);
    const size_t ampersand = bound.find(" &");
    if (ampersand != std::string::npos) {
      bound.resize(ampersand);
    } else {
      const size_t angle = bound.find('<');
      if (angle != std::string::npos) bound.resize(angle);
    }
    // A nested class's bound is named as the members name it.
    const size_t dollar = bound.find('$');
    if (dollar != std::string::npos) bound[dollar] = '.';
    list.emplace_back(std::move(name), bound.empty() ? std::string(kObject) : bound);
  }
}
