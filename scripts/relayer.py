#!/usr/bin/env python3
"""Rewrites a tree made before the layer change to the new names, for merging branches that
started before it: include paths (base/, platform/rc/, tests/ helpers, the public headers by
name), the kernel, rc and user namespaces, the one byte-order helper, dates and number texts in
base::, install_expression_layer. Run it on the merged tree: scripts/relayer.py [ROOT]; then
build. It rewrites only what still has an old spelling; remove it once every branch is merged."""
import os
import re
import subprocess
import sys

os.chdir(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
files=[f for f in subprocess.check_output(['git','ls-files','*.cpp','*.h','*.c']).decode().split() if not f.startswith('tests/fixtures') and os.path.exists(f)]
helpers=[f for f in files if f.startswith('tests/') and f.endswith('.h')]
names={h[len('tests/'):]:h for h in helpers}
rc={'tokenize_script', 'AcceleratorTable', 'ScriptFault', 'ResourceSet', 'IconResource', 'Accelerator', 'script_constant', 'ScriptParse', 'parse_resource_script', 'decode_icon_file', 'DialogTemplate', 'MenuTemplate', 'ResourceScript', 'resource_number', 'TokenKind', 'describe', 'IconImage', 'resource_name', 'DialogControl', 'mnemonic_of', 'Token', 'ScriptError', 'ScriptFileReader', 'MenuItem', 'ScriptParser', 'ResourceId'}
usr={'find_dialog','find_icon','find_string','language_offset','resource_errors','find_menu','find_accelerators'}
gdi={'HandleTable'}
inc_map={'memo/byte_order.h':'base/byte_order.h','expr/dates.h':'base/dates.h','expr/number_format.h':'base/number_format.h',
 'include/kordin.h':'kordin.h','include/kordin_win.h':'kordin_win.h','include/kordin_types.h':'kordin_types.h',
 'engine/layers.h':'engine/seams.h','expr/filter_layer.h':'expr/expression_layer.h',
 'platform/user/resource_constants.h':'platform/rc/constants.h','platform/user/resource_lexer.h':'platform/rc/lexer.h',
 'platform/user/resource_parser.h':'platform/rc/parser.h','platform/user/resource_script.h':'platform/rc/script.h',
 'platform/user/resource_set.h':'platform/rc/script_set.h','platform/user/resource_types.h':'platform/rc/resource_types.h'}
for f in files:
    s=open(f).read(); o=s
    def fix(m):
        inc=m.group(1)
        if inc in inc_map: return '#include "%s"'%inc_map[inc]
        if f.startswith('tests/') and inc in names: return '#include "%s"'%names[inc]
        if f.startswith('tests/') and '/' not in inc:
            local=os.path.join(os.path.dirname(f),inc)
            if local in helpers: return '#include "%s"'%local
        return m.group(0)
    s=re.sub(r'#include "([^"]+)"',fix,s)
    def ns(m):
        pre,sym=m.group(1) or '',m.group(2)
        n='rc' if sym in rc else 'user' if sym in usr else 'gdi' if sym in gdi else 'kernel'
        return pre+n+'::'+sym
    s=re.sub(r'(?<![\w:])(kordin::)?platform::find_menu\(',r'\1user::find_menu_template(',s)
    s=re.sub(r'(?<![\w:])(kordin::)?platform::(\w+)',ns,s)
    s=s.replace('namespace kordin::platform','namespace kordin::kernel') if f.startswith(('platform/kernel','tests/platform/kernel')) else s
    if f.startswith(('memo/','tests/memo/')):
        for a in ('get_u16','get_u32','put_u32','put_u16','get_u16_big','get_u32_big'):
            s=re.sub(r'(?<![\w:.>])(?:memo::)?'+a+r'\(', 'base::'+a+'(', s)
    if f.startswith(('index/','fuzz/')):
        for a,b in (('get16','get_u16'),('get32','get_u32'),('put16','put_u16'),('put32','put_u32')):
            s=re.sub(r'(?<![\w:.>])(?:index::)?'+a+r'\(', 'base::'+b+'(', s)
    if f.startswith(('tests/index/',)):
        for a,b in (('get16','get_u16'),('get32','get_u32'),('put16','put_u16'),('put32','put_u32')):
            s=re.sub(r'index::'+a+r'\(', 'base::'+b+'(', s)
    if f.startswith(('expr/','tests/expr/','engine/')):
        s=re.sub(r'(?<![\w:.>])(?:expr::)?read_word\(', 'base::get_u16(', s)
        s=re.sub(r'(?<![\w:.>])(?:expr::)?write_word\(', 'base::put_u16(', s)
    for x in 'date_format_text date_string_text date_to_day day_to_date format_date format_number is_leap_year kCumulativeDays kEmptyDate kJulianYearOne kMaxDecimals kMaxNumberWidth kMonthNames parse_date kDateValid kDateInvalid kDateEmpty'.split():
        s=re.sub(r'\bexpr::'+x+r'\b','base::'+x,s)
    s=s.replace('install_filter_layer','install_expression_layer')
    if s!=o: open(f,'w').write(s); print('rewrote', f)
