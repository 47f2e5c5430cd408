// The expression checks and the function list of the expression dialog.
#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/messages.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "control/report_description.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"

namespace {

// Checks expressions against a caller's list of column names and produces the function prototypes
// for a list box or a pool list. Each check builds a temporary Check object, which opens a
// sub-pool, sets up a parser over the names and undoes both when it goes out of scope. The verify
// functions parse through it and then look at the resulting node, leaving any message in the
// caller's context, where it outlives the parser. The instance filter check builds such a context
// from a report's columns and passes it to the ordinary filter check.
constexpr uint16_t kMsgNotValid = 8;
constexpr uint16_t kMsgAggregate = 9;
constexpr uint16_t kMsgNotBoolean = 96;

// The context's message from the engine's message texts, cut to the buffer.
void setMessage(GVCheckContext* context, KCSUBPOOL sub, uint16_t id) {
  // When no text can be loaded, the error stays as it was, which after Parse has started means
  // empty. The loaded text is a pool block and is released once copied.
  wchar_t* text = gvLoadMessage(context->pool, sub, id, 0);
  if (!text) return;
  gvOpCopyText(text, context->error, 256);
  KcPoolFree(context->pool, text);
}

// One check: the context's sub-pool replaced by a labelled one, the parser's context
// built over the context's column names, both gone at the end.
class Check {
 public:
  // If the sub-pool or the parser cannot be made, parser_ stays null and Parse refuses every text.
  // The caller's sub-pool is remembered first so that the destructor can put it back.
  Check(GVCheckContext* context, const wchar_t* label) : context_(context), saved_(context->subPool) {
    sub_ = KcSubPoolOpen(context->pool);
    if (!sub_) return;
    KcSubPoolSetName(context->pool, sub_, label);
    context->subPool = sub_;
    // The count includes the unused entry 0: a count of 3 means two columns, names[1] and
    // names[2], which become sources[0] and sources[1].
    const int columns = context->count > 1 ? context->count - 1 : 0;
    // Holds at least one element, so data() has something to point at even when there are no
    // columns.
    std::vector<GVExprColumnSource> sources(static_cast<size_t>(columns > 0 ? columns : 1));
    for (int i = 1; i <= columns; ++i) {
      GVCheckName& name = context->names[i];
      name.number = i;
      GVExprColumnSource& source = sources[static_cast<size_t>(i - 1)];
      source.type = static_cast<uint8_t>(name.type);
      // The copy is made in the check's sub-pool, so the caller's name string is only read here.
      // An entry without a name stays in the list with a null name, which keeps the later columns
      // at their positions.
      source.name = name.name ? KcPoolStrDup(context->pool, name.name, sub_) : nullptr;
      source.width = 0;
    }
    context->names[0].number = 0;
    GVExprContextSetup setup{};
    setup.pool = context->pool;
    setup.sub = sub_;
    setup.columnCount = static_cast<uint16_t>(columns);
    setup.columns = sources.data();
    parser_ = gvExprContextInit(setup, nullptr);
    if (parser_) context->table = parser_->columnNames;
  }
  // The parser goes before the sub-pool it was set up with. The table pointer is cleared because
  // it referred to the parser's own table.
  ~Check() {
    if (parser_) gvExprContextFree(parser_);
    context_->table = nullptr;
    context_->subPool = saved_;
    if (sub_) KcSubPoolClose(context_->pool, sub_);
  }
  // A copy would free the same parser and close the same sub-pool a second time.
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;

  // The parsed text, or null with the context's message (the parser's own, else 8).
  GVExprNode* Parse(const wchar_t* text, uint16_t expected) {
    // Cleared first, so an accepted text leaves an empty message and a refusal never shows the one
    // from an earlier check.
    context_->error[0] = 0;
    if (!parser_) return nullptr;
    parser_->text = text ? text : L"";
    wchar_t message[GV_EXPR_ERROR_SIZE] = {};
    GVExprNode* node = gvExprParse(parser_, expected, 0, message);
    if (!node) {
      // The parser's own message is the more exact one and wins; the general text is used only
      // when the parser gave none.
      if (message[0]) {
        gvOpCopyText(message, context_->error, 256);
      } else {
        Message(kMsgNotValid);
      }
    }
    return node;
  }
  void Message(uint16_t id) { setMessage(context_, sub_, id); }

