// The expression to client-script translator.
#include "html/script_translator.h"

struct GVExprScriptTranslator::Impl {
  GVInstance* instance;
  bool javaScript40;
};

GVExprScriptTranslator::GVExprScriptTranslator(GVInstance* instance, bool javaScript40)
    : impl_(new Impl{instance, javaScript40}) {}
GVExprScriptTranslator::~GVExprScriptTranslator() { delete impl_; }

const wchar_t* GVExprScriptTranslator::Translate(int, const GVExprNode*, const wchar_t*,
                                                 std::vector<std::wstring>*) {
  return nullptr;
}

int GVExprScriptTranslator::WriteSourceComment(GVTextBuffer* out, const GVExprNode*) {
  return KcTextBufAppend(out, L"/* BAD EXPR SOURCE, SHOULD BE A STATEMENT!!! */\r\n", -1);
}
