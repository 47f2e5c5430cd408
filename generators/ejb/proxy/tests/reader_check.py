"""The class reader over the real class-file tool's output: the fixture bean compiled with javac,
each class recorded with `javap -s -public` and replayed by the tool's stand-in while the engine
runs under Wine (kxdevhost --ejbproxy). The proxies' prototype lines are compared with what the
Java declarations give: methods, constructors, fields and their accessors, arrays, variable
arguments, type parameters replaced by their bounds (java.lang.Number, a JDK class), members
that differ only in their return type, and the order of the prototypes."""
import os
import re

from javap_record import copy_records, fixture_records, java_key, read_recorded
from kxcheck import Checks, run, windows_path

checks = Checks()
work = os.environ.get("KX_TEST_DIR") or os.getcwd()
fixture = fixture_records()
records = copy_records(fixture.records, os.path.join(work, "records"))


def engine(folder):
    """Runs the engine for orders.Account (home orders.AccountHome, no name prefix) in a fresh
    folder; answers the folder's files."""
    os.makedirs(folder, exist_ok=True)
    os.environ["KX_JAVAP_DIR"] = windows_path(records)
    with java_key():
        _, out = run("kxdevhost", "--cwd", windows_path(folder), "--ejbproxy", "-", "-", "orders.Account", "-",
                     timeout=600)
    checks.equal(f"engine answer in {folder}", out.strip().splitlines()[-1:], ["1 ejbproxies.txt"])
    return sorted(os.listdir(folder))


def source(folder, proxy):
    path = os.path.join(folder, proxy + ".srx")
    if not os.path.exists(path):
        checks.true(f"{proxy}.srx written", False)
        return ""
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def prototypes(text):
    """The forward prototypes of a proxy source: {' private:': [...], ' public:': [...]}."""
    parts, label = {}, None
    inside = False
    for line in text.split("\r\n"):
        if line == "forward prototypes":
            inside = True
        elif inside and line in (" private:", " public:"):
            label = line
            parts[label] = []
        elif inside and line == "end prototypes":
            break
        elif inside and label and line:
            parts[label].append(line)
    return parts


def key_of(line):
    """The overload key of a prototype line: the member name and the descriptor to its ")"."""
    m = re.match(r'^(?:function \S+|subroutine ) (\w+)\(.*alias for "[^,]*,([^)]*\))', line)
    return m.group(1) + m.group(2) if m else line


plain = os.path.join(work, "plain")
files = engine(plain)
checks.equal("no tool file left", [f for f in files if f.endswith(".er") or
                                   (f.endswith(".txt") and f != "ejbproxies.txt")], [])

