/*
 * Korlang main grammar (resource 2000).
 *
 * A source text is a sequence of top-level items: namespace blocks, type
 * declarations, variable and prototype blocks, and routines; or, for an expression
 * evaluation, one bracketed declaration with an initial value. Expressions are
 * layered so that no precedence declarations are needed (N363 OR, N386 AND, N387
 * NOT, N388 comparisons, N389 + -, N390 * /, N391 ^, N392 unary signs, N393
 * primaries); statements end with N14 (CR, SEMI or both).
 *
 * Rules are listed in production order: the order is the production numbering of
 * the tables, so keep it. Each action block names the semantic action run when the
 * production is reduced (see korlang_actions.txt); the generator reads these names,
 * not C code. Mid-rule work is written as explicit empty productions.
 *
 * The non-terminals are named N<k>; the tables number them in order of first
 * appearance in this file, so a name's k and its table number may differ.
 */

/* Tokens, numbered from 258 in this order. */
%token SUBROUTINE FUNCTION ON_EVT END AND OR NOT XOR TRUE_TOKEN FALSE_TOKEN IF THEN ELSE
%token ELSEIF DO LOOP WHILE UNTIL GLOBAL TYPE ENUMERATED DECLARE EVENT REF WITH WITHIN
%token TO EXTERNAL SYSTEM GOTO EXIT CONTINUE FOR RETURN HALT CHOOSE CASE IS STEP NEXT
%token FROM CREATE DESTROY THIS PARENT VARIABLES SHARED FORWARD LIBRARY PROTOTYPES CALL
%token PUBLIC PRIVATE PROTECTED READONLY SUPER INDIRECT RPCFUNC ALIAS ALIGN INTRINSIC
%token DEBUG CONSTANT AUTOINSTANTIATE POST TRIGGER STATIC PROTECTEDREAD PRIVATEREAD
%token PROTECTEDWRITE PRIVATEWRITE SYSTEMWRITE SYSTEMREAD NATIVE NAMESPACE CLOSE COMMIT
%token CONNECT CURSOR DELETE DESCRIBE DESCRIPTOR DISCONNECT DYNAMIC EXECUTE FETCH FIRST
%token IMMEDIATE INSERT INTO LAST OF OPEN PRIOR ROLLBACK PREPARE PROCEDURE SELECT
%token SELECTBLOB UPDATE UPDATEBLOB USING TRY CATCH FINALLY THROW THROWS LPAREN RPAREN
%token COMMA CR SEMI LCURLY RCURLY LBRAC RBRAC EQUAL PLUS PLUSEQUAL PLUSPLUS DASH
%token DASHEQUAL DASHDASH STAR STAREQUAL SLASH SLASHEQUAL CARET CARETEQUAL NEQ GT LT GE
%token LE DOT DOTDOT ELLIPSIS VERTVERT COLON COLONCOLON BANG BACKQUOTE INT_TOKEN
%token FLOAT_TOKEN DOUBLE_TOKEN LONGLONG_TOKEN DECIMAL_TOKEN STRING_TOKEN
%token SQ_STRING_TOKEN IDENTIFIER TIME_TOKEN DATE_TOKEN ENUM_TOKEN DBPARM BRANCH1
%token BRANCH2 BRANCH3 BRANCH4
%token OTHER  /* 257, the "otherwise" token */

%start N1

%%

N1:    N2
    |  N3
    ;
N2:    N4
    |  N2 N4
    ;
N4:    N5
    |  N6
    |  N7
    |  N8  { cm_init_toplevel_typedef }
    |  N9
    |  N10
    |  N11
    |  N12
    |  N13
    ;
N16:   /* empty */  { cm_namespace_block_begin }
    ;
N13:   NAMESPACE N14 N16 N15 END NAMESPACE N14
    ;
N15:   /* empty */
    |  N17
    |  N18
    |  N17 N18
    ;
N17:   NAMESPACE N19 N14  { cm_namespace_def_process }
    ;
N19:   IDENTIFIER
    ;
N20:   /* empty */  { cm_class_qualifier_concatenate }
    ;
N19:   N19 N20 COLONCOLON IDENTIFIER
    ;
N18:   N21
    |  N18 N21
    ;
N21:   USING N19 N14  { cm_using_statement_process }
    ;
N3:    N22 N23 RBRAC N14  { cm_end_eval_in_current_context }
    ;
N23:   N24 N25 N26 N27  { cm_vardecl_assign }
    ;
N22:   LBRAC  { cm_start_eval_in_current_context }
    ;
N5:    N28 N29
    |  N30 N29
    |  N29
    ;
N32:   /* empty */  { cm_func_init }
    ;
N29:   FUNCTION N32 N31 N14 N33 FUNCTION N34
    ;
N36:   /* empty */  { cm_func_init }
    ;
N29:   SUBROUTINE N36 N35 N14 N33 SUBROUTINE N34
    ;
N34:   N14  { cm_closerout }
    ;
N28:   GLOBAL  { cm_global_func }
    |  SYSTEM  { cm_system_func }
    ;
N30:   PUBLIC  { cm_public_member }
    |  PRIVATE  { cm_private_member }
    |  PROTECTED  { cm_protected_member }
    ;
N31:   N37 N38  { cm_routine_process }
    ;
N37:   N24 N39  { cm_declrout }
    ;
N35:   N40 N38  { cm_routine_process }
    ;
N40:   N39  { cm_declrout }
    ;
N41:   IDENTIFIER  { cm_routname }
    ;
N42:   CLOSE  { cm_stack_close }
    |  CREATE  { cm_oncreate }
    |  DESTROY  { cm_ondestroy }
    |  OPEN  { cm_stack_open }
    |  POST  { cm_stack_post }
    |  N41
    ;
