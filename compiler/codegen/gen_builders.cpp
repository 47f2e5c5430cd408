// The C expression builders: where a node's value lives, the pieces of assignments, type
// fixups and the wide string literals of the generated C (cg_state.h).
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "codegen/cg_files.h"
#include "codegen/cg_state.h"

void cmgen_write(cmgen_state* state, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  vwriteGenerationText(state->output, format, args);
  va_end(args);
}

namespace {

const cmgen_type_entry* Type(cmgen_state* state, uint32_t code) { return cmgen_typeEntry(state, code); }
cmgen_name Name(cmgen_state* state, const cmgenic_node* x) { return cmgenic_tempName(state, x); }
void Indent(cmgen_state* state, int indent) {
  if (indent) cmgen_write(state, L" ");
}

}  // namespace

void cmgen_rValueConst(cmgen_state* state, const cmgenic_node* c) {
  if (c->flags & CMGEN_THIS) {
    cmgen_write(state, L"_This");
    return;
  }
  wchar_t number[64];
  switch (c->type) {
    case INT_TYPE:
      cmgen_write(state, L"%d", static_cast<int16_t>(c->aux2 & 0xFFFF));
      break;
    case UINT_TYPE:
      cmgen_write(state, L"%u", c->aux2 & 0xFFFF);
      break;
    case BYTE_TYPE:
      cmgen_write(state, L"%u", c->aux2 & 0xFF);
      break;
    case LONG_TYPE:
      cmgen_write(state, L"%ld", static_cast<long>(static_cast<int32_t>(c->aux2)));
      break;
    case ULONG_TYPE:
      cmgen_write(state, L"%lu", static_cast<unsigned long>(c->aux2));
      break;
    case BOOL_TYPE:
      cmgen_write(state, L"%s", c->aux2 ? L"TRUE" : L"FALSE");
      break;
    case FLOAT_TYPE:
      _snwprintf(number, 64, L"%.10g", c->real);
      cmgen_write(state, L"(FLOAT) %s", number);
      break;
    case DOUBLE_TYPE:
      _snwprintf(number, 64, L"%.20g", c->real);
      cmgen_write(state, L"(DOUBLE) %s", number);
      break;
    // C99 as mingw gcc reads it: the 64-bit literal takes the LL suffix.
    case LONGLONG_TYPE:
      cmgen_write(state, L"(LONGLONG) %I64dLL", c->integer);
      break;
    case DEC_TYPE:
    case DATE_TYPE:
    case TIME_TYPE:
    case DATETIME_TYPE:
      cmgen_write(state, L"&%s%lu", L"_const", static_cast<unsigned long>(c->aux2));
      break;
    case STRING_TYPE:
      cmgen_stringLiteral(state, c->text ? c->text : L"");
      break;
    default:
      break;
  }
}

void cmgen_rValueForNode(cmgen_state* state, const cmgenic_node* x, uint32_t wanted) {
  const cmgen_name name = Name(state, x);
  if (x->kind == CMGEN_CONSTANT_NODE) {
    cmgen_rValueConst(state, x);
  } else if (x->flags & CMGEN_REFPKT) {
    cmgen_write(state, L"%s( _obThis, &%s )", Type(state, x->type)->refargAccessor, name.c_str());
  } else if (x->flags & (CMGEN_REFERENCE | CMGEN_IN_DATA_NODE)) {
    const wchar_t* amp = (x->flags & CMGEN_REFERENCE) ? L"" : L"&";
    if (wanted == ANY_TYPE) cmgen_write(state, L"%s%s", amp, name.c_str());
    else cmgen_write(state, L"%s( _obThis, %s%s )", Type(state, x->type)->getter, amp, name.c_str());
  } else if (x->type != ANY_TYPE) {
    cmgen_write(state, L"%s", name.c_str());
  } else if (wanted == ANY_TYPE) {
    cmgen_write(state, L"&%s", name.c_str());
  } else {
    cmgen_write(state, L"%s( _obThis, &%s )", Type(state, wanted)->getter, name.c_str());
  }
}

void cmgen_rValueNullForNode(cmgen_state* state, const cmgenic_node* x) {
  const cmgen_name name = Name(state, x);
  if (x->kind == CMGEN_CONSTANT_NODE) cmgen_write(state, L"FALSE");
  else if (x->flags & CMGEN_REFPKT)
    cmgen_write(state, L"%s( _obThis, &%s )", L"ot_access_refarg_nullval", name.c_str());
  else if ((x->flags & (CMGEN_IN_DATA_NODE | CMGEN_REFERENCE)) || x->type == ANY_TYPE)
    cmgen_write(state, L"%s( _obThis, %s%s )", L"ot_get_data_nullval", (x->flags & CMGEN_REFERENCE) ? L"" : L"&",
                name.c_str());
  else cmgen_write(state, L"%s_null", name.c_str());
}

