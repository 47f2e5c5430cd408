"""kxgit.dll driven through kxdevhost's --git operations under Wine, checked with the real
git on the Linux side: commits, status lists, pushes, clones and pulls, base versions, the
configuration values and the credentials file, and a smart-HTTP peer (git http-backend
behind a server with Basic authentication on loopback) for -301 and -302."""
import base64
import http.server
import os
import re
import shutil
import subprocess
import threading

from kxcheck import Checks, run, temp_dir, windows_path

c = Checks()


def git(*args, cwd=None, check=True, env=None, stdin=None):
    e = dict(os.environ, GIT_AUTHOR_NAME="Lin Ux", GIT_AUTHOR_EMAIL="lin@example.org",
             GIT_COMMITTER_NAME="Lin Ux", GIT_COMMITTER_EMAIL="lin@example.org", GIT_CONFIG_NOSYSTEM="1")
    if env:
        e.update(env)
    proc = subprocess.run(["git", *args], cwd=cwd, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env=e, text=True)
    if check and proc.returncode != 0:
        raise AssertionError(f"git {' '.join(args)}: {proc.stderr}")
    return proc.stdout


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def read(path):
    with open(path) as f:
        return f.read()


def linux(path):
    """The Linux path of a Z: path kxgit printed."""
    return path[2:].replace("\\", "/") if path.startswith("Z:") else path


class Host:
    """One kxdevhost run: --git home and temp first, then init, then the given operations."""

    def __init__(self, home, temp):
        self.home, self.temp = home, temp

    def __call__(self, *ops):
        args = ["--git", "home", self.home, "--git", "temp", self.temp, "--git", "init"]
        for op in ops:
            args += ["--git", *op]
        _, out = run("kxdevhost", *args, timeout=120)
        print("ran", ops, out.splitlines()[3:], flush=True) if os.environ.get("KX_GIT_TRACE") else None
        lines = out.splitlines()
        c.equal("home, temp, init", lines[:3], ["0", "0", "0"])
        return lines[3:]


def results(lines):
    """The result lines (no callback or status lines)."""
    return [ln for ln in lines if not ln.startswith("cb ") and not re.match(r"0x[0-9a-f]+ ", ln)]


PORCELAIN = {"M": 0x100, "D": 0x200}
INDEX = {"A": 0x1, "M": 0x2, "D": 0x4}


def porcelain(repo):
    """{path: status word} of git status --porcelain, untracked files left out."""
    out = {}
    for ln in git("status", "--porcelain", "--no-renames", "--untracked-files=no", cwd=repo).splitlines():
        x, y, path = ln[0], ln[1], ln[3:]
        if " -> " in path:
            path = path.split(" -> ")[1]
        out[path] = INDEX.get(x, 0) | PORCELAIN.get(y, 0)
    return out


