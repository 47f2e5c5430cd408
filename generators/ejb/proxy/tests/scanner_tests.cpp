// The tool text's tokens (delimiters, words, angle groups, the end of the text) and the type
// parameters read from a "<...>" list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ejb_scanner.h"

namespace {

// The tokens of a text as "kind:text" items, up to the end of the text.
std::vector<std::string> Tokens(const std::string& text) {
  JavapScanner scanner(text);
  std::vector<std::string> tokens;
  for (int kind = scanner.Next(); kind != JavapScanner::kEnd; kind = scanner.Next()) {
    tokens.push_back(std::to_string(kind) + ":" + scanner.Text());
    if (tokens.size() > 1000) break;
  }
  return tokens;
}

TEST(JavapScanner, SplitsTextIntoTokensOfTheirKinds) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", {}},
      {" \t\r\n\v\f", {}},
      {"public abstract int getBalance(java.lang.String) throws java.rmi.RemoteException;",
       {"10:public", "16:abstract", "23:int", "23:getBalance", "0:(", "23:java.lang.String", "1:)", "20:throws",
        "23:java.rmi.RemoteException", "7:;"}},
      {"descriptor: (Ljava/lang/String;[[J)V",
       {"23:descriptor:", "0:(", "23:Ljava/lang/String", "7:;", "2:[", "2:[", "23:J", "1:)", "23:V"}},
      {"{}[],;", {"4:{", "5:}", "2:[", "3:]", "6:,", "7:;"}},
      {"static synchronized native final class interface implements extends transient",
       {"11:static", "12:synchronized", "13:native", "14:final", "15:class", "17:interface", "18:implements",
        "19:extends", "21:transient"}},
      // Keywords compare exactly: another case is a word.
      {"Public CLASS", {"23:Public", "23:CLASS"}},
      {"/*   I   */", {"8:/*", "23:I", "9:*/"}},
      // An angle group keeps white space and delimiters, nested groups included.
      {"java.util.Map<java.lang.String, java.util.List<T>> m",
       {"23:java.util.Map<java.lang.String, java.util.List<T>>", "23:m"}},
      // A token that starts a group ends after its ">"; a word goes on after a group.
      {"<T extends java.lang.Comparable<? super T>> T max",
       {"23:<T extends java.lang.Comparable<? super T>>", "23:T", "23:max"}},
      {"<T>T", {"23:<T>", "23:T"}},
      {"java.util.List<java.lang.String>...)", {"23:java.util.List<java.lang.String>...", "1:)"}},
      {"java.lang.Object...", {"23:java.lang.Object..."}},
      // A ">" outside a group is a character of its word.
      {"a>b >", {"23:a>b", "23:>"}},
      // A text that ends inside a group has no last token.
      {"int f(java.util.List<java.lang.String", {"23:int", "23:f", "0:("}},
      {"<<<<", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(JavapScanner, StaysAtTheEndOfTheText) {
  JavapScanner scanner("x");
  EXPECT_EQ(scanner.Next(), JavapScanner::kWord);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scanner.Next(), JavapScanner::kEnd);
    EXPECT_EQ(scanner.Kind(), JavapScanner::kEnd);
    EXPECT_EQ(scanner.Text(), "");
  }
}

TEST(JavapScanner, ReadsDeepAndLongGroupsWithoutLimit) {
  const std::string deep = std::string(100000, '<') + "T" + std::string(100000, '>');
  EXPECT_EQ(Tokens(deep + " x"), (std::vector<std::string>{"23:" + deep, "23:x"}));
  EXPECT_EQ(Tokens(std::string(100000, '<') + "T" + std::string(99999, '>')), std::vector<std::string>{});
}

TEST(ReadTypeParameters, GivesNamesWithTheirFirstBounds) {
  using List = JavaTypeParameters;
  struct Case {
    const char* text;
    List parameters;
  } cases[] = {
      {"orders.Ledger<T extends java.lang.Number>", {{"T", "java.lang.Number"}}},
      {"<T>", {{"T", "java.lang.Object"}}},
      {"java.util.Map<K, V>", {{"K", "java.lang.Object"}, {"V", "java.lang.Object"}}},
      {"<C extends java.lang.Comparable<C>>", {{"C", "java.lang.Comparable"}}},
      {"<T extends java.lang.Object & java.lang.Comparable<? super T>>", {{"T", "java.lang.Object"}}},
      {"<X extends java/lang/Throwable>", {{"X", "java.lang.Throwable"}}},
      {"<E extends  java.lang.Enum<E>>", {{"E", "java.lang.Enum"}}},
      // Commas inside a bound's type arguments do not split the list.
      {"orders.Box<T extends java.lang.Number, M extends java.util.Map<java.lang.String, java.util.List<T>>>",
       {{"T", "java.lang.Number"}, {"M", "java.util.Map"}}},
      {"no group", {}},
      {"<", {}},
      {"<T extends", {{"T", "java.lang.Object"}}},
  };
  for (const Case& c : cases) {
    List list;
    ReadTypeParameters(c.text, list);
    EXPECT_EQ(list, c.parameters) << c.text;
  }
}

}  // namespace
