// The page as an app on the device: a second tab of the game is refused with the desktop's
// message while the first plays on; the installed page (manifest, icons) starts with no network
// from its service worker's copy; a new build's worker replaces the old copy, and the next
// visit runs the new build; `?benchmark` prints the desktop benchmark's line.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {game, kBoot, kStep, launch, serve, webDir} from './browser.mjs';

const started = (page) => page.waitForFunction(
    () => typeof Module !== 'undefined' && Module.nhGame, {timeout: kBoot * 1000});
const status = (page) => page.$eval('#status', (e) => e.style.display === 'none' ? '' : e.textContent);

test('a second tab is refused while the first plays; the page starts offline and updates',
     {timeout: 600000}, async () => {
  // A copy of the build, so a new build can be put in its place.
  const dir = mkdtempSync(path.join(tmpdir(), 'nh-web-build-'));
  cpSync(webDir, dir, {recursive: true});
  let server = await serve({dir});
  const port = server.port;
  const chrome = await launch();
  const errors = [];
  try {
    const page = await chrome.browser.newPage();
    await page.setViewport({width: 640, height: 360});
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url);
    await started(page);

    // The manifest an installing browser reads, with its icons.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const m = await (await fetch(link.href)).json();
      const icons = [];
      for (const i of m.icons) {
        const img = new Image();
        img.src = new URL(i.src, link.href).href;
        await img.decode();
        icons.push(`${i.sizes}:${img.naturalWidth}x${img.naturalHeight}`);
      }
      return {name: m.name, display: m.display, icons};
    });
    assert.deepEqual(manifest, {name: 'Night Haul', display: 'fullscreen',
                                icons: ['192x192:192x192', '512x512:512x512']});

    // A second tab: refused, with the message a second desktop game gives, and it never writes.
    const second = await chrome.browser.newPage();
    second.on('pageerror', (e) => errors.push(e.message));
    await second.goto(server.url);
    const refusal = await second.waitForFunction(
        () => /already using/.test(document.getElementById('status').textContent),
        {timeout: kBoot * 1000});
    assert.equal(await status(second),
                 'another Night Haul is already using /save/prefs.db; close it and try again');
    assert.equal(await refusal.evaluate(() => Module.nhGame), undefined);
    await second.close();
    // The first plays on.
    const g = game(page);
    await g.scene('MainMenu', kBoot);

    // The service worker holds the build: with the server gone the page starts all the same.
    await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: kStep * 1000});
    await server.close();
    await page.reload();
    await started(page);
    await game(page).scene('MainMenu', kBoot);

    // A new build (its worker's version changed, a mark in its page) on the same address: the
    // worker takes it in at the next visit, and the visit after runs it.
    const sw = path.join(dir, 'sw.js');
    writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = '[^']*'/,
                                                       "const VERSION = 'next-build'"));
    const index = path.join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace(
        '<title>', '<meta name="nh-build" content="next"><title>'));
    server = await serve({dir, port});
    await page.reload();
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return reg && reg.active && !reg.installing && !reg.waiting &&
             (await caches.keys()).join() === 'nighthaul-next-build';
    }, {timeout: kBoot * 1000, polling: 500});
    await page.reload();
    assert.equal(await page.evaluate(
        () => document.querySelector('meta[name=nh-build]')?.content), 'next');
    await started(page);
    assert.deepEqual(errors, []);
  } finally {
    await chrome.close();
    await server.close();
    rmSync(dir, {recursive: true, force: true});
  }
});

test('?benchmark prints the line nighthaul --benchmark prints', {timeout: 300000}, async () => {
  const server = await serve();
  const chrome = await launch();
  try {
    const page = await chrome.browser.newPage();
    await page.setViewport({width: 640, height: 360});
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(`${server.url}?benchmark&frames=30`);
    await page.waitForFunction(() => /median/.test(document.getElementById('status').textContent),
                               {timeout: 240000, polling: 1000});
    const line = lines.find((l) => l.startsWith('median'));
    assert.match(line, /^median \d+\.\d ms, p95 \d+\.\d ms, worst \d+\.\d ms, \d+ draw calls, \d+ triangles$/);
    // Its own store: the player's saved folder was not made.
    assert.equal(await page.evaluate(() => FS.readdir('/save').length), 2);  // . and ..
  } finally {
    await chrome.close();
    await server.close();
  }
});
