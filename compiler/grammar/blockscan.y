/*
 * Source-block scanner grammar (resource 2001): splits a source text into its
 * blocks (forward declarations, variable and prototype blocks, types, routines,
 * events, namespaces). OTHER is the "otherwise" token: any token no rule expects.
 *
 * Rules are listed in production order, which is the production numbering of the
 * tables. An action block holds the number of the action in this grammar's own
 * action table.
 *
 * The non-terminals are named N<k>; the tables number them in order of first
 * appearance in this file, so a name's k and its table number may differ.
 */

/* Tokens, numbered from 258 in this order. */
%token FUNCTION SUBROUTINE EVENT ON_EVT END GLOBAL TYPE EXTERNAL SYSTEM VARIABLES SHARED
%token FORWARD PROTOTYPES PUBLIC PRIVATE PROTECTED NAMESPACE CR SEMI STRING_TOKEN
%token SQ_STRING_TOKEN IDENTIFIER MISC_TOKEN
%token OTHER  /* 257, the "otherwise" token */

%start N1

%%

N1:    N2
    |  N1 N2
    ;
N2:    N3
    |  N4
    |  N5
    |  N6
    |  N7
    |  N8
    |  N9
    |  N10
    |  N11
    |  N12
    |  N13
    ;
N14:   OTHER
    |  N14 OTHER
    ;
N15:   /* empty */  { 0 }
    ;
N3:    FORWARD N15 N14 END N16
    ;
N18:   /* empty */  { 1 }
    ;
N16:   FORWARD N18 N17
    |  N14 END N16
    ;
N19:   /* empty */  { 2 }
    ;
N12:   FORWARD PROTOTYPES N19 N14 END N20
    ;
N21:   /* empty */  { 3 }
    ;
N20:   PROTOTYPES N21 N17
    |  N14 END N20
    ;
N23:   /* empty */  { 4 }
    ;
N4:    N22 VARIABLES N23 N14 END N24
    ;
N25:   /* empty */  { 5 }
    ;
N24:   VARIABLES N25 N17
    |  N14 END N24
    ;
N22:   GLOBAL
    |  SHARED
    ;
N26:   /* empty */  { 6 }
    ;
N5:    TYPE N26 N14 END N27
    ;
N28:   /* empty */  { 6 }
    ;
N5:    GLOBAL TYPE N28 N14 END N27
    ;
N29:   /* empty */  { 6 }
    ;
N5:    SHARED TYPE N29 N14 END N27
    ;
N30:   /* empty */  { 7 }
    ;
N27:   TYPE N30 N17
    |  N14 END N27
    ;
N6:    N31 N17  { 8 }
    ;
N33:   /* empty */  { 9 }
    ;
N31:   N32 IDENTIFIER N33 N14
    ;
N32:   /* empty */
    |  GLOBAL
    |  EXTERNAL
    ;
N34:   /* empty */  { 10 }
    ;
N7:    ON_EVT N34 N14 END N35
    ;
N36:   /* empty */  { 11 }
    ;
N35:   ON_EVT N36 N17
    |  N14 END N35
    ;
N37:   /* empty */  { 10 }
    ;
N8:    EVENT N37 N14 END N38
    ;
N39:   /* empty */  { 11 }
    ;
N38:   EVENT N39 N17
    |  N14 END N38
    ;
N41:   /* empty */  { 12 }
    ;
N9:    N40 FUNCTION N41 N14 END N42
    ;
N43:   /* empty */  { 13 }
    ;
N42:   FUNCTION N43 N17
    |  N14 END N42
    ;
N44:   /* empty */  { 14 }
    ;
N10:   N40 SUBROUTINE N44 N14 END N45
    ;
N46:   /* empty */  { 15 }
    ;
N45:   SUBROUTINE N46 N17
    |  N14 END N45
    ;
N47:   /* empty */  { 16 }
    ;
N13:   NAMESPACE N47 N14 END N48
    ;
N49:   /* empty */  { 17 }
    ;
N48:   NAMESPACE N49 N17
    |  N14 END N48
    ;
N40:   /* empty */
    |  N50
    |  N51
    |  N51 N50
    |  N50 N51
    ;
N50:   GLOBAL
    |  SYSTEM
    ;
N51:   PUBLIC
    |  PRIVATE
    |  PROTECTED
    ;
N52:   /* empty */  { 18 }
    ;
N11:   TYPE VARIABLES N52 N14 END N53
    ;
N54:   /* empty */  { 19 }
    ;
N11:   TYPE PROTOTYPES N54 N14 END N55
    ;
N56:   /* empty */  { 20 }
    ;
N53:   VARIABLES N56 N17
    |  N14 END N53
    ;
N57:   /* empty */  { 21 }
    ;
N55:   PROTOTYPES N57 N17
    |  N14 END N55
    ;
N17:   CR
    |  SEMI
    |  SEMI CR
    ;
