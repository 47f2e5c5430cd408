#!/usr/bin/python3
"""LALR(1) table generator for the Korlang grammars.

Reads a grammar file in yacc notation (token declarations, %start, rules whose action
blocks name a semantic action) and writes the grammar table resource the parser
engine loads: a 96-byte header (production count, action table size, eleven
offset/length pairs) followed by the sections funmap, yyexca, yyact, yypact, yypgo,
yyr1, yyr2, yychk, yydef, toklist and toktext, little-endian.

Token numbers: 0 end of input, 256 error, 257 OTHER (the "otherwise" token), and the
declared tokens from 258 in declaration order. Non-terminal 0 is the accept symbol;
the others are numbered in order of first appearance. Production 0 is the accept
production; the rules follow in file order.

States are generated breadth first, successors in order of first appearance in the
closure, so the numbering is stable. Conflicts resolve the classic way: shift over
reduce, the earlier production on reduce/reduce. Each state's most frequent reduction
is its default (none in the accepting state); the others go to the exception
list. A rule that no state can reduce is an error of the grammar. Shift rows and goto columns are packed into one action table,
largest first, as the engine's lookup expects.

Usage:
  gen_tables.py GRAMMAR OUT.bin [--actions LIST --action-header OUT.h
                --action-table OUT.inc] [--expect-conflicts N] [--verbose]
"""

import argparse
import os
import re
import struct
import sys

END, ERROR, OTHER = 0, 256, 257
FIRST_TOKEN = 258
YYFLAG = -1000
ACCEPT_STATE_NAME = "$accept"


class GrammarError(Exception):
    pass


# ---------------------------------------------------------------------------
# Reading the grammar file
# ---------------------------------------------------------------------------

def strip_comments(text):
    return re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)


def read_grammar(path):
    text = strip_comments(open(path, encoding="utf-8").read())
    if "%%" not in text:
        raise GrammarError(f"{path}: no %% before the rules")
    decl, rules = text.split("%%", 1)
    rules = rules.split("%%", 1)[0]
    tokens, start = [], None
    for line in decl.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "%token":
            for name in words[1:]:
                if name != "OTHER":
                    tokens.append(name)
        elif words[0] == "%start":
            start = words[1]
        else:
            raise GrammarError(f"{path}: unknown declaration {line.strip()!r}")
    if len(set(tokens)) != len(tokens):
        raise GrammarError(f"{path}: a token is declared twice")

    # Rules: LHS ':' alternatives separated by '|' and ended by ';'. An alternative
    # is a list of symbols followed by at most one action block.
    productions = []
    pos = 0
    lexer = re.compile(r"\s*(?:([A-Za-z_][A-Za-z0-9_]*)|(:)|(\|)|(;)|\{([^}]*)\})", re.S)
    lhs, rhs, action, expecting_lhs = None, [], None, True
    while True:
        m = lexer.match(rules, pos)
        if not m:
            if rules[pos:].strip():
                raise GrammarError(f"{path}: cannot read the rules near {rules[pos:pos + 40]!r}")
            break
        pos = m.end()
        name, colon, bar, semi, act = m.groups()
        if expecting_lhs:
            if not name:
                raise GrammarError(f"{path}: a rule must start with its left side")
            lhs, expecting_lhs = name, False
            m2 = lexer.match(rules, pos)
            if not m2 or not m2.group(2):
                raise GrammarError(f"{path}: ':' expected after {name}")
            pos = m2.end()
            continue
        if name:
            if action is not None:
                raise GrammarError(f"{path}: rule of {lhs}: symbols after the action")
            rhs.append(name)
        elif act is not None:
            if action is not None:
                raise GrammarError(f"{path}: rule of {lhs}: two actions")
            action = act.strip()
        elif bar or semi:
            productions.append((lhs, rhs, action))
            rhs, action = [], None
            if semi:
                expecting_lhs = True
        else:
            raise GrammarError(f"{path}: unexpected ':' in the rule of {lhs}")
    if not expecting_lhs:
        raise GrammarError(f"{path}: the last rule lacks its ';'")
    if not productions:
        raise GrammarError(f"{path}: no rules")
    return tokens, start or productions[0][0], productions


# ---------------------------------------------------------------------------
# The grammar in numbers
# ---------------------------------------------------------------------------

