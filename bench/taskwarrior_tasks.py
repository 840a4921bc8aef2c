#!/usr/bin/env python3
# The benchmark board's node rows (bench_board_load --write) as Taskwarrior tasks for `task import`:
# the same titles, states, dates, projects and stars, a parent depending on its subtasks
# (--no-depends leaves the dependencies out).
#
#   bench/taskwarrior_tasks.py ROWS.json [--no-depends] > tasks.json
#   TASKDATA=DIR task import tasks.json; then `task next` against `bench_board_load ROWS.json`
import json, sys, uuid

def stamp(text):
    return text[:19].replace('-', '').replace(':', '') + 'Z' if text else None

rows = json.load(open(sys.argv[1]))
ids = {row['id']: str(uuid.uuid5(uuid.NAMESPACE_URL, row['id'])) for row in rows}
children = {}
for row in rows:
    if row.get('parent_id'):
        children.setdefault(row['parent_id'], []).append(ids[row['id']])
tasks = []
for row in rows:
    task = {'uuid': ids[row['id']], 'description': row['title'], 'entry': stamp(row['created_at']),
            'modified': stamp(row['updated_at']),
            'status': 'completed' if row.get('status') == 'done' else 'pending'}
    if task['status'] == 'completed':
        task['end'] = stamp(row.get('completed_at') or row['updated_at'])
    for field, key in (('due', 'due_date'), ('wait', 'defer_date')):
        if row.get(key):
            task[field] = stamp(row[key])
    if row.get('project_id'):
        task['project'] = row['project_id']
    if row.get('stars'):
        task['priority'] = {1: 'L', 2: 'M', 3: 'H'}.get(row['stars'], 'H')
    if row['id'] in children and '--no-depends' not in sys.argv:
        task['depends'] = ','.join(children[row['id']])
    tasks.append(task)
json.dump(tasks, sys.stdout)
