// The table section writer: table(...) back as report source that compiles again
// into an equal table.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <initializer_list>
#include <string>

#include "core/instance.h"
#include "core/gob_record.h"
#include "core/band_record.h"
#include "expr/syntax_writer.h"
#include "rowdata/table_object.h"
#include "rowdata/table_syntax.h"
#include "core/text.h"
#include "rowstore/row_buffers.h"

namespace {

// The section is built in a local text and appended to the context's buffer at
// the end, so that a failed append leaves the buffer as it was.
class SectionText {
 public:
  // A null text adds nothing, so optional texts can be passed untested.
  SectionText& operator<<(const wchar_t* text) {
    if (text) text_ += text;
    return *this;
  }
  SectionText& operator<<(wchar_t c) {
    text_ += c;
    return *this;
  }
  // Decimal digits, as std::to_wstring gives them, without its formatted print.
  SectionText& operator<<(long value) {
    // The longest 32-bit value, -2147483648, takes 11 characters. gvPutDecimal returns the end of
    // the digits, so the pointer difference is their number.
    wchar_t digits[12];
    text_.append(digits, static_cast<size_t>(gvPutDecimal(digits, value) - digits));
    return *this;
  }
  // "~" before each double quote, backslash and tilde.
  SectionText& Escaped(const wchar_t* text) {
    // The text a"b~c becomes a~"b~~c; a null text writes nothing.
    for (const wchar_t* p = text; p && *p; ++p) {
      if (*p == L'"' || *p == L'\\' || *p == L'~') text_ += L'~';
      text_ += *p;
    }
    return *this;
  }
  // A null text still gives a pair of quotes, so the attribute before it keeps a value.
  SectionText& Quoted(const wchar_t* text) {
    text_ += L'"';
    Escaped(text);
    text_ += L'"';
    return *this;
  }
  SectionText& Crlf() {
    text_ += L"\r\n";
    return *this;
  }
  const std::wstring& Text() const { return text_; }

