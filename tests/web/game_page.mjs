// The game's page in Chromium and the hands that play it, for the browser
// tests: the dump and the place of any interface object, a finger's taps and
// drags, and pictures.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export function findChromium() {
  if (process.env.GRIDBLAST_CHROMIUM) return process.env.GRIDBLAST_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH; install Debian\'s chromium or set GRIDBLAST_CHROMIUM');
}

// A page of the game and the hands that play it.
export async function openGame(context, address, name, problems, pictures) {
  const page = await context.newPage();
  page.on('pageerror', (error) => problems.push(`${name}: page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' && !/Failed to load resource/.test(message.text())) problems.push(`${name}: console: ${message.text()}`);
  });
  const touch = await context.newCDPSession(page);
  const g = { page, touch, name };
  g.dump = async () => {
    // A page on its way to another load (a reload) has no game for a moment.
    const text = await page.evaluate(() => (window.Module && Module.calledRun ? Module.UTF8ToString(Module._gridblast_dump()) : ''))
      .catch((error) => {
        if (/Execution context was destroyed|navigation/.test(error.message)) return '';
        throw error;
      });
    return text ? JSON.parse(text) : null;
  };
  g.waitFor = async (what, test, seconds = 20) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const state = await g.dump();
      if (state && test(state)) return state;
      if (Date.now() > end) throw new Error(`${name}: waited ${seconds} s for ${what}; the game is in ${state ? state.scene.name : 'no scene'}`);
      await page.waitForTimeout(100);
    }
  };
  g.locate = async (objectPath) => {
    const text = await page.evaluate((p) => Module.UTF8ToString(Module.ccall('gridblast_locate', 'number', ['string'], [p])), objectPath);
    if (!text) throw new Error(`${name}: no interface object ${objectPath} on the screen`);
    const r = JSON.parse(text);
    return { x: r.x + r.w / 2, y: r.y + r.h / 2, w: r.w, h: r.h, left: r.x, top: r.y, touch: r.touch };
  };
  g.finger = (type, points) => touch.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  g.tap = async (objectPath) => {
    const at = await g.locate(objectPath);
    await g.finger('touchStart', [{ x: at.x, y: at.y }]);
    await page.waitForTimeout(120);  // a few frames even on a slow machine
    await g.finger('touchEnd', []);
    await page.waitForTimeout(150);
  };
  g.drag = async (from, to, holdMs) => {
    await g.finger('touchStart', [{ x: from.x, y: from.y }]);
    for (let i = 1; i <= 8; ++i) {
      await page.waitForTimeout(16);
      await g.finger('touchMove', [{ x: from.x + ((to.x - from.x) * i) / 8, y: from.y + ((to.y - from.y) * i) / 8 }]);
    }
    await page.waitForTimeout(holdMs);
    await g.finger('touchEnd', []);
  };
  g.picture = async (shot) => {
    const png = await page.screenshot();
    if (pictures) fs.writeFileSync(path.join(pictures, `${shot}.png`), png);
    return png;
  };
  g.copied = () => page.evaluate(() => Module._gridblast_saves_copied());
  // Waits for a copy of the saves after the given count to reach the storage.
  g.copyAfter = async (count, seconds) => {
    const end = Date.now() + seconds * 1000;
    while ((await g.copied()) <= count && Date.now() < end) await page.waitForTimeout(50);
    return (await g.copied()) > count;
  };
  g.shown = (id) => page.evaluate((i) => !document.getElementById(i).hidden, id);
  return g;
}

export const objectAt = (state, p) => state.objects.find((o) => o.path === p);
export const textOf = (state, p) => {
  const o = objectAt(state, p);
  const label = o && o.components.find((c) => c.type === 'Text');
  return label ? label.fields.text : undefined;
};
export const active = (state, p) => {
  const o = objectAt(state, p);
  return Boolean(o && o.activeInHierarchy);
};

