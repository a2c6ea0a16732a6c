// The browser build as a player meets it, in headless Chromium: the page
// loads and draws its first frame, a finger taps through the menu into the
// first level, walks the player with a drag, lays a bomb, goes back to the
// menu and moves the volume; after a reload of the page the volume is kept.
//
//   node tests/web/browser_test.mjs BUILD_BIN_FOLDER [PICTURES_FOLDER]
//
// Chromium is found on PATH (or GRIDBLAST_CHROMIUM names it). The pictures
// of each step are written to PICTURES_FOLDER when one is given.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../../app/web/serve.mjs';

const [folder, pictures] = process.argv.slice(2);
if (!folder || !fs.existsSync(path.join(folder, 'gridblast.html'))) {
  console.error(`browser test: ${folder || '(no folder)'}: no gridblast.html there; build it first (scripts/web)`);
  process.exit(2);
}
if (pictures) fs.mkdirSync(pictures, { recursive: true });

function findChromium() {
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

const steps = [];
function step(name) {
  steps.push(name);
  console.log(`browser: ${name}`);
}

async function main() {
  const server = await serve(folder, 0);
  const address = `http://127.0.0.1:${server.address().port}/?lang=en`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic', '--autoplay-policy=no-user-gesture-required'],
  });
  const problems = [];
  let lastPage = null;
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    lastPage = page;
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error' && !/Failed to load resource/.test(message.text())) problems.push(`console: ${message.text()}`);
    });
    page.on('response', (response) => {
      if (response.status() >= 400) problems.push(`${response.status()} for ${response.url()}`);
    });
    const touch = await context.newCDPSession(page);

    const dump = async () => {
      const text = await page.evaluate(() => (window.Module && Module.calledRun ? Module.UTF8ToString(Module._gridblast_dump()) : ''));
      return text ? JSON.parse(text) : null;
    };
    const waitFor = async (what, test, seconds = 20) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const state = await dump();
        if (state && test(state)) return state;
        if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}; the game is in ${state ? state.scene.name : 'no scene'}`);
        await page.waitForTimeout(100);
      }
    };
    const locate = async (objectPath) => {
      const text = await page.evaluate((p) => Module.UTF8ToString(Module.ccall('gridblast_locate', 'number', ['string'], [p])), objectPath);
      if (!text) throw new Error(`no interface object ${objectPath} on the screen`);
      const r = JSON.parse(text);
      return { x: r.x + r.w / 2, y: r.y + r.h / 2, w: r.w, h: r.h, left: r.x, top: r.y };
    };
    const finger = (type, points) => touch.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const tap = async (objectPath) => {
      const at = await locate(objectPath);
      await finger('touchStart', [{ x: at.x, y: at.y }]);
      await page.waitForTimeout(120);  // a few frames even on a slow machine
      await finger('touchEnd', []);
      await page.waitForTimeout(150);
    };
    const drag = async (from, to, holdMs) => {
      await finger('touchStart', [{ x: from.x, y: from.y }]);
      for (let i = 1; i <= 8; ++i) {
        await page.waitForTimeout(16);
        await finger('touchMove', [{ x: from.x + ((to.x - from.x) * i) / 8, y: from.y + ((to.y - from.y) * i) / 8 }]);
      }
      await page.waitForTimeout(holdMs);
      await finger('touchEnd', []);
    };
    const picture = async (name) => {
      const png = await page.screenshot();
      if (pictures) fs.writeFileSync(path.join(pictures, `${name}.png`), png);
      return png;
    };
    const objectAt = (state, p) => state.objects.find((o) => o.path === p);
    const active = (state, p) => {
      const o = objectAt(state, p);
      return Boolean(o && o.activeInHierarchy);
    };

    await page.goto(address);
    let state = await waitFor('the menu', (s) => s.scene.name === 'Menu' && s.time.frames > 30, 60);
    step(`the page runs the menu (${state.time.frames} frames)`);

    // The first frame is drawn: the picture holds many colours, not a blank canvas.
    const colours = await page.evaluate(async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      return seen.size;
    }, (await picture('1-menu')).toString('base64'));
    if (colours < 50) throw new Error(`the menu's picture has only ${colours} colours: nothing was drawn`);
    step(`the menu is drawn (${colours} colours)`);
    // How fast the page plays (a figure to read, not judged: machines differ).
    const first = (await dump()).time.frames;
    const clock = Date.now();
    await page.waitForTimeout(2000);
    const rate = (((await dump()).time.frames - first) * 1000) / (Date.now() - clock);
    console.log(`browser: the menu runs at ${rate.toFixed(0)} frames a second`);

    // Into the first level by touch, as a player would.
    if (active(state, 'Canvas/Skip')) await tap('Canvas/Skip');
    await tap('Canvas/Roads/Story');
    await waitFor('the story choices', (s) => active(s, 'Canvas/Roads/StoryChoices/Levels'));
    await tap('Canvas/Roads/StoryChoices/Levels');
    await waitFor('the level selection', (s) => s.scene.name === 'Levels' && active(s, 'Canvas/Season1/Season1.1.1'));
    await page.waitForTimeout(300);
    await picture('2-levels');
    await tap('Canvas/Season1/Season1.1.1');
    state = await waitFor('the first level', (s) => s.scene.name === 'Season1.1.1' && active(s, 'Canvas/PanelStart/Card/Close'));
    await page.waitForTimeout(300);
    await tap('Canvas/PanelStart/Card/Close');
    state = await waitFor('the start card to close', (s) => !active(s, 'Canvas/PanelStart/Card/Close'));
    step('a finger took the menu, the level selection and the start card into Season1.1.1');

    // Walk: a drag on the player's side of the screen floats the stick to the thumb.
    const before = objectAt(state, 'Player1').position;
    const stick = await locate('Canvas/Joystick1');
    const start = { x: stick.x, y: stick.y };
    await drag(start, { x: start.x + stick.w * 0.3, y: start.y }, 900);
    state = await dump();
    const after = objectAt(state, 'Player1').position;
    if (!(after[0] > before[0] + 0.5)) throw new Error(`the drag did not walk the player: x ${before[0]} -> ${after[0]}`);
    step(`a drag walked the player from x ${before[0].toFixed(2)} to ${after[0].toFixed(2)}`);

    // Lay a bomb with the bomb button.
    await tap('Canvas/Bomb1');
    state = await waitFor('a bomb', (s) => active(s, 'Bomb'), 5);
    await picture('3-bomb');
    step('the bomb button laid a bomb');

    // Back to the menu through the pause card, and the volume slider.
    await page.waitForTimeout(200);
    await tap('Canvas/Pause');
    await waitFor('the pause card', (s) => active(s, 'Canvas/PanelExit/Card/Menu'));
    await page.waitForTimeout(600);  // the card grows in
    // An advertisement may come over the game on the way (its close button
    // shows after a countdown): the player closes it and taps again.
    for (let tries = 0; ; ++tries) {
      await tap('Canvas/PanelExit/Card/Menu');
      state = await waitFor('the menu or an advertisement', (s) => s.scene.name === 'Menu' || active(s, 'AdScreen/Card/Close'), 30);
      if (state.scene.name === 'Menu' || tries === 2) break;
      await picture('4-advertisement');
      await page.waitForTimeout(300);
      await tap('AdScreen/Card/Close');
      step('an advertisement came over the pause card and was closed with its button');
      await waitFor('the pause card again', (s) => s.scene.name === 'Menu' || active(s, 'Canvas/PanelExit/Card/Menu'));
      if ((await dump()).scene.name === 'Menu') break;
      await page.waitForTimeout(300);
    }
    state = await waitFor('the menu again', (s) => s.scene.name === 'Menu' && active(s, 'Canvas/SettingsButton/Button'));
    await page.waitForTimeout(300);
    if (active(state, 'Canvas/Skip')) await tap('Canvas/Skip');
    await tap('Canvas/SettingsButton/Button');
    await waitFor('the settings card', (s) => active(s, 'Canvas/Settings/Card/Volume'));
    await page.waitForTimeout(400);
    const slider = await locate('Canvas/Settings/Card/Volume');
    const was = (await dump()).prefs.volume;
    // A long drag back and forth writes every frame while copies of the saves are on their way.
    await finger('touchStart', [{ x: slider.x, y: slider.y }]);
    for (let i = 0; i <= 60; ++i) {
      await page.waitForTimeout(16);
      const t = i === 60 ? 0.2 : 0.5 + 0.45 * Math.sin(i / 4);
      await finger('touchMove', [{ x: slider.left + slider.w * t, y: slider.y }]);
    }
    await page.waitForTimeout(200);
    await finger('touchEnd', []);
    state = await waitFor('the volume to change', (s) => s.prefs.volume && Math.abs(s.prefs.volume.float - 0.2) < 0.08, 5);
    const volume = state.prefs.volume.float;
    await picture('5-settings');
    step(`a drag back and forth on the slider left the volume at ${volume.toFixed(3)} (it was ${was ? was.float : 'its default'})`);

    // The saves reach the browser's storage, and a reload finds them there.
    const copied = async () => page.evaluate(() => Module._gridblast_saves_copied());
    // Waits for a copy of the saves after the given count to reach the storage.
    const copyAfter = async (count, seconds) => {
      const end = Date.now() + seconds * 1000;
      while ((await copied()) <= count && Date.now() < end) await page.waitForTimeout(50);
      return (await copied()) > count;
    };
    await copyAfter(await copied(), 10);
    await page.waitForTimeout(300);
    await page.reload();
    state = await waitFor('the menu after the reload', (s) => s.scene.name === 'Menu' && s.time.frames > 10, 60);
    const again = state.prefs.volume ? state.prefs.volume.float : undefined;
    if (again !== volume) throw new Error(`after the reload the volume is ${again}, not ${volume}`);
    const complaints = state.log.filter((line) => /^(Preferences|Saves):/.test(line));
    if (complaints.length) throw new Error(`the store complained after the reload:\n  ${complaints.join('\n  ')}`);
    step(`after a reload the volume is still ${again.toFixed(3)}`);
    await picture('6-reloaded');

    // The tab out of sight: the game holds still and its saves are copied at once.
    const copiesBefore = await copied();
    const framesBefore = (await dump()).time.frames;
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(500);
    const hidden = await dump();
    if (hidden.time.frames > framesBefore + 3) throw new Error('a hidden tab kept playing');
    if (!(await copyAfter(copiesBefore, 5))) throw new Error('hiding the tab copied no saves');
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor('the game to go on', (s) => s.time.frames > hidden.time.frames + 10, 5);
    step('a hidden tab holds the game still and copies its saves; shown again, it goes on');

    // A phone held upright is asked to turn; turned, the game goes on.
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(400);
    const upright = await page.evaluate(() => !document.getElementById('turn').hidden);
    if (!upright) throw new Error('an upright phone is not asked to turn');
    const still = (await dump()).time.frames;
    await picture('7-turn');
    await page.waitForTimeout(300);
    if ((await dump()).time.frames > still + 3) throw new Error('the game played on under the request to turn');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(400);
    if (!(await page.evaluate(() => document.getElementById('turn').hidden))) throw new Error('the request to turn stays after turning');
    await waitFor('the game to go on after turning', (s) => s.time.frames > still + 10, 5);
    await picture('8-turned');
    step('an upright phone is asked to turn and the game holds until it is turned');

    const real = problems;
    if (real.length) throw new Error(`the page reported:\n  ${real.join('\n  ')}`);
  } catch (error) {
    if (pictures && lastPage) await lastPage.screenshot({ path: path.join(pictures, 'failed.png') }).catch(() => {});
    throw error;
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`browser test: ${steps.length} steps passed`);
}

main().catch((error) => {
  console.error(`browser test failed after ${steps.length} steps: ${error.message}`);
  process.exit(1);
});
