// npm M3U parsers over the same file: node m3u_node.mjs (m3u-parser-generator|iptv-playlist-parser) FILE
// Prints "entries N seconds S": body bytes (gunzipped when the name ends in .gz) to entries.
import { readFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const [parserName, path] = process.argv.slice(2);
const body = readFileSync(path);
const parse = parserName === 'm3u-parser-generator'
    ? await import('m3u-parser-generator').then(({ M3uParser }) => (text) => new M3uParser().parse(text).medias)
    : ((parser) => (text) => parser.parse(text).items)(createRequire(import.meta.url)('iptv-playlist-parser'));

// Every page mapped before the clock starts, as a download leaves a body.
let sink = 0;
for (let at = 0; at < body.length; at += 4096)
    sink += body[at];

const started = process.hrtime.bigint();
const text = (path.endsWith('.gz') ? gunzipSync(body) : body).toString('utf8');
const entries = parse(text);
const seconds = Number(process.hrtime.bigint() - started) / 1e9;
console.log(`entries ${entries.length} seconds ${seconds.toFixed(4)}`);
