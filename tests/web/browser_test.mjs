// The browser build as a player meets it, in headless Chromium on a phone's
// profile (a 20:9 screen at device pixel ratio 3, touch): opened upright the
// game holds under the request to turn; turned, a finger taps through the
// menu into the first level, every control a finger uses is a fingertip's
// size, the back key pauses the level, a hide and a show wait under the card
// to go on, the bomb goes down as the thumb lands and the death buzzes the
// phone; the volume is kept through a reload; a second tab waits for the
// first to hand over, and no save of either is lost; the game installs
// (manifest, icons, service worker) and plays again with no network.
//
//   node tests/web/browser_test.mjs BUILD_BIN_FOLDER [PICTURES_FOLDER]
//
// Chromium is found on PATH (or GRIDBLAST_CHROMIUM names it). The pictures
// of each step are written to PICTURES_FOLDER when one is given.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../../app/web/serve.mjs';
import { active, findChromium, objectAt, openGame, textOf } from './game_page.mjs';

const [folder, pictures] = process.argv.slice(2);
if (!folder || !fs.existsSync(path.join(folder, 'gridblast.html'))) {
  console.error(`browser test: ${folder || '(no folder)'}: no gridblast.html there; build it first (scripts/web)`);
  process.exit(2);
}
if (pictures) fs.mkdirSync(pictures, { recursive: true });

const steps = [];
function step(name) {
  steps.push(name);
  console.log(`browser: ${name}`);
}

const problems = [];
const wide = { width: 800, height: 360 };  // a 20:9 phone held sideways, in CSS pixels
const upright = { width: 360, height: 800 };

// Every control a finger uses on the screen now (buttons that take taps and
// sliders), with the rect its press counts in, in CSS pixels.
async function fingerTargets(g) {
  const state = await g.dump();
  const controls = state.objects.filter((o) => o.activeInHierarchy && o.components.some((c) =>
    (c.type === 'Button' && c.enabled && c.fields.interactable) || (c.type === 'Slider' && c.enabled)));
  const found = [];
  for (const o of controls) found.push({ path: o.path, ...(await g.locate(o.path)) });
  return found;
}
async function checkTargets(g, where) {
  const small = (await fingerTargets(g)).filter((t) => t.touch.w < 44 - 0.5 || t.touch.h < 44 - 0.5);
  if (small.length) {
    throw new Error(`${where}: controls smaller than a fingertip (44 CSS px):\n  ` +
      small.map((t) => `${t.path}: ${t.touch.w.toFixed(1)} x ${t.touch.h.toFixed(1)}`).join('\n  '));
  }
  return (await fingerTargets(g)).length;
}

// A drag on the settings' slider to a place (0..1), back and forth first, so
// it writes every frame while copies of the saves are on their way.
async function slideVolume(g, to) {
  const slider = await g.locate('Canvas/Settings/Card/Volume');
  await g.finger('touchStart', [{ x: slider.x, y: slider.y }]);
  for (let i = 0; i <= 40; ++i) {
    await g.page.waitForTimeout(16);
    const t = i === 40 ? to : 0.5 + 0.45 * Math.sin(i / 4);
    await g.finger('touchMove', [{ x: slider.left + slider.w * t, y: slider.y }]);
  }
  await g.page.waitForTimeout(200);
  await g.finger('touchEnd', []);
  const state = await g.waitFor(`the volume near ${to}`, (s) => s.prefs.volume && Math.abs(s.prefs.volume.float - to) < 0.08, 5);
  return state.prefs.volume.float;
}

async function openSettings(g) {
  const state = await g.waitFor('the menu', (s) => s.scene.name === 'Menu' && active(s, 'Canvas/SettingsButton/Button'), 30);
  await g.page.waitForTimeout(300);
  if (active(state, 'Canvas/Skip')) await g.tap('Canvas/Skip');
  await g.tap('Canvas/SettingsButton/Button');
  await g.waitFor('the settings card', (s) => active(s, 'Canvas/Settings/Card/Volume'));
  await g.page.waitForTimeout(400);  // the card grows in
}

