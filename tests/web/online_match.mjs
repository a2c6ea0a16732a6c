// A desktop player and a browser player play online matches through the
// relay, the room made on the desktop and joined from the browser build with
// its code:
// - the browser build under Node, on Node's own WebSocket, in matches of two
//   and of three players: the games must end the same, their dumps alike
//   but for what is each screen's own (the canvas, its sparks, the local
//   bot, the log);
// - the page in headless Chromium, as a player meets it: a finger goes
//   ARENA, ONLINE, JOIN BY CODE, types the code on the keypad, JOIN, READY,
//   and the arena plays in lockstep with the desktop; the relay checks both
//   games every second and would end the match if they parted.
//   node tests/web/online_match.mjs RELAY NATIVE_GAME WASM_GAME.js
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';
import { active, findChromium, openGame } from './game_page.mjs';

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

// The page joins a room the desktop made, by a finger on the keypad.
async function inThePage(relayAddress) {
  const problems = [];
  const server = await serve(dirname(wasm), 0);
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run'] });
  try {
    const desktop = run(native, ['--headless', '--bot', '--lang', 'en', '--relay', relayAddress, '--seconds', '6',
                                 '--prefs', join(work, 'host.db'), '--make', 'Arena2.1']);
    const code = ((await lineOf(desktop, 'online: room ', 20)).split(' ')[2]) || fail('the desktop made no room:\n' + desktop.out);
    const context = await browser.newContext({ viewport: { width: 800, height: 360 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const g = await openGame(context, '', 'page', problems);
    await g.page.goto(`http://127.0.0.1:${server.address().port}/?lang=en&relay=${relayAddress}`);
    await g.waitFor('the menu', (s) => s.scene.name === 'Menu' && active(s, 'Canvas/Skip'), 60);
    await g.tap('Canvas/Skip');
    await g.waitFor('the roads', (s) => active(s, 'Canvas/Roads/Arena'));
    await g.tap('Canvas/Roads/Arena');
    await g.waitFor('the arena choices', (s) => active(s, 'Canvas/Roads/ArenaChoices/Online'));
    await g.tap('Canvas/Roads/ArenaChoices/Online');
    await g.waitFor('the online card', (s) => active(s, 'Canvas/OnlineChoose/Card/Join'));
    await g.page.waitForTimeout(300);  // the card grows in
    await g.tap('Canvas/OnlineChoose/Card/Join');
    await g.waitFor('the keypad', (s) => active(s, 'Canvas/OnlineJoin/Card/Keys/KeyA'));
    await g.page.waitForTimeout(300);
    for (const letter of code) await g.tap('Canvas/OnlineJoin/Card/Keys/Key' + letter);
    await g.tap('Canvas/OnlineJoin/Card/JoinRoom');
    await g.waitFor('the room, seated', (s) => active(s, 'Canvas/OnlineRoom/Card/Ready'));
    await g.page.waitForTimeout(300);
    await g.tap('Canvas/OnlineRoom/Card/Ready');
    await g.waitFor('the arena', (s) => s.scene.name === 'Arena2.1', 20);
    if ((await desktop.ended) !== 0) fail('the desktop game ended with ' + desktop.code + ':\n' + desktop.out);
    const state = await g.dump();
    if (state.scene.name !== 'Arena2.1' || state.time.frames < 300) fail('the page is in ' + state.scene.name + ' after ' + state.time.frames + ' frames');
    if (/differ/.test(desktop.out) || state.log.some((line) => /differ/.test(line))) fail('the games parted:\n' + desktop.out);
    if (problems.length) fail('the page reported:\n  ' + problems.join('\n  '));
    console.log('online match: a desktop player and a finger in the page (code ' + code + ' typed on the keypad) played the arena in step');
  } finally {
    await browser.close();
    server.close();
  }
}

const timer = setTimeout(() => fail('took longer than 180 s'), 180000);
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
  // Two players, then three: the room made on the desktop, the others the browser build.
  for (const [arena, seats] of [['Arena2.1', 2], ['Arena3.1', 3]]) {
    const dumps = [join(work, arena + '-desktop.json')];
    const desktop = run(native, [...common, '--prefs', join(work, arena + '-desktop.db'), '--dump', dumps[0], '--make', arena]);
    const code = (await lineOf(desktop, 'online: room ', 20)).split(' ')[2];
    if (!code) fail('the desktop made no room:\n' + desktop.out);
    const browsers = [];
    for (let seat = 2; seat <= seats; ++seat) {
      dumps.push(join(work, arena + '-browser' + seat + '.json'));
      browsers.push(run(process.execPath, ['--experimental-websocket', wasm, ...common, '--prefs', join(work, arena + '-browser' + seat + '.db'),
                                           '--dump', dumps[dumps.length - 1], '--join', code]));
    }
    for (const browser of browsers) {
      if ((await browser.ended) !== 0) fail('the browser build ended with ' + browser.code + ':\n' + browser.out);
      if (!(await lineOf(browser, 'online: round trip', 1))) fail('the browser build showed no input delay:\n' + browser.out);
    }
    if ((await desktop.ended) !== 0) fail('the desktop game ended with ' + desktop.code + ':\n' + desktop.out);
    const a = shared(dumps[0]);
    for (let k = 1; k < dumps.length; ++k) {
      const b = shared(dumps[k]);
      if (a === b) continue;
      const al = a.split('\n'), bl = b.split('\n');
      const at = al.findIndex((line, i) => line !== bl[i]);
      fail(arena + ': the games differ at line ' + at + ':\n  desktop: ' + al[at] + '\n  browser ' + (k + 1) + ': ' + bl[at]);
    }
    const frames = JSON.parse(readFileSync(dumps[0], 'utf8')).time.frames;
    if (frames !== 300) fail(arena + ': the match ran ' + frames + ' frames, not 300');
    console.log('online match: ' + arena + ', a desktop and ' + (seats - 1) + ' browser player' + (seats > 2 ? 's' : '') + ', room ' + code +
                ', 300 frames alike (' + (await lineOf(browsers[0], 'online: round trip', 1)) + ')');
  }
  await inThePage(relay.address);
  relay.run.child.kill('SIGTERM');
} finally {
  clearTimeout(timer);
  for (const c of children) if (c.code === null) c.child.kill('SIGKILL');
  rmSync(work, { recursive: true, force: true });
}
