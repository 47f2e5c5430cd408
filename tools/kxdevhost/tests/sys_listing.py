"""kxdevhost's --sys children listing read back as a tree, for the checks of the system
tree: each item line "TYPE|LABEL|URL" indented by two blanks a level."""


def tree(lines):
    """{path of labels: [(type, label, url)]} of --sys children lines (two blanks a level)."""
    nodes, stack = {(): []}, []
    for line in lines:
        if "|" not in line:
            continue
        depth = (len(line) - len(line.lstrip(" "))) // 2
        kind, label, url = line.strip().split("|", 2)
        del stack[depth:]
        nodes.setdefault(tuple(stack), []).append((kind, label, url))
        stack.append(label)
        nodes.setdefault(tuple(stack), [])
    return nodes


def labels(nodes, *path):
    return [label for _, label, _ in nodes.get(tuple(path), [])]