N39:   POST  { cm_stack_post }
    |  CLOSE  { cm_stack_close }
    |  OPEN  { cm_stack_open }
    |  UPDATE  { cm_stack_update }
    |  DESCRIBE  { cm_stack_describe }
    |  CREATE  { cm_stack_create }
    |  N41
    ;
N43:   CLOSE  { cm_stack_close }
    |  OPEN  { cm_stack_open }
    |  UPDATE  { cm_stack_update }
    |  DESCRIBE  { cm_stack_describe }
    |  CREATE  { cm_stack_create }
    |  POST  { cm_stack_post }
    |  COMMIT  { cm_stack_commit }
    |  ROLLBACK  { cm_stack_rollback }
    |  IDENTIFIER  { cm_proto_routname }
    ;
N24:   N44 N45
    |  N46 N45
    |  N47 N44 N45
    |  N47 N46 N45
    ;
N44:   IDENTIFIER  { cm_type }
    ;
N45:   /* empty */
    ;
N48:   /* empty */  { cm_type_arg }
    ;
N45:   LCURLY INT_TOKEN N48 RCURLY
    ;
N38:   LPAREN N49 RPAREN N50 N51
    |  LPAREN RPAREN N50 N51
    ;
N49:   N52 N53  { cm_add_arg_descriptors }
    |  N49 COMMA N52 N53  { cm_add_arg_descriptors }
    ;
N52:   N54 N24 IDENTIFIER  { cm_arg_vardecl }
    |  N54 N24 N55 LBRAC RBRAC  { cm_arg_arraydecl }
    |  N54 N24 N55 N56 N57 RBRAC  { cm_arg_arraydecl }
    ;
N54:   /* empty */  { cm_val_arg }
    |  REF  { cm_ref_arg }
    |  READONLY  { cm_readonly_arg }
    ;
N14:   CR
    |  SEMI
    |  SEMI CR
    ;
N58:   STRING_TOKEN
    |  SQ_STRING_TOKEN
    ;
N62:   /* empty */  { cm_decl_onrout }
    ;
N6:    ON_EVT N59 N60 N61 N51 N62 N14 N33 ON_EVT N34
    |  error ON_EVT N14  { cm_recover }
    ;
N64:   /* empty */  { cm_event_init }
    ;
N6:    EVENT N64 N63 N14 N33 EVENT N34
    |  error EVENT N14  { cm_recover }
    ;
N59:   /* empty */  { cm_event_init }
    ;
N60:   /* empty */  { cm_old_style_event_def }
    ;
N63:   N65 N66
    ;
N65:   N67 N61  { cm_declrout }
    ;
N67:   /* empty */
    |  TYPE N24
    ;
N61:   N68 DOT N42
    |  N68 COLONCOLON N42
    |  N42
    ;
N68:   IDENTIFIER  { cm_onclass }
    ;
N66:   N38  { cm_routine_process }
    |  N69  { cm_decl_onrout }
    ;
N69:   /* empty */  { cm_event_missing_declaration }
    ;
N70:   /* empty */  { cm_forward_ref_block }
    ;
N7:    FORWARD N70 N14 N71 N72
    ;
N72:   END FORWARD N14  { cm_end_forward_ref_block }
    ;
N71:   N73
    |  N71 N73
    ;
N73:   N8
    |  N9
    ;
N8:    N74 TYPE N75
    |  TYPE N75
    ;
N74:   GLOBAL  { cm_global_type }
    |  SYSTEM  { cm_system_type }
    ;
N75:   N76
    |  N77
    ;
N76:   N78 N79 N80  { cm_typedef_process }
    ;
N78:   N81 N82 N83 N84 N85 N86 N14  { cm_typedef_decl }
    ;
N86:   /* empty */
    |  N86 N87
    ;
N87:   N88 N58  { cm_class_descriptor }
    ;
N88:   DESCRIPTOR N58 EQUAL  { cm_class_descriptor }
    ;
N51:   /* empty */
    |  N51 N89
    ;
N89:   N90 N58  { cm_rout_descriptor }
    ;
N90:   DESCRIPTOR N58 EQUAL  { cm_rout_descriptor }
    ;
N50:   /* empty */
    |  N91
    ;
N91:   THROWS N92
    ;
N92:   N93  { cm_add_throws_type }
    |  N92 COMMA N93  { cm_add_throws_type }
    ;
N93:   N94
    ;
N95:   /* empty */  { cm_sec_class_qualifier }
    ;
N93:   IDENTIFIER BACKQUOTE N95 N94
    |  N47 N94 N45
    ;
N96:   /* empty */  { cm_sec_class_qualifier }
    ;
N93:   N47 IDENTIFIER BACKQUOTE N96 N94 N45
    ;
N94:   IDENTIFIER  { cm_throws_typename }
    ;
N53:   /* empty */
    |  N53 N97
    ;
N97:   N98 N58  { cm_arg_descriptor }
    ;
N98:   DESCRIPTOR N58 EQUAL  { cm_arg_descriptor }
    ;
N99:   /* empty */
    |  N99 N100
    ;
N100:  N101 N58  { cm_field_descriptor }
    ;
N101:  DESCRIPTOR N58 EQUAL  { cm_field_descriptor }
    ;
N81:   IDENTIFIER  { cm_typedef_name }
    ;
N80:   N102 N14 END TYPE N14
    |  END TYPE N14
    ;
N102:  N103
    |  N102 N14 N103
    ;
N103:  N104
    |  N105
    ;
N104:  N106  { cm_process_field }
    |  N107
    |  N30 N108
    |  N108
    ;
N112:  /* empty */  { cm_constant_decl_type_check }
    ;
N106:  N109 N110 N112 N111
    |  N110 N111
    ;
N110:  N24  { cm_field_decl_type_check }
    ;
N109:  N113
    |  N114
    |  N113 N114
    |  N114 N113
    ;
N116:  /* empty */  { cm_public_member }
    ;
N114:  PUBLIC N116 N115
    ;
