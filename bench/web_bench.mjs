// The browser game's first visit on a phone's terms: headless Chromium with
// its processor slowed four times and a 10 Mbit/s line of 70 ms, a fresh
// profile, the page served as scripts/web --serve serves it. Prints the bytes
// that came over the line and the time to the game's first drawn frame,
// beside their goals, and the same for an empty page (what any page costs on
// that line) as the floor.
//
//   node bench/web_bench.mjs BUILD_BIN_FOLDER [RUNS]
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../app/web/serve.mjs';

// Playwright as the page's tests have it (npm ci in tests/web).
const { chromium } = createRequire(new URL('../tests/web/package.json', import.meta.url))('playwright-core');

const [folder, runsText = '3'] = process.argv.slice(2);
if (!folder || !fs.existsSync(path.join(folder, 'gridblast.html'))) {
  console.error(`web_bench: ${folder || '(no folder)'}: no gridblast.html there; build it first (scripts/web)`);
  process.exit(2);
}
const runs = Math.max(1, Number(runsText) || 3);
const chromiumPath = process.env.GRIDBLAST_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();

// What the server sent, counted as it went (the line's own counts miss
// what a throttled line delivers).
const sent = { bytes: 0 };

async function visit(browser, address, firstFrame) {
  sent.bytes = 0;
  const context = await browser.newContext({ viewport: { width: 800, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 70, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const start = Date.now();
  await page.goto(address);
  await page.waitForFunction(firstFrame, null, { timeout: 120000, polling: 50 });
  const seconds = (Date.now() - start) / 1000;
  const bytes = sent.bytes;
  await context.close();
  return { seconds, bytes };
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The page as an HTTPS server would send it to a phone: brotli where written.
const server = await serve(folder, 0, '127.0.0.1', { brotliOverHttp: true, onSent: (bytes) => { sent.bytes += bytes; } });
const empty = path.join(folder, 'web_bench_empty.html');
fs.writeFileSync(empty, '<!doctype html><title>empty</title><body></body>');
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-first-run', '--disable-background-networking'] });
try {
  const base = `http://127.0.0.1:${server.address().port}`;
  const game = [], floor = [];
  for (let i = 0; i < runs; ++i) {
    game.push(await visit(browser, `${base}/?lang=en`, () => window.Module && Module.calledRun && Module._gridblast_frames() > 0));
    floor.push(await visit(browser, `${base}/web_bench_empty.html`, () => document.readyState === 'complete'));
  }
  const seconds = median(game.map((r) => r.seconds)), bytes = median(game.map((r) => r.bytes));
  const floorSeconds = median(floor.map((r) => r.seconds));
  console.log(`web: first visit on a phone's line (CPU x4, 10 Mbit/s, 70 ms), median of ${runs}: ` +
    `${(bytes / 1e6).toFixed(2)} MB over the line (goal 1.50 or less), first frame after ${seconds.toFixed(2)} s ` +
    `(goal 3.00 or less; an empty page ${floorSeconds.toFixed(2)} s, ${(seconds / floorSeconds).toFixed(1)}x)`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(empty, { force: true });
}
