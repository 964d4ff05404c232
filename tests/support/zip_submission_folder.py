"""Writes a teacher folder for the submission tests with tools/fixtures.py.

Argument: a JSON object: folder (path), mail (object of mail_settings() arguments, or null
for no g_memo.mem), assignments (optional list of assignment() argument lists),
classes (default true).
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'tools'))
import fixtures  # noqa: E402

desc = json.loads(sys.argv[1])
kw = {}
if 'assignments' in desc:
    kw['assignments'] = [fixtures.assignment(*a) for a in desc['assignments']]
mail = desc.get('mail', {})
fixtures.write_teacher_folder(desc['folder'], mail=mail, classes=desc.get('classes', True),
                              students_per_class=desc.get('students', 5), **kw)