N118:  /* empty */  { cm_protected_member }
    ;
N114:  PROTECTED N118 N117
    |  PRIVATE  { cm_private_member }
    |  N119
    ;
N119:  N120
    |  N121
    |  N120 N121
    |  N121 N120
    ;
N120:  PRIVATEREAD  { cm_privateread_member }
    |  SYSTEMREAD  { cm_systemread_member }
    |  PROTECTEDREAD  { cm_protectedread_member }
    ;
N121:  PRIVATEWRITE  { cm_privatewrite_member }
    |  SYSTEMWRITE  { cm_systemwrite_member }
    |  PROTECTEDWRITE  { cm_protectedwrite_member }
    ;
N115:  /* empty */
    |  N122
    ;
N122:  N123
    |  N122 N123
    ;
N123:  N120
    |  N121
    ;
N117:  /* empty */
    |  N124
    ;
N124:  N125
    |  N124 N125
    ;
N125:  PRIVATEREAD  { cm_privateread_member }
    |  SYSTEMREAD  { cm_systemread_member }
    |  PRIVATEWRITE  { cm_privatewrite_member }
    |  SYSTEMWRITE  { cm_systemwrite_member }
    ;
N113:  INDIRECT  { cm_indirect_field }
    |  CONSTANT  { cm_constant_field }
    ;
N107:  N126  { cm_proto_process }
    ;
N128:  /* empty */  { cm_event_init }
    ;
N131:  /* empty */  { cm_declproto }
    ;
N126:  EVENT N128 N127 N129 N131 N130 N50 N132
    ;
N127:  /* empty */
    |  TYPE N24
    ;
N129:  CLOSE  { cm_stack_close }
    |  CREATE  { cm_oncreate }
    |  DESTROY  { cm_ondestroy }
    |  OPEN  { cm_stack_open }
    |  IDENTIFIER  { cm_proto_routname }
    ;
N130:  /* empty */  { cm_event_missing_declaration }
    |  N133
    ;
N132:  /* empty */
    |  N132 N134
    ;
N134:  LIBRARY N58  { cm_proto_dll }
    |  SYSTEM LIBRARY N58  { cm_proto_syslib_dll }
    |  RPCFUNC  { cm_proto_rpcfunc }
    |  ALIAS FOR IDENTIFIER  { cm_proto_alias_for_func }
    |  ALIAS FOR N58  { cm_proto_alias_for_func }
    |  ALIGN LPAREN INT_TOKEN RPAREN  { cm_proto_align_for_func }
    |  ON_EVT IDENTIFIER  { cm_proto_event_token }
    |  IDENTIFIER  { cm_proto_event_token }
    |  EXTERNAL  { cm_external_event }
    |  N90 N58  { cm_rout_descriptor }
    ;
N108:  N135 N136
    |  N136
    ;
N135:  N137
    |  N135 N137
    ;
N137:  N28
    |  N138
    ;
N138:  INTRINSIC  { cm_intrinsic_func }
    ;
N140:  /* empty */  { cm_func_init }
    ;
N136:  FUNCTION N140 N139 N141
    ;
N143:  /* empty */  { cm_func_init }
    ;
N136:  SUBROUTINE N143 N142 N141
    ;
N141:  N133 N144  { cm_proto_process }
    ;
N105:  N145 COLON
    ;
N145:  PUBLIC  { cm_public_access }
    |  PRIVATE  { cm_private_access }
    |  PROTECTED  { cm_protected_access }
    ;
N111:  N146
    |  N111 COMMA N146
    ;
N146:  N147  { cm_check_constant_decl_assign_error }
    |  N147 N26 N27  { cm_typevardecl_assign }
    ;
N149:  /* empty */  { cm_init_indattr_templates }
    ;
N146:  N147 N149 N148
    ;
N148:  N150  { cm_process_indattr_templates }
    ;
N26:   EQUAL  { cm_init_vardecl_assign }
    ;
N147:  N151 N99  { cm_type_fielddecl }
    |  N151 LBRAC RBRAC N99  { cm_type_arraydecl }
    |  N151 N56 N57 RBRAC N99  { cm_type_arraydecl }
    ;
N151:  IDENTIFIER  { cm_type_fieldname }
    ;
N82:   /* empty */
    |  FROM N152  { cm_parent_type }
    ;
N152:  N153
    ;
N154:  /* empty */  { cm_sec_class_qualifier }
    ;
N152:  IDENTIFIER BACKQUOTE N154 N153
    |  N47 N153
    ;
N155:  /* empty */  { cm_sec_class_qualifier }
    ;
N152:  N47 IDENTIFIER BACKQUOTE N155 N153
    ;
N153:  IDENTIFIER  { cm_parent_typename }
    ;
N83:   /* empty */
    |  NATIVE N58  { cm_native_library_name }
    ;
N84:   /* empty */
    |  WITHIN N24  { cm_nested_type }
    ;
N85:   /* empty */
    |  AUTOINSTANTIATE  { cm_autoinstantiate }
    ;
N79:   /* empty */
    |  N79 N156 N14
    ;
N158:  /* empty */  { cm_init_dynind_templates }
    ;
N156:  IS DYNAMIC INDIRECT N158 N157
    ;
N157:  N150  { cm_process_dynind_templates }
    ;
N150:  LCURLY N159 RCURLY
    ;
N159:  N160
    |  N159 COMMA N160
    ;
N160:  /* empty */  { cm_process_empty_func_template }
    |  N161 LPAREN N162 RPAREN  { cm_process_func_template }
    |  N161 LPAREN RPAREN  { cm_process_func_template }
    ;
N161:  IDENTIFIER  { cm_init_func_template }
    ;
N162:  N163
    |  N162 COMMA N163
    ;
N163:  STAR IDENTIFIER  { cm_std_func_template_arg }
    |  IDENTIFIER  { cm_var_func_template_arg }
    |  THIS  { cm_this_func_template_arg }
    |  PARENT  { cm_parent_func_template_arg }
    ;
