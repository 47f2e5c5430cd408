/*
 * Conditional-compilation preprocessor grammar (resource 2002): DEFINE and
 * UNDEFINE lines and IF / ELSEIF / ELSE / END IF sections over DEFINED tests.
 *
 * Rules are listed in production order, which is the production numbering of the
 * tables. An action block holds the number of the action in this grammar's own
 * action table.
 *
 * The non-terminals are named N<k>; the tables number them in order of first
 * appearance in this file, so a name's k and its table number may differ.
 */

/* Tokens, numbered from 258 in this order. */
%token OR AND NOT TRUE_TOKEN FALSE_TOKEN CR DEFINE UNDEFINE IF ELSE ELSEIF END
%token SINGLE_LINE_COMMENT_TOKEN IDENTIFIER MISC_TOKEN THEN DEFINED

%start N1

%%

N1:    N2
    |  N1 N2
    ;
N2:    N3
    |  N4
    |  MISC_TOKEN
    ;
N6:    /* empty */  { 0 }
    ;
N3:    DEFINE IDENTIFIER N6 N5
    ;
N7:    /* empty */  { 1 }
    ;
N3:    UNDEFINE IDENTIFIER N7 N5
    ;
N5:    SINGLE_LINE_COMMENT_TOKEN CR
    |  CR
    ;
N8:    /* empty */
    |  N8 N2
    ;
N13:   /* empty */  { 2 }
    ;
N4:    IF N9 N5 N10 N11 N12 END IF N13 N5
    |  error END IF  { 3 }
    ;
N9:    N14 THEN  { 4 }
    |  error THEN  { 5 }
    ;
N11:   /* empty */
    |  N11 N15
    ;
N15:   ELSEIF N16 N5 N10
    ;
N16:   N14 THEN  { 6 }
    |  error THEN  { 7 }
    ;
N12:   /* empty */
    ;
N17:   /* empty */  { 8 }
    ;
N12:   ELSE N17 N5 N10
    ;
N10:   N8
    ;
N18:   /* empty */  { 9 }
    ;
N14:   NOT N18 DEFINED IDENTIFIER
    |  DEFINED IDENTIFIER
    ;