 private:
  std::wstring text_;
};

// Appends to the write context's growing buffer; 0 when it could not grow.
int appendToContext(GVWriteContext* context, const std::wstring& text) {
  if (!context || !context->pool) return 0;
  // Summed in 64 bits so that the limit test sees the true size; the 1 is for the closing null.
  const uint64_t needed = static_cast<uint64_t>(context->length) + text.size() + 1;
  if (needed > 0x7FFFFFFFu) return 0;
  if (!context->buffer || needed > context->capacity) {
    // A quarter of the old capacity is added to save repeated growth. With 500 characters held,
    // 100 to add and a capacity of 512, needed is 601 and the new capacity 601 + 128 = 729.
    uint64_t capacity = needed + context->capacity / 4;
    if (capacity < 512) capacity = 512;
    auto* grown = static_cast<wchar_t*>(
        KcPoolRealloc(context->pool, context->buffer, static_cast<size_t>(capacity) * sizeof(wchar_t), context->sub));
    // The context is changed only after this test, so a failed growth keeps the old buffer, length
    // and capacity.
    if (!grown) return 0;
    if (!context->buffer) grown[0] = 0;
    context->buffer = grown;
    context->capacity = static_cast<uint32_t>(capacity);
  }
  memcpy(context->buffer + context->length, text.data(), text.size() * sizeof(wchar_t));
  context->length += static_cast<uint32_t>(text.size());
  context->buffer[context->length] = 0;
  return 1;
}

// The node is read as a value node without a look at its code, so only compiled values may come
// here. The text belongs to the node and is not copied.
const wchar_t* valueText(const GVExprNode* node) {
  return node ? reinterpret_cast<const GVExprValue*>(node)->text : nullptr;
}

const wchar_t* argumentTypeWord(uint16_t type, uint16_t list) {
  switch (type) {
    case GV_ARG_STRING:
      return list ? L"stringlist" : L"string";
    case GV_ARG_NUMBER:
      return list ? L"numberlist" : L"number";
    case GV_ARG_DATETIME:
      return list ? L"datetimelist" : L"datetime";
    case GV_ARG_DATE:
      return list ? L"datelist" : L"date";
    case GV_ARG_TIME:
      return list ? L"timelist" : L"time";
    case GV_ARG_DECIMAL:
      return list ? L"decimallist" : L"decimal";
    // An unknown type is written as a string, so that an argument is never left without a type
    // word.
    default:
      return list ? L"stringlist" : L"string";
  }
}

void webServiceText(SectionText& out, const GVWebServiceDesc* ws, int methodFlag) {
  out << (methodFlag ? L"(" : L" webservice=(");
  // A null description still writes the opening and closing parentheses, an empty group.
  if (ws) {
    const struct {
      const wchar_t* name;
      const wchar_t* text;
    } fields[] = {
        {L" WSDL=", ws->wsdl},
        {L" assembly=", ws->assembly},
        {L" namespace=", ws->nameSpace},
        {L" classname=", ws->className},
        {L" method=", ws->method},
        {L" methoddefinition=", ws->methodDefinition},
        {L" structurename=", ws->structureName},
        {L" inputparms=", ws->inputParms},
    };
    // Escaped, so that a quote inside a text cannot end the string early.
    for (const auto& field : fields)
      if (field.text) {
        out << field.name;
        out.Quoted(field.text);
      }
    if (ws->resultSetParm != 0) out << L" resultsetparm=" << static_cast<long>(ws->resultSetParm);
  }
  out << L")";
  out.Crlf();
}

// Walks the stored statement and takes one name from the bind list for each U+0001, strictly in
// order. With the names :a and :b, a text "x = ? and y = ?", where ? stands for U+0001, gives "x =
// :a and y = :b". Once the names run out, a further marker is copied as it is.
std::wstring selectText(const GVTableData* data) {
  std::wstring text;
  if (!data || !data->sqlText) return text;
  uint16_t next = 0;
  for (const wchar_t* p = data->sqlText; *p; ++p) {
    if (*p == L'\x0001' && data->bindVariables && next < data->bindVariables->count) {
      const wchar_t* name = data->bindVariables->entries[next++].name;
      text += name ? name : L"";
    } else {
      text += *p;
    }
  }
  return text;
}

// Each entry ends in ", ", and the last one is cut off before the list is closed. One input
// argument id, mapped to the original value of column emp_id, gives ( ( "id", COLUMN=("emp_id",
// ORIG, IN)) ).
std::wstring methodArgumentsText(const GVMethodArgumentList* list) {
  SectionText out;
  out << L"( ";
  for (uint16_t i = 0; list && i < list->count; ++i) {
    const GVMethodArgument& m = list->entries[i];
    out << L"( ";
    out.Quoted(m.argumentName) << L", ";
    switch (m.source) {
      case GV_MAP_COLUMN:
        out << L"COLUMN=(";
        out.Quoted(m.columnName) << L", " << (m.version == GV_MAP_ORIGINAL ? L"ORIG" : L"NEW") << L", "
                                 << (m.direction == GV_MAP_IN    ? L"IN"
                                     : m.direction == GV_MAP_OUT ? L"OUT"
                                                                 : L"INOUT")
                                 << L")), ";
        break;
      case GV_MAP_COMPUTE:
        out << L"COMPUTE=(";
        out.Quoted(m.columnName) << L")), ";
        break;
      case GV_MAP_EXPRESSION: {
        // The compiled expression's own text is preferred; the text in columnName stands in when
        // there is no expression or it has no text.
        const wchar_t* source = m.expression ? valueText(m.expression) : nullptr;
        out << L"EXPRESSION=(";
        out.Quoted(source ? source : m.columnName) << L")), ";
        break;
      }
      default:
        // One closing parenthesis instead of two, because UNUSED opens no group of its own.
        out << L"UNUSED), ";
        break;
    }
  }
  std::wstring text = out.Text();
  text.resize(text.size() - 2);  // the last ", " (or the "( " of an empty list)
  text += L" )";
  return text;
}

// The copy belongs to the context's pool, so it outlives the local string it was made from. Null
// comes back without a context or pool.
wchar_t* poolCopy(GVWriteContext* context, const std::wstring& text) {
  if (!context || !context->pool) return nullptr;
  return KcPoolStrDup(context->pool, text.c_str(), context->sub);
}

// Does the sort text end in its own order letter (so that no suffix is added)?
bool endsWithOrder(const wchar_t* text) {
  // Blanks and tabs at the ends are dropped first, so that "salary A " is still seen to end in a
  // space and a letter. One or two characters are too few for a value with an order letter.
  const std::wstring t = gvTrim(text ? text : L"", L" \t");
  if (t.size() <= 2) return false;
  return t[t.size() - 2] == L' ' || t.back() == L'A' || t.back() == L'D';
}

// Writes one column group. Most attributes appear only when set, and each piece ends in a space so
// that the next can follow directly.
void writeColumn(SectionText& out, const GVColumnEntry& column) {
  out << L"column=(";
  // A computed column writes its expression in place of a type. The text comes through
  // gvTableComputeText, which also copes with a compute that is not compiled yet.
  if (column.IsComputed()) {
    out << L"compute=";
    out.Quoted(gvTableComputeText(&column)) << L' ';
  } else {
    switch (column.type) {
      case GV_COL_CHAR:
        // The stored size is one more than the declared length: a size of 11 is written as
        // char(10).
        out << L"type=char(" << static_cast<long>(column.size - 1) << L") ";
        break;
      case GV_COL_NUMBER:
        out << L"type=number ";
        break;
      case GV_COL_DATETIME:
        out << L"type=datetime ";
        break;
      case GV_COL_DATE:
        out << L"type=date ";
        break;
      case GV_COL_TIME:
        out << L"type=time ";
        break;
      case GV_COL_TIMESTAMP:
        out << L"type=timestamp ";
        break;
      // Both blob types share one word, so the text does not tell them apart.
      case GV_COL_BLOB:
      case GV_COL_BLOB2:
        out << L"type=blob ";
        break;
      case GV_COL_DECIMAL:
        out << L"type=decimal(" << static_cast<long>(column.decimals) << L") ";
        break;
      case GV_COL_REAL:
        out << L"type=real ";
        break;
      case GV_COL_LONG:
        out << L"type=long ";
        break;
      case GV_COL_ULONG:
        out << L"type=ulong ";
        break;
      default:
        break;
    }
  }
  if (column.flags & GV_COLF_KEY) out << L"key=yes ";
  if (column.flags & GV_COLF_IDENTITY) out << L"identity=yes ";
  if (column.flags & GV_COLF_UPDATABLE) out << L"update=yes ";
  if (column.flags & GV_COLF_BINARYHEX) out << L"binaryhex=yes ";
  // Written either way, unlike the flags above. The flag has the opposite sense of the attribute:
  // set means no.
  out << ((column.flags & GV_COLF_NOT_IN_WHERE) ? L"updatewhereclause=no " : L"updatewhereclause=yes ");
  if (column.flags & GV_COLF_CRITERIA_DIALOG) out << L"criteria.dialog=yes ";
  if (column.validation) {
    out << L"validation=";
    out.Quoted(valueText(column.validation)) << L' ';
  }
  if (column.validationMessage) {
    out << L"validationmsg=";
    out.Quoted(valueText(column.validationMessage)) << L' ';
  }
  if (column.initial) {
    out << L"initial=";
    out.Quoted(column.initial) << L' ';
  }
  if (column.name) {
    // A name that is no lower-case word goes quoted, so that it reads back as it is.
    out << L"name=";
    if (gvSyntaxIsPlainName(column.name)) out << column.name;
    else out.Quoted(column.name);
    out << L' ';
  }
  if (column.dbName) {
    out << L"dbname=";
    out.Quoted(column.dbName) << L' ';
  }
  if (column.dbAlias) {
    out << L"dbalias=";
    out.Quoted(column.dbAlias) << L' ';
  }
  // The values text stands for the code table of an edit style.
  if (column.valuesText && column.valuesText[0]) {
    out.Crlf() << L" values=";
    out.Quoted(column.valuesText) << L' ';
  }
  out << L" )";
  out.Crlf();
}

// A method that is null is skipped, and the rest go out in the fixed order insert, delete, update.
// The table of prefixes keeps the three alike, so a new attribute needs a text in each row.
void writeMethods(SectionText& out, const GVUpdateMethods* methods) {
  if (!methods) return;
  const struct {
    const GVUpdateMethod* method;
    const wchar_t* type;
    const wchar_t* name;
    const wchar_t* webService;
    const wchar_t* arguments;
  } rows[] = {
      {methods->insertMethod, L" insert.method.type = ", L" insert.method = ", L" insert.webservice = ",
       L" insert.method.arguments = "},
      {methods->deleteMethod, L" delete.method.type = ", L" delete.method = ", L" delete.webservice = ",
       L" delete.method.arguments = "},
      {methods->updateMethod, L" update.method.type = ", L" update.method = ", L" update.webservice = ",
       L" update.method.arguments = "},
  };
  for (const auto& row : rows) {
    const GVUpdateMethod* m = row.method;
    if (!m) continue;
    out << row.type;
    switch (m->kind) {
      case GV_METHOD_PROCEDURE:
        out << L"SP" << row.name;
        out.Quoted(m->ProcedureName());
        break;
      case GV_METHOD_WEBSERVICE:
        out << L"WS" << row.webService;
        webServiceText(out, m->WebService(), 1);
        break;
      default:
        out << L"SQL";
        break;
    }
    // The temporary string lives until the end of this statement, long enough for its characters
    // to be appended; a pointer to them must not be kept.
    if (m->arguments) out << row.arguments << methodArgumentsText(m->arguments).c_str();
    out.Crlf();
  }
}

// An empty list writes no attribute at all. A number id and a string list names give
// arguments=(("id", number), ("names", stringlist)).
void argumentsText(SectionText& out, const GVRetrieveArgList* args) {
  if (!args || args->count == 0) return;
  out << L" arguments=(";
  for (uint16_t i = 0; i < args->count; ++i) {
    const GVRetrieveArg& arg = args->entries[i];
    if (i) out << L", ";
    out << L"(";
    out.Quoted(arg.name) << L", " << argumentTypeWord(arg.type, arg.listFlag);
    if (arg.secondText) {
      out << L",";
      out.Quoted(arg.secondText);
    }
    out << L")";
  }
  out << L")";
  out.Crlf();
}

// All keys share one quoted string, so each text is escaped without quotes of its own. Keys salary
// with order 0 and name with order 1 give sort="salary A, name D".
void sortText(SectionText& out, const GVSortCriteria* sort) {
  if (!sort || sort->count == 0) return;
  out << L" sort=\"";
  for (uint16_t i = 0; i < sort->count; ++i) {
    if (i) out << L", ";
    const wchar_t* text = valueText(sort->keys[i].value);
    out.Escaped(text);
    // A text that already carries its order letter gets no second one.
    if (!endsWithOrder(text)) out << (sort->keys[i].order == 0 ? L" A" : L" D");
  }
  out << L"\"";
  out.Crlf();
}

// The crosstab texts are written only for a crosstab report that has them and whose foreground
// band holds a crosstab gob.
bool crosstabWanted(const GVInstance* instance, const GVTableData* data) {
  if (!instance || instance->presentationStyle != GV_PRESENTATION_CROSSTAB || !data->crosstabData ||
      !instance->foregroundBand)
    return false;
  for (const GVGobRecord* gob = instance->foregroundBand->firstGob; gob; gob = gob->next)
    if (gob->kind == GV_GOB_CROSSTAB) return true;  // the rebuilt flag belongs to the crosstab gob
  return false;
}

// Building the text also changes the record: each column's number becomes its position in the
// output. The section is put together in a fixed order, columns first, and settings that are not
// set are left out.
void sectionText(SectionText& out, GVInstance* instance, GVTableData* data) {
  out << L"table(";
  int written = 0;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    GVColumnEntry& column = data->columns[c];
    // A removed column keeps its slot but gets number 0 and no text. With the second of three
    // columns removed, the numbers become 1, 0 and 2, matching what a compile of the text would
    // count.
    if (column.flags & GV_COLF_REMOVED) {
      column.number = 0;
      continue;
    }
    column.number = ++written;
    writeColumn(out, column);
  }
  if (crosstabWanted(instance, data)) {
    for (uint16_t i = 0; i < data->crosstabData->count; ++i) {
      // The first text goes without an index and the later ones carry theirs, counted from 0:
      // crosstabdata=, crosstabdata(1)=, crosstabdata(2)=.
      if (i == 0) out << L"crosstabdata=";
      else out << L"crosstabdata(" << static_cast<long>(i) << L")=";
      out.Quoted(data->crosstabData->texts[i]) << L' ';
    }
  }
  switch (data->sourceKind) {
    case GV_SOURCE_SELECT:
    case GV_SOURCE_PROCEDURE:
      out << (data->sourceKind == GV_SOURCE_SELECT ? L" retrieve=" : L" procedure=");
      // Statement and procedure texts are stored alike, with markers for the bind variables, so
      // both get their names back here.
      out.Quoted(selectText(data).c_str());
      out.Crlf() << L' ';
      break;
    case GV_SOURCE_UNBOUND:
      out << L" unbound = \"yes\"";
      out.Crlf() << L' ';
      break;
    case GV_SOURCE_WEBSERVICE:
      webServiceText(out, data->webService, 0);
      break;
    default:
      break;
  }
  if (data->language) {
    out << L" language=";
    out.Quoted(data->language);
    out.Crlf() << L' ';
  }
  writeMethods(out, data->updateMethods);
  if (data->updateTable) {
    out << L" update=";
    out.Quoted(data->updateTable) << L" updatewhere=" << static_cast<long>(data->updateWhere) << L" updatekeyinplace="
                                  << ((data->flags & GV_TABLE_UPDATE_KEY_IN_PLACE) ? L"yes" : L"no");
    out.Crlf() << L' ';
  }
  if (data->flags & GV_TABLE_RETRIEVE_ASNEEDED) {
    out << L" retrieve.asneeded=yes";
    out.Crlf() << L' ';
  }
  if (data->storageKind == 1) {
    out << L" data.storage=disk";
    out.Crlf() << L' ';
  }
  argumentsText(out, data->retrieveArgs);
  sortText(out, data->sortCriteria);
  if (data->sortSequence) {
    out << L" sort.sequence=";
    out.Quoted(data->sortSequence);
    out.Crlf() << L' ';
  }
  // The filter record can exist without an expression, so both are tested.
  if (data->filter && data->filter->filterExpression) {
    out << L" filter=";
    out.Quoted(valueText(data->filter->filterExpression));
    out.Crlf() << L' ';
  }
  out << L")";
  out.Crlf();
}

}  // namespace