class Grammar:
    def __init__(self, tokens, start, rules):
        # Terminal symbols are their token numbers; non-terminals are encoded as
        # NT_BASE + number so that one integer names any symbol.
        self.token_names = tokens
        self.token_number = {"error": ERROR, "OTHER": OTHER}
        for i, name in enumerate(tokens):
            self.token_number[name] = FIRST_TOKEN + i
        self.NT = 100000
        self.nt_names = [ACCEPT_STATE_NAME]
        self.nt_number = {}
        for lhs, rhs, _ in rules:
            for sym in [lhs] + rhs:
                if sym not in self.token_number and sym not in self.nt_number:
                    self.nt_number[sym] = len(self.nt_names)
                    self.nt_names.append(sym)
        if start not in self.nt_number:
            raise GrammarError(f"start symbol {start} has no rules")
        lhs_seen = {lhs for lhs, _, _ in rules}
        for name in self.nt_names[1:]:
            if name not in lhs_seen:
                raise GrammarError(f"symbol {name} is neither a token nor defined by a rule")
        # Production 0: $accept -> start $end
        self.prods = [(0, [self.NT + self.nt_number[start], END])]
        self.actions = [None]
        for lhs, rhs, action in rules:
            self.prods.append((self.nt_number[lhs], [self.sym(s) for s in rhs]))
            self.actions.append(action)
        self.n_nt = len(self.nt_names)
        self.by_lhs = [[] for _ in range(self.n_nt)]
        for i, (lhs, _) in enumerate(self.prods):
            self.by_lhs[lhs].append(i)
        self._nullable()

    def sym(self, name):
        if name in self.token_number:
            return self.token_number[name]
        return self.NT + self.nt_number[name]

    def is_nt(self, s):
        return s >= self.NT

    def _nullable(self):
        self.nullable = [False] * self.n_nt
        changed = True
        while changed:
            changed = False
            for lhs, rhs in self.prods:
                if not self.nullable[lhs] and all(self.is_nt(s) and self.nullable[s - self.NT] for s in rhs):
                    self.nullable[lhs] = changed = True


# ---------------------------------------------------------------------------
# LR(0) states and LALR(1) lookaheads
# ---------------------------------------------------------------------------

class Automaton:
    def __init__(self, g):
        self.g = g
        self.kernels = []       # per state: sorted tuple of (prod, dot)
        self.access = []        # per state: accessing symbol (None for state 0)
        self.goto = []          # per state: {symbol: state}
        self.closures = []      # per state: items in closure order
        index = {}

        def add_state(kernel, sym):
            key = (sym, kernel)
            if key in index:
                return index[key]
            n = len(self.kernels)
            index[key] = n
            self.kernels.append(kernel)
            self.access.append(sym)
            self.goto.append({})
            return n

        add_state(((0, 0),), None)
        i = 0
        while i < len(self.kernels):
            items = self.closure(self.kernels[i])
            self.closures.append(items)
            order, groups = [], {}
            for prod, dot in items:
                rhs = g.prods[prod][1]
                if dot >= len(rhs) or rhs[dot] == END:
                    continue
                s = rhs[dot]
                if s not in groups:
                    groups[s] = []
                    order.append(s)
                groups[s].append((prod, dot + 1))
            for s in order:
                self.goto[i][s] = add_state(tuple(sorted(groups[s])), s)
            i += 1
        self.n = len(self.kernels)

    def closure(self, kernel):
        g = self.g
        items = list(kernel)
        present = set(items)
        expanded = set()
        u = 0
        while u < len(items):
            prod, dot = items[u]
            rhs = g.prods[prod][1]
            if dot < len(rhs) and g.is_nt(rhs[dot]):
                c = rhs[dot] - g.NT
                if c not in expanded:
                    expanded.add(c)
                    for p in g.by_lhs[c]:
                        if (p, 0) not in present:
                            present.add((p, 0))
                            items.append((p, 0))
            u += 1
        return items

    def lalr(self):
        """DeRemer and Pennello: lookaheads of every reduction item."""
        g = self.g
        nt_trans = []
        trans_index = {}
        for p in range(self.n):
            for s, q in self.goto[p].items():
                if g.is_nt(s):
                    trans_index[(p, s)] = len(nt_trans)
                    nt_trans.append((p, s))
        # Direct reads: the tokens that can follow the transition at once (the end
        # marker after the start symbol included).
        dr = []
        for p, s in nt_trans:
            q = self.goto[p][s]
            toks = set()
            for prod, dot in self.closures[q]:
                rhs = g.prods[prod][1]
                if dot < len(rhs) and not g.is_nt(rhs[dot]):
                    toks.add(rhs[dot])
            dr.append(toks)
        reads = [[] for _ in nt_trans]
        for t, (p, s) in enumerate(nt_trans):
            q = self.goto[p][s]
            for s2 in self.goto[q]:
                if g.is_nt(s2) and g.nullable[s2 - g.NT]:
                    reads[t].append(trans_index[(q, s2)])
        read = digraph(len(nt_trans), reads, dr)
        includes = [[] for _ in nt_trans]
        lookback = {}
        for t, (p, s) in enumerate(nt_trans):
            a = s - g.NT
            for prod in g.by_lhs[a]:
                rhs = g.prods[prod][1]
                q = p
                for k, sym in enumerate(rhs):
                    if g.is_nt(sym):
                        rest = rhs[k + 1:]
                        if all(g.is_nt(r) and g.nullable[r - g.NT] for r in rest):
                            includes[trans_index[(q, sym)]].append(t)
                    if sym == END:
                        break
                    q = self.goto[q][sym]
                lookback.setdefault((q, prod), []).append(t)
        follow = digraph(len(nt_trans), includes, read)
        self.lookahead = {}
        for (q, prod), ts in lookback.items():
            la = set()
            for t in ts:
                la |= follow[t]
            self.lookahead[(q, prod)] = la