with temp_dir() as d:
    home, temp = os.path.join(d, "home"), os.path.join(d, "temp")
    os.makedirs(home)
    os.makedirs(temp)
    host = Host(home, temp)
    repo = os.path.join(d, "work")
    write(f"{repo}/a.txt", "alpha\n")
    write(f"{repo}/sub/b.txt", "beta\n")
    write(f"{repo}/ro.txt", "read-only\n")
    outside = os.path.join(d, "outside.txt")
    write(outside, "stays\n")

    # Before init nothing is bound; no error yet.
    _, out = run("kxdevhost", "--git", "shutdown", "--git", "error", "--git", "add", "-")
    c.equal("before init", out.splitlines(), ["-1", "(null)", "-1"])

    # A root commit of two files, then the signature read back by git.
    out = host(["create", repo], ["savesignatureconfig", "Ann Author", "ann@example.org"],
               ["commit", "first", f"{repo}/a.txt", f"{repo}/sub/b.txt", f"{repo}/sub"],
               ["add", f"{repo}/ro.txt"], ["commit", "second", "ro.txt"])
    c.equal("create, signature, commits", results(out), ["0", "0", "0", "0", "0"])
    c.true("commit callbacks name the relative paths", "cb a.txt|a.txt" in out and "cb sub/b.txt|sub/b.txt" in out)
    c.equal("git config --get user.name", git("config", "--get", "user.name", cwd=repo).strip(), "Ann Author")
    c.equal("git log", git("log", "--format=%an%ae%s", cwd=repo).splitlines(),
            ["Ann Authorann@example.orgsecond", "Ann Authorann@example.orgfirst"])
    git("fsck", "--full", cwd=repo)
    head = git("cat-file", "-p", "HEAD", cwd=repo)
    c.true("ordinary commit encoding 'UTF - 8'", "\nencoding UTF - 8\n" in head)
    c.equal("root commit has no parent", git("cat-file", "-p", "HEAD~1", cwd=repo).count("\nparent "), 0)
    c.equal("git ls-files", git("ls-files", cwd=repo).split(), ["a.txt", "ro.txt", "sub/b.txt"])

    # An empty or blank message and a file that is neither on disk nor in the index are
    # refused with their errors and make no commit; a file deleted on disk is committed as
    # its deletion and leaves HEAD.
    commits = git("rev-list", "--count", "HEAD", cwd=repo).strip()
    write(f"{repo}/gone.txt", "soon gone\n")
    git("add", "gone.txt", cwd=repo)
    git("commit", "-q", "-m", "gone.txt", cwd=repo)
    os.remove(f"{repo}/gone.txt")
    out = host(["open", repo], ["commit", "", f"{repo}/a.txt"], ["error"], ["commit", " \r\n", f"{repo}/a.txt"],
               ["add", f"{repo}/nosuch.txt"], ["error"], ["commit", "missing", f"{repo}/nosuch.txt"],
               ["commit", "deleted", f"{repo}/gone.txt"])
    c.equal("refused commits and adds", results(out),
            ["0", "-21", "A commit needs a message.", "-21", "-3",
             "The file nosuch.txt is neither in the work tree nor in the index.", "-3", "0"])
    c.true("no callback for a refused add", "cb nosuch.txt|nosuch.txt" not in out)
    c.equal("one commit more", git("rev-list", "--count", "HEAD", cwd=repo).strip(), str(int(commits) + 2))
    c.equal("the deletion committed", git("log", "-1", "--format=%s", "--name-status", cwd=repo).split(),
            ["deleted", "D", "gone.txt"])
    c.true("gone from HEAD", "gone.txt" not in git("ls-tree", "-r", "--name-only", "HEAD", cwd=repo))
    c.equal("nothing left to commit", porcelain(repo), {})

    # Paths outside the work tree or climbing out of it are refused; nothing is staged.
    write(f"{repo}/new.txt", "new\n")
    out = host(["open", repo], ["add", f"{repo}/new.txt", outside], ["add", "../outside.txt"],
               ["add", f"{repo}/new.txt", ""], ["status-single", f"{repo}/new.txt"])
    c.equal("outside, climbing and empty paths", out, ["0", "-1", "-1", "-1", "0 0x80"])

    # status_list against git status --porcelain: modified, staged new, deleted, renamed.
    write(f"{repo}/a.txt", "alpha changed\n")
    os.remove(f"{repo}/sub/b.txt")
    write(f"{repo}/staged.txt", "staged\n")
    git("add", "staged.txt", cwd=repo)
    git("mv", "ro.txt", "moved.txt", cwd=repo)
    out = host(["open", repo], ["status-list", "-", "0xffffffff"], ["status-list", "-", "0"],
               ["status-list", f"{repo}/a.txt", "0xffffffff"], ["status-list", f"{repo}/SUB", "0x200"])
    blocks, cur = [], None
    for ln in out[1:]:
        if re.match(r"-?\d+$", ln):
            cur = [int(ln)]
            blocks.append(cur)
        else:
            cur.append(ln)
    listed = {}
    for ln in blocks[0][1:]:
        word, path = ln.split(" ", 1)
        c.true(f"absolute backslash path {path}", path.startswith("Z:\\") and "/" not in path)
        listed[os.path.relpath(linux(path), repo)] = int(word, 16)
    c.equal("status_list of everything = git status --porcelain", listed, porcelain(repo))
    c.equal("mask 0 lists nothing", blocks[1], [0])
    c.equal("one path", [ln.split(" ", 1)[0] for ln in blocks[2][1:]], ["0x100"])
    c.equal("a folder in another letter case, mask WT_DELETED", len(blocks[3]), 2)

    # status_all: the rename staged in the index shows old "->" new; untracked files too.
    out = host(["open", repo], ["status-all"])
    c.true("status_all rename", any(ln.endswith(" ro.txt->moved.txt") for ln in out))
    c.true("status_all untracked", "0x80 new.txt" in out)

    # status_select: 0x84 (deleted in the index, present again) is 0x4; folders untouched.
    git("reset", "-q", "--hard", cwd=repo)
    os.remove(f"{repo}/new.txt")
    git("rm", "-q", "--cached", "a.txt", cwd=repo)
    out = host(["open", repo], ["status-select", f"{repo}/a.txt", f"{repo}/sub", f"{repo}/sub/b.txt"],
               ["status-select", f"{repo}/sub"], ["status-select", "-"], ["status-single", f"{repo}/sub"],
               ["need-revert", "0x80"], ["need-revert", "0x4000"], ["can-log", f"{repo}/x.kxl"],
               ["can-log", f"{repo}/sub/b.txt"], ["can-diff", f"{repo}/sub/b.txt"])
    c.equal("status_select and the questions", out,
            ["0", "0 0x4 - 0x0", "-1 -", "-1", "0 -", "0", "1", "1", "1", "0"])
    git("reset", "-q", cwd=repo)

    # write reports the caller's own pointers and the status words; folders untouched.
    write(f"{repo}/w.txt", "w\n")
    out = host(["open", repo], ["write", f"{repo}/w.txt", f"{repo}/sub"])
    c.equal("write", out, ["0", "0 0x1 -"])

    # Base versions: counters 000 and 001, content as git cat-file gives it.
    write(f"{repo}/a.txt", "local change\n")
    out = host(["open", repo], ["base", f"{repo}/a.txt"], ["base", f"{repo}/a.txt"], ["base-id"])
    short = git("rev-parse", "--short=7", "HEAD", cwd=repo).strip()
    c.equal("base-id", out[3], f"0 {short}")
    names = [ln.split(" ", 1)[1] if " " in ln else "" for ln in out[1:3]]
    c.equal("base names", [os.path.basename(linux(n)) for n in names],
            [f"a-{short}.000.txt", f"a-{short}.001.txt"])
    want = git("cat-file", "-p", "HEAD:a.txt", cwd=repo)
    for n in names:
        c.equal(f"base content {n}", read(linux(n)) if os.path.exists(linux(n)) else None, want)

    # A submodule entry has no base version.
    sha = git("rev-parse", "HEAD", cwd=repo).strip()
    git("update-index", "--add", "--cacheinfo", f"160000,{sha},mod", cwd=repo)
    git("commit", "-q", "-m", "gitlink", cwd=repo)
    out = host(["open", repo], ["base", f"{repo}/mod"], ["error"])
    c.equal("submodule base", out[1:], ["-1 -", "The requested object is a submodule and not a file."])
    git("checkout", "-q", "a.txt", cwd=repo)

    # git_remove: a read-only file and a folder leave the disk; the index loses them.
    os.chmod(f"{repo}/ro.txt", 0o444)
    write(f"{repo}/gone/x.txt", "x\n")
    git("add", "gone", cwd=repo)
    out = host(["open", repo], ["remove", "0", f"{repo}/ro.txt", f"{repo}/gone"], ["remove", "0", outside])
    c.equal("git_remove", results(out), ["0", "0", "-1"])
    c.true("git_remove callbacks", "cb ro.txt|ro.txt" in out and "cb gone/x.txt|gone" in out)
    c.true("removed from the disk", not os.path.exists(f"{repo}/ro.txt") and not os.path.exists(f"{repo}/gone"))
    c.true("a file outside stays", os.path.exists(outside))
    c.true("index without them", "ro.txt" not in git("ls-files", cwd=repo) and
           "gone/x.txt" not in git("ls-files", cwd=repo))
    git("commit", "-q", "-m", "removed", cwd=repo)

    # Push to a bare repository and clone it back with git; clone it with kxgit too.
    bare = os.path.join(d, "bare.git")
    git("init", "-q", "--bare", "-b", "master", bare)
    out = host(["open", repo], ["push", windows_path(bare)])
    c.equal("push", results(out), ["0", "0"])
    back = os.path.join(d, "back")
    git("clone", "-q", bare, back)
    c.equal("cloned back", git("log", "--format=%s", cwd=back), git("log", "--format=%s", cwd=repo))
    c.equal("cloned file", read(f"{back}/a.txt"), read(f"{repo}/a.txt"))
    mine = os.path.join(d, "mine")
    out = host(["clone", windows_path(bare), mine], ["savesignatureconfig", "Kay Git", "kay@example.org"], ["pull"])
    c.equal("clone, then nothing to pull", results(out), ["0", "0", "-307"])

    # Fast-forward: only the server moved.
    write(f"{back}/ff.txt", "ff\n")
    git("add", "ff.txt", cwd=back)
    git("commit", "-q", "-m", "server ff", cwd=back)
    git("push", "-q", "origin", "master", cwd=back)
    out = host(["open", mine], ["pull"])
    c.equal("fast-forward pull", results(out), ["0", "0"])
    c.equal("fast-forward: HEAD is the server's", git("rev-parse", "HEAD", cwd=mine), git("rev-parse", "HEAD", cwd=back))
    c.true("fast-forward file", os.path.exists(f"{mine}/ff.txt"))

    # Merge: both moved without conflict.
    write(f"{back}/server.txt", "s\n")
    git("add", "server.txt", cwd=back)
    git("commit", "-q", "-m", "server side", cwd=back)
    git("push", "-q", "origin", "master", cwd=back)
    write(f"{mine}/local.txt", "l\n")
    out = host(["open", mine], ["commit", "local side", f"{mine}/local.txt"], ["pull"])
    c.equal("merge pull", results(out), ["0", "0", "0"])
    merge = git("cat-file", "-p", "HEAD", cwd=mine)
    parents = re.findall(r"^parent (\w+)$", merge, re.M)
    c.equal("merge parents: ours, theirs",
            parents, [git("rev-parse", "HEAD~1", cwd=mine).strip(), git("rev-parse", "HEAD", cwd=back).strip()])
    c.true("merge encoding UTF-8", "\nencoding UTF-8\n" in merge)
    c.true("merge message", f"Merge branch 'master' of {linux(bare)}" in merge.replace("\\", "/").replace("Z:", ""))
    git("fsck", "--full", cwd=mine)

    # A conflicting pull: -13 until resolved, then a two-parent commit that ends the merge.
    write(f"{back}/a.txt", "server edit\n")
    git("commit", "-q", "-am", "server edit", cwd=back)
    git("push", "-q", "origin", "master", cwd=back)
    write(f"{mine}/a.txt", "local edit\n")
    out = host(["open", mine], ["commit", "local edit", f"{mine}/a.txt"], ["pull"], ["commit", "x", "-"],
               ["need-merge", "-"])
    c.equal("conflicting pull", results(out)[:4], ["0", "0", "0", "-13"])
    c.true("merge message read", out[-1].startswith("1 -Merge") or out[-1].startswith("1 "))
    write(f"{mine}/a.txt", "resolved\n")
    out = host(["open", mine], ["resolve", f"{mine}/a.txt"], ["commit", "resolved", f"{mine}/a.txt"])
    c.equal("resolve, merge commit", results(out), ["0", "0", "0"])
    merge = git("cat-file", "-p", "HEAD", cwd=mine)
    c.equal("resolved merge has two parents", len(re.findall(r"^parent ", merge, re.M)), 2)
    c.true("resolved merge encoding UTF-8", "\nencoding UTF-8\n" in merge)
    c.true("MERGE_HEAD gone", not os.path.exists(f"{mine}/.git/MERGE_HEAD"))

    # revert: a change is thrown away; folders alone do nothing.
    write(f"{mine}/a.txt", "throw away\n")
    out = host(["open", mine], ["revert", f"{mine}/a.txt"], ["revert", f"{mine}/sub"])
    c.equal("revert", results(out), ["0", "0", "0"])
    c.equal("reverted content", read(f"{mine}/a.txt"), "resolved\n")

    # Configuration values as git reads them; the proxy password stays out of the file.
    gitconfig = os.path.join(home, ".gitconfig")
    out = host(["setproxy", "proxy.example", "3128", "pu", "p@ss:word"], ["getproxy"],
               ["savesignatureconfig", "Global Name", "g" * 300], ["getsignatureconfig"],
               ["savecredconfig", "store"])
    c.equal("proxy and signature", out[:4], ["0", "0 proxy.example 3128 pu p@ss:word", "0",
                                            "0 Global Name " + "g" * 259])
    c.equal("git config http.proxy", git("config", "--file", gitconfig, "--get", "http.proxy").strip(),
            "http://pu@proxy.example:3128")
    c.true("no password in .gitconfig", "p@ss" not in read(gitconfig))
    c.equal("git config credential.helper", git("config", "--file", gitconfig, "--get", "credential.helper").strip(),
            "store")
    out = host(["open", repo], ["remote-create", "a/b", "x://y"], ["remote-create", "..", "x://y"],
               ["remote-lookup", "origin"])
    c.equal("remote names with '/' or '..' are refused", out, ["0", "-1", "-1", "0"])

    # The credentials file: what git's store wrote kxgit finds, percent-coding and all.
    creds = os.path.join(home, ".git-credentials")
    git("credential-store", "--file", creds, "store",
        stdin="protocol=http\nhost=127.0.0.1:8080\nusername=us@r\npassword=p:w@d%\n\n")
    c.true("git's store percent-codes", "127.0.0.1%3a8080" in read(creds))
    # A token longer than 1023 characters is no entry, even for the same host.
    write(creds, "http://" + "x" * 1100 + "@127.0.0.1%3a8080\n" + read(creds))
    plain = os.path.join(d, "plain")
    out = host(["create", plain], ["getserverinfo", "http://127.0.0.1:8080/r.git"])
    c.equal("kxgit reads git's entry", out[1], "0 http://127.0.0.1:8080/r.git us@r p:w@d%")

    # The smart-HTTP peer: Basic authentication in front of git http-backend.
    served = os.path.join(d, "served")
    os.makedirs(served)
    git("init", "-q", "--bare", "-b", "master", os.path.join(served, "r.git"))
    git("config", "http.receivepack", "true", cwd=os.path.join(served, "r.git"))
    good = "Basic " + base64.b64encode(b"al:s3cr:t@x").decode()

    class Peer(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def serve(self):
            if self.headers.get("Authorization") != good:
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="kx"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path, _, query = self.path.partition("?")
            if not path.startswith("/r.git/"):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
                body = b""
                while True:
                    size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                    if size == 0:
                        while self.rfile.readline().strip():
                            pass
                        break
                    body += self.rfile.read(size)
                    self.rfile.readline()
            else:
                body = self.rfile.read(int(self.headers.get("Content-Length", 0) or 0))
            env = dict(os.environ, GIT_PROJECT_ROOT=served, GIT_HTTP_EXPORT_ALL="1", PATH_INFO=path,
                       QUERY_STRING=query, REQUEST_METHOD=self.command, REMOTE_USER="al",
                       CONTENT_TYPE=self.headers.get("Content-Type", ""), CONTENT_LENGTH=str(len(body)))
            proc = subprocess.run(["git", "http-backend"], input=body, stdout=subprocess.PIPE, env=env, timeout=60)
            head, _, rest = proc.stdout.partition(b"\r\n\r\n")
            status = 200
            headers = []
            for h in head.decode().split("\r\n"):
                k, _, v = h.partition(":")
                if k.lower() == "status":
                    status = int(v.strip().split()[0])
                elif k:
                    headers.append((k, v.strip()))
            self.send_response(status)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(rest)))
            self.end_headers()
            self.wfile.write(rest)

        do_GET = do_POST = serve

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Peer)
    server.timeout = 60
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/r.git"
    try:
        # Connect with the right pair: the helper "store" stays and the pair is stored.
        out = host(["open", repo], ["remote-connect", url, "al", "s3cr:t@x"], ["remote-disconnect"],
                   ["remote-free"])
        c.equal("remote-connect", out, ["0", "0", "0", "0"])
        c.equal("helper kept", git("config", "--file", gitconfig, "--get", "credential.helper").strip(), "store")
        got = git("credential-store", "--file", creds, "get",
                  stdin=f"protocol=http\nhost=127.0.0.1:{server.server_address[1]}\n\n")
        c.equal("git finds what kxgit stored", sorted(got.split()), ["password=s3cr:t@x", "username=al"])
        c.true("the scratch repository is gone", not os.listdir(os.path.join(temp, "kxscc")))
        # Push with the stored pair, then with a wrong stored one: -301 and the entry erased.
        hrepo = os.path.join(d, "hrepo")
        git("init", "-q", "-b", "master", hrepo)
        write(f"{hrepo}/h.txt", "h\n")
        git("add", "h.txt", cwd=hrepo)
        git("commit", "-q", "-m", "over http", cwd=hrepo)
        out = host(["open", hrepo], ["push", url])
        c.equal("http push", results(out), ["0", "0"])
        c.equal("pushed", git("rev-parse", "master", cwd=os.path.join(served, "r.git"), check=False).strip(),
                git("rev-parse", "HEAD", cwd=hrepo).strip())
        git("credential-store", "--file", creds, "erase",
            stdin=f"protocol=http\nhost=127.0.0.1:{server.server_address[1]}\n\n")
        git("credential-store", "--file", creds, "store",
            stdin=f"protocol=http\nhost=127.0.0.1:{server.server_address[1]}\nusername=al\npassword=wrong\n\n")
        out = host(["open", hrepo], ["push", url])
        c.equal("wrong password", results(out), ["0", "-301"])
        c.true("the wrong entry is erased", "wrong" not in read(creds))
        git("credential-store", "--file", creds, "store",
            stdin=f"protocol=http\nhost=127.0.0.1:{server.server_address[1]}\nusername=al\npassword=s3cr:t@x\n\n")
        before = read(creds)
        lost = os.path.join(d, "lost")
        shutil.copytree(hrepo, lost)
        shutil.rmtree(os.path.join(lost, ".git", "refs", "remotes"), ignore_errors=True)
        git("remote", "remove", "origin", cwd=lost, check=False)
        out = host(["open", lost], ["push", url.replace("r.git", "missing.git")],
                   ["remote-connect", url, "al", "no"])
        c.equal("not found, then a rejected connect", results(out), ["0", "-302", "-301"])
        c.equal("404 erases nothing", read(creds), before)
        # Clone over HTTP with the stored pair; a second clone after the same init has no
        # more objects than the first and reports no progress.
        first, second = os.path.join(d, "http1"), os.path.join(d, "http2")
        out = host(["open", hrepo], ["clone", url, first], ["clone", url, second])
        ends = [i for i, ln in enumerate(out) if not ln.startswith("cb ")]
        c.equal("http clones", [out[i] for i in ends], ["0", "0", "0"])
        c.true("first clone reports progress", ends[1] - ends[0] > 1)
        c.equal("second clone reports none", ends[2] - ends[1], 1)
        c.equal("cloned over http", read(f"{second}/h.txt"), "h\n")
    finally:
        server.shutdown()

c.done()
