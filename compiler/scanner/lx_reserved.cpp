// The reserved words of Korlang and their lookup.
#include <iterator>
#include <string_view>

#include "kxcommon/kc_table.h"
#include "kxcompiler/kxcompiler.h"

#include "parser/gr_tokens.h"
#include "scanner/lx_scanner.h"

namespace {

// Sorted by word in lower case, as the table look-up wants them; the words are ASCII.
constexpr KcTableEntry kReserved[] = {
    {L"_debug", TK_DEBUG},
    {L"alias", TK_ALIAS},
    {L"and", TK_AND},
    {L"autoinstantiate", TK_AUTOINSTANTIATE},
    {L"call", TK_CALL},
    {L"case", TK_CASE},
    {L"catch", TK_CATCH},
    {L"choose", TK_CHOOSE},
    {L"close", TK_CLOSE},
    {L"commit", TK_COMMIT},
    {L"connect", TK_CONNECT},
    {L"constant", TK_CONSTANT},
    {L"continue", TK_CONTINUE},
    {L"create", TK_CREATE},
    {L"cursor", TK_CURSOR},
    {L"declare", TK_DECLARE},
    {L"delete", TK_DELETE},
    {L"describe", TK_DESCRIBE},
    {L"descriptor", TK_DESCRIPTOR},
    {L"destroy", TK_DESTROY},
    {L"disconnect", TK_DISCONNECT},
    {L"do", TK_DO},
    {L"dynamic", TK_DYNAMIC},
    {L"else", TK_ELSE},
    {L"elseif", TK_ELSEIF},
    {L"end", TK_END},
    {L"enumerated", TK_ENUMERATED},
    {L"event", TK_EVENT},
    {L"execute", TK_EXECUTE},
    {L"exit", TK_EXIT},
    {L"external", TK_EXTERNAL},
    {L"false", TK_FALSE_TOKEN},
    {L"fetch", TK_FETCH},
    {L"finally", TK_FINALLY},
    {L"first", TK_FIRST},
    {L"for", TK_FOR},
    {L"forward", TK_FORWARD},
    {L"from", TK_FROM},
    {L"function", TK_FUNCTION},
    {L"global", TK_GLOBAL},
    {L"goto", TK_GOTO},
    {L"halt", TK_HALT},
    {L"if", TK_IF},
    {L"immediate", TK_IMMEDIATE},
    {L"indirect", TK_INDIRECT},
    {L"insert", TK_INSERT},
    {L"into", TK_INTO},
    {L"intrinsic", TK_INTRINSIC},
    {L"is", TK_IS},
    {L"last", TK_LAST},
    {L"library", TK_LIBRARY},
    {L"loop", TK_LOOP},
    {L"namespace", TK_NAMESPACE},
    {L"native", TK_NATIVE},
    {L"next", TK_NEXT},
    {L"not", TK_NOT},
    {L"of", TK_OF},
    {L"on", TK_ON_EVT},
    {L"open", TK_OPEN},
    {L"or", TK_OR},
    {L"parent", TK_PARENT},
    {L"post", TK_POST},
    {L"prepare", TK_PREPARE},
    {L"prior", TK_PRIOR},
    {L"private", TK_PRIVATE},
    {L"privateread", TK_PRIVATEREAD},
    {L"privatewrite", TK_PRIVATEWRITE},
    {L"procedure", TK_PROCEDURE},
    {L"progma_pack", TK_ALIGN},
    {L"protected", TK_PROTECTED},
    {L"protectedread", TK_PROTECTEDREAD},
    {L"protectedwrite", TK_PROTECTEDWRITE},
    {L"prototypes", TK_PROTOTYPES},
    {L"public", TK_PUBLIC},
    {L"readonly", TK_READONLY},
    {L"ref", TK_REF},
    {L"return", TK_RETURN},
    {L"rollback", TK_ROLLBACK},
    {L"rpcfunc", TK_RPCFUNC},
    {L"select", TK_SELECT},
    {L"selectblob", TK_SELECTBLOB},
    {L"shared", TK_SHARED},
    {L"static", TK_STATIC},
    {L"step", TK_STEP},
    {L"subroutine", TK_SUBROUTINE},
    {L"super", TK_SUPER},
    {L"system", TK_SYSTEM},
    {L"systemread", TK_SYSTEMREAD},
    {L"systemwrite", TK_SYSTEMWRITE},
    {L"then", TK_THEN},
    {L"this", TK_THIS},
    {L"throw", TK_THROW},
    {L"throws", TK_THROWS},
    {L"to", TK_TO},
    {L"trigger", TK_TRIGGER},
    {L"true", TK_TRUE_TOKEN},
    {L"try", TK_TRY},
    {L"type", TK_TYPE},
    {L"until", TK_UNTIL},
    {L"update", TK_UPDATE},
    {L"updateblob", TK_UPDATEBLOB},
    {L"using", TK_USING},
    {L"variables", TK_VARIABLES},
    {L"while", TK_WHILE},
    {L"with", TK_WITH},
    {L"within", TK_WITHIN},
    {L"xor", TK_XOR},
};

// Reserved even where the grammar switched keyword recognition off.
constexpr KcTableEntry kAlwaysReserved[] = {
    {L"dynamic", TK_DYNAMIC}, {L"event", TK_EVENT},   {L"function", TK_FUNCTION},
    {L"post", TK_POST},       {L"static", TK_STATIC}, {L"trigger", TK_TRIGGER},
};

// Compares each neighbouring pair with a strict less-than, so a duplicate fails just like a wrong
// order. The comparison goes by character code, with a prefix first: "_debug" precedes "alias"
// because '_' is 95 and 'a' is 97, and "private" precedes "privateread".
template <size_t N>
constexpr bool sorted(const KcTableEntry (&table)[N]) {
  for (size_t i = 1; i < N; ++i) {
    if (!(std::wstring_view(table[i - 1].name) < std::wstring_view(table[i].name))) return false;
  }
  return true;
}
// An entry added out of order or twice stops the build here. Only the order is checked: a word in
// kAlwaysReserved needs its entry in kReserved as well, because word() takes the token number from
// there and would otherwise treat the word as an identifier.
static_assert(sorted(kReserved) && sorted(kAlwaysReserved), "the reserved-word tables must stay sorted");

constexpr int kReservedCount = static_cast<int>(std::size(kReserved));

}  // namespace

