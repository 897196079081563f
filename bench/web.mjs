// The web build's figures (docs/benchmarks.md): its download, gzipped as a server sends it; the
// time from the page's load to the main menu in headless Chromium on software WebGL, with where
// it goes (the page's timeline marks: the runtime ready, main, the first frame, each scene); and
// the frame times of `?benchmark`, the line `nighthaul --benchmark` prints. Run by
// `make bench-web` after `make web`; LOADS=N page loads (3 by default), each in a fresh browser.
import {readFileSync, statSync} from 'node:fs';
import path from 'node:path';
import {gzipSync} from 'node:zlib';
import {game, launch, serve, webDir} from '../tests/web/browser.mjs';

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The download.
let raw = 0, packed = 0;
console.log('download (raw, gzip -9):');
for (const f of ['index.html', 'nighthaul.js', 'nighthaul.wasm', 'nighthaul.data', 'sw.js',
                 'manifest.webmanifest', 'icon-192.png', 'icon-512.png']) {
  const file = path.join(webDir, f);
  const size = statSync(file).size;
  const gz = gzipSync(readFileSync(file), {level: 9}).length;
  raw += size;
  packed += gz;
  console.log(`  ${f.padEnd(22)} ${kb(size).padStart(9)} ${kb(gz).padStart(9)}`);
}
console.log(`  ${'total'.padEnd(22)} ${kb(raw).padStart(9)} ${kb(packed).padStart(9)}`);

// The load, in fresh browsers (nothing cached): milliseconds from the navigation's start. The
// boot's interstitial is closed by a click as soon as it can be (the main menu follows it).
const server = await serve();
const loads = Number(process.env.LOADS || 3);
const runs = [];
for (let i = 0; i < loads; ++i) {
  const chrome = await launch();
  try {
    const page = await chrome.browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    await page.goto(server.url);
    await game(page).until('the main menu', 120, () => page.evaluate(
        () => performance.getEntriesByName('nh-scene-MainMenu').length > 0));
    runs.push(await page.evaluate(() => {
      const at = {};
      const nav = performance.getEntriesByType('navigation')[0];
      at['page loaded'] = nav.loadEventEnd;
      for (const m of performance.getEntriesByType('mark')) {
        if (m.name.startsWith('nh-')) at[m.name.slice(3)] = m.startTime;
      }
      for (const r of performance.getEntriesByType('resource')) {
        const name = r.name.split('/').pop();
        if (/^nighthaul\.(js|wasm|data)$/.test(name)) at[`${name} fetched`] = r.responseEnd;
      }
      return at;
    }));
  } finally {
    await chrome.close();
  }
}
console.log(`page load to main menu, 1280x720, median of ${loads} fresh loads (ms from navigation):`);
const names = Object.keys(runs[0]).filter((n) => runs.every((r) => n in r));
names.sort((a, b) => runs[0][a] - runs[0][b]);
for (const n of names) console.log(`  ${n.padEnd(28)} ${median(runs.map((r) => r[n])).toFixed(0).padStart(7)}`);

// The frames: the desktop benchmark's route, in the page.
const chrome = await launch();
try {
  const page = await chrome.browser.newPage();
  await page.setViewport({width: 1280, height: 720});
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${server.url}?benchmark`);
  await page.waitForFunction(() => /median/.test(document.getElementById('status').textContent),
                             {timeout: 600000, polling: 1000});
  for (const l of lines) if (/^(median|benchmark:)/.test(l)) console.log(`?benchmark: ${l}`);
} finally {
  await chrome.close();
  await server.close();
}
