// A desktop player and a browser player (the browser build under Node, on
// Node's own WebSocket) play one online match through the relay: the room
// made on the desktop, joined from the browser build with its code. Both
// games must end the same: their dumps agree but for what is each screen's
// own (the canvas, its sparks, the local bot, the log).
//   node tests/web/online_match.mjs RELAY NATIVE_GAME WASM_GAME.js
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [relayBinary, native, wasm] = process.argv.slice(2);
if (!wasm) {
  console.error('usage: node tests/web/online_match.mjs RELAY NATIVE_GAME WASM_GAME.js');
  process.exit(2);
}
const work = mkdtempSync(join(tmpdir(), 'gridblast-online-'));
const env = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' };
const children = [];

function run(command, args) {
  const child = spawn(command, args, { env });
  const run = { child, out: '', code: null };
  child.stdout.on('data', (d) => { run.out += d; });
  child.stderr.on('data', (d) => { run.out += d; });
  run.ended = new Promise((resolve) => child.on('exit', (code) => { run.code = code; resolve(code); }));
  children.push(run);
  return run;
}

async function lineOf(run, prefix, seconds) {
  for (let i = 0; i < seconds * 20; ++i) {
    const at = run.out.indexOf(prefix);
    if (at >= 0 && run.out.indexOf('\n', at) > at) return run.out.slice(at, run.out.indexOf('\n', at));
    if (run.code !== null) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  return '';
}

function shared(path) {
  const dump = JSON.parse(readFileSync(path, 'utf8'));
  // In the order of their paths: what outlived the scenes before stands first in each game.
  dump.objects = dump.objects.filter((o) => !/^(Canvas|Bot|Spark)/.test(o.path)).map((o) => JSON.stringify(o)).sort();
  delete dump.log;
  return JSON.stringify(dump, null, 1);
}

function fail(message) {
  console.error('online match: ' + message);
  for (const c of children) if (c.code === null) c.child.kill('SIGKILL');
  process.exit(1);
}

const timer = setTimeout(() => fail('took longer than 120 s'), 120000);
try {
  // The relay on a port of its own (another program may hold the first one tried).
  let relay = null;
  for (let attempt = 0; attempt < 5 && !relay; ++attempt) {
    const port = 20000 + Math.floor(Math.random() * 20000);
    const r = run(relayBinary, ['--port', String(port)]);
    if (await lineOf(r, 'relay listening on', 5)) relay = { run: r, address: '127.0.0.1:' + port };
  }
  if (!relay) fail('the relay did not start');
  const common = ['--headless', '--bot', '--lang', 'en', '--relay', relay.address, '--seconds', '5'];
  const desktop = run(native, [...common, '--prefs', join(work, 'desktop.db'), '--dump', join(work, 'desktop.json'), '--make', 'Arena2.1']);
  const room = await lineOf(desktop, 'online: room ', 20);
  const code = room.split(' ')[2];
  if (!code) fail('the desktop made no room:\n' + desktop.out);
  const browser = run(process.execPath, ['--experimental-websocket', wasm, ...common, '--prefs', join(work, 'browser.db'),
                                         '--dump', join(work, 'browser.json'), '--join', code]);
  if ((await browser.ended) !== 0) fail('the browser build ended with ' + browser.code + ':\n' + browser.out);
  if ((await desktop.ended) !== 0) fail('the desktop game ended with ' + desktop.code + ':\n' + desktop.out);
  const delay = await lineOf(browser, 'online: round trip', 1);
  if (!delay) fail('the browser build showed no input delay:\n' + browser.out);
  const a = shared(join(work, 'desktop.json')), b = shared(join(work, 'browser.json'));
  const frames = JSON.parse(readFileSync(join(work, 'desktop.json'), 'utf8')).time.frames;
  if (a !== b) {
    const al = a.split('\n'), bl = b.split('\n');
    const at = al.findIndex((line, i) => line !== bl[i]);
    fail('the two games differ at line ' + at + ':\n  desktop: ' + al[at] + '\n  browser: ' + bl[at]);
  }
  if (frames !== 300) fail('the match ran ' + frames + ' frames, not 300');
  console.log('online match: a desktop and a browser player, room ' + code + ', 300 frames alike (' + delay + ')');
  relay.run.child.kill('SIGTERM');
} finally {
  clearTimeout(timer);
  for (const c of children) if (c.code === null) c.child.kill('SIGKILL');
  rmSync(work, { recursive: true, force: true });
}