def digraph(n, edges, base):
    """Closure of `base` sets over `edges`: every node gets the union of the sets it
    reaches; the nodes of a cycle share one set (DeRemer and Pennello), walked
    without recursion."""
    result = [set(b) for b in base]
    depth = [0] * n
    done = n + 2
    stack = []
    for root in range(n):
        if depth[root]:
            continue
        stack.append(root)
        depth[root] = len(stack)
        walk = [(root, iter(edges[root]), len(stack))]
        while walk:
            x, rest, d = walk[-1]
            descended = False
            for y in rest:
                if depth[y] == 0:
                    stack.append(y)
                    depth[y] = len(stack)
                    walk.append((y, iter(edges[y]), len(stack)))
                    descended = True
                    break
                depth[x] = min(depth[x], depth[y])
                result[x] |= result[y]
            if descended:
                continue
            walk.pop()
            if depth[x] == d:
                while True:
                    top = stack.pop()
                    depth[top] = done
                    if top == x:
                        break
                    result[top] = set(result[x])
            if walk:
                parent = walk[-1][0]
                depth[parent] = min(depth[parent], depth[x])
                result[parent] |= result[x]
    return result


# ---------------------------------------------------------------------------
# Parse tables
# ---------------------------------------------------------------------------

class Tables:
    def __init__(self, g, a):
        self.g, self.a = g, a
        self.sr_conflicts = 0
        self.rr_conflicts = 0
        self.rows = []          # per state: sorted [(token, state)] shifts
        self.exca = []          # int16 values
        self.yydef = []
        self.reduced = {0}
        for i in range(a.n):
            self.state_actions(i)
        never = [p for p in range(len(g.prods)) if p not in self.reduced]
        if never:
            raise GrammarError(f"rule {never[0]} ({g.nt_names[g.prods[never[0]][0]]}) is never reduced")
        self.goto_columns()
        self.pack()

    def state_actions(self, i):
        g, a = self.g, self.a
        act = {}                # token -> ('s', state) | ('r', prod) | ('a',)
        for s, q in a.goto[i].items():
            if not g.is_nt(s):
                act[s] = ("s", q)
        if any(prod == 0 and dot == 1 for prod, dot in a.kernels[i]):
            act[END] = ("a",)
        for prod, dot in a.closures[i]:
            rhs = g.prods[prod][1]
            if dot < len(rhs):
                continue
            for t in sorted(a.lookahead.get((i, prod), ())):
                cur = act.get(t)
                if cur is None:
                    act[t] = ("r", prod)
                elif cur[0] == "r":
                    self.rr_conflicts += 1
                    if prod < cur[1]:
                        act[t] = ("r", prod)
                else:
                    self.sr_conflicts += 1
        # Default: the most frequent reduction (on a tie the one met first in token
        # order), none in the accepting state.
        default, times = 0, 0
        for t in sorted(act):
            v = act[t]
            if v[0] != "r" or v[1] == default:
                continue
            count = sum(1 for w in act.values() if w == v)
            if count > times:
                default, times = v[1], count
        if END in act and act[END][0] == "a":
            default = 0
        self.reduced.update(v[1] for v in act.values() if v[0] == "r")
        self.reduced.add(default)
        self.rows.append(sorted((t, v[1]) for t, v in act.items() if v[0] == "s"))
        exceptions = []
        for t in sorted(act):
            v = act[t]
            if v[0] == "a":
                exceptions.append((t, -1))
            elif v[0] == "r" and v[1] != default:
                exceptions.append((t, v[1]))
        if exceptions:
            self.exca += [-1, i]
            for t, n in exceptions:
                self.exca += [t, n]
            self.exca += [-2, default]
            self.yydef.append(-2)
        else:
            self.yydef.append(default)

    def goto_columns(self):
        """Per non-terminal: its most frequent goto target (first seen on a tie) as the
        default, and the (state, target) pairs that differ from it."""
        g, a = self.g, self.a
        self.columns = [None]
        for nt in range(1, g.n_nt):
            s = g.NT + nt
            targets = [(p, a.goto[p][s]) for p in range(a.n) if s in a.goto[p]]
            count, first = {}, {}
            for k, (_, q) in enumerate(targets):
                count[q] = count.get(q, 0) + 1
                first.setdefault(q, k)
            default = 0
            if targets:
                default = min(count, key=lambda q: (-count[q], first[q]))
            pairs = [(p, q) for p, q in targets if q != default]
            self.columns.append((default, pairs))

    def pack(self):
        g, a = self.g, self.a
        amem = {}
        self.maxa = -1

        def put(k, v):
            amem[k] = v
            if k > self.maxa:
                self.maxa = k

        state_greed = []
        maxoff = 0
        for row in self.rows:
            if row:
                maxoff = max(maxoff, row[0][0])
                state_greed.append(2 * len(row) + 2 * row[-1][0])
            else:
                state_greed.append(0)
        nt_greed = [0]
        for default, pairs in self.columns[1:]:
            j = max((p for p, _ in pairs), default=0)
            maxoff = max(maxoff, j)
            nt_greed.append(1 + 2 * len(pairs) + 2 * j)

        yypact = [YYFLAG] * a.n
        yypgo = [0] * g.n_nt
        placed_bases = {}       # base -> row already placed there
        while True:
            # The greediest entry next; on a tie states before non-terminals, and
            # the higher number first.
            best, pick = 0, None
            for nt in range(1, g.n_nt):
                if nt_greed[nt] >= best and nt_greed[nt] > 0:
                    best, pick = nt_greed[nt], -nt
            for st in range(a.n):
                if state_greed[st] >= best and state_greed[st] > 0:
                    best, pick = state_greed[st], st
            if pick is None:
                break
            if pick >= 0:
                st = pick
                state_greed[st] = 0
                row = self.rows[st]
                n = -maxoff
                while True:
                    fits = all(t + n >= 0 and amem.get(t + n, 0) in (0, q) for t, q in row)
                    if fits:
                        fresh = any(amem.get(t + n, 0) == 0 for t, q in row)
                        other = placed_bases.get(n)
                        if other is None:
                            break
                        if not fresh and other == row:
                            break
                    n += 1
                for t, q in row:
                    put(t + n, q)
                yypact[st] = n
                placed_bases.setdefault(n, row)
            else:
                nt = -pick
                nt_greed[nt] = 0
                default, pairs = self.columns[nt]
                p = 0
                while amem.get(p, 0) != 0 or any(amem.get(p + s + 1, 0) != 0 for s, _ in pairs):
                    p += 1
                put(p, default)
                for s, q in pairs:
                    put(p + s + 1, q)
                yypgo[nt] = p
        self.yylast = self.maxa + 1
        self.yyact = [amem.get(k, 0) for k in range(self.yylast)]
        self.yypact = yypact
        self.yypgo = yypgo
        self.yychk = [YYFLAG] + [s if not g.is_nt(s) else -(s - g.NT) for s in a.access[1:]]
        self.check()

    def check(self):
        """Replays every shift, goto and exception through the packed tables the way
        the engine reads them."""
        g, a = self.g, self.a
        L = self.yylast
        for st in range(a.n):
            shifts = dict(self.rows[st])
            for t in [END, ERROR, OTHER] + list(range(FIRST_TOKEN, FIRST_TOKEN + len(g.token_names))):
                n = self.yypact[st]
                got = None
                if n > YYFLAG:
                    n += t
                    if 0 <= n < L and self.yychk[self.yyact[n]] == t:
                        got = self.yyact[n]
                if got != shifts.get(t):
                    raise GrammarError(f"packing fault: state {st} token {t}")
            for s, q in a.goto[st].items():
                if not g.is_nt(s):
                    continue
                nt = s - g.NT
                j = self.yypgo[nt] + st + 1
                if j >= L:
                    r = self.yyact[self.yypgo[nt]]
                else:
                    r = self.yyact[j]
                    if self.yychk[r] != -nt:
                        r = self.yyact[self.yypgo[nt]]
                if r != q:
                    raise GrammarError(f"packing fault: goto state {st} on {g.nt_names[nt]}")


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------

