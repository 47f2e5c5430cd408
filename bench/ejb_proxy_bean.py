"""Makes bench_ejb_proxy's recordings: a bean of 200 classes (bench.bean.BeanHome, bench.bean.Bean
and 198 value classes that name each other in a tree with links back to their parents), compiled
with javac and recorded with the real javap (tools/scripttest/javap_record.py).
Usage: ejb_proxy_bean.py OUT_DIR; writes OUT_DIR/records and OUT_DIR/classes.txt (the 200 names)."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "scripttest"))
import javap_record  # noqa: E402

VALUES = 198


def value_class(i):
    children = [c for c in (2 * i + 1, 2 * i + 2) if c < VALUES]
    parent = (i - 1) // 2 if i > 0 else None
    lines = ["package bench.bean;", "", f"public class C{i:03d} {{",
             "  public int count;", "  public String label;", "  public long[] totals;"]
    for c in children:
        lines.append(f"  public C{c:03d}[] children{c};")
    lines += [f"  public C{i:03d}() {{}}", f"  public C{i:03d}(String label, int count) {{ this.label = label; }}",
              "  public double rate(long amount, double[] factors) { return 0; }",
              "  public String describe(Object... parts) { return label; }",
              "  public boolean matches(String pattern, char mark) { return false; }",
              "  public static int version() { return 1; }"]
    for c in children:
        lines.append(f"  public C{c:03d} child{c}(int index) {{ return null; }}")
    if parent is not None:
        lines.append(f"  public C{parent:03d} parent() {{ return null; }}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def sources():
    files = {f"C{i:03d}.java": value_class(i) for i in range(VALUES)}
    files["Bean.java"] = (
        "package bench.bean;\n\npublic interface Bean {\n"
        "  C000 root();\n  C001 first(String key, int depth);\n  C002 second(long id);\n"
        "  String name();\n  void rename(String name);\n}\n")
    files["BeanHome.java"] = (
        "package bench.bean;\n\npublic interface BeanHome {\n"
        "  Bean create(String name);\n  Bean find(long id);\n  C000 template();\n}\n")
    return files


def main(out_dir):
    names = ["bench.bean.BeanHome", "bench.bean.Bean"] + [f"bench.bean.C{i:03d}" for i in range(VALUES)]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="ejb-bench-") as work:
        folder = os.path.join(work, "src", "bench", "bean")
        os.makedirs(folder)
        for name, text in sources().items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        javap_record.compile_sources(os.path.join(work, "src"), os.path.join(work, "classes"))
        records = os.path.join(out_dir, "records")
        if os.path.exists(records):
            shutil.rmtree(records)
        reached = javap_record.record_reachable(names[:2], os.path.join(work, "classes"), records)
    if sorted(reached) != sorted(names):
        raise AssertionError(f"the bean reaches {len(reached)} classes, not the {len(names)} made")
    with open(os.path.join(out_dir, "classes.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
