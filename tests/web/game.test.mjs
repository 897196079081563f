// The web build (build/web, `make web`) played in the system's headless Chromium as a person
// plays it, on a phone held upright and turned (412x915 CSS pixels at density 2.6, by touch) and
// on a desktop (1280x720, by mouse): from a fresh browser the boot and its interstitial closed,
// Sound off in the main menu's settings, Play, the garage, City, level 1 (its intro skipped), and
// the truck driven by touch for 10 s, a finger on the Gas and another on the wheel at once, past
// 10 km/h; the phone turned upright and back while driving, the drawing following the page at its
// density. On the desktop, Sound off is still off after a reload, and a change is kept when the
// tab is closed at once and the game opened again in a new one. Each screen on the way is
// photographed (build/web-test/) and its last frame checked: every label inside its button, no
// button or label off the screen. Buttons are found through the page's hooks into the game
// (main_web.cpp) and pressed where they are drawn.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {game, kBoot, kStep, launch, look, serve, sleep} from './browser.mjs';

const phone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};
const views = [
  {name: 'phone-portrait', viewport: phone, touch: true},
  {name: 'phone-landscape', viewport: {...phone, width: 915, height: 412, isLandscape: true},
   touch: true, turn: phone},
  {name: 'desktop', viewport: {width: 1280, height: 720}, touch: false, visits: true},
];

// The truck driven by two fingers at once for `seconds`: one held on the Gas, one on the wheel
// turned a quarter to the right and back. The fastest speed read on the way, in km/h.
async function driveByTouch(page, g, seconds) {
  const [gx, gy, gw, gh] = await g.rect('gas');
  const [wx, wy, ww, wh] = await g.rect('wheel');
  const cx = wx + ww / 2, cy = wy + wh / 2, r = 0.6 * ww / 2;
  const at = (deg) => {
    const a = (deg - 90) * Math.PI / 180;
    return [cx + r * Math.cos(a), cy + r * Math.sin(a)];
  };
  const gas = await page.touchscreen.touchStart(gx + gw / 2, gy + gh / 2);
  const wheel = await page.touchscreen.touchStart(...at(0));
  // The steering read while both fingers were down, the Gas held: the most to the right.
  let fastest = 0, steered = 0;
  const end = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < end; ++i) {
    // A gentle weave: the wheel's finger swept 30 degrees right (in two moves), then back.
    const phase = i % 8;
    await wheel.move(...at(phase < 4 ? Math.min(30, 15 * (phase + 1)) : 0));
    fastest = Math.max(fastest, Number(await g.ask('get speed')));
    const t = await g.touch();
    if (t.gas && t.wheel) steered = Math.max(steered, t.steer);
    await sleep(250);
  }
  await wheel.end();
  await gas.end();
  return {fastest, steered};
}

