"""The AT-SPI client of atspi.py, run alone with the test's bus as the session bus.

    atspi_client.py tree PID                          the application's tree as JSON
    atspi_client.py act PID WINDOW ROLE NAME ACTION    carries out ACTION on the first such node in WINDOW
"""

import json
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    raise SystemExit(f"no application of pid {pid} on the accessibility bus")


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(node, depth=0):
    children = [node.getChildAtIndex(i) for i in range(node.childCount)] if depth < 30 else []
    return {"role": node.getRoleName(), "name": node.name or "",
            "states": [pyatspi.stateToString(s) for s in node.getState().getStates()],
            "actions": actions(node),
            "children": [describe(c, depth + 1) for c in children if c is not None]}


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def act(app, window, role, name, action):
    frame = next((w for w in app if w is not None and w.name == window), None)
    if frame is None:
        raise SystemExit(f"no window {window!r}")
    for node in walk(frame):
        if node.getRoleName() == role and node.name == name:
            names = actions(node)
            if action not in names:
                raise SystemExit(f"{role} {name!r} has the actions {names}")
            node.queryAction().doAction(names.index(action))
            return
    raise SystemExit(f"no {role} {name!r} in {window!r}")


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    app = application(pid)
    if command == "tree":
        print(json.dumps(describe(app), ensure_ascii=False))
    elif command == "act":
        act(app, *sys.argv[3:7])
        print("true")


if __name__ == "__main__":
    main()