void cmgen_nameNode(cmgen_state* state, const cmgenic_node* x) { cmgen_write(state, L"%s", Name(state, x).c_str()); }
void cmgen_referenceForNode(cmgen_state* state, const cmgenic_node* x) {
  cmgen_write(state, L"&%s", Name(state, x).c_str());
}

void cmgen_rValueOB(cmgen_state* state, const wchar_t* text, uint32_t type, int refarg) {
  cmgen_write(state, L"%s( _obThis, %s )", refarg ? Type(state, type)->refargAccessor : Type(state, type)->getter,
              text);
}

void cmgen_rValueNullOB(cmgen_state* state, const wchar_t* text, int refarg) {
  cmgen_write(state, L"%s( _obThis, %s )", refarg ? L"ot_access_refarg_nullval" : L"ot_get_data_nullval", text);
}

void cmgen_startAssignForNode(cmgen_state* state, const cmgenic_node* x, int indent) {
  Indent(state, indent);
  if (x->flags & CMGEN_REFERENCE)
    cmgen_write(state, L" %s( _obThis, %s, ", Type(state, x->type)->lvalueAssigner, Name(state, x).c_str());
  else if (x->flags & CMGEN_REFPKT)
    cmgen_write(state, L" %s( _obThis, &%s, ", Type(state, x->type)->refargAssigner, Name(state, x).c_str());
}

void cmgen_middleAssignForNode(cmgen_state* state) { cmgen_write(state, L", "); }

void cmgen_endAssignForNode(cmgen_state* state, const cmgenic_node* x) {
  cmgen_write(state, (x->flags & CMGEN_REFPKT) && x->type == OBJECT_TYPE ? L", 0 );\n" : L" );\n");
}

void cmgen_startTempAssignForNode(cmgen_state* state, const cmgenic_node* r, int indent) {
  const cmgen_name name = Name(state, r);
  if (r->flags & CMGEN_IN_DATA_NODE) {
    Indent(state, indent);
    cmgen_write(state, L" %s( &%s, ", Type(state, r->type)->setter, name.c_str());
    if (r->type == DOUBLE_TYPE || r->type == LONGLONG_TYPE) {
      const wchar_t* stem = Type(state, r->type)->runtimeName;
      cmgen_write(state, L"&_%sTemp%u );\n", stem, r->slot);
      Indent(state, indent);
      cmgen_write(state, L" _%sTemp%u = (", stem, r->slot);
    }
  } else {
    cmgen_write(state, L" %s%s = ", indent ? L"  " : L"", name.c_str());
  }
}

void cmgen_middleTempAssignForNode(cmgen_state* state, const cmgenic_node* r, int indent) {
  const cmgen_name name = Name(state, r);
  if (r->flags & CMGEN_IN_DATA_NODE) {
    cmgen_write(state, L" );\n");
    Indent(state, indent);
    generateTypeFixup(state, r->type, (L"&" + name).c_str(), indent, r);
    cmgen_write(state, L" %s%s( &%s, ", indent ? L" " : L"", L"ob_set_data_nullval", name.c_str());
  } else {
    cmgen_write(state, L";\n  %s%s_null = ", indent ? L" " : L"", name.c_str());
  }
}

void cmgen_endTempAssignForNode(cmgen_state* state, const cmgenic_node* r, int indent) {
  if (r->flags & CMGEN_IN_DATA_NODE) {
    cmgen_write(state, L" );\n");
    return;
  }
  cmgen_write(state, L";\n");
  Indent(state, indent);
  cmgen_write(state, L" ob_set_data_type( &_obdataArray[ %u ], NO_TYPE );\n", r->slot);
}

void cmgen_startAssignOB(cmgen_state* state, const wchar_t* text, uint32_t type, int indent) {
  Indent(state, indent);
  cmgen_write(state, L" %s( %s, ", Type(state, type)->setter, text);
}

void cmgen_middleAssignOB(cmgen_state* state, const wchar_t* text, uint32_t type, const cmgenic_node* node,
                          int indent) {
  cmgen_write(state, L" );\n");
  Indent(state, indent);
  generateTypeFixup(state, type, text, indent, node);
  cmgen_write(state, L" %s%s( %s, ", indent ? L" " : L"", L"ob_set_data_nullval", text);
}

void cmgen_endAssignOB(cmgen_state* state) { cmgen_write(state, L" );\n"); }

uint32_t cmgen_get_style(cmgen_state*, uint32_t type) {
  switch (type) {
    case INT_TYPE:
    case BOOL_TYPE:
    case ANY_TYPE:
    case UINT_TYPE:
    case CHAR_TYPE:
    case BYTE_TYPE:
      return 1;
    case FLOAT_TYPE:
      return 2;
    case CURSOR_TYPE:
    case PROC_TYPE:
      return 4;
    case HANDLE_TYPE:
      return 6;
    case LONG_TYPE:
    case ULONG_TYPE:
      return 7;
    default:
      return 3;
  }
}

