"""XMLTV read by Python's two usual streaming parsers, lxml.etree.iterparse and expat:
the channel names, and the programmes of the wanted channels inside the window.
python3 xmltv_python.py (lxml|expat) FILE CHANNELS WANTED FROM TO
FROM and TO are XMLTV times ("20260114120000 +0000"). Prints "programmes N seconds S"
(body bytes to programmes; a .gz body is unpacked as it is read)."""
import datetime
import gzip
import io
import sys
import time


def xmltv_time(text):
    try:
        return datetime.datetime.strptime(text.strip(), '%Y%m%d%H%M%S %z')
    except (ValueError, AttributeError):
        return None


class Guide:
    def __init__(self, wanted, start, stop):
        self.wanted, self.start, self.stop = wanted, start, stop
        self.names = {}
        self.programmes = {}

    def channel(self, channel_id, names):
        for name in names:
            self.names[name.lower()] = channel_id

    def programme(self, attributes, title, desc):
        channel = attributes.get('channel')
        if channel not in self.wanted or title is None:
            return
        start, stop = xmltv_time(attributes.get('start')), xmltv_time(attributes.get('stop'))
        if start is None or stop is None or stop <= self.start or start > self.stop:
            return
        self.programmes.setdefault(channel, []).append((start, stop, title.strip(), desc))

    def count(self):
        return sum(len(programmes) for programmes in self.programmes.values())


def read_lxml(stream, guide):
    from lxml import etree
    for _, element in etree.iterparse(stream, events=('end',), tag=('channel', 'programme')):
        if element.tag == 'channel':
            guide.channel(element.get('id'), [name.text or '' for name in element.iterfind('display-name')])
        else:
            guide.programme(element.attrib, element.findtext('title'), element.findtext('desc'))
        element.clear()
        while element.getprevious() is not None:
            del element.getparent()[0]


def read_expat(stream, guide):
    from xml.parsers import expat
    parser = expat.ParserCreate()
    state = {'text': None, 'attributes': None, 'names': [], 'fields': {}}

    def start(name, attributes):
        if name in ('channel', 'programme'):
            state['attributes'], state['names'], state['fields'] = attributes, [], {}
        elif name in ('display-name', 'title', 'desc'):
            state['text'] = []

    def end(name):
        if name == 'display-name' and state['text'] is not None:
            state['names'].append(''.join(state['text']))
        elif name in ('title', 'desc') and state['text'] is not None:
            state['fields'].setdefault(name, ''.join(state['text']))
        elif name == 'channel':
            guide.channel(state['attributes'].get('id'), state['names'])
        elif name == 'programme':
            guide.programme(state['attributes'], state['fields'].get('title'), state['fields'].get('desc'))
        if name in ('display-name', 'title', 'desc'):
            state['text'] = None

    def text(data):
        if state['text'] is not None:
            state['text'].append(data)

    parser.StartElementHandler, parser.EndElementHandler, parser.CharacterDataHandler = start, end, text
    parser.ParseFile(stream)


def main():
    reader, path, channels, wanted, start, stop = sys.argv[1:7]
    step = max(1, int(channels) // int(wanted))
    ids = {f'ch{c}.example' for c in range(0, int(channels), step)}
    with open(path, 'rb') as file:
        body = file.read()
    body[::4096]  # every page mapped before the clock starts, as a download leaves a body
    started = time.perf_counter()
    stream = io.BytesIO(body)
    if path.endswith('.gz'):
        stream = gzip.GzipFile(fileobj=stream)
    guide = Guide(ids, xmltv_time(start), xmltv_time(stop))
    (read_lxml if reader == 'lxml' else read_expat)(stream, guide)
    print(f'programmes {guide.count()} seconds {time.perf_counter() - started:.4f}')


main()