// Gives a position in kReserved, not a token number; -1 means the word is not there. "alias" is at
// 1, and lx_reserved_token(1) turns that into TK_ALIAS.
extern "C" int lx_find_reserved(const wchar_t* word) { return KcTablePosition(word, kReserved, kReservedCount); }

// This position belongs to the short table and must not be passed to lx_reserved_token: "dynamic"
// is at 0 here but at 22 in kReserved. word() therefore tests only whether it is negative.
extern "C" int lx_find_always_reserved(const wchar_t* word) {
  return KcTablePosition(word, kAlwaysReserved, static_cast<int>(std::size(kAlwaysReserved)));
}

// An index outside the table gives 0, which lets word() pass in the -1 of a failed look-up and
// read the 0 as "no keyword".
extern "C" int lx_reserved_token(int index) {
  return index >= 0 && index < kReservedCount ? kReserved[index].value : 0;
}

// The text is a lower-case string literal that the caller must not free. Indexes from 0 to
// lx_reserved_count() - 1 are valid; others give null.
extern "C" const wchar_t* lx_reserved_word(int index) {
  return index >= 0 && index < kReservedCount ? kReserved[index].name : nullptr;
}

extern "C" int lx_reserved_count(void) { return kReservedCount; }

// Looks in the full table whatever lx_set_keywords last said and ignores the context, so the
// answer for a word is the same at any point of a scan.
extern "C" int cm_is_word_reserved(void*, const wchar_t* word) { return lx_find_reserved(word) != -1 ? 1 : 0; }