N77:   N164 N165  { cm_enum_process }
    ;
N164:  N81 ENUMERATED N86  { cm_enum_decl }
    ;
N165:  N14 N166 N14 END TYPE N14
    ;
N166:  N167
    |  N166 N14 N167
    ;
N167:  N168  { cm_enum_name_field }
    |  N168 EQUAL N169  { cm_enum_value_field }
    ;
N168:  ENUM_TOKEN  { cm_type_fieldname }
    ;
N171:  /* empty */  { cm_begin_var_append_block }
    ;
N11:   TYPE VARIABLES N14 N171 N170 N14
    ;
N173:  /* empty */  { cm_begin_proto_append_block }
    ;
N11:   TYPE PROTOTYPES N14 N173 N172 N14
    ;
N170:  N174 END VARIABLES  { cm_end_var_append_block }
    ;
N174:  /* empty */
    |  N174 N175
    ;
N175:  N106 N14  { cm_process_field }
    |  N105 N14
    |  N176
    ;
N172:  N177 END PROTOTYPES  { cm_end_proto_append_block }
    ;
N177:  /* empty */
    |  N177 N178
    ;
N178:  N108 N14
    |  N30 N108 N14
    |  N105 N14
    ;
N179:  /* empty */  { cm_fwd_proto }
    ;
N12:   FORWARD PROTOTYPES N14 N179 N172 N14
    ;
N139:  N24 N43  { cm_declproto }
    ;
N142:  N43  { cm_declproto }
    ;
N133:  LPAREN N180 RPAREN
    |  LPAREN RPAREN
    ;
N180:  N181
    |  N181 COMMA ELLIPSIS  { cm_proto_ellipsis }
    |  ELLIPSIS  { cm_proto_ellipsis }
    ;
N181:  N182 N53  { cm_add_arg_descriptors }
    |  N181 COMMA N182 N53  { cm_add_arg_descriptors }
    ;
N182:  N183 N24 IDENTIFIER  { cm_add_protoarg_var }
    |  N183 N24 N55 LBRAC RBRAC  { cm_add_protoarg_array }
    |  N183 N24 N55 N56 N57 RBRAC  { cm_add_protoarg_array }
    ;
N183:  /* empty */  { cm_proto_val_arg }
    |  REF  { cm_proto_ref_arg }
    |  READONLY  { cm_proto_readonly_arg }
    ;
N144:  /* empty */
    |  N144 N184
    ;
N184:  LIBRARY N58  { cm_proto_dll }
    |  SYSTEM LIBRARY N58  { cm_proto_syslib_dll }
    |  RPCFUNC  { cm_proto_rpcfunc }
    |  ALIAS FOR IDENTIFIER  { cm_proto_alias_for_func }
    |  ALIAS FOR N58  { cm_proto_alias_for_func }
    |  ALIGN LPAREN INT_TOKEN RPAREN  { cm_proto_align_for_func }
    |  IS PRIOR ALIAS  { cm_proto_obsolete_func }
    |  N90 N58  { cm_rout_descriptor }
    |  N91
    ;
N9:    N185
    ;
N10:   N186 N187
    ;
N186:  GLOBAL  { cm_global_var_block }
    |  SHARED  { cm_shared_var_block }
    ;
N187:  VARIABLES N14 N188 N14
    ;
N188:  N189 END VARIABLES  { cm_end_var_block }
    ;
N189:  /* empty */
    |  N189 N190
    ;
N33:   N191 END
    |  N187 N191 END
    ;
N185:  N190
    |  N192 N190
    ;
N192:  GLOBAL  { cm_global_var }
    |  EXTERNAL  { cm_external_var }
    ;
N190:  N24 N193 N14
    ;
N195:  /* empty */  { cm_constant_decl_type_check }
    ;
N190:  N194 N24 N195 N193 N14
    |  N176
    ;
N194:  CONSTANT  { cm_constant_var }
    ;
N193:  N196
    |  N193 COMMA N196
    ;
N196:  N197
    |  TYPE  { cm_type_keyword_error }
    ;
N197:  N25  { cm_check_constant_decl_assign_error }
    |  N25 N26 N27  { cm_vardecl_assign }
    ;
N25:   IDENTIFIER  { cm_vardecl }
    |  N55 LBRAC RBRAC  { cm_arraydecl }
    |  N55 N56 N57 RBRAC  { cm_arraydecl }
    ;
N56:   LBRAC  { cm_begin_subs }
    ;
N57:   N198
    |  N57 COMMA N198
    ;
N198:  N169  { cm_upper_subscript }
    ;
N199:  /* empty */  { cm_lower_subscript }
    ;
N198:  N169 N199 TO N169  { cm_upper_subscript }
    ;
N191:  /* empty */
    |  N191 N200
    ;
N200:  N201 N14
    |  N202 N14
    |  N203
    |  N185
    |  N204
    |  error N14  { cm_recover }
    ;
N201:  N205
    |  N206
    |  N207
    |  N208
    |  N209
    |  N210
    |  N211
    |  N212
    |  N213
    |  N214
    |  N215
    |  N216
    ;
N202:  N217
    |  N218
    |  N219
    |  N220
    |  N221
    ;
N222:  /* empty */  { cm_label }
    ;
N203:  IDENTIFIER COLON N222 N200
    ;
N223:  /* empty */  { cm_label }
    ;
N203:  IDENTIFIER COLON N223 N14
    ;
N204:  N224
    |  N225
    |  N226
    |  N227
    |  N228
    |  N229
    |  N230
    |  N231
    |  N232
    |  N233
    |  N234
    |  N235
    |  N236
    |  N237
    |  N238
    |  N239
    ;
N240:  N241 N242  { cmdb_close }
    ;
N243:  /* empty */  { cmdb_init_notoken }
    ;