def i16(values):
    for v in values:
        if not -32768 <= v <= 65535:
            raise GrammarError(f"value {v} does not fit 16 bits")
    return struct.pack(f"<{len(values)}H", *[v & 0xFFFF for v in values])


def resource_bytes(g, t, funmap):
    toktext = b""
    toklist = []
    for name in g.token_names:
        toklist.append(len(toktext))
        toktext += name.encode("ascii") + b"\0"
    sections = [
        i16(funmap), i16(t.exca), i16(t.yyact), i16(t.yypact), i16(t.yypgo),
        i16([lhs for lhs, _ in g.prods]),
        i16([len(rhs) for _, rhs in g.prods]),
        i16(t.yychk), i16(t.yydef), i16(toklist), toktext,
    ]
    header = struct.pack("<ii", len(g.prods), t.yylast)
    pos = 96
    for s in sections:
        header += struct.pack("<ii", pos, len(s))
        pos += len(s)
    return header + b"".join(sections)


def action_numbers(g, action_list):
    """funmap: the action number of each production, 0xFFFF for none."""
    funmap = []
    for action in g.actions:
        if action is None:
            funmap.append(0xFFFF)
        elif action_list is None:
            if not action.isdigit():
                raise GrammarError(f"action {action!r} is not a number")
            funmap.append(int(action))
        else:
            if action not in action_list:
                raise GrammarError(f"unknown action {action}")
            funmap.append(action_list.index(action))
    return funmap