 private:
  GVCheckContext* context_;
  KCSUBPOOL saved_;
  KCSUBPOOL sub_ = nullptr;
  GVExprContext* parser_ = nullptr;
};

// A count of 1 is valid and means no columns, since entry 0 is counted too.
bool usable(const GVCheckContext* context) { return context && context->pool && context->count >= 1; }

// Listed in the order in which they are shown. "%s" marks the place of the aggregate scope and
// occurs at most once in a prototype, as only the first one is replaced.
const wchar_t* const kPrototypes[] = {
    L"abs( x )",
    L"acos( x )",
    L"asc( s )",
    L"ascA( s )",
    L"asin( s )",
    L"atan( s )",
    L"avg( #x for %s )",
    L"bitmap ( s )",
    L"case( x when a then b when c then d... else e)",
    L"ceiling( x )",
    L"char( x )",
    L"charA( x )",
    L"cos( x )",
    L"count( #x for %s )",
    L"crosstabavg( 1 )",
    L"crosstabavgdec( 1 )",
    L"crosstabcount( 1 )",
    L"crosstabmax( 1 )",
    L"crosstabmaxdec( 1 )",
    L"crosstabmin( 1 )",
    L"crosstabmindec( 1 )",
    L"crosstabsum( 1 )",
    L"crosstabsumdec( 1 )",
    L"cumulativePercent( #x for %s )",
    L"cumulativeSum( #x for %s )",
    L"currentRow()",
    L"date( s )",
    L"datetime( s )",
    L"day( d )",
    L"dayname( d )",
    L"daynumber( d )",
    L"daysafter( d, d )",
    L"dec( s )",
    L"describe( s )",
    L"exp( x )",
    L"fact( x )",
    L"fill( s, x )",
    L"fillA( s, x )",
    L"first( #x for %s )",
    L"fontheight( s )",
    L"getrow()",
    L"getpaintdc()",
    L"getpaintrectheight()",
    L"getpaintrectwidth()",
    L"getpaintrectx()",
    L"getpaintrecty()",
    L"gettext()",
    L"hour( t )",
    L"if( b, t, f )",
    L"int( x )",
    L"integer( s )",
    L"isDate( s )",
    L"isExpanded( n,n )",
    L"isNull( x )",
    L"isNumber( s )",
    L"isRowModified()",
    L"isRowNew()",
    L"isSelected()",
    L"isTime( s )",
    L"large( #x, #x, n for %s )",
    L"last( #x for %s )",
    L"lastpos( s, s, x )",
    L"left( s, n )",
    L"leftA( s, n )",
    L"leftTrim( s )",
    L"len( s )",
    L"lenA( s )",
    L"log( x )",
    L"logten( x )",
    L"long( s )",
    L"lookupdisplay( #x )",
    L"lower( s )",
    L"match( s, s )",
    L"max( #x for %s )",
    L"median( #x for %s )",
    L"mid( s, start, len )",
    L"midA( s, start, len )",
    L"min( #x for %s )",
    L"minute( t )",
    L"mod( x, y )",
    L"mode( #x for %s )",
    L"month( d )",
    L"now()",
    L"number( s )",
    L"page()",
    L"pageabs()",
    L"pageAcross()",
    L"pageCount()",
    L"pageCountAcross()",
    L"paint(s)",
    L"percent( #x for %s)",
    L"pi( x )",
    L"pos( s, s, x )",
    L"posA( s, s, x )",
    L"profileint( s, s, s, x)",
    L"profilestring( s, s, s, s)",
    L"rand( x )",
    L"real( s )",
    L"relativedate( d, x )",
    L"relativetime( t, x )",
    L"replace( s, x, y, s )",
    L"replaceA( s, x, y, s )",
    L"rgb( r, g, b)",
    L"richtext(s)",
    L"richtextfile(s)",
    L"right( s, n )",
    L"rightA( s, n )",
    L"rightTrim( s )",
    L"round( x, x )",
    L"rowcount()",
    L"rowheight()",
    L"second( t )",
    L"secondsafter( t, t )",
    L"sign( x )",
    L"sin( x )",
    L"small( #x, #x, n for %s )",
    L"space( x )",
    L"sqrt( x )",
    L"stdev( #x for %s )",
    L"stdevp( #x for %s )",
    L"string( x, s )",
    L"striprtf( s )",
    L"sum( #x for %s )",
    L"tan( x )",
    L"time( s )",
    L"today()",
    L"trim( s )",
    L"truncate( x, y )",
    L"upper( s )",
    L"var( #x for %s )",
    L"varp( #x for %s )",
    L"wordcap( s )",
    L"year( d )",
};
static_assert(sizeof kPrototypes / sizeof kPrototypes[0] == kGVFunctionPrototypeCount, "133 prototypes");

// The order of the tests matters little, as the ranges do not overlap: 2 gives "group 2", while 0,
// -1 and anything below -3 fall through to "all".
std::wstring scopeText(int32_t scope) {
  if (scope >= 1) return L"group " + std::to_wstring(scope);
  if (scope == -2) return L"page";
  if (scope == -3) return L"crosstab";
  return L"all";
}

}  // namespace

