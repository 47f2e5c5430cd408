// One IDL generation run over the class declarations a component class parser collected:
// the overload table filled from every class first, then one definition per class from the
// greatest parse depth down to 0 (an ancestor before its descendants; a class met twice is
// written once, system classes never), with the sequence and array typedefs they use and
// the messages of the members left out.
//
// An interface that a text uses before the text that defines it is declared ahead of the
// first text using it ("\tinterface NAME;\n" leading that text), directly or through a
// typedef of its sequences or arrays, so that the texts compile in their order with each
// typedef put after the forward declarations of the first text naming it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "idl_emitter.h"
#include "idl_tables.h"
#include "kxframework/kxg_class_parser.h"
#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_options.h"
#include "kxframework/kxg_string_list.h"

struct KXOCGIdlText {
  std::wstring name;  // the interface name (the written text's first line)
  std::wstring text;  // what follows the name line
};

class KXOCGIdlRun {
 public:
  KXOCGIdlRun() = default;
  KXOCGIdlRun(const KXOCGIdlRun&) = delete;
  KXOCGIdlRun& operator=(const KXOCGIdlRun&) = delete;

  // Writes the definitions of the declarations in `decls` (a parser's list). `services`
  // names the classes deployed as service components (compared ignoring case); `names` maps
  // object names to component names (may be null). The options must hold every option the
  // emitters read. 0, or the first failing class's status (that class's text is left out;
  // the others are written).
  HRESULT Generate(KXGLinkedList* decls, KXGOptions* options, KXGOCGCompNamelist* names,
                   const std::vector<std::wstring>& services);

  std::vector<KXOCGIdlText> texts;
  KXOCGTypedefTable typedefs;
  KXGStringList messages;
  KXOCGOverloadTable overloads;
};

// Puts "\tinterface NAME;\n" ahead of the first text that names an interface which a text
// after it defines, or (through a typedef of the table whose element type names it, the
// typedef standing ahead of its first user) which it or a text after it defines.
void KXOCGDeclareAhead(std::vector<KXOCGIdlText>& texts, const KXOCGTypedefTable& typedefs);

// Each typedef of the table as its module line, in table order.
std::vector<std::wstring> KXOCGTypedefLines(const KXOCGTypedefTable& table);
