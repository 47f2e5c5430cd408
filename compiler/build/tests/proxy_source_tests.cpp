// Java proxy sources through the path a library import takes: the entries are written into
// a library of the test's own and compiled from there with RtCompileEntry and RtCheckEntry,
// first as placeholders (an exception type per name), then as the proxies themselves, then
// checked again. A proxy is a nonvisual object whose public indirect properties call
// private accessor prototypes, whose forward prototypes name the Java members in their
// aliases, and whose ancestor may be another proxy.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// A session with a compiler and a library that holds only what a test writes.
class ProxyLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = kxsupport::FreshTempPath(L"kxproxysrc", L"proxies.kxl");
    ASSERT_EQ(KcLibCreate(nullptr, path_.c_str(), nullptr), 0);
    OpenSession();
  }
  void TearDown() override {
    CloseSession();
    DeleteFileW(path_.c_str());
  }
  // A compile session whose library list is the library alone; it knows only what it
  // compiles or finds compiled in the library.
  void OpenSession() {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session_, nullptr);
    RtSetSessionMode(session_, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    compiler_ = cm_init_script_compiler(session_, RtSessionPool(session_), nullptr, &signOn, &signOff, 0);
    ASSERT_NE(compiler_, nullptr);
    const wchar_t* list[] = {path_.c_str()};
    RtSetLibraryList(session_, list, 1);
  }
  void CloseSession() {
    if (compiler_) cm_terminate(compiler_);
    if (session_) RtSessionDestroy(session_);
    compiler_ = nullptr;
    session_ = nullptr;
  }

  // Writes each source entry with its terminator, its "\n" line ends stored as CR LF
  // (or kept, as a placeholder's are).
  void Write(const Entries& entries, bool crlf = true) {
    KCLIB lib = KcLibOpen(nullptr, path_.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    for (const auto& [name, text] : entries) {
      std::wstring body;
      for (wchar_t c : text) body += c == L'\n' && crlf ? std::wstring(L"\r\n") : std::wstring(1, c);
      ASSERT_EQ(KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, nullptr), 0);
      KcLibEntryWrite(lib, body.c_str(), static_cast<uint32_t>((body.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
  }
  // The compiled-form name of a source entry: Account.srx -> Account.xxy.
  static std::wstring Compiled(const std::wstring& source) {
    const std::wstring stem = source.substr(0, source.rfind(L'.'));
    switch (source.back()) {
      case L's':
        return stem + L".str";
      case L'u':
        return stem + L".udo";
      default:
        return stem + L".xxy";
    }
  }
  // Compiles (or checks) one entry: its result and the compiler's messages, one a line.
  std::pair<int, std::string> Compile(const std::wstring& source, bool check) {
    const std::wstring compiled = Compiled(source);
    const int result = check ? RtCheckEntry(session_, path_.c_str(), compiled.c_str())
                             : RtCompileEntry(session_, path_.c_str(), compiled.c_str(), 0);
    return {result, Messages()};
  }
  std::string Messages() {
    std::string texts;
    if (KCLIST list = cm_get_error_list(compiler_))
      for (void* item = KcListFirst(list); item; item = KcListNext(list))
        if (const wchar_t* text = static_cast<const cm_error_entry*>(item)->text)
          texts += kxsupport::ToUtf8(text) + "\n";
    cm_free_error_list(compiler_);
    return texts;
  }
  // As a proxy build does: every name as a placeholder exception type (with line feeds
  // only), compiled and checked; then, in a fresh session, the sources, compiled in list
  // order and checked in list order.
  void Build(const Entries& entries) {
    Entries placeholders;
    for (const auto& entry : entries) {
      const std::wstring stem = entry.first.substr(0, entry.first.rfind(L'.'));
      placeholders.emplace_back(entry.first, L"global type " + stem + L" from exception\nend type");
    }
    Write(placeholders, false);
    for (const auto& entry : placeholders) {
      const auto [result, messages] = Compile(entry.first, true);
      EXPECT_EQ(result, 1) << "placeholder " << kxsupport::Narrow(entry.first) << "\n" << messages;
      EXPECT_EQ(messages, "") << kxsupport::Narrow(entry.first);
    }
    // A session knows only the classes compiled in it: the new one is told each name as
    // its placeholder first (nothing written), so that a class the list names before its
    // own proxy (a cycle) is a type there.
    CloseSession();
    OpenSession();
    for (const auto& [name, text] : placeholders) {
      const std::wstring compiled = Compiled(name);
      EXPECT_EQ(RtCompileEntrySource(session_, path_.c_str(), compiled.c_str(), text.c_str(),
                                     static_cast<uint32_t>(text.size()), 0, nullptr),
                1)
          << kxsupport::Narrow(name);
      EXPECT_EQ(Messages(), "") << kxsupport::Narrow(name);
    }
    Write(entries);
    for (const bool check : {false, true})
      for (const auto& entry : entries) {
        const auto [result, messages] = Compile(entry.first, check);
        EXPECT_EQ(result, 1) << (check ? "check " : "compile ") << kxsupport::Narrow(entry.first) << "\n" << messages;
        EXPECT_EQ(messages, "") << kxsupport::Narrow(entry.first);
      }
  }

  struct Routine {
    std::wstring name;
    int access;
    std::wstring alias;
    uint32_t args;
    uint32_t throws;
    bool operator==(const Routine&) const = default;
  };
  // The routines a compiled object declares itself, in declaration order.
  std::vector<Routine> Routines(const wchar_t* object) {
    std::vector<Routine> found;
    for (uint32_t i = 0; i < RtClassGroupCount(session_); ++i) {
      RtClassGroup* group = RtGetClassGroup(session_, i);
      if (!group || !RtGroupName(group) || _wcsicmp(RtGroupName(group), object) != 0) continue;
      const uint32_t own = RtFindGroupEntry(session_, group, object) & RT_TYPE_INDEX_MASK;
      for (uint32_t r = RtReflectFirstRoutine(session_, group, own); r != RT_NO_INDEX;
           r = RtReflectNextRoutine(session_, group, own, r)) {
        RtRoutineInfo info{};
        if (!RtReflectRoutine(session_, group, own, r, &info)) break;
        found.push_back({info.name ? info.name : L"", info.access, info.alias ? info.alias : L"", info.arg_count,
                         info.throws_count});
      }
    }
    return found;
  }

  RtSession* session_ = nullptr;
  cm_context* compiler_ = nullptr;
  std::wstring path_;
};

// The proxies of an EJB's remote and home interfaces and the classes they reach, in the
// order a proxy list names them (each after the classes it uses; a cycle reaches a class
// before its own proxy is there), then the mapping structure.
const Entries& BeanProxies() {
  static const Entries entries = {
      {L"Remote.srx",
       L"global type Remote from nonvisualobject\nend type\n\n"
       L"type variables\n protected:\nstring Remote_javaname= \"java.rmi.Remote\" \nend variables\n\n"},
      {L"RemoveException.srx",
       L"global type RemoveException from exception\nend type\n\n"
       L"type variables\n protected:\nstring RemoveException_javaname= \"javax.ejb.RemoveException\" \nend "
       L"variables\n\n"
       L"forward prototypes\n public:\n"
       L"subroutine  RemoveException()  alias for \"<init>,()V\"\n"
       L"subroutine  RemoveException( string string_1)  alias for \"<init>,(Ljava/lang/String;)V\"\n"
       L"end prototypes"},
      {L"RemoteException.srx",
       L"global type RemoteException from exception\nend type\n\n"
       L"type variables\n protected:\nstring RemoteException_javaname= \"java.rmi.RemoteException\" \n\n public:\n"
       L"indirect exception detail { __set_detail(*value), __get_detail() }\nend variables\n\n"
       L"forward prototypes\n private:\n"
       L"function exception __get_detail()  alias for \"R:detail,Ljava/lang/Throwable;\"\n"
       L"subroutine  __set_detail( exception detail)  alias for \"W:detail,Ljava/lang/Throwable;\"\n\n"
       L" public:\n"
       L"subroutine  RemoteException()  alias for \"<init>,()V\"\n"
       L"function string getMessage()  alias for \"getMessage,()Ljava/lang/String;\"\n"
       L"end prototypes"},
      // Reaches EJBObject, whose proxy comes later.
      {L"Handle.srx",
       L"global type Handle from nonvisualobject\nend type\n\n"
       L"type variables\n protected:\nstring Handle_javaname= \"javax.ejb.Handle\" \nend variables\n\n"
       L"forward prototypes\n public:\n"
       L"function EJBObject getEJBObject() throws RemoteException alias for \"getEJBObject,()Ljavax/ejb/EJBObject;\"\n"
       L"end prototypes"},
      {L"EJBObject.srx",
       L"global type EJBObject from Remote\nend type\n\n"
       L"type variables\n protected:\nstring EJBObject_javaname= \"javax.ejb.EJBObject\" \nend variables\n\n"
       L"forward prototypes\n public:\n"
       L"function Handle getHandle() throws RemoteException alias for \"getHandle,()Ljavax/ejb/Handle;\"\n"
       L"function any getPrimaryKey() throws RemoteException alias for \"getPrimaryKey,()Ljava/lang/Object;\"\n"
       L"function boolean isIdentical( EJBObject EJBObject_1) throws RemoteException alias for "
       L"\"isIdentical,(Ljavax/ejb/EJBObject;)Z\"\n"
       L"subroutine  remove() throws RemoteException, RemoveException alias for \"remove,()V\"\n"
       L"end prototypes"},
      {L"EJBHome.srx",
       L"global type EJBHome from Remote\nend type\n\n"
       L"type variables\n protected:\nstring EJBHome_javaname= \"javax.ejb.EJBHome\" \nend variables\n\n"
       L"forward prototypes\n public:\n"
       L"subroutine  remove( Handle Handle_1) throws RemoteException, RemoveException alias for "
       L"\"remove,(Ljavax/ejb/Handle;)V\"\n"
       L"subroutine  remove( any any_1) throws RemoteException, RemoveException alias for "
       L"\"remove,(Ljava/lang/Object;)V\"\n"
       L"end prototypes"},
      // Reached from a member of its ancestor: listed, and compiled, before the ancestor's
      // own proxy replaces the placeholder.
      {L"kx_SubItem.srx",
       L"global type kx_SubItem from kx_Item\nend type\n\n"
       L"type variables\n protected:\nstring kx_SubItem_javaname= \"orders.SubItem\" \n\n public:\n"
       L"indirect long extra { __set_extra(*value), __get_extra() }\nend variables\n\n"
       L"forward prototypes\n private:\n"
       L"function long __get_extra()  alias for \"R:extra,I\"\n"
       L"subroutine  __set_extra( long extra)  alias for \"W:extra,I\"\n\n"
       L" public:\n"
       L"subroutine  kx_SubItem()  alias for \"<init>,()V\"\n"
       L"function kx_SubItem clone()  alias for \"clone,()Lorders/SubItem;\"\n"
       L"end prototypes"},
      {L"kx_Item.srx",
       L"global type kx_Item from nonvisualobject\nend type\n\n"
       L"type variables\n protected:\nstring kx_Item_javaname= \"orders.Item\" \n"
       L"kx_Item i__kx_Item__kx_Item\n\n public:\n"
       L"indirect string Value { __set_Value(*value), __get_Value() }\n"
       L"indirect kx_Item next_j { __set_next_j(*value), __get_next_j() }\n"
       L"indirect any parts { __set_parts(*value), __get_parts() }\n"
       L"indirect long quantity { __set_quantity(*value), __get_quantity() }\n"
       L"indirect string value_1 { __set_value_1(*value), __get_value_1() }\n"
       L"indirect any values { __set_values(*value), __get_values() }\n"
       L"end variables\n\n"
       L"forward prototypes\n private:\n"
       L"function long __get_quantity()  alias for \"R:quantity,I\"\n"
       L"subroutine  __set_quantity( long quantity)  alias for \"W:quantity,I\"\n"
       L"function any __get_parts()  alias for \"R:parts,[Lorders/Item;|kx_Item\"\n"
       L"subroutine  __set_parts( kx_Item parts[])  alias for \"W:parts,[Lorders/Item;\"\n"
       L"function any __get_values()  alias for \"R:values,[I|long\"\n"
       L"subroutine  __set_values( long values[])  alias for \"W:values,[I\"\n"
       L"function string __get_Value()  alias for \"R:Value,Ljava/lang/String;\"\n"
       L"subroutine  __set_Value( string Value)  alias for \"W:Value,Ljava/lang/String;\"\n"
       L"function string __get_value_1()  alias for \"R:value,Ljava/lang/String;\"\n"
       L"subroutine  __set_value_1( string value_1)  alias for \"W:value,Ljava/lang/String;\"\n"
       L"function kx_Item __get_next_j()  alias for \"R:next,Lorders/Item;\"\n"
       L"subroutine  __set_next_j( kx_Item next_j)  alias for \"W:next,Lorders/Item;\"\n\n"
       L" public:\n"
       L"subroutine  kx_Item()  alias for \"<init>,()V\"\n"
       L"subroutine  kx_Item( string string_1, long long_2)  alias for \"<init>,(Ljava/lang/String;I)V\"\n"
       L"function kx_Item clone()  alias for \"clone,()Lorders/Item;\"\n"
       L"end prototypes"},
      {L"kx_OverdrawnException.srx",
       L"global type kx_OverdrawnException from exception\nend type\n\n"
       L"type variables\n protected:\n"
       L"string kx_OverdrawnException_javaname= \"orders.OverdrawnException\" \nend variables\n\n"
       L"forward prototypes\n public:\n"
       L"subroutine  kx_OverdrawnException( string string_1)  alias for \"<init>,(Ljava/lang/String;)V\"\n"
       L"function longlong getShortfall()  alias for \"getShortfall,()J\"\n"
       L"end prototypes"},
      {L"kx_java_Window.srx",
       L"global type kx_java_Window from nonvisualobject\nend type\n\n"
       L"type variables\n protected:\nstring kx_java_Window_javaname= \"orders.Window\" \n\n public:\n"
       L"indirect long Event_j { __set_Event_j(*value), __get_Event_j() }\nend variables\n\n"
       L"forward prototypes\n private:\n"
       L"function long __get_Event_j()  alias for \"R:Event,I\"\n"
       L"subroutine  __set_Event_j( long Event_j)  alias for \"W:Event,I\"\n\n"
       L" public:\n"
       L"subroutine  kx_java_Window()  alias for \"<init>,()V\"\n"
       L"subroutine  Update()  alias for \"Update,()V\"\n"
       L"subroutine  close( boolean boolean_1)  alias for \"close,(Z)V\"\n"
       L"subroutine  open()  alias for \"open,()V\"\n"
       L"function string typeOf_j()  alias for \"typeOf,()Ljava/lang/String;\"\n"
       L"end prototypes"},
      {L"kx_Limits.srx",
       L"global type kx_Limits from nonvisualobject\nend type\n\n"
       L"type variables\n protected:\nstring kx_Limits_javaname= \"orders.Limits\" \n\n public:\n"
       L"indirect string CURRENCY { __set_CURRENCY(*value), __get_CURRENCY() }\n"
       L"indirect long MAX_ITEMS { __set_MAX_ITEMS(*value), __get_MAX_ITEMS() }\nend variables\n\n"
       L"forward prototypes\n private:\n"
       L"function long __get_MAX_ITEMS()  alias for \"R:MAX_ITEMS,I\"\n"
       L"subroutine  __set_MAX_ITEMS( long MAX_ITEMS)  alias for \"W:MAX_ITEMS,I\"\n"
       L"function string __get_CURRENCY()  alias for \"R:CURRENCY,Ljava/lang/String;\"\n"
       L"subroutine  __set_CURRENCY( string CURRENCY)  alias for \"W:CURRENCY,Ljava/lang/String;\"\n\n"
       L"end prototypes"},
      {L"kx_Account.srx",
       L"global type kx_Account from EJBObject\nend type\n\n"
       L"type variables\n protected:\nstring kx_Account_javaname= \"orders.Account\" \n"
       L"kx_Item i__kx_Account__kx_Item\n\n public:\n"
       L"indirect long LIMIT { __set_LIMIT(*value), __get_LIMIT() }\nend variables\n\n"
       L"forward prototypes\n private:\n"
       L"function long __get_LIMIT()  alias for \"R:LIMIT,I\"\n"
       L"subroutine  __set_LIMIT( long LIMIT)  alias for \"W:LIMIT,I\"\n\n"
       L" public:\n"
       L"subroutine  addItems( kx_Item kx_Item_1[]) throws RemoteException alias for \"addItems,([Lorders/Item;)V\"\n"
       L"subroutine  deposit( longlong longlong_1, double double_2) throws RemoteException alias for "
       L"\"deposit,(JD)V\"\n"
       L"subroutine  fill( long long_1, string string_2[], any any_3) throws RemoteException alias for "
       L"\"fill,(I[Ljava/lang/String;[[J)V\"\n"
       L"function long getBalance( string string_1) throws RemoteException alias for "
       L"\"getBalance,(Ljava/lang/String;)I\"\n"
       L"function char getGrade() throws RemoteException alias for \"getGrade,()C\"\n"
       L"function kx_Item getItem( long long_1) throws RemoteException alias for \"getItem,(I)Lorders/Item;\"\n"
       L"function any getItems() throws RemoteException alias for \"getItems,()[Lorders/Item;|kx_Item\"\n"
       L"function exception getLastFailure() throws RemoteException alias for "
       L"\"getLastFailure,()Ljava/lang/Exception;\"\n"
       L"function datetime getOpened() throws RemoteException alias for \"getOpened,()Ljava/util/Date;\"\n"
       L"function real getRatio() throws RemoteException alias for \"getRatio,()F\"\n"
       L"function int getCode() throws RemoteException alias for \"getCode,()S\"\n"
       L"function kx_java_Window getWindow() throws RemoteException alias for \"getWindow,()Lorders/Window;\"\n"
       L"subroutine  tag( any any_1[]) throws RemoteException alias for \"tag,([Ljava/lang/Object;)V\"\n"
       L"subroutine  transfer( kx_Account kx_Account_1, longlong longlong_2) throws RemoteException alias for "
       L"\"transfer,(Lorders/Account;J)V\"\n"
       L"subroutine  transfer( kx_Account kx_Account_1, longlong longlong_2, string string_3) throws "
       L"RemoteException alias for \"transfer,(Lorders/Account;JLjava/lang/String;)V\"\n"
       L"subroutine  withdraw( longlong longlong_1) throws RemoteException, kx_OverdrawnException alias for "
       L"\"withdraw,(J)V\"\n"
       L"end prototypes"},
      {L"kx_AccountHome.srx",
       L"global type kx_AccountHome from EJBHome\nend type\n\n"
       L"type variables\n protected:\nstring kx_AccountHome_javaname= \"orders.AccountHome\" \nend variables\n\n"
       L"forward prototypes\n public:\n"
       L"function kx_Account create( string string_1) throws CreateException, RemoteException alias for "
       L"\"create,(Ljava/lang/String;)Lorders/Account;\"\n"
       L"function kx_Account create( string string_1, longlong longlong_2) throws CreateException, "
       L"RemoteException alias for \"create,(Ljava/lang/String;J)Lorders/Account;\"\n"
       L"end prototypes"},
      // Named by the home interface's throws clauses only after it.
      {L"CreateException.srx",
       L"global type CreateException from exception\nend type\n\n"
       L"type variables\n protected:\nstring CreateException_javaname= \"javax.ejb.CreateException\" \n"
       L"end variables\n\n"},
      {L"Account_ejb_kx_mapping.srs",
       L"global type Account_ejb_kx_mapping from structure\n"
       L"\tstring\t\titem1 = \"java.rmi.Remote:Remote\"\n"
       L"\tstring\t\titem2 = \"orders.Account:kx_Account\"\n"
       L"end type\n"},
  };
  return entries;
}

// Every proxy compiles as its own placeholder, then as itself, and is checked again, with
// no message: forward prototypes under private and public labels, throws clauses of
// proxy exceptions, constructors named like their type, parameters named after their
// types, functions named like statements (create, open, close, update), a proxy whose
// ancestor is another proxy, indirect properties of proxy and array types.
TEST_F(ProxyLibrary, ProxiesCompileInListOrder) {
  Build(BeanProxies());
  // The declarations keep the Java members' names and descriptors in their aliases.
  EXPECT_EQ(Routines(L"kx_AccountHome"),
            (std::vector<Routine>{{L"create", 0, L"create,(Ljava/lang/String;)Lorders/Account;", 1, 2},
                                  {L"create", 0, L"create,(Ljava/lang/String;J)Lorders/Account;", 2, 2}}));
  const std::vector<Routine> item = Routines(L"kx_Item");
  ASSERT_EQ(item.size(), 15u);
  EXPECT_EQ(item[0], (Routine{L"__get_quantity", 1, L"R:quantity,I", 0, 0}));
  EXPECT_EQ(item[6], (Routine{L"__get_value", 1, L"R:Value,Ljava/lang/String;", 0, 0}));
  EXPECT_EQ(item[8], (Routine{L"__get_value_1", 1, L"R:value,Ljava/lang/String;", 0, 0}));
  EXPECT_EQ(item[12], (Routine{L"kx_item", 0, L"<init>,()V", 0, 0}));
  EXPECT_EQ(item[13], (Routine{L"kx_item", 0, L"<init>,(Ljava/lang/String;I)V", 2, 0}));
}

// Another object's script reads a proxy's properties through their private getters and
// assigns them through their private setters, also properties its ancestor declares and
// a property of a property; calling an accessor by its own name stays refused.
TEST_F(ProxyLibrary, IndirectPropertiesReachTheirPrivateAccessors) {
  Entries entries = BeanProxies();
  const std::wstring user =
      L"global type n_user from nonvisualobject\nend type\n\n"
      L"forward prototypes\npublic function long of_run ()\nend prototypes\n\n"
      L"public function long of_run ();kx_Item li\nkx_SubItem ls\nkx_Item parts[]\nkx_java_Window lw\n"
      L"kx_AccountHome lh\nkx_Account la\nlong n\nstring s\nany a\n"
      L"li = create kx_Item\nn = li.quantity\nli.quantity = n + 1\ns = li.Value\nli.value_1 = s\n"
      L"li.next_j.quantity = 2\na = li.parts\nli.parts = parts\nls.quantity = ls.quantity + ls.extra\nli = ls.clone()\n"
      L"lw.Event_j = 3\nlw.open()\nlw.Update()\nlw.close(true)\n"
      L"la = lh.create(\"x\")\nla = lh.create(\"x\", 5)\nn = la.getBalance(\"EUR\")\n"
      L"try\n  la.withdraw(5)\ncatch (kx_OverdrawnException le)\n  n = 0\nend try\n"
      L"return n\nend function\n";
  entries.emplace_back(L"n_user.sru", user);
  Build(entries);

  std::wstring direct = user;
  direct.replace(direct.find(L"n = li.quantity"), 15, L"n = li.__get_quantity()");
  Write({{L"n_user.sru", direct}});
  const auto [result, messages] = Compile(L"n_user.sru", false);
  EXPECT_EQ(result, 0);
  EXPECT_NE(messages.find("C0109: Private or protected function cannot be accessed: __get_quantity"), std::string::npos)
      << messages;
}

// Names are blind to letter case: a forward prototype that repeats another's name and
// arguments is the same routine when it binds the same routine, and refused when it binds
// another one (keeping either would call the wrong Java member).
TEST_F(ProxyLibrary, PrototypesThatDifferOnlyInCase) {
  const struct {
    const wchar_t* first;
    const wchar_t* second;
    bool accepted;
  } cases[] = {
      {L"function string __get_Value()  alias for \"R:Value,Ljava/lang/String;\"",
       L"function string __get_value()  alias for \"R:value,Ljava/lang/String;\"", false},
      {L"function string __get_Value()  alias for \"R:Value,Ljava/lang/String;\"",
       L"function string __get_value()  alias for \"R:Value,Ljava/lang/String;\"", true},
      {L"function string of_name()", L"function string OF_NAME()", true},
      {L"function string of_name()", L"function string OF_NAME()  alias for \"name,()V\"", false},
      // Another return type or other arguments make another routine.
      {L"function string __get_Value()  alias for \"R:Value,Ljava/lang/String;\"",
       L"function long __get_value()  alias for \"R:value,I\"", true},
      {L"subroutine  __set_Value( string Value)  alias for \"W:Value,Ljava/lang/String;\"",
       L"subroutine  __set_value( long value)  alias for \"W:value,I\"", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::wstring name = L"n_case" + std::to_wstring(++n);
    const std::wstring source = L"global type " + name + L" from nonvisualobject\nend type\n\n" +
                                L"forward prototypes\n" + c.first + L"\n" + c.second + L"\nend prototypes";
    Write({{name + L".srx", source}});
    const auto [result, messages] = Compile(name + L".srx", true);
    const std::string what = kxsupport::Narrow(c.second);
    if (c.accepted) {
      EXPECT_EQ(result, 1) << what << "\n" << messages;
      EXPECT_EQ(messages, "") << what;
    } else {
      EXPECT_EQ(result, 0) << what;
      EXPECT_NE(messages.find("C0076: Duplicate subroutine reference"), std::string::npos) << what << "\n" << messages;
    }
  }
}

// A descendant's prototype of an ancestor's function, the ancestor compiled in a group of
// its own: a class return type is the ancestor's when it names the same class (whichever
// group names it). A routine outside the language (an alias) may narrow the return type,
// as a Java override does: to a descendant class, from any to another type, or to a class
// that a Java interface relates to the ancestor's; a scripted function may not.
TEST_F(ProxyLibrary, OverridesOfAnAncestorsPrototype) {
  Build({{L"kx_X.srx", L"global type kx_X from nonvisualobject\nend type\n"},
         {L"kx_Y.srx", L"global type kx_Y from kx_X\nend type\n"},
         {L"kx_Z.srx", L"global type kx_Z from nonvisualobject\nend type\n"},
         {L"kx_A.srx",
          L"global type kx_A from nonvisualobject\nend type\n\nforward prototypes\n public:\n"
          L"function kx_X f( kx_X kx_X_1)  alias for \"f,(Lx/X;)Lx/X;\"\n"
          L"function long g()  alias for \"g,()I\"\n"
          L"function kx_X h()  alias for \"h,()Lx/X;\"\n"
          L"function any k()  alias for \"k,()Ljava/lang/Object;\"\nend prototypes"}});
  const struct {
    const wchar_t* prototype;
    bool accepted;
  } cases[] = {
      {L"function kx_X f( kx_X kx_X_1)  alias for \"f,(Lx/X;)Lx/X;\"", true},
      {L"function kx_Y f( kx_X kx_X_1)  alias for \"f,(Lx/X;)Lx/Y;\"", true},
      {L"function kx_Y f( kx_X kx_X_1)", false},
      {L"function kx_Z f( kx_X kx_X_1)  alias for \"f,(Lx/X;)Lx/Z;\"", true},
      {L"function kx_Z f( kx_X kx_X_1)", false},
      {L"function string f( kx_X kx_X_1)  alias for \"f,(Lx/X;)Ljava/lang/String;\"", false},
      {L"function kx_X f( kx_Y kx_Y_1)  alias for \"f,(Lx/Y;)Lx/X;\"", true},  // another routine
      {L"function kx_X h()  alias for \"h,()Lx/X;\"", true},
      {L"function kx_X h()", true},
      {L"function kx_Y h()  alias for \"h,()Lx/Y;\"", true},
      {L"function kx_Y k()  alias for \"k,()Lx/Y;\"", true},
      {L"function string k()  alias for \"k,()Ljava/lang/String;\"", true},
      {L"function string k()", false},
      {L"subroutine  k()  alias for \"k,()V\"", false},
      {L"function long g()  alias for \"g,()I\"", true},
      {L"function string g()  alias for \"g,()Ljava/lang/String;\"", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::wstring name = L"kx_B" + std::to_wstring(++n);
    Write({{name + L".srx", L"global type " + name + L" from kx_A\nend type\n\nforward prototypes\n public:\n" +
                                c.prototype + L"\nend prototypes"}});
    const auto [result, messages] = Compile(name + L".srx", true);
    const std::string what = kxsupport::Narrow(c.prototype);
    if (c.accepted) {
      EXPECT_EQ(result, 1) << what << "\n" << messages;
      EXPECT_EQ(messages, "") << what;
    } else {
      EXPECT_EQ(result, 0) << what;
      EXPECT_NE(messages.find("differs from ancestor only by return type"), std::string::npos) << what << "\n"
                                                                                               << messages;
    }
  }
}

}  // namespace