N224:  CLOSE N243 N240
    ;
N245:  /* empty */  { cmdb_init_notoken }
    ;
N225:  COMMIT N245 N244
    ;
N244:  N246  { cmdb_commit }
    ;
N248:  /* empty */  { cmdb_init_notoken }
    ;
N226:  CONNECT N248 N247
    ;
N247:  N246  { cmdb_start }
    ;
N249:  N250
    |  N249 N250
    ;
N250:  OTHER  { cmdb_build_syntax_for_otherwise }
    |  COLON N251  { cmdb_declare_variable_reference }
    ;
N252:  CURSOR FOR N249 N246  { cmdb_declare_cursor }
    |  DYNAMIC CURSOR FOR N251 N242  { cmdb_declare_dynamic_cursor }
    ;
N255:  /* empty */  { cmdb_declare_procedure_init }
    ;
N253:  PROCEDURE FOR N255 N254
    |  DYNAMIC PROCEDURE FOR N251 N242  { cmdb_declare_dynamic_procedure }
    ;
N254:  N249 N246  { cmdb_declare_procedure }
    ;
N257:  /* empty */  { cmdb_declare_init }
    ;
N176:  DECLARE N257 N256
    ;
N259:  /* empty */  { cmdb_declare_name }
    ;
N256:  N241 N259 N258
    ;
N258:  N252
    |  N253
    ;
N261:  /* empty */  { cmdb_init }
    ;
N227:  DELETE N261 N260
    ;
N260:  N262 N263 N241 N242  { cmdb_delete_with_cursor }
    |  N262 N246  { cmdb_delete }
    |  error N242
    ;
N264:  N265 INTO N266 N242  { cmdb_describe }
    ;
N267:  /* empty */  { cmdb_init_notoken }
    ;
N228:  DESCRIBE N267 N264
    ;
N266:  N251  { cmdb_dynamic_description }
    ;
N269:  /* empty */  { cmdb_init_notoken }
    ;
N229:  DISCONNECT N269 N268
    ;
N268:  N246  { cmdb_stop }
    ;
N270:  N271 N272
    |  N270 COMMA N271
    ;
N271:  COLON N251  { cmdb_dynamic_input_variable }
    ;
N273:  N241 N242  { cmdb_exec_proc }
    |  IMMEDIATE N274 N246  { cmdb_exec_immediate }
    |  DYNAMIC N272 N241 N272 N275
    |  N265 N272 USING N272 N270 N242  { cmdb_exec_with_input }
    ;
N275:  USING N272 DESCRIPTOR N266 N242  { cmdb_exec_proc_with_descriptor }
    |  USING N272 N270 N242  { cmdb_exec_proc_with_input }
    |  N242  { cmdb_exec_proc_with_input }
    ;
N276:  /* empty */  { cmdb_init_notoken }
    ;
N230:  EXECUTE N276 N272 N273
    ;
N277:  /* empty */  { cmdb_init_notoken }
    ;
N231:  FETCH N277 N272 N278 N241 N279
    ;
N279:  N272 INTO N280 N242  { cmdb_fetch }
    |  USING DESCRIPTOR N266 N242  { cmdb_fetch_with_desc }
    ;
N278:  FIRST  { cmdb_fetch_first }
    |  LAST  { cmdb_fetch_last }
    |  NEXT
    |  PRIOR  { cmdb_fetch_prior }
    |  /* empty */
    ;
N262:  N281
    |  N262 N281
    ;
N281:  OTHER  { cmdb_build_syntax_for_otherwise }
    |  COLON N251  { cmdb_input_variable_reference }
    ;
N282:  N262 N246  { cmdb_insert }
    ;
N283:  /* empty */  { cmdb_init }
    ;
N232:  INSERT N283 N282
    ;
N263:  OF  { cmdb_build_syntax }
    ;
N284:  N241 N242  { cmdb_open }
    |  DYNAMIC N241 N285
    ;
N286:  /* empty */  { cmdb_init_notoken }
    ;
N233:  OPEN N286 N284
    ;
N285:  USING DESCRIPTOR N266 N242  { cmdb_open_with_descriptor }
    |  USING N272 N270 N242  { cmdb_open_with_input }
    |  N242  { cmdb_open_with_input }
    ;
N280:  N287
    |  N280 COMMA N287
    ;
N288:  COLON N251  { cmdb_output_var_check }
    ;
N289:  COLON N251  { cmdb_output_var }
    |  N288 COLON N251  { cmdb_output_var_with_indvar }
    ;
N287:  N272 N289 N272
    ;
N290:  N265 N272 FROM N274 N246  { cmdb_prepare }
    ;
N291:  /* empty */  { cmdb_init_notoken }
    ;
N234:  PREPARE N291 N272 N290
    ;
N293:  /* empty */  { cmdb_init_notoken }
    ;
N235:  ROLLBACK N293 N292
    ;
N292:  N246  { cmdb_rollback }
    ;
N295:  /* empty */  { cmdb_select_init }
    ;
N236:  SELECTBLOB N295 N294
    ;
N296:  FROM  { cmdb_select_from }
    ;
N297:  INTO  { cmdb_select_column_list_vars }
    ;
N298:  N262 N297 N280 N296 N262 N246
    ;
N294:  N298  { cmdb_select_blob }
    ;
N300:  /* empty */  { cmdb_select_init }
    ;
N237:  SELECT N300 N299
    ;
N299:  N298  { cmdb_select }
    ;
N242:  SEMI CR  { cmdb_sep }
    |  SEMI  { cmdb_sep }
    ;
N274:  N272 N58 N272  { cmdb_string_const_parm }
    |  N272 COLON N251 N272  { cmdb_string_variable_parm }
    ;
N241:  IDENTIFIER  { cmdb_get_string_value }
    ;
N265:  N251  { cmdb_dynamic_target }
    ;