const wchar_t* gvTableComputeText(const GVColumnEntry* column) {
  if (!column || !column->compute) return nullptr;
  // Type 0: the compute was not compiled yet and still holds its text.
  if (column->type == GV_COL_PENDING) return static_cast<const wchar_t*>(column->compute);
  return valueText(static_cast<const GVExprNode*>(column->compute));
}

wchar_t* gvTableSelectText(GVWriteContext* context, const GVTableData* data) {
  if (!data || !data->sqlText) return nullptr;
  return poolCopy(context, selectText(data));
}

// The caller gets a fresh text in the context's pool, built by the same helper the section writer
// uses, so both forms stay equal.
wchar_t* gvTableMethodArgumentsText(GVWriteContext* context, const GVMethodArgumentList* list) {
  return poolCopy(context, methodArgumentsText(list));
}

void gvWriteWebService(GVWriteContext* context, const GVWebServiceDesc* description, int methodFlag) {
  SectionText out;
  webServiceText(out, description, methodFlag);
  appendToContext(context, out.Text());
}

// The columns are renumbered while the text is built, before the append. appendToContext gives 1
// for success and this method 0, hence the swap in the return.
int GVTable::WriteSyntax(GVWriteContext* context) {
  GVTableData* data = Data();
  if (!context || !data) return 1;
  SectionText out;
  sectionText(out, instance_, data);
  return appendToContext(context, out.Text()) ? 0 : 1;
}

// Writes just the arguments piece, the same text as inside the full section. Without arguments an
// empty text is appended, which still counts as success, and no column is renumbered.
int GVTable::WriteArguments(GVWriteContext* context) {
  GVTableData* data = Data();
  if (!context || !data) return 1;
  SectionText out;
  argumentsText(out, data->retrieveArgs);
  return appendToContext(context, out.Text()) ? 0 : 1;
}

int GVTable::WriteSort(GVWriteContext* context) {
  GVTableData* data = Data();
  if (!context || !data) return 1;
  SectionText out;
  sortText(out, data->sortCriteria);
  return appendToContext(context, out.Text()) ? 0 : 1;
}
