// The web build's stand-ins for the float std::to_chars and std::from_chars its C++ library
// lacks (tools/web/include/nh_web_compat.h) write and read exactly what the native library
// does: charconv.cpp built with g++ and with em++, run, and the outputs compared line by line.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const compat = path.resolve(here, '../../tools/web/include');

test('float to_chars and from_chars of the web build match the native library', {timeout: 300000},
     () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'nh-charconv-'));
  try {
    const source = path.join(here, 'charconv.cpp');
    execFileSync('g++', ['-std=c++20', '-O2', source, '-o', path.join(dir, 'native')]);
    execFileSync('em++', ['-std=c++20', '-O2', '-fexceptions', '-isystem', compat, '-include',
                          path.join(compat, 'nh_web_compat.h'), source, '-o',
                          path.join(dir, 'web.js')],
                 {env: {...process.env, NODE_PATH: process.env.NODE_PATH || '/usr/share/nodejs'},
                  stdio: ['ignore', 'ignore', 'inherit']});
    const big = {maxBuffer: 64 << 20, encoding: 'utf8'};
    const native = execFileSync(path.join(dir, 'native'), big).split('\n');
    const web = execFileSync(process.execPath, ['--no-experimental-fetch', path.join(dir, 'web.js')],
                             big).split('\n');
    assert.equal(web.length, native.length);
    const differ = [];
    for (let i = 0; i < native.length && differ.length < 10; ++i) {
      if (native[i] !== web[i]) differ.push(`line ${i + 1}: native ${native[i]}, web ${web[i]}`);
    }
    assert.deepEqual(differ, []);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
});
