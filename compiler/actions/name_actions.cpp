// Grammar actions of member names: the word after a member-access dot (or after the
// qualifiers of an event call) is a name even when it is spelt like a reserved word.
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "parser/gr_parser.h"
#include "scanner/lx_scanner.h"

int cm_turn_reswrd_srch_off(cm_context* context) {
  cm_parser* parser = context->parser;
  const int lookahead = gr_lookahead(parser);
  // When the reduction needed no lookahead the word is still to be scanned; otherwise it
  // was scanned with keywords on and is turned into the name it stands for here.
  if (lookahead < 0) lx_set_keywords(context, 0);
  else gr_set_lookahead(parser, lx_word_as_identifier(lookahead));
  return 1;
}
