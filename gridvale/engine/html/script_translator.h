// Translates a compiled expression into client-script statements that leave its value
// in a named variable, modelling every null explicitly through guarded temporaries.
// The page renderers place the statements into the "ExprFunction" section, whose
// function takes one argument `exprCtx` (current row, current text, the client report
// object in exprCtx.gv). A refused expression answers null; the renderer then writes
// WriteSourceComment and uses "null".
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_textbuf.h"

struct GVInstance;
struct GVExprNode;

// Kinds of Translate.
enum : int {
  GV_XLATE_BOOLEAN = 0,
  GV_XLATE_TEXT = 1,
  GV_XLATE_NUMBER = 2,
  GV_XLATE_TEXT2 = 3,
  GV_XLATE_WHOLE = 4,
  GV_XLATE_DATETIME = 5,
};

class GVExprScriptTranslator {
 public:
  GVExprScriptTranslator(GVInstance* instance, bool javaScript40);
  ~GVExprScriptTranslator();
  GVExprScriptTranslator(const GVExprScriptTranslator&) = delete;
  GVExprScriptTranslator& operator=(const GVExprScriptTranslator&) = delete;

  // The statements assigning the value of `root` to `target`, or null when the expression
  // cannot be translated. `sections` (may be null) receives the template sections the
  // statements rely on, in the order met. The text lives until the next call.
  const wchar_t* Translate(int kind, const GVExprNode* root, const wchar_t* target,
                           std::vector<std::wstring>* sections);
  // "/* source */" and a line end.
  static int WriteSourceComment(GVTextBuffer* out, const GVExprNode* root);
  // In place of a function that could not be made: "// could not generate KIND expression
  // function for CONTROL", a line end and the source comment.
  static void WriteFailureComment(GVTextBuffer* out, const wchar_t* kindWord, const wchar_t* controlName,
                                  const GVExprNode* root);
  // An expression's client function: its statements and the null-ended names of the
  // template sections they need (pointing into `sectionTexts`).
  struct Function {
    std::wstring body;
    std::vector<std::wstring> sectionTexts;
    std::vector<const wchar_t*> sections;
  };
  // Translates `root` into the statements assigning "result"; when it cannot, writes the
  // failure comment to `page` and answers false.
  bool TranslateFunction(int kind, const GVExprNode* root, GVTextBuffer* page, const wchar_t* kindWord,
                         const wchar_t* controlName, Function* function);
  // The client function's name: "OBJECT_", "CONTROL_" when given, then the kind word.
  static void AppendFunctionName(GVTextBuffer* out, const wchar_t* objectName, const wchar_t* controlName,
                                 const wchar_t* kindWord);

 private:
  struct Impl;
  Impl* impl_;
};