# --- per class: lines its proxy must hold (public prototypes, then accessors), as Java gives them
cases = {
    "Account": {
        " public:": [
            'function long getBalance( string string_1) throws RemoteException alias for "getBalance,(Ljava/lang/String;)I"',
            'function string getName() throws RemoteException alias for "getName,()Ljava/lang/String;"',
            'subroutine  deposit( longlong longlong_1, double double_2) throws RemoteException alias for "deposit,(JD)V"',
            'subroutine  withdraw( longlong longlong_1) throws RemoteException, OverdrawnException alias for '
            '"withdraw,(J)V"',
            'function Item getItem( long long_1) throws RemoteException alias for "getItem,(I)Lorders/Item;"',
            # An array of a class: any, with its element type after "|".
            'function any getItems() throws RemoteException alias for "getItems,()[Lorders/Item;|Item"',
            'subroutine  setItems( Item Item_1[]) throws RemoteException alias for "setItems,([Lorders/Item;)V"',
            # Variable arguments are an array parameter.
            'subroutine  addItems( Item Item_1[]) throws RemoteException alias for "addItems,([Lorders/Item;)V"',
            'subroutine  tag( any any_1[]) throws RemoteException alias for "tag,([Ljava/lang/Object;)V"',
            'function datetime getOpened() throws RemoteException alias for "getOpened,()Ljava/util/Date;"',
            # An array of a simple type has no element type.
            'function any getPhoto() throws RemoteException alias for "getPhoto,()[B"',
            'function int getCode() throws RemoteException alias for "getCode,()S"',
            'function real getRatio() throws RemoteException alias for "getRatio,()F"',
            'function char getGrade() throws RemoteException alias for "getGrade,()C"',
            'function boolean isActive() throws RemoteException alias for "isActive,()Z"',
            'function any getMatrix() throws RemoteException alias for "getMatrix,()[[J"',
            'function any getNames() throws RemoteException alias for "getNames,()[Ljava/lang/String;"',
            'subroutine  fill( long long_1, string string_2[], any any_3) throws RemoteException alias for '
            '"fill,(I[Ljava/lang/String;[[J)V"',
            # A method's type parameter is its bound, a JDK class inspected like the others.
            'function Number largest( List List_1) throws RemoteException alias for '
            '"largest,(Ljava/util/List;)Ljava/lang/Number;"',
            'function Ledger getLedger() throws RemoteException alias for "getLedger,()Lorders/Ledger;"',
            'function java_Window getWindow() throws RemoteException alias for "getWindow,()Lorders/Window;"',
            'function item_1 getLegacyItem() throws RemoteException alias for "getLegacyItem,()Lorders/legacy/item;"',
            'function ITEM_2 getArchivedItem() throws RemoteException alias for '
            '"getArchivedItem,()Lorders/archive/ITEM;"',
            'function any getKind() throws RemoteException alias for "getKind,()Ljava/lang/Class;"',
            'function exception getLastFailure() throws RemoteException alias for '
            '"getLastFailure,()Ljava/lang/Exception;"',
            'subroutine  transfer( Account Account_1, longlong longlong_2) throws RemoteException alias for '
            '"transfer,(Lorders/Account;J)V"',
            'subroutine  transfer( Account Account_1, longlong longlong_2, string string_3) throws RemoteException '
            'alias for "transfer,(Lorders/Account;JLjava/lang/String;)V"',
        ],
        " private:": [
            'function long __get_LIMIT()  alias for "R:LIMIT,I"',
            'subroutine  __set_LIMIT( long LIMIT)  alias for "W:LIMIT,I"',
        ],
    },
    "AccountHome": {
        " public:": [
            'function Account create( string string_1) throws CreateException, RemoteException alias for '
            '"create,(Ljava/lang/String;)Lorders/Account;"',
            'function Account create( string string_1, longlong longlong_2) throws CreateException, RemoteException '
            'alias for "create,(Ljava/lang/String;J)Lorders/Account;"',
            'function Account findByPrimaryKey( string string_1) throws FinderException, RemoteException alias for '
            '"findByPrimaryKey,(Ljava/lang/String;)Lorders/Account;"',
        ],
    },
    "Item": {
        " public:": [
            # Constructors are named like the proxy and aliased <init>.
            'subroutine  Item()  alias for "<init>,()V"',
            'subroutine  Item( string string_1, long long_2)  alias for "<init>,(Ljava/lang/String;I)V"',
            'function double price( long long_1)  alias for "price,(I)D"',
            # Of the two clone members the one printed first stays: java.lang.Object's any is
            # the proxy of no class.
            'function Item clone()  alias for "clone,()Lorders/Item;"',
        ],
        " private:": [
            'function string __get_sku()  alias for "R:sku,Ljava/lang/String;"',
            'subroutine  __set_sku( string sku)  alias for "W:sku,Ljava/lang/String;"',
            'function long __get_quantity()  alias for "R:quantity,I"',
            'subroutine  __set_quantity( long quantity)  alias for "W:quantity,I"',
            'function any __get_parts()  alias for "R:parts,[Lorders/Item;|Item"',
            'subroutine  __set_parts( Item parts[])  alias for "W:parts,[Lorders/Item;"',
            'function any __get_values()  alias for "R:values,[I|long"',
            'subroutine  __set_values( long values[])  alias for "W:values,[I"',
            # Value and value: the second's accessors take its variable name value_1.
            'function string __get_Value()  alias for "R:Value,Ljava/lang/String;"',
            'subroutine  __set_Value( string Value)  alias for "W:Value,Ljava/lang/String;"',
            'function string __get_value_1()  alias for "R:value,Ljava/lang/String;"',
            'subroutine  __set_value_1( string value_1)  alias for "W:value,Ljava/lang/String;"',
            # next is a reserved word: the safe name gets "_j", the alias keeps the Java name.
            'function Item __get_next_j()  alias for "R:next,Lorders/Item;"',
            'subroutine  __set_next_j( Item next_j)  alias for "W:next,Lorders/Item;"',
        ],
    },
    "Ledger": {
        " public:": [
            'subroutine  Ledger()  alias for "<init>,()V"',
            # The class's type parameter T is its bound java.lang.Number.
            'function Number sum( Number Number_1[])  alias for "sum,([Ljava/lang/Number;)Ljava/lang/Number;"',
            'function Comparable pick( Comparable Comparable_1, Comparable Comparable_2)  alias for '
            '"pick,(Ljava/lang/Comparable;Ljava/lang/Comparable;)Ljava/lang/Comparable;"',
        ],
        " private:": [
            'function Number __get_total()  alias for "R:total,Ljava/lang/Number;"',
            'subroutine  __set_total( Number total)  alias for "W:total,Ljava/lang/Number;"',
        ],
    },
    "java_Window": {
        " public:": [
            'subroutine  java_Window()  alias for "<init>,()V"',
            'subroutine  open()  alias for "open,()V"',
            'subroutine  Update()  alias for "Update,()V"',
            'function string typeOf_j()  alias for "typeOf,()Ljava/lang/String;"',
            'subroutine  close( boolean boolean_1)  alias for "close,(Z)V"',
        ],
        " private:": [
            'function long __get_Event_j()  alias for "R:Event,I"',
            'subroutine  __set_Event_j( long Event_j)  alias for "W:Event,I"',
        ],
    },
}
for proxy, parts in cases.items():
    got = prototypes(source(plain, proxy))
    for label, lines in parts.items():
        have = got.get(label, [])
        for line in lines:
            checks.true(f"{proxy} {label.strip()} has {line!r}; it has:\n  " + "\n  ".join(have), line in have)
        if label == " private:":
            # The accessor pairs are the fields in the order printed.
            checks.equal(f"{proxy} accessors", have, lines)
    # Public prototypes come in the order of their overload keys, one per key.
    public = got.get(" public:", [])
    keys = [key_of(line) for line in public]
    checks.equal(f"{proxy} prototype order", keys, sorted(set(keys)))