// A failed parse, a value that is not boolean and an aggregate are refused in that order, each
// with its own message. An exception is turned into 0 so that it does not reach the caller.
int gvInfoVerifyFilter(GVCheckContext* context, const wchar_t* text) {
  if (!usable(context)) return 0;
  try {
    Check check(context, L"gvInfoVerifyFilter");
    // Parsed as any type, so that a value of another type gets its own message.
    GVExprNode* node = check.Parse(text, GV_EXPR_NO_KEYWORD);
    if (!node) return 0;
    if (node->code != GV_EXPR_VALUE_BOOLEAN) {
      check.Message(kMsgNotBoolean);
      return 0;
    }
    // A comparison such as sum( #1 for all ) > 5 is boolean and passes the type test, so the tree
    // below the value is searched for aggregates separately.
    if (gvExprHasAggregate(gvAttrValue(node)->tree)) {
      check.Message(kMsgAggregate);
      return 0;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

// Any value type is accepted here, and aggregates too; only the parse itself decides.
int gvInfoVerifyCompute(GVCheckContext* context, const wchar_t* text) {
  if (!usable(context)) return 0;
  try {
    Check check(context, L"gvInfoVerifyCompute");
    return check.Parse(text, GV_EXPR_NO_KEYWORD) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KCLIST gvInfoVerifyStmt(GVCheckContext* context, const wchar_t* text) {
  if (!usable(context)) return nullptr;
  try {
    Check check(context, L"gvInfoVerifyStmt");
    GVExprNode* node = check.Parse(text, GV_EXPR_LIST);
    if (!node || node->code != GV_EXPR_LIST) return nullptr;
    // The list and its names outlive the check: they go into the context's own pool.
    KCLIST names = KcListCreate(context->pool, nullptr);
    if (!names) return nullptr;
    const auto* list = reinterpret_cast<const GVExprList*>(node);
    // Values without a text are skipped, and a copy that cannot be appended is freed at once, so
    // the list can hold fewer names than the statement has values.
    for (uint16_t i = 0; i < list->count; ++i) {
      const wchar_t* name = gvAttrKeptText(list->values[i]);
      wchar_t* copy = name ? KcPoolStrDup(context->pool, name, nullptr) : nullptr;
      if (copy && !KcListAppend(names, copy)) KcPoolFree(context->pool, copy);
    }
    return names;
  } catch (...) {
    return nullptr;
  }
}

int gvInfoVerifyInstanceFilter(GVInstance* instance, const wchar_t* text, wchar_t* error, int capacity) {
  // Emptied before anything else, so the early returns leave a terminated string.
  if (error && capacity > 0) error[0] = 0;
  if (!instance || !instance->pool) return 0;
  try {
    const int columns = instance->rowData ? instance->rowData->ColumnCount() : 0;
    // The structure declares a single name, so the buffer is sized for columns + 1 of them: three
    // columns need four entries, the first unused. The vector fills it with zeros, which gives a
    // null table and an empty error.
    std::vector<uint8_t> bytes(offsetof(GVCheckContext, names) +
                               sizeof(GVCheckName) * (static_cast<size_t>(columns) + 1));
    auto* context = reinterpret_cast<GVCheckContext*>(bytes.data());
    context->pool = instance->pool;
    // The check swaps the sub-pool in this temporary context only; the instance's own field is not
    // touched.
    context->subPool = instance->subPool;
    context->count = columns + 1;
    for (int i = 1; i <= columns; ++i) {
      const GVColumnEntry& column = instance->rowData->columns[i];
      // The skipped entry keeps its null name and its place, so names[i] still matches column i
      // for the columns after it.
      if (column.IsBlob()) continue;  // blob columns take no part in a filter
      context->names[i].type = column.type;
      context->names[i].name = column.name;
    }
    const int valid = gvInfoVerifyFilter(context, text);
    // The context lives in the local buffer, so its message has to be copied out before the
    // return.
    if (!valid) gvOpCopyText(context->error, error, capacity);
    return valid;
  } catch (...) {
    return 0;
  }
}

void gvFillFunctionList(KCPOOL pool, HWND listBox, int32_t scope, int32_t* count, KCLIST list) {
  if (!listBox && !list) return;
  try {
    const std::wstring scopeName = scopeText(scope);
    for (const wchar_t* prototype : kPrototypes) {
      std::wstring line = prototype;
      // With scope 2, "avg( #x for %s )" becomes "avg( #x for group 2 )"; prototypes without the
      // mark stay as they are.
      if (size_t at = line.find(L"%s"); at != std::wstring::npos) line.replace(at, 2, scopeName);
      if (listBox) {
        // Inserting at -1 puts the line at the end without sorting, so the table's order holds
        // even in a sorted list box. The list box takes precedence when a list is given as well.
        SendMessageW(listBox, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
      } else if (pool) {
        wchar_t* copy = KcPoolStrDup(pool, line.c_str(), nullptr);
        // Once appended, the copy belongs to the list's owner; one that could not be appended is
        // freed here.
        if (copy && !KcListAppend(list, copy)) KcPoolFree(pool, copy);
      }
    }
    if (count) *count = kGVFunctionPrototypeCount;
  } catch (...) {
  }
}
