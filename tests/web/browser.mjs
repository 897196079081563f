// The system's Chromium, headless with software WebGL, on a page of build/web served from this
// machine, and the player's hands on the game in it; shared by the browser tests.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import http from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {readFile} from 'node:fs/promises';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.resolve(here, '../../build/web');
// Where the tests leave their screenshots for a person to look at.
export const shotsDir = path.resolve(here, '../../build/web-test');

// Seconds of real time; software WebGL on two cores is slow to start.
export const kBoot = 90;
export const kStep = 30;

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json'};

// A server of `dir` (build/web) on 127.0.0.1, at `port` or a free one.
export async function serve({dir = webDir, port = 0} = {}) {
  const server = http.createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-cache'});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {url, port: server.address().port,
          close: () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); })};
}

// Chromium with a profile of its own (a fresh browser: no saved game), removed by close().
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'nh-web-'));
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic',
                // Every tab draws as if shown: the tests keep several open at once.
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows',
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
    ignoreDefaultArgs: ['--headless'], protocolTimeout: 180000});
  return {browser, close: async () => { await browser.close(); rmSync(profile, {recursive: true, force: true}); }};
}

// The game on `page`, through the page's hooks (main_web.cpp): console queries, where things
// are, what the last frame drew; and the player's mouse or fingers (`touch`) on it.
export function game(page, {touch = false} = {}) {
  const call = (fn, arg) => page.evaluate((f, a) => (typeof Module !== 'undefined' && Module.nhGame
      ? Module.ccall(f, 'string', ['number', 'string'], [Module.nhGame, a]) : ''), fn, arg);
  const g = {
    ask: async (line) => (await call('nh_web_console', line)).trim(),
    rect: async (what) => {
      const r = await call('nh_web_rect', what);
      return r ? r.split(' ').map(Number) : null;
    },
    layout: async () => JSON.parse(await page.evaluate(
        () => Module.ccall('nh_web_layout', 'string', ['number'], [Module.nhGame]))),
    // Polls `check` until it gives something truthy; closes an interstitial when one can be.
    until: async (what, seconds, check, {closeAds = true} = {}) => {
      const end = Date.now() + seconds * 1000;
      let last;
      while (Date.now() < end) {
        last = await check();
        if (last) return last;
        if (closeAds && await g.rect('ad-close')) await g.press('ad-close');
        await sleep(250);
      }
      assert.fail(`${what}: not within ${seconds} s (last: ${JSON.stringify(last)})`);
    },
    // A click, or a finger's tap, in the middle of what `what` names once it is there.
    press: async (what) => {
      const [x, y, w, h] = await g.until(`${what} on screen`, kStep, () => g.rect(what),
                                         {closeAds: what !== 'ad-close'});
      if (touch) {
        await page.touchscreen.tap(x + w / 2, y + h / 2);
      } else {
        await page.mouse.click(x + w / 2, y + h / 2);
      }
    },
    scene: (name, seconds = kStep) =>
      g.until(`scene ${name}`, seconds, async () => (await g.ask('get scene')) === name),
    saves: () => page.evaluate(() => Module.nhSaves),
    // The touch controls' fingers: {gas, wheel} held, and the steering they give.
    touch: async () => {
      const [gas, wheel, steer] = (await page.evaluate(
          () => Module.ccall('nh_web_touch', 'string', ['number'], [Module.nhGame]))).split(' ');
      return {gas: gas === '1', wheel: wheel === '1', steer: Number(steer)};
    },
  };
  return g;
}

// What is wrong with the last frame's layout: a glyph or icon outside the button it labels, a
// button or a label off the screen. `where` names the screen in the messages.
export function layoutFaults(layout, where) {
  const faults = [];
  const slack = 1;  // drawable pixels of rounding
  const inside = (r, o) => r[0] >= o[0] - slack && r[1] >= o[1] - slack &&
      r[0] + r[2] <= o[0] + o[2] + slack && r[1] + r[3] <= o[1] + o[3] + slack;
  const screen = [0, 0, layout.width, layout.height];
  const fmt = (r) => r.map((v) => Math.round(v)).join(',');
  for (const e of layout.elements) {
    if (e.button && !inside(e.button.rect, screen)) {
      faults.push(`${where}: button ${e.button.path} [${fmt(e.button.rect)}] off the ` +
                  `${layout.width}x${layout.height} screen`);
    }
    if (!e.ink) continue;
    if (!inside(e.ink, screen)) {
      faults.push(`${where}: ${e.path}'s text [${fmt(e.ink)}] off the screen`);
    } else if (e.button && !inside(e.ink, e.button.rect)) {
      faults.push(`${where}: ${e.path}'s text [${fmt(e.ink)}] outside its button ` +
                  `${e.button.path} [${fmt(e.button.rect)}]`);
    }
  }
  return [...new Set(faults)];
}

// A screenshot of the page into build/web-test/NAME.png, and the faults of its layout.
export async function look(page, g, name) {
  mkdirSync(shotsDir, {recursive: true});
  await sleep(300);  // a few frames for the screen to settle (a pressed look fades)
  await page.screenshot({path: path.join(shotsDir, `${name}.png`)});
  return layoutFaults(await g.layout(), name);
}