# The members of each proxy are the tool's public members, and nothing else: one line per
# descriptor printed for a method or constructor (members that differ only in their return type
# share one).
for proxy, java in [("Account", "orders.Account"), ("Item", "orders.Item"), ("Ledger", "orders.Ledger")]:
    printed = read_recorded(records, java)
    members = re.findall(r"^  public (.*);\r?\n    descriptor: (\S+)", printed, re.M)
    methods = {(decl.split("(")[0].split()[-1], desc[:desc.index(")") + 1]) for decl, desc in members if "(" in decl}
    got = prototypes(source(plain, proxy)).get(" public:", [])
    checks.equal(f"{proxy} one prototype per Java method and parameter list", len(got), len(methods))

# The array element types of a class's members become protected variables of that type.
account = source(plain, "Account")
checks.true("Account declares Item i__Account__Item", "\r\nItem i__Account__Item\r\n" in account)
item = source(plain, "Item")
checks.true("Item declares Item i__Item__Item", "\r\nItem i__Item__Item\r\n" in item)
checks.true("Account's ancestor is EJBObject's proxy", "\r\nglobal type Account from EJBObject\r\n" in account)
checks.true("Ledger extends nothing: nonvisualobject",
            "\r\nglobal type Ledger from nonvisualobject\r\n" in source(plain, "Ledger"))

checks.done()