N301:  N262 N246  { cmdb_update_blob }
    ;
N302:  /* empty */  { cmdb_init }
    ;
N238:  UPDATEBLOB N302 N301
    ;
N304:  /* empty */  { cmdb_update_init }
    ;
N239:  UPDATE N304 N303
    ;
N303:  N262 N263 N241 N242  { cmdb_update_with_cursor }
    |  N262 N246  { cmdb_update }
    ;
N246:  USING N272 N27 N272 N242  { cmdb_using }
    |  N242
    ;
N272:  CR
    |  /* empty */
    ;
N307:  /* empty */  { cm_assign_lvalue }
    ;
N205:  N305 N307 N306
    ;
N305:  N308  { cm_expr_end }
    ;
N308:  N309  { cm_assignlhs_expr }
    ;
N310:  N311  { cm_expr_end }
    ;
N311:  N312 N313  { cm_assignlhs_expr }
    ;
N306:  EQUAL N314  { cm_assign }
    |  PLUSEQUAL N27  { cm_addassign }
    |  DASHEQUAL N27  { cm_subassign }
    |  STAREQUAL N27  { cm_multassign }
    |  SLASHEQUAL N27  { cm_divassign }
    |  CARETEQUAL N27  { cm_powassign }
    ;
N206:  N305 PLUSPLUS  { cm_increment }
    ;
N207:  N305 DASHDASH  { cm_decrement }
    ;
N208:  N315  { cm_lvalue_pcode }
    |  N316
    ;
N314:  N27
    |  CREATE IDENTIFIER  { cm_create_expr }
    |  CREATE N47 IDENTIFIER  { cm_create_expr }
    |  CREATE USING N27  { cm_create_using_expr }
    ;
N210:  GOTO IDENTIFIER  { cm_goto }
    ;
N211:  EXIT  { cm_exit }
    ;
N212:  CONTINUE  { cm_continue }
    ;
N213:  N317 N318  { cm_return }
    |  N317  { cm_return }
    ;
N317:  RETURN  { cm_return_begin }
    ;
N318:  N27  { cm_return_expr }
    ;
N214:  HALT  { cm_halt }
    |  HALT CLOSE  { cm_halt_close }
    ;
N215:  DESTROY N315  { cm_destroy }
    |  DESTROY LPAREN N315 RPAREN  { cm_destroy }
    ;
N321:  /* empty */  { cm_ctrlinit }
    ;
N217:  N319 N321 N320
    ;
N319:  IF  { cm_if_begin }
    ;
N320:  N322 N201  { cm_endif }
    |  N322 N201 N323 N201  { cm_endif }
    |  N322 N14 N191 N324 N325 END IF  { cm_endif }
    |  error END IF  { cm_endif_error }
    ;
N322:  N27 THEN  { cm_ifcond }
    |  error THEN  { cm_ifcond_error }
    ;
N323:  ELSE  { cm_else }
    ;
N324:  /* empty */
    |  N324 N326
    ;
N329:  /* empty */  { cm_else }
    ;
N326:  N327 N329 N328 N14 N191
    ;
N327:  ELSEIF  { cm_elseif_begin }
    ;
N328:  N27 THEN  { cm_elseif }
    |  error THEN  { cm_elseif_error }
    ;
N325:  /* empty */
    |  N323 N14 N191
    ;
N331:  /* empty */  { cm_ctrlinit }
    ;
N218:  DO N331 N330
    ;
N333:  /* empty */  { cm_beginloop }
    ;
N330:  N14 N333 N332
    ;
N336:  /* empty */  { cm_beginloop }
    ;
N330:  N334 N336 N335
    ;
N339:  /* empty */  { cm_beginloop }
    ;
N330:  N337 N339 N338
    |  error LOOP  { cm_loopatend_error }
    ;
N334:  WHILE  { cm_doloop_begin }
    ;
N337:  UNTIL  { cm_doloop_begin }
    ;
N341:  /* empty */  { cm_condcode }
    ;
N332:  N191 LOOP N341 N340
    ;
N343:  /* empty */  { cm_loopatbegin }
    ;
N335:  N342 N14 N343 N191 N344
    |  error LOOP  { cm_endloop_error }
    ;
N346:  /* empty */  { cm_loopatbegin }
    ;
N338:  N345 N14 N346 N191 N344
    |  error LOOP  { cm_endloop_error }
    ;
N342:  N27  { cm_whilecond }
    ;
N345:  N27  { cm_untilcond }
    ;
N340:  N347  { cm_loopatend }
    ;
N347:  WHILE N27  { cm_whilecond }
    |  UNTIL N27  { cm_untilcond }
    ;
N344:  LOOP  { cm_endloop }
    ;
N349:  /* empty */  { cm_ctrlinit }
    ;
N219:  CHOOSE N349 N348
    ;
N351:  /* empty */  { cm_case_begin }
    ;
N348:  CASE N351 N350 N14 N352 N353
    |  error CASE END  { cm_case_end_error }
    ;
N350:  N27  { cm_case_expr }
    ;
N352:  N354
    |  N354 N355
    ;
N354:  N356
    |  N354 N356
    ;
N359:  /* empty */  { cm_case_process }
    ;
N356:  N357 N358 N359 N14 N191
    ;
N357:  CASE  { cm_case }
    ;
N358:  N360  { cm_expr_end }
    ;
N361:  N360  { cm_primary_expr_reset }
    ;
N360:  N362
    |  N361 COMMA N362  { cm_case_or }
    ;
N362:  N363  { cm_case_equal }
    ;
N365:  /* empty */  { cm_case_begin_range }
    ;
N362:  N363 N365 N364
    |  IS GT N363  { cm_case_gt }
    |  IS GE N363  { cm_case_ge }
    |  IS LT N363  { cm_case_lt }
    |  IS LE N363  { cm_case_le }
    ;
N364:  TO N363  { cm_case_end_range }
    ;