for (const view of views) {
  test(`${view.name}: boot, ad, Sound off, Play to level 1, driven by touch` +
       (view.visits ? '; the setting kept across a reload and a closed tab' : ''),
       {timeout: 900000}, async () => {
    const server = await serve();
    const chrome = await launch();
    const errors = [];
    const faults = [];
    const shot = async (page, g, screen) => faults.push(...await look(page, g, `${view.name}-${screen}`));
    try {
      let page = await chrome.browser.newPage();
      await page.setViewport(view.viewport);
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(server.url);
      let g = game(page, {touch: view.touch});

      // The boot: the loading screens, and the interstitial a device with memory to spare gets.
      await g.until('the interstitial', kBoot, () => g.rect('ad-close'), {closeAds: false});
      await shot(page, g, 'ad');
      await g.press('ad-close');
      await g.until('the interstitial closed', kStep, async () => !(await g.rect('ad-close')),
                    {closeAds: false});
      // That was the page's first gesture: the sound device runs from it on.
      await g.until('sound running', kStep, () => page.evaluate(
          () => Module.SDL2 && Module.SDL2.audioContext &&
                Module.SDL2.audioContext.state === 'running'));
      await g.scene('MainMenu', kBoot);
      assert.equal(await g.ask('get pref Music'), '0');  // a new player hears the game
      await shot(page, g, 'main-menu');

      // Sound off in the main menu's settings: saved, and written to the browser's storage.
      await g.press('/Canvas/MainPanel/Settings');
      await g.until('the settings', kStep, () => g.rect('/Canvas/SettingsPanel/MusicOff'));
      await shot(page, g, 'settings');
      const before = await g.saves();
      await g.press('/Canvas/SettingsPanel/MusicOff');
      await g.until('Music saved as 1', kStep, async () => (await g.ask('get pref Music')) === '1');
      await g.until('the store written to IndexedDB', kStep, async () => (await g.saves()) > before);
      assert.equal(await g.ask('get listener-volume'), '0');
      await g.press('/Canvas/SettingsPanel/Back');

      // Play, the garage's first truck, City, level 1.
      await g.press('/Canvas/MainPanel/Play');
      await g.scene('Garage');
      await shot(page, g, 'garage');
      await g.press('/Canvas/Select');
      await g.scene('Modes_Selection');
      await shot(page, g, 'modes');
      await g.press('/Canvas/City');
      await g.scene('Level_Selection');
      await shot(page, g, 'levels');
      await g.press('/Canvas/LevelPanel/Level1');
      await g.scene('scene_night', kBoot);
      // The level's intro, skipped as soon as it offers to be (its camera flight is a long wait
      // on software GL); then the driving controls are the player's.
      const skip = '/Level1/IntroOverlay/SkipButton';
      await g.until('the driving controls', 2 * kBoot, async () => {
        const gas = await g.rect('gas');
        if (!gas && await g.rect(skip)) await g.press(skip);
        return gas;
      });
      await shot(page, g, 'driving');
      const drive = await driveByTouch(page, g, 10);
      assert.ok(drive.fastest > 10, `the truck reached only ${drive.fastest} km/h`);
      // 30 degrees of the wheel's lock, while the other finger held the Gas.
      assert.ok(drive.steered > 0.15, `the wheel steered ${drive.steered} with the Gas held`);
      await shot(page, g, 'driven');

      // The phone turned while driving, and back: the drawing follows the page's size at its
      // density at once, and the controls stay on the screen.
      if (view.turn) {
        const pixels = (v) => [Math.round(v.width * v.deviceScaleFactor),
                               Math.round(v.height * v.deviceScaleFactor)];
        for (const v of [view.turn, view.viewport]) {
          await page.setViewport(v);
          await g.until(`the drawing at ${pixels(v)}`, kStep, async () => {
            const l = await g.layout();
            return l.width === pixels(v)[0] && l.height === pixels(v)[1];
          });
          const [x, y, w, h] = await g.rect('gas');
          assert.ok(x >= 0 && y >= 0 && x + w <= v.width && y + h <= v.height,
                    `the Gas at ${[x, y, w, h]} off the ${v.width}x${v.height} page`);
        }
      }

      // The visits after, the same on any screen: on the desktop's run only, to keep it short.
      if (!view.visits) {
        assert.deepEqual(errors, []);
        assert.deepEqual(faults, []);
        return;
      }
      // A new visit: the page again, the game from its boot, the setting read back.
      await page.reload();
      await g.scene('MainMenu', kBoot);
      assert.equal(await g.ask('get pref Music'), '1');
      assert.equal(await g.ask('get listener-volume'), '0');

      // Sound on again, and the tab closed the moment the game has it: a new tab has it too.
      await g.press('/Canvas/MainPanel/Settings');
      await g.press('/Canvas/SettingsPanel/MusicOn');
      await g.until('Music saved as 0', kStep, async () => (await g.ask('get pref Music')) === '0');
      await page.close();
      page = await chrome.browser.newPage();
      await page.setViewport(view.viewport);
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(server.url);
      g = game(page, {touch: view.touch});
      await g.scene('MainMenu', kBoot);
      assert.equal(await g.ask('get pref Music'), '0');
      assert.deepEqual(errors, []);
      assert.deepEqual(faults, []);
    } finally {
      await chrome.close();
      await server.close();
    }
  });
}