void generateTypeFixup(cmgen_state* state, uint32_t type, const wchar_t* target, int indent, const cmgenic_node* node) {
  if (type == ANY_TYPE) return;
  uint32_t word = node ? node->declaredType : type;
  if (type == OBJECT_TYPE) word |= 0xC000;
  cmgen_write(state, L" ob_set_data_type( %s, %d );\n", target, word == ARRAY_TYPE ? 8 : static_cast<int>(word));
  Indent(state, indent);
  uint16_t flags = static_cast<uint16_t>(cmgen_get_style(state, type) << 10);
  if (type == ARRAY_TYPE) {
    flags |= 0x2000;
  } else {
    flags &= static_cast<uint16_t>(~0x2000);
    if (type == DEC_TYPE) flags |= 0x3E;
  }
  cmgen_write(state, L" ob_set_data_flags( %s, 0x%X );\n", target, flags);
}

void cmgen_pushAnyFixup(cmgen_state* state, const cmgenic_node* x) {
  const std::wstring r = L"&" + Name(state, x);
  const wchar_t* R = r.c_str();
  const unsigned s = x->slot;
  cmgen_write(state,
              L" /* fixup the push of an any */\n if( ob_get_data_group( %s ) == OB_ARRAY )\n     {\n"
              L"     ot_duplicate_any( _obThis, %s );\n     }\n else\n     {\n     switch( ob_get_data_type ( %s ) )\n"
              L"         {\n",
              R, R, R);
  cmgen_write(state,
              L"         case DEC_TYPE:\n             {\n             PSH_DEC _TempDec;\n"
              L"             BOOL    _null_val = ( ot_get_data_nullval( _obThis, %s ));\n"
              L"             _TempDec = & stackDec%u;\n             if ( _null_val )\n"
              L"                 _TempDec = NULL;\n             else\n                 *_TempDec = *( ",
              R, s);
  cmgen_rValueOB(state, R, DEC_TYPE, 0);
  cmgen_write(state,
              L" );\n\n             ob_set_data_info_nv( %s, UNDECLARED_STYLE, DEC_TYPE, OB_SIMPLE, _null_val);\n"
              L"             ob_set_data_ptr_val( %s, _TempDec );\n             break;\n             }\n",
              R, R);
  const struct {
    const wchar_t* constant;
    const wchar_t* stem;
    uint32_t type;
  } wide[] = {{L"DOUBLE_TYPE", L"double", DOUBLE_TYPE}, {L"LONGLONG_TYPE", L"longlong", LONGLONG_TYPE}};
  for (const auto& w : wide) {
    cmgen_write(state,
                L"         case %s:\n             {\n"
                L"             BOOL    _null_val = ( ot_get_data_nullval( _obThis, %s ));\n"
                L"             _%sTemp%u = ",
                w.constant, R, w.stem, s);
    cmgen_rValueOB(state, R, w.type, 0);
    cmgen_write(state,
                L";\n             ob_set_data_info_nv( %s, UNDECLARED_STYLE, %s, OB_SIMPLE, _null_val);\n"
                L"             ob_set_data_ptr_val( %s, & _%sTemp%u );\n             break;\n             }\n",
                R, w.constant, R, w.stem, s);
  }
  cmgen_write(state,
              L"         default:\n             ot_duplicate_any( _obThis, %s );\n             break;\n"
              L"         }\n     }\n",
              R);
}

std::wstring cmgen_stringLiteralText(const wchar_t* text) {
  std::wstring out = L"KXTEXT(\"";
  unsigned counter = 0;
  bool plain = true;
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    static const wchar_t kSimple[] = L"\a\b\t\n\v\f\r\"'?\\";
    static const wchar_t kLetters[] = L"abtnvfr\"'?\\";
    const wchar_t* simple = wcschr(kSimple, c);
    wchar_t piece[16];
    if (simple) {
      out += L'\\';
      out += kLetters[simple - kSimple];
      counter += 2;
    } else if ((c >= 1 && c < 32) || (c >= 127 && c < 160)) {
      _snwprintf(piece, 16, L"\\%03o", static_cast<unsigned>(c & 0xFF));
      out += piece;
      counter += 3;
    } else if (c >= 0x80) {
      _snwprintf(piece, 16, L"\\x%04x", static_cast<unsigned>(c));
      out += piece;
      counter += 6;
      plain = false;
    } else {
      if (!plain) {
        out += L"\") KXTEXT(\"";
        counter = 0;
      }
      out += c;
      ++counter;
      plain = true;
    }
    if (counter > 370) {
      out += L"\")KXTEXT(\"";
      counter = 0;
    }
  }
  out += L"\")";
  return out;
}

void cmgen_stringLiteral(cmgen_state* state, const wchar_t* text) {
  // The literal is ASCII: every other character is escaped.
  const std::wstring literal = cmgen_stringLiteralText(text);
  std::string bytes(literal.begin(), literal.end());
  writeGenerationBytes(state->output, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
}