N366:  /* empty */  { cm_case_else }
    ;
N355:  CASE ELSE N366 N14 N191
    ;
N353:  END CHOOSE  { cm_case_end }
    ;
N368:  /* empty */  { cm_for_init }
    ;
N220:  FOR N368 N367
    ;
N372:  /* empty */  { cm_for_startcode }
    ;
N367:  N369 N370 N371 N372 N14 N373
    |  error END FOR  { cm_for_endcode_error }
    |  error NEXT  { cm_for_endcode_error }
    ;
N369:  N315  { cm_for_lvalue }
    ;
N374:  /* empty */  { cm_for_assign }
    ;
N370:  EQUAL N27 N374 TO N375
    ;
N375:  N27  { cm_for_terminator }
    ;
N371:  /* empty */
    |  STEP N376  { cm_for_step }
    ;
N373:  N191 N377
    ;
N377:  END FOR  { cm_for_endcode }
    |  NEXT  { cm_for_endcode }
    ;
N169:  INT_TOKEN  { cm_simple_positive_int }
    |  PLUS INT_TOKEN  { cm_simple_positive_int }
    |  DASH INT_TOKEN  { cm_simple_negative_int }
    ;
N378:  INT_TOKEN  { cm_positive_int }
    |  PLUS INT_TOKEN  { cm_positive_int }
    |  DASH INT_TOKEN  { cm_negative_int }
    ;
N379:  FLOAT_TOKEN  { cm_positive_float }
    |  PLUS FLOAT_TOKEN  { cm_positive_float }
    |  DASH FLOAT_TOKEN  { cm_negative_float }
    ;
N380:  DOUBLE_TOKEN  { cm_positive_double }
    |  PLUS DOUBLE_TOKEN  { cm_positive_double }
    |  DASH DOUBLE_TOKEN  { cm_negative_double }
    ;
N381:  LONGLONG_TOKEN  { cm_positive_longlong }
    |  PLUS LONGLONG_TOKEN  { cm_positive_longlong }
    |  DASH LONGLONG_TOKEN  { cm_negative_longlong }
    ;
N382:  DECIMAL_TOKEN  { cm_positive_decimal }
    |  PLUS DECIMAL_TOKEN  { cm_positive_decimal }
    |  DASH DECIMAL_TOKEN  { cm_negative_decimal }
    ;
N376:  N378
    |  N379
    |  N380
    |  N381
    |  N382
    ;
N383:  /* empty */
    |  N384
    ;
N384:  N385
    |  N384 COMMA N385
    ;
N385:  N27  { cm_add_exprfuncarg }
    |  REF N315  { cm_add_exprfuncarg_ref }
    ;
N27:   N363  { cm_expr_end }
    ;
N363:  N386
    |  N363 OR N386  { cm_expr_or }
    ;
N386:  N387
    |  N386 AND N387  { cm_expr_and }
    ;
N387:  N388
    |  NOT N388  { cm_expr_not }
    ;
N388:  N389
    |  N389 EQUAL N389  { cm_expr_eq }
    |  N389 NEQ N389  { cm_expr_neq }
    |  N389 GT N389  { cm_expr_gt }
    |  N389 LT N389  { cm_expr_lt }
    |  N389 GE N389  { cm_expr_ge }
    |  N389 LE N389  { cm_expr_le }
    ;
N389:  N389 PLUS N390  { cm_expr_add }
    |  N389 DASH N390  { cm_expr_sub }
    |  N390
    ;
N390:  N390 STAR N391  { cm_expr_mult }
    |  N390 SLASH N391  { cm_expr_div }
    |  N391
    ;
N391:  N391 CARET N392  { cm_expr_power }
    |  N392
    ;
N392:  PLUS N393  { cm_primary_expr_reset }
    |  DASH N393  { cm_expr_negate }
    |  N393  { cm_primary_expr_reset }
    ;
N393:  N394  { cm_expr_check_indir_end }
    |  LPAREN N363 RPAREN
    |  ENUM_TOKEN  { cm_expr_enum }
    |  INT_TOKEN  { cm_expr_long }
    |  FLOAT_TOKEN  { cm_expr_float }
    |  DOUBLE_TOKEN  { cm_expr_double }
    |  LONGLONG_TOKEN  { cm_expr_longlong }
    |  DECIMAL_TOKEN  { cm_expr_decimal }
    |  N58  { cm_expr_string }
    |  TRUE_TOKEN  { cm_expr_true }
    |  FALSE_TOKEN  { cm_expr_false }
    |  TIME_TOKEN  { cm_expr_time }
    |  DATE_TOKEN  { cm_expr_date }
    |  N395  { cm_expr_arraylist }
    ;
N395:  N396 N397 RCURLY
    ;
N396:  LCURLY  { cm_init_arraylist }
    ;
N397:  N398
    |  N397 COMMA N398  { cm_arraylist_arg_process }
    ;
N398:  N399  { cm_arraylist_arg }
    ;
N399:  N27  { cm_add_exprarg }
    ;
N394:  N400
    |  N400 N401
    ;
N400:  N55  { cm_expr_var }
    |  N402  { cm_expr_var }
    |  PARENT  { cm_expr_parent }
    |  THIS  { cm_expr_this }
    |  N312
    ;
N315:  N309  { cm_expr_end }
    ;
N309:  N55  { cm_expr_var }
    |  N402  { cm_expr_var }
    ;
N403:  /* empty */  { cm_expr_var }
    ;
N309:  N55 N403 N401
    ;
N404:  /* empty */  { cm_expr_var }
    ;
N309:  N402 N404 N401
    ;
N405:  /* empty */  { cm_expr_this }
    ;
N309:  THIS N405 N313
    ;
N406:  /* empty */  { cm_expr_parent }
    ;
N309:  PARENT N406 N313
    ;
N402:  COLONCOLON IDENTIFIER  { cm_global_varname }
    ;
