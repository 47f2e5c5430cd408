// JavapScanner: the tokens of the class-file tool's text for one class, and the type
// parameters of a "<...>" list in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The tokens of one class's text. Kinds are the indexes of the keyword table; every other
// token is a word (kWord); the end of the text is kEnd.
class JavapScanner {
 public:
  enum : int {
    kEnd = -1,
    kOpenParen = 0,
    kCloseParen = 1,
    kOpenBracket = 2,
    kCloseBracket = 3,
    kOpenBrace = 4,
    kCloseBrace = 5,
    kComma = 6,
    kSemicolon = 7,
    kCommentStart = 8,
    kCommentEnd = 9,
    kPublic = 10,
    kStatic = 11,
    kSynchronized = 12,
    kNative = 13,
    kFinal = 14,
    kClass = 15,
    kAbstract = 16,
    kInterface = 17,
    kImplements = 18,
    kExtends = 19,
    kThrows = 20,
    kTransient = 21,
    kWord = 23,
  };

  explicit JavapScanner(std::string text);
  // Reads the next token and answers its kind.
  int Next();
  int Kind() const { return kind_; }
  const std::string& Text() const { return token_; }
  static int KindOf(const std::string& token);

 private:
  std::string text_;
  size_t position_ = 0;
  std::string token_;
  int kind_ = kEnd;
};

// A generic type parameter: its name and its bound ("java.lang.Object" when none is given).
using JavaTypeParameters = std::vector<std::pair<std::string, std::string>>;

// Reads the type parameters of "<...>" in `text` (from its first "<") into `list`.
void ReadTypeParameters(const std::string& text, JavaTypeParameters& list);
