// The web build (build/web, `make web`) played in the system's headless Chromium by mouse, as a
// person would: from a fresh browser the boot and its interstitial, the main menu's settings
// (Sound off), Play to the garage, and the setting still off after the page is loaded again.
// Buttons are found through the page's hooks into the game (main_web.cpp) and clicked with the
// mouse where they are drawn.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {launch, serve} from './browser.mjs';

// Seconds of real time; software WebGL on two cores is slow to start.
const kBoot = 90;
const kStep = 30;

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function game(page) {
  const call = (fn, arg) => page.evaluate((f, a) => (typeof Module !== 'undefined' && Module.nhGame
      ? Module.ccall(f, 'string', ['number', 'string'], [Module.nhGame, a]) : ''), fn, arg);
  const g = {
    ask: async (line) => (await call('nh_web_console', line)).trim(),
    rect: async (path) => {
      const r = await call('nh_web_rect', path);
      return r ? r.split(' ').map(Number) : null;
    },
    // Polls `check` until it gives something truthy; closes an interstitial when one can be.
    until: async (what, seconds, check, {closeAds = true} = {}) => {
      const end = Date.now() + seconds * 1000;
      let last;
      while (Date.now() < end) {
        last = await check();
        if (last) return last;
        if (closeAds && await g.rect('ad-close')) await g.click('ad-close');
        await sleep(250);
      }
      assert.fail(`${what}: not within ${seconds} s (last: ${JSON.stringify(last)})`);
    },
    click: async (path) => {
      const [x, y, w, h] = await g.until(`${path} on screen`, kStep, () => g.rect(path),
                                         {closeAds: path !== 'ad-close'});
      await page.mouse.click(x + w / 2, y + h / 2);
    },
    scene: (name, seconds = kStep) =>
      g.until(`scene ${name}`, seconds, async () => (await g.ask('get scene')) === name),
    saves: () => page.evaluate(() => Module.nhSaves),
  };
  return g;
}

test('the page boots, closes its ad, plays to the garage and keeps Sound off across a reload',
     {timeout: 600000}, async () => {
  const server = await serve();
  const chrome = await launch();
  const errors = [];
  try {
    const page = await chrome.browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url);
    const g = game(page);

    // The boot: the loading screens, and the interstitial a device with memory to spare gets.
    await g.until('the interstitial', kBoot, () => g.rect('ad-close'), {closeAds: false});
    await g.click('ad-close');
    await g.until('the interstitial closed', kStep, async () => !(await g.rect('ad-close')),
                  {closeAds: false});
    // The click was the page's first gesture: the sound device runs from it on.
    await g.until('sound running', kStep, () => page.evaluate(
        () => Module.SDL2 && Module.SDL2.audioContext &&
              Module.SDL2.audioContext.state === 'running'));
    await g.scene('MainMenu', kBoot);
    assert.equal(await g.ask('get pref Music'), '0');  // a new player hears the game

    // Sound off in the main menu's settings: saved, and written to the browser's storage.
    await g.click('/Canvas/MainPanel/Settings');
    const before = await g.saves();
    await g.click('/Canvas/SettingsPanel/MusicOff');
    await g.until('Music saved as 1', kStep, async () => (await g.ask('get pref Music')) === '1');
    await g.until('the store written to IndexedDB', kStep, async () => (await g.saves()) > before);
    assert.equal(await g.ask('get listener-volume'), '0');
    await g.click('/Canvas/SettingsPanel/Back');

    // Play leads to the garage.
    await g.click('/Canvas/MainPanel/Play');
    await g.scene('Garage');

    // A new visit: the page again, the game from its boot, the setting read back.
    await page.reload();
    await g.scene('MainMenu', kBoot);
    assert.equal(await g.ask('get pref Music'), '1');
    assert.equal(await g.ask('get listener-volume'), '0');
    assert.deepEqual(errors, []);
  } finally {
    await chrome.close();
    server.close();
  }
});