async function main() {
  const server = await serve(folder, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const address = `${origin}/?lang=en`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic', '--autoplay-policy=no-user-gesture-required'],
  });
  let lastPage = null;
  try {
    const context = await browser.newContext({ viewport: upright, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    // The phone's motor, as the page asks for it.
    await context.addInitScript(() => {
      window.gridblastBuzzes = [];
      navigator.vibrate = (pattern) => {
        window.gridblastBuzzes.push(pattern);
        return true;
      };
    });
    const a = await openGame(context, address, 'tab A', problems, pictures);
    lastPage = a.page;
    a.page.on('response', (response) => {
      if (response.status() >= 400) problems.push(`${response.status()} for ${response.url()}`);
    });

    // Opened upright: the request to turn shows, and the game holds from its first frame.
    await a.page.goto(address);
    await a.page.waitForFunction(() => window.Module && Module.calledRun && Module.UTF8ToString(Module._gridblast_dump()) !== '', null, { timeout: 60000 });
    await a.page.waitForTimeout(1500);
    let state = await a.dump();
    if (!(await a.shown('turn'))) throw new Error('an upright phone is not asked to turn');
    if (state.time.frames > 1 || state.time.game > 0.05) throw new Error(`the game ran behind the request to turn: ${state.time.frames} frames`);
    await a.picture('1-upright');
    await a.page.setViewportSize(wide);
    state = await a.waitFor('the menu', (s) => s.scene.name === 'Menu' && s.time.frames > 30, 60);
    if (await a.shown('turn')) throw new Error('the request to turn stays after turning');
    // The sound device opened and every clip loaded (music streams from its file).
    const sounds = state.log.filter((line) => /^Audio:/.test(line));
    if (sounds.length) throw new Error(`the sound complained:\n  ${sounds.join('\n  ')}`);
    const theme = state.audio.find((a) => a.path === 'MainTheme');
    if (!theme || !theme.playing) throw new Error(`the menu's theme does not play: ${JSON.stringify(theme)}`);
    step(`opened upright, the game held at frame ${0} until the phone was turned; then the menu runs, its theme streaming`);

    // The first frame is drawn: the picture holds many colours, not a blank canvas.
    const colours = await a.page.evaluate(async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context2d = canvas.getContext('2d');
      context2d.drawImage(bitmap, 0, 0);
      const pixels = context2d.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      return seen.size;
    }, (await a.picture('2-menu')).toString('base64'));
    if (colours < 50) throw new Error(`the menu's picture has only ${colours} colours: nothing was drawn`);
    // How fast the page plays (a figure to read, not judged: machines differ).
    const first = (await a.dump()).time.frames;
    const clock = Date.now();
    await a.page.waitForTimeout(2000);
    const rate = (((await a.dump()).time.frames - first) * 1000) / (Date.now() - clock);
    step(`the menu is drawn (${colours} colours) at ${rate.toFixed(0)} frames a second`);

    // Into the first level by touch; the first lift of a finger asks for the whole screen.
    state = await a.dump();
    if (active(state, 'Canvas/Skip')) await a.tap('Canvas/Skip');
    await a.page.waitForTimeout(300);
    const menuTargets = await checkTargets(a, 'the menu');
    await a.tap('Canvas/Roads/Story');
    const fullscreen = await a.page.evaluate(() => document.fullscreenElement !== null);
    if (!fullscreen) throw new Error('the first tap on a phone did not take the whole screen');
    await a.waitFor('the story choices', (s) => active(s, 'Canvas/Roads/StoryChoices/Levels'));
    await a.page.waitForTimeout(300);
    await checkTargets(a, 'the menu\'s story choices');
    await a.tap('Canvas/Roads/StoryChoices/Levels');
    await a.waitFor('the level selection', (s) => s.scene.name === 'Levels' && active(s, 'Canvas/Season1/Season1.1.1'));
    await a.page.waitForTimeout(300);
    const levelTargets = await checkTargets(a, 'the level selection');
    await a.picture('3-levels');
    await a.tap('Canvas/Season1/Season1.1.1');
    state = await a.waitFor('the first level', (s) => s.scene.name === 'Season1.1.1' && active(s, 'Canvas/PanelStart/Card/Close'));
    await a.page.waitForTimeout(300);
    await checkTargets(a, 'the start card');
    await a.tap('Canvas/PanelStart/Card/Close');
    state = await a.waitFor('the start card to close', (s) => !active(s, 'Canvas/PanelStart/Card/Close'));
    const hudTargets = await checkTargets(a, 'the level');
    step(`a finger took the menu into Season1.1.1 in fullscreen; ${menuTargets}, ${levelTargets} and ${hudTargets} controls on ` +
      'the menu, the level selection and the level are all a fingertip\'s size or more');

    // Walk: a drag on the player's side of the screen floats the stick to the thumb.
    const before = objectAt(state, 'Player1').position;
    const stick = await a.locate('Canvas/Joystick1');
    await a.drag({ x: stick.x, y: stick.y }, { x: stick.x + stick.w * 0.3, y: stick.y }, 900);
    state = await a.dump();
    const after = objectAt(state, 'Player1').position;
    if (!(after[0] > before[0] + 0.5)) throw new Error(`the drag did not walk the player: x ${before[0]} -> ${after[0]}`);
    step(`a drag walked the player from x ${before[0].toFixed(2)} to ${after[0].toFixed(2)}`);

    // The phone's back key: the level pauses, and back again goes on; the page stays.
    const where = a.page.url();
    await a.page.goBack();
    await a.waitFor('the pause card', (s) => active(s, 'Canvas/PanelExit/Card/Menu'), 5);
    await a.picture('4-back-pauses');
    // The pause card may bring an advertisement a moment later: the player closes it.
    const ad = await a.waitFor('an advertisement', (s) => active(s, 'AdScreen/Card/Close'), 3).catch(() => null);
    if (ad) {
      await a.page.waitForTimeout(300);
      await a.tap('AdScreen/Card/Close');
      await a.waitFor('the pause card after the advertisement', (s) => active(s, 'Canvas/PanelExit/Card/Menu') && !active(s, 'AdScreen/Card'), 10);
      step('an advertisement came with the pause card and was closed with its button');
    }
    await a.page.goBack();
    await a.waitFor('the pause card to close', (s) => !active(s, 'Canvas/PanelExit/Card/Menu'), 5);
    if (a.page.url() !== where) throw new Error(`the back key left the game for ${a.page.url()}`);
    step('the back key paused the level and, pressed again, went on; the page stayed');

    // Out of sight and back: the level waits under its card until a tap.
    const hide = (hidden) => a.page.evaluate((h) => {
      if (h) {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      } else {
        delete document.hidden;
        delete document.visibilityState;
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    let copies = await a.copied();
    const framesBefore = (await a.dump()).time.frames;
    await hide(true);
    await a.page.waitForTimeout(500);
    const hidden = await a.dump();
    if (hidden.time.frames > framesBefore + 3) throw new Error('a hidden tab kept playing');
    if (!(await a.copyAfter(copies, 5))) throw new Error('hiding the tab copied no saves');
    await hide(false);
    state = await a.waitFor('the card to go on', (s) => active(s, 'Canvas/PanelResume/Card/GoOn'), 5);
    const still = state.time.scaled;
    const hint = textOf(state, 'Canvas/PanelResume/Card/Hint');
    if (hint !== 'Tap to go on') throw new Error(`the card to go on tells a touch player "${hint}"`);
    await a.page.waitForTimeout(600);
    state = await a.dump();
    if (state.time.scaled !== still) throw new Error('the level went on under the card to go on');
    if (active(state, 'Canvas/PanelExit/Card/Menu') || active(state, 'AdScreen/Card/Close')) throw new Error('a hide brought the pause card or an ad');
    await a.picture('5-go-on');
    await a.tap('Canvas/PanelResume');
    await a.waitFor('the level to go on', (s) => !active(s, 'Canvas/PanelResume') && s.time.scaled > still, 5);
    step('a hidden tab holds still and copies its saves; shown again, the level waits under its card until a tap');

    // The bomb goes down as the thumb lands; the player stays in its blast, and the death buzzes the phone.
    const bomb = await a.locate('Canvas/Bomb1');
    await a.finger('touchStart', [{ x: bomb.x, y: bomb.y }]);
    await a.page.waitForTimeout(500);
    state = await a.dump();
    if (!active(state, 'Bomb')) throw new Error('no bomb while the thumb is still on the button');
    await a.picture('6-bomb');
    await a.finger('touchEnd', []);
    await a.waitFor('the loss card', (s) => active(s, 'Canvas/PanelLose/Card/Lose2'), 10);
    const buzzes = await a.page.evaluate(() => window.gridblastBuzzes.slice());
    if (buzzes.length < 2) throw new Error(`the blast at the player's feet and the death buzzed ${buzzes.length} times`);
    step(`the bomb went down as the thumb landed; its blast and the death buzzed the phone (${buzzes.join(', ')} ms)`);

    // Back to the menu, and the volume.
    await a.page.waitForTimeout(800);
    for (let tries = 0; ; ++tries) {
      await a.tap('Canvas/PanelLose/Card/Lose2');
      state = await a.waitFor('the levels or an advertisement', (s) => s.scene.name === 'Levels' || active(s, 'AdScreen/Card/Close'), 30);
      if (state.scene.name === 'Levels' || tries === 2) break;
      await a.page.waitForTimeout(300);
      await a.tap('AdScreen/Card/Close');
      step('an advertisement came over the loss card and was closed with its button');
      await a.waitFor('the levels or the loss card', (s) => s.scene.name === 'Levels' || active(s, 'Canvas/PanelLose/Card/Lose2'));
      if ((await a.dump()).scene.name === 'Levels') break;
      await a.page.waitForTimeout(300);
    }
    await a.waitFor('the level selection', (s) => s.scene.name === 'Levels' && active(s, 'Canvas/Back'));
    await a.page.waitForTimeout(300);
    await a.tap('Canvas/Back');
    await openSettings(a);
    await checkTargets(a, 'the settings');
    const was = (await a.dump()).prefs.volume;
    const volume = await slideVolume(a, 0.2);
    await a.picture('7-settings');
    step(`a drag back and forth on the slider left the volume at ${volume.toFixed(3)} (it was ${was ? was.float : 'its default'})`);

    // The settings' switch leaves the whole screen and takes it again.
    await a.tap('Canvas/Settings/Card/Fullscreen');
    await a.page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    await a.tap('Canvas/Settings/Card/Fullscreen');
    await a.page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    step('the settings\' switch left the whole screen and took it again');

    // The saves reach the browser's storage, and a reload finds them there.
    await a.copyAfter(await a.copied(), 10);
    await a.page.waitForTimeout(300);
    await a.page.reload();
    state = await a.waitFor('the menu after the reload', (s) => s.scene.name === 'Menu' && s.time.frames > 10, 60);
    const again = state.prefs.volume ? state.prefs.volume.float : undefined;
    if (again !== volume) throw new Error(`after the reload the volume is ${again}, not ${volume}`);
    const complaints = state.log.filter((line) => /^(Preferences|Saves):/.test(line));
    if (complaints.length) throw new Error(`the store complained after the reload:\n  ${complaints.join('\n  ')}`);
    step(`after a reload the volume is still ${again.toFixed(3)}`);

    // A second tab waits for the first; "Play here" takes the saves over with nothing lost either way.
    const b = await openGame(context, address, 'tab B', problems, pictures);
    await b.page.setViewportSize(wide);
    lastPage = b.page;
    await b.page.goto(address);
    await b.page.waitForFunction(() => !document.getElementById('elsewhere').hidden, null, { timeout: 60000 });
    await b.page.waitForTimeout(1000);
    if (await b.dump()) throw new Error('the second tab runs a game beside the first');
    await b.picture('8-elsewhere');
    copies = await a.copied();
    await a.page.waitForTimeout(300);
    await b.page.tap('#play-here');
    state = await b.waitFor('the menu in the second tab', (s) => s.scene.name === 'Menu', 30);
    await a.page.waitForFunction(() => !document.getElementById('elsewhere').hidden, null, { timeout: 10000 });
    if (!state.prefs.volume || state.prefs.volume.float !== volume) throw new Error(`tab B took over a volume of ${JSON.stringify(state.prefs.volume)}, not ${volume}`);
    await openSettings(b);
    const volumeB = await slideVolume(b, 0.7);
    await b.copyAfter(await b.copied(), 10);
    await a.page.tap('#play-here');
    state = await a.waitFor('the menu back in the first tab', (s) => s.scene.name === 'Menu', 60);
    await b.page.waitForFunction(() => !document.getElementById('elsewhere').hidden, null, { timeout: 10000 });
    if (!state.prefs.volume || state.prefs.volume.float !== volumeB) throw new Error(`tab A took back a volume of ${JSON.stringify(state.prefs.volume)}, not ${volumeB}`);
    lastPage = a.page;
    step(`a second tab waited; "Play here" handed the saves over (volume ${volume.toFixed(3)}) and back (${volumeB.toFixed(3)}), nothing lost`);
    await b.page.close();

    // The cut-outs of a notched phone: the game keeps its controls clear of them.
    const cdp = await context.newCDPSession(a.page);
    let notch = 'no cut-out emulation in this Chromium';
    try {
      const coinsBefore = await a.locate('Canvas/Wallet/Coins');
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 44, right: 44, top: 0, bottom: 20 } });
      await a.page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await a.page.waitForTimeout(400);
      const coins = await a.locate('Canvas/Wallet/Coins');
      if (!(coins.left >= 44 - 0.5)) throw new Error(`the coins lie under the notch: x ${coins.left.toFixed(1)} (was ${coinsBefore.left.toFixed(1)})`);
      notch = `the coins moved from x ${coinsBefore.left.toFixed(1)} to ${coins.left.toFixed(1)} CSS px, clear of a 44 px notch`;
      await a.picture('9-notch');
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    } catch (error) {
      if (!/setSafeAreaInsetsOverride/.test(error.message)) throw error;
    }
    step(notch);

    // Installable: the manifest and its icons, and the service worker with the game's files.
    const manifest = await a.page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    const sizes = manifest.icons.map((icon) => icon.sizes);
    if (manifest.display !== 'fullscreen' || manifest.orientation !== 'landscape' || !sizes.includes('192x192') || !sizes.includes('512x512')) {
      throw new Error(`the manifest falls short: ${JSON.stringify(manifest)}`);
    }
    for (const icon of manifest.icons) {
      const size = await a.page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, icon.src);
      if (size !== icon.sizes) throw new Error(`${icon.src} is ${size}, not ${icon.sizes}`);
    }
    const kept = await a.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = (await caches.keys()).filter((name) => name.startsWith('gridblast-'));
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((request) => new URL(request.url).pathname) };
    });
    if (kept.names.length !== 1) throw new Error(`the service worker keeps ${kept.names.length} versions`);
    for (const file of ['/', '/gridblast.html', '/gridblast.js', '/gridblast.wasm', '/gridblast.data']) {
      if (!kept.files.includes(file)) throw new Error(`the service worker keeps no ${file}: ${kept.files.join(' ')}`);
    }
    step(`the game installs: a manifest with icons of ${sizes.join(' and ')}, and ${kept.names[0]} keeps ${kept.files.length} files`);

    // No network: the server is gone, and the game starts again from what the browser kept.
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await a.page.reload();
    state = await a.waitFor('the menu without a network', (s) => s.scene.name === 'Menu' && s.time.frames > 10, 60);
    if (!state.prefs.volume || state.prefs.volume.float !== volumeB) throw new Error('the saves are not there without a network');
    await a.picture('10-offline');
    step('with the server gone, a reload starts the game from the kept files, with its saves');

    if (problems.length) throw new Error(`the page reported:\n  ${problems.join('\n  ')}`);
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
  if (process.env.GRIDBLAST_TEST_TRACE) console.error(error.stack);
  process.exit(1);
});
