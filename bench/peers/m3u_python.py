"""The plain way to read an M3U playlist: a line loop with the standard library's re.
python3 m3u_python.py FILE  ->  "entries N seconds S" (body bytes to entries; .gz unpacked first)."""
import gzip
import re
import sys
import time

ATTRIBUTE = re.compile(r'([\w-]+)\s*=\s*"([^"]*)"')
TITLE = re.compile(r',([^,"]*)$')


def parse(text):
    entries = []
    pending = None
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith('#EXTINF:'):
            attributes = {name.lower(): value for name, value in ATTRIBUTE.findall(line)}
            title = TITLE.search(line)
            pending = (title.group(1).strip() if title else '', attributes)
        elif not line.startswith('#') and '://' in line:
            title, attributes = pending or ('', {})
            entries.append({
                'name': title or attributes.get('tvg-name') or line,
                'url': line,
                'group': attributes.get('group-title', 'Uncategorized'),
                'logo': attributes.get('tvg-logo'),
                'tvg_id': attributes.get('tvg-id'),
                'tvg_name': attributes.get('tvg-name'),
                'catchup': attributes.get('catchup'),
                'catchup_source': attributes.get('catchup-source'),
                'catchup_days': attributes.get('catchup-days'),
            })
            pending = None
    return entries


def main():
    path = sys.argv[1]
    with open(path, 'rb') as file:
        body = file.read()
    body[::4096]  # every page mapped before the clock starts, as a download leaves a body
    started = time.perf_counter()
    if path.endswith('.gz'):
        body = gzip.decompress(body)
    entries = parse(body.decode('utf-8', errors='replace'))
    print(f'entries {len(entries)} seconds {time.perf_counter() - started:.4f}')


main()