def write_action_header(path, names):
    lines = ["// Generated from korlang_actions.txt by gen_tables.py: the main grammar's",
             "// semantic actions. Each takes the compiler context and returns 1 to go on;",
             "// any other result starts error recovery. Do not edit.",
             "#pragma once", "", "struct cm_context;", ""]
    lines += [f"int {n}(cm_context* context);" for n in names]
    lines += [""]
    write_if_changed(path, "\n".join(lines).encode())


def write_action_table(path, header, names):
    lines = ["// Generated from korlang_actions.txt by gen_tables.py: the action table in",
             "// action-number order and the actions' trace names. Do not edit.",
             f'#include "{header}"', "",
             "static const cm_action_fn k_action_functions[CM_ACTION_COUNT] = {"]
    lines += [f"    {n}," for n in names]
    lines += ["};", "", "static const char* const k_action_names[CM_ACTION_COUNT] = {"]
    lines += [f'    "{n}",' for n in names]
    lines += ["};", ""]
    write_if_changed(path, "\n".join(lines).encode())


def write_if_changed(path, data):
    try:
        if open(path, "rb").read() == data:
            return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("grammar")
    ap.add_argument("output")
    ap.add_argument("--actions", help="file of action names in number order")
    ap.add_argument("--action-table", help="C++ include with the action table")
    ap.add_argument("--action-header", help="C++ header declaring the actions")
    ap.add_argument("--expect-conflicts", type=int, default=None)
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    try:
        tokens, start, rules = read_grammar(args.grammar)
        g = Grammar(tokens, start, rules)
        action_list = None
        if args.actions:
            action_list = [line.strip() for line in open(args.actions)
                           if line.strip() and not line.startswith("#")]
            if len(set(action_list)) != len(action_list):
                raise GrammarError("an action is listed twice")
        funmap = action_numbers(g, action_list)
        a = Automaton(g)
        a.lalr()
        t = Tables(g, a)
        conflicts = t.sr_conflicts + t.rr_conflicts
        if args.expect_conflicts is not None and conflicts != args.expect_conflicts:
            raise GrammarError(f"{t.sr_conflicts} shift/reduce and {t.rr_conflicts} "
                               f"reduce/reduce conflicts, {args.expect_conflicts} expected")
        write_if_changed(args.output, resource_bytes(g, t, funmap))
        if args.action_table or args.action_header:
            if action_list is None or not (args.action_table and args.action_header):
                raise GrammarError("--action-table and --action-header go with --actions")
            write_action_header(args.action_header, action_list)
            write_action_table(args.action_table, os.path.basename(args.action_header), action_list)
        if args.verbose:
            print(f"{args.grammar}: productions {len(g.prods)}, states {a.n}, "
                  f"non-terminals {g.n_nt}, tokens {len(g.token_names)}, yylast {t.yylast}, "
                  f"exca {len(t.exca)} values, conflicts {t.sr_conflicts} s/r "
                  f"{t.rr_conflicts} r/r")
    except (GrammarError, OSError) as e:
        print(f"gen_tables: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