N401:  N407
    |  N408
    |  N409 N408
    |  N409 N407
    ;
N409:  N410
    |  N411
    |  N409 N411
    |  N409 N410
    ;
N313:  N407
    |  N410 N401
    ;
N410:  N412 N413
    ;
N407:  N412 N414
    ;
N412:  DOT  { cm_turn_reswrd_srch_off }
    ;
N414:  N415  { cm_expr_final_dot }
    |  N416 N417  { cm_expr_dotcall }
    ;
N413:  N415  { cm_expr_dot }
    |  N416 N417  { cm_expr_dotcall }
    ;
N415:  FUNCTION  { cm_expr_typefield_token }
    |  EVENT  { cm_expr_typefield_token }
    |  TRIGGER  { cm_expr_typefield_token }
    |  POST  { cm_expr_typefield_token }
    |  STATIC  { cm_expr_typefield_token }
    |  DYNAMIC  { cm_expr_typefield_token }
    |  IDENTIFIER  { cm_expr_typefield }
    ;
N416:  N418
    |  N419 N418
    |  N419
    ;
N420:  IDENTIFIER  { cm_dot_routname }
    ;
N419:  N421  { cm_turn_reswrd_srch_off }
    |  N422 N421  { cm_turn_reswrd_srch_off }
    ;
N251:  N309  { cm_expr_end_sql }
    ;
N55:   IDENTIFIER  { cm_varname }
    |  N47 IDENTIFIER  { cm_varname }
    ;
N423:  N312  { cm_expr_end }
    ;
N316:  N423  { cm_lvalue_pcode }
    |  N310  { cm_lvalue_pcode }
    ;
N424:  /* empty */  { cm_assign_lvalue }
    ;
N316:  N310 N424 N306
    ;
N47:   IDENTIFIER COLONCOLON  { cm_class_qualifier_concatenate }
    |  N47 IDENTIFIER COLONCOLON  { cm_class_qualifier_concatenate }
    ;
N425:  N46 COLONCOLON
    |  SUPER COLONCOLON  { cm_super_qualifier }
    ;
N427:  /* empty */  { cm_sec_class_qualifier }
    ;
N46:   IDENTIFIER BACKQUOTE N427 N426
    ;
N426:  IDENTIFIER  { cm_ancestor_type }
    ;
N209:  CALL N428  { cm_eventcall }
    ;
N429:  IDENTIFIER
    ;
N430:  /* empty */  { cm_nested_reswrd_concatenate }
    ;
N429:  N429 COLONCOLON N430 IDENTIFIER
    ;
N432:  /* empty */  { cm_sec_class_qualifier }
    ;
N431:  N429 N432 BACKQUOTE N426 COLONCOLON
    |  SUPER COLONCOLON  { cm_sec_super_qualifier }
    ;
N428:  N431 N42  { cm_begin_eventcall }
    |  N429  { cm_begin_nested_reswrd_eventcall }
    ;
N312:  N47 N418 N417  { cm_expr_funccall }
    |  N425 N418 N417  { cm_expr_funccall }
    |  N433 N417  { cm_expr_funccall }
    |  COLONCOLON N433 N417  { cm_global_funcall }
    ;
N433:  N418
    |  N422 N418
    |  N47 N422 N418
    |  N425 N422 N418
    |  N422
    |  N47 N422
    |  N425 N422
    ;
N418:  CLOSE  { cm_stack_expr_close }
    |  OPEN  { cm_stack_expr_open }
    |  UPDATE  { cm_stack_expr_update }
    |  DESCRIBE  { cm_stack_expr_describe }
    |  CREATE  { cm_stack_expr_create }
    |  N420
    ;
N422:  N421
    |  N422 N421
    ;
N421:  N434
    |  N435
    |  N436
    ;
N434:  FUNCTION  { cm_call_is_function }
    |  EVENT  { cm_call_is_event }
    ;
N435:  TRIGGER  { cm_call_is_triggered }
    |  POST  { cm_call_is_posted }
    ;
N436:  STATIC  { cm_call_is_static }
    |  DYNAMIC  { cm_call_is_dynamic }
    ;
N417:  N437 N383 RPAREN
    ;
N437:  LPAREN  { cm_begin_funccall }
    ;
N408:  LBRAC RBRAC  { cm_check_for_indirect_bounds_call }
    |  N438 N439 RBRAC  { cm_expr_index }
    ;
N411:  LBRAC RBRAC
    |  N438 N439 RBRAC  { cm_expr_index }
    ;
N438:  LBRAC  { cm_begin_array_subs }
    ;
N439:  N440
    ;
N440:  N441
    |  N440 COMMA N441
    ;
N441:  N442  { cm_add_array_sub }
    ;
N442:  N443  { cm_expr_end }
    ;
N443:  N363  { cm_subscript_check }
    ;
N446:  /* empty */  { cm_ctrlinit }
    ;
N221:  N444 N446 N445
    ;
N444:  TRY  { cm_try }
    ;
N448:  /* empty */  { cm_try_block_end }
    ;
N445:  N14 N191 N448 N447 END TRY  { cm_try_end }
    |  error END TRY  { cm_try_error }
    ;
N447:  N449 N450
    |  N449
    |  N450
    ;
N449:  N451
    |  N449 N451
    ;
N452:  CATCH  { cm_catch }
    ;
N453:  N24 IDENTIFIER  { cm_catch_vardecl }
    ;
N454:  LPAREN N453 RPAREN
    ;
N455:  /* empty */  { cm_catch_begin }
    ;
N451:  N452 N454 N455 N14 N191  { cm_catch_end }
    ;
N456:  FINALLY  { cm_finally }
    ;
N457:  /* empty */  { cm_finally_begin }
    ;
N450:  N456 N457 N14 N191  { cm_finally_end }
    ;
N216:  THROW N314  { cm_throw }
    ;
